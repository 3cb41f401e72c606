// Readdressing, union and separation: the links and predecessors they
// leave, and every refused input leaving the database unchanged.
#include "reorg_fixture.h"

#include "zelform3/reorg/reorganisation.h"
#include "zelform3/resubordination/move_element.h"

#include <functional>

namespace ZelForm3::testing {
namespace {

// Adds two readers that turn one element's rows into a single line of text, so each expectation
// compares whole strings instead of single fields.
class ReorganisationTest : public ReorgTest {
protected:
    // The links that lead to an element: "predecessor:kind", and its
    // predecessor and liquidation motive.
    QString LinksTo(int32_t id)
    {
        // Joins each link pointing at the element as predecessor id and relation kind, ordered by
        // predecessor id; for example, links from 13 and 14 of kind 4 and from 15 of kind 2 read
        // "13:4,14:4,15:2".
        return SqlText(QStringLiteral("SELECT string_agg(id_parent || ':' || type_relation, ',' ORDER BY id_parent) "
                                      "FROM adr.elem_link WHERE id_elemadr = %1").arg(id));
    }
    QString Element(int32_t id)
    {
        // Fields joined by '|': predecessor (0 when NULL), liquidation motive, liquidation number
        // and award number (each '-' when NULL or empty), then award date. concat_ws skips NULL
        // arguments, so a NULL motive or date drops its field instead of leaving it blank.
        return SqlText(QStringLiteral("SELECT concat_ws('|', coalesce(id_parent, 0), motive_likv, coalesce(nullif(num_likv, ''), '-'), "
                                      "coalesce(nullif(num_award, ''), '-'), date_award) FROM adr.elem WHERE id_elemadr = %1").arg(id));
    }
};

TEST_F(ReorganisationTest, LinksAndPredecessorsAfterEachAction)
{
    // One decree, number 77 of 2020-05-01, serves all three actions, so liquidated elements show
    // 77 as liquidation number and successors show 77 and 2020-05-01 as their award.
    const Decree decree = DecreeOf({2020, 5, 1});
    // Readdressing: house 33 («Ленина 3») takes the place of house 36 («Ленина 10»).
    Readdress(registry, 36, 33, decree);
    // The old house: no predecessor, motive 3, liquidated under 77, and its award date of 1950
    // kept.
    EXPECT_EQ(Element(36), QStringLiteral("0|3|77|-|1950-01-01"));
    // The new house: predecessor 36, motive 0 as it lives on, and the decree as its award; its
    // link kind 3 matches the readdressing motive.
    EXPECT_EQ(Element(33), QStringLiteral("36|0|-|77|2020-05-01"));
    EXPECT_EQ(LinksTo(33), QStringLiteral("36:3"));

    // Separation: «Продольная» (12) into «Ёлочная» (19) and «Садовая» (20).
    Reorganise(registry, Reorganisation::Separation, {12}, {19, 20}, decree);
    // Separation gives the liquidated element motive 5, and gives each successor the same
    // predecessor 12 and a link of kind 5.
    EXPECT_EQ(Element(12), QStringLiteral("0|5|77|-|1955-01-01"));
    for (const int32_t id : {19, 20}) {
        EXPECT_EQ(Element(id), QStringLiteral("12|0|-|77|2020-05-01"));
        EXPECT_EQ(LinksTo(id), QStringLiteral("12:5"));
    }

    // Union: «2-я Продольная» (13) and «Мира» (14) into «Победы» (16).
    Reorganise(registry, Reorganisation::Union, {13, 14}, {16}, decree);
    EXPECT_EQ(Element(13), QStringLiteral("0|4|77|-|1955-01-01"));
    EXPECT_EQ(Element(14), QStringLiteral("0|4|77|-|1960-01-01"));
    EXPECT_EQ(Element(16), QStringLiteral("15|0|-|77|2020-05-01")) << "the united element keeps its predecessor";
    // Union adds a kind 4 link from each liquidated element beside the kind 2 link from 15 already
    // there, and leaves the predecessor field at 15.
    EXPECT_EQ(LinksTo(16), QStringLiteral("13:4,14:4,15:2"));
}

// Each case must throw ChangeRefused with a message containing the fragment. After every case the
// tables are compared with one snapshot taken before the first, so anything a case wrote would
// also show in each later comparison.
TEST_F(ReorganisationTest, RefusedInputChangesNothing)
{
    const Decree decree = DecreeOf({2020, 5, 1});
    // Turns an address id into the chosen superior the move planner takes, loading the address
    // from the registry first.
    const auto superior = [&](const char* adrId) {
        ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
        address.setAdrId(QString::fromLatin1(adrId));
        registry.GetAddress(address.get(), zel::VFalse);
        return SuperiorOf(registry, address);
    };
    const auto move = [&](int32_t id, int level, const char* adrId, const Decree& d) {
        PlanMove(registry, {id, level}, superior(adrId), d);
    };
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* message;  // a part of the refusal
    };
    const Case cases[] = {
        {"move: wrong superior level", [&] { move(31, 80, "c643r34t002i004", decree); }, "Не верно выбран новый уровень адреса!"},
        {"move: liquidated superior", [&] { move(31, 80, "c643r34t001s0007i004", decree); }, "ликвидирован"},
        {"move: the current superior", [&] { move(31, 80, "c643r34t001s0001i004", decree); }, "уже подчинён"},
        {"move: no decree date", [&] { move(11, 70, "c643r34t001v001i004", Decree{}); }, "дата"},
        {"move: decree before the award", [&] { move(11, 70, "c643r34t001v001i004", DecreeOf({1940, 1, 1})); }, "«ул. Ленина»: дата постановления 01.01.1940 раньше даты присвоения элемента 01.01.1950"},
        {"move: a child awarded after the decree", [&] {
             // This case plans the move and then carries it out, so the refusal may come from
             // either step; it passes only if one of them throws ChangeRefused.
             const MovePlan plan = PlanMove(registry, {14, 70}, superior("c643r34t001v001i004"), DecreeOf({2000, 1, 1}));
             CarryOutMove(registry, plan, DecreeOf({2000, 1, 1}));
         }, "«д. 7»"},
        {"readdress: to the same house", [&] { Readdress(registry, 31, 31, decree); }, "самого себя"},
        {"readdress: from a liquidated house", [&] { Readdress(registry, 37, 31, decree); }, "уже ликвидирован"},
        {"readdress: not a house", [&] { Readdress(registry, 11, 31, decree); }, "Переадресовать можно только дома"},
        {"union: empty list", [&] { Reorganise(registry, Reorganisation::Union, {}, {14}, decree); }, "Нет необходимых данных!"},
        {"union: into two", [&] { Reorganise(registry, Reorganisation::Union, {12}, {13, 14}, decree); }, "Вы не можете сделать слияние в несколько объектов!\n\rОставьте один объект!"},
        {"separation: of two", [&] { Reorganise(registry, Reorganisation::Separation, {12, 13}, {14}, decree); }, "Вы не можете разделить сразу несколько объектов!\n\rОставьте один объект!"},
        {"union: across levels", [&] { Reorganise(registry, Reorganisation::Union, {12, 3}, {14}, decree); }, "разного уровня"},
        {"union: an element twice", [&] { Reorganise(registry, Reorganisation::Union, {12, 12}, {14}, decree); }, "дважды"},
        {"union: with itself", [&] { Reorganise(registry, Reorganisation::Union, {12}, {12}, decree); }, "дважды"},
        {"union: a row without a registry element", [&] { Reorganise(registry, Reorganisation::Union, {12, 0}, {14}, decree); }, "без элемента реестра"},
        {"union: a liquidated element", [&] { Reorganise(registry, Reorganisation::Union, {17}, {14}, decree); }, "уже ликвидирован"},
    };
    const QString before = Tables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.action();
            ADD_FAILURE() << "not refused";
        } catch (const ChangeRefused& refused) {
            // Only containment is checked, so the refusal may carry more text around the fragment,
            // such as an element's name.
            EXPECT_TRUE(refused.message().contains(QString::fromUtf8(c.message))) << refused.message().toStdString();
        }
        EXPECT_EQ(Tables(), before);
    }
}

// Adds a living street 50 named like element 14 under element 7 at level 70, then plans moving 14
// there. The plan must report the duplicate, and planning alone must write nothing.
TEST_F(ReorganisationTest, ADuplicateUnderTheNewSuperiorIsFoundBeforeAnythingIsWritten)
{
    // «ул. Мира» exists in the settlement's city already? Make a twin in the settlement.
    Sql(QStringLiteral("INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr) "
                       "OVERRIDING SYSTEM VALUE VALUES (50, 70, 'c643r34t001v001', 's0002', 2, 7, 'Мира', 127);"
                       "INSERT INTO adr.street (id_elemadr, act, prefix, exchstr, exch, spravka) VALUES (50, 0, '', '', 0, '')"));
    const QString before = Tables();
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(QStringLiteral("c643r34t001v001i004"));
    registry.GetAddress(address.get(), zel::VFalse);
    const MovePlan plan = PlanMove(registry, {14, 70}, SuperiorOf(registry, address), DecreeOf({2020, 5, 1}));
    EXPECT_TRUE(plan.duplicate);
    EXPECT_EQ(Tables(), before) << "the clerk is asked before anything is written";
}

}  // namespace
}  // namespace ZelForm3::testing
