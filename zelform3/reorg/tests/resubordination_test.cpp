// Moving elements under another superior: the city districts they keep, the
// move as one transaction that leaves nothing behind when it fails at any
// point, and two clerks moving at once.
#include "reorg_fixture.h"

#include "zelform3/reorg/reorganisation.h"
#include "zelform3/resubordination/code_chain.h"
#include "zelform3/resubordination/move_element.h"

#include <utility>

namespace ZelForm3::testing {
namespace {

// Where the street «ул. Ленина» (id 11, city t001, districts 5 and 6; houses
// 31 in 5, 32 in 6, 33-36, and 37 liquidated) goes in most cases: the
// settlement «Лесной» of the same city (id 7, district 5).
const QString kSettlement = QStringLiteral("c643r34t001v001");

ChosenSuperior SuperiorAt(const ZelLib::IAdrReestrPtr& registry, const QString& adrId)
{
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(adrId);
    registry.GetAddress(address.get(), zel::VFalse);
    return SuperiorOf(registry, address);
}

int32_t Move(const ZelLib::IAdrReestrPtr& registry, int32_t id, int level, const QString& superiorAdrId,
             const Decree& decree, Resubordination::Progress progress = {})
{
    const MovePlan plan = PlanMove(registry, {id, level}, SuperiorAt(registry, superiorAdrId), decree);
    return CarryOutMove(registry, plan, decree, std::move(progress));
}

TEST(CodeChains, LevelsAndAllowedSuperiors)
{
    EXPECT_EQ(LevelOfCode(QStringLiteral("c643r34t001d01s0001h0000003i004")), 80);
    EXPECT_EQ(LevelOfCode(QStringLiteral("c643r34t001d01i004")), 50);
    EXPECT_EQ(LevelOfCode(QStringLiteral("c643r34a001v001")), 60);
    EXPECT_EQ(LevelOfCode(QString()), 0);
    EXPECT_TRUE(SuperiorAllowed(70, 60));
    EXPECT_FALSE(SuperiorAllowed(70, 50)) << "a street moves under a city or settlement, never a district";
    EXPECT_FALSE(SuperiorAllowed(10, 10));
    EXPECT_EQ(SubordinateLevels(40), (std::vector<int>{50, 60, 70})) << "a city's districts move before what lies in them";
}

class ResubordinationTest : public ReorgTest {};

// A house moved to another street of the same city, as the districts of the
// new street decide (set up here).
TEST_F(ResubordinationTest, AMovedHouseTakesItsDistrictFromTheNewStreet)
{
    struct Case {
        const char* what;
        const char* setup;  // the new street «Садовая» (20) and its districts
        int32_t house;
        const char* expected;  // districts of the house's copy
    };
    const Case cases[] = {
        {"the street's only district", "INSERT INTO adr.elem_rajon VALUES (20, 70, 6)", 31, "6"},
        {"its own district, where the street lies", "INSERT INTO adr.elem_rajon VALUES (20, 70, 5), (20, 70, 6)", 32, "6"},
        {"the successor of its district",
         "INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr, id_parent, date_award)"
         " OVERRIDING SYSTEM VALUE VALUES (8, 50, 'c643r34t001', 'd03', 3, 3, 'Заречный-2', 96, 6, '2000-01-01');"
         "INSERT INTO adr.elem_rajon VALUES (20, 70, 5), (20, 70, 8)",
         32, "8"},
        {"none of the street's", "INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr)"
         " OVERRIDING SYSTEM VALUE VALUES (8, 50, 'c643r34t001', 'd03', 3, 3, 'Заречный-2', 96);"
         "INSERT INTO adr.elem_rajon VALUES (20, 70, 5), (20, 70, 8)",
         32, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDatabase(QString::fromUtf8(c.setup));
        const int32_t copy = Move(registry, c.house, 80, QStringLiteral("c643r34t001s0010i004"), DecreeOf({2020, 1, 1}));
        EXPECT_EQ(SqlText(QStringLiteral("SELECT string_agg(id_rajon::text, ',') FROM adr.elem_rajon WHERE id_elemadr = %1").arg(copy)),
                  QString::fromUtf8(c.expected));
        EXPECT_EQ(SqlText(QStringLiteral("SELECT count(*) FROM adr.elem_rajon WHERE id_elemadr = %1").arg(c.house)), QStringLiteral("1"))
            << "the liquidated house keeps its own";
    }
}

TEST_F(ResubordinationTest, AStreetMovesWithItsLivingHousesUnderTheDecree)
{
    const int32_t copy = Move(registry, 11, 70, kSettlement + QStringLiteral("i004"), DecreeOf({2020, 5, 1}));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT concat_ws('|', codeup, naim, num_award, date_award, id_parent) FROM adr.elem WHERE id_elemadr = %1").arg(copy)),
              QStringLiteral("c643r34t001v001|Ленина|77|2020-05-01|11"));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT concat_ws('|', num_likv, date_likv) FROM adr.elem WHERE id_elemadr = 11")),
              QStringLiteral("77|2020-05-01"));
    EXPECT_EQ(Living(QStringLiteral("codeup = 'c643r34t001s0001'")), QString()) << "no living house left on the old street";
    EXPECT_EQ(SqlText(QStringLiteral("SELECT string_agg(e.naim || '<-' || p.id_elemadr || ':' || l.type_relation, ',' ORDER BY e.naim) "
                                     "FROM adr.elem e JOIN adr.elem p ON p.id_elemadr = e.id_parent "
                                     "JOIN adr.elem_link l ON l.id_elemadr = e.id_elemadr AND l.id_parent = p.id_elemadr "
                                     "WHERE e.codeup = 'c643r34t001v001s%1'").arg(SqlText(QStringLiteral("SELECT substr(codeadr, 2) FROM adr.elem WHERE id_elemadr = %1").arg(copy)))),
              QStringLiteral("1<-31:7,10<-36:7,2<-32:7,3<-33:7,5<-34:7,5<-35:7"))
        << "every living house copied with its predecessor and a move link; the liquidated 12 stays";
    EXPECT_EQ(SqlText(QStringLiteral("SELECT string_agg(id_rajon::text, ',') FROM adr.elem_rajon WHERE id_elemadr = %1").arg(copy)),
              QStringLiteral("5")) << "the settlement's only district";
}

TEST_F(ResubordinationTest, AnElementMovedUnderALongChainTakesTheNextFreeCode)
{
    // A street in a settlement of a city of an area: its houses' superior
    // codes are 24 characters long; it has house h0000001 already.
    FreshDatabase(QStringLiteral(
        "INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr) OVERRIDING SYSTEM VALUE VALUES"
        " (60, 30, 'c643r34', 'a001', 1, 2, 'Луговой', NULL), (61, 40, 'c643r34a001', 't001', 1, 60, 'Дальний', 20),"
        " (62, 60, 'c643r34a001t001', 'v001', 1, 61, 'Ближний', 81), (63, 70, 'c643r34a001t001v001', 's0001', 1, 62, 'Полевая', 126),"
        " (64, 80, 'c643r34a001t001v001s0001', 'h0000001', 1, 63, '1', 26);"
        "INSERT INTO adr.settlement (id_elemadr, act, prefix) VALUES (62, 0, '');"
        "INSERT INTO adr.street (id_elemadr, act, prefix, exchstr, exch, spravka) VALUES (63, 0, '', '', 0, '');"
        "INSERT INTO adr.home (id_elemadr, act) VALUES (64, 0)"));
    const int32_t copy = Move(registry, 31, 80, QStringLiteral("c643r34a001t001v001s0001i004"), DecreeOf({2020, 5, 1}));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT codeup || codeadr FROM adr.elem WHERE id_elemadr = %1").arg(copy)),
              QStringLiteral("c643r34a001t001v001s0001h0000002"));
}

TEST_F(ResubordinationTest, AFailureAtAnyPointLeavesTheDatabaseAsItWas)
{
    struct Case {
        const char* what;
        const char* fault;  // SQL run as the owner before the move
        const char* named;  // the element the refusal names, or its reason
        bool union_ = false;
        bool terminate = false;        // the backend ended after the first call of the move
        bool revokeDistricts = false;  // the list of the city's districts refused after the city itself moved
    };
    const char* raise = "CREATE FUNCTION adr.test_fault() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$BEGIN RAISE EXCEPTION 'test fault'; END$$;";
    const Case cases[] = {
        {"after the old element's liquidation", "CREATE TRIGGER f AFTER INSERT ON adr.elem FOR EACH ROW WHEN (NEW.naim = 'Ленина') EXECUTE FUNCTION adr.test_fault()", "«ул. Ленина»: test fault"},
        // The street and its houses move in one call, named by the street.
        {"after the first child", "CREATE TRIGGER f AFTER INSERT ON adr.elem FOR EACH ROW WHEN (NEW.id_level = 80 AND NEW.naim = '2') EXECUTE FUNCTION adr.test_fault()", "«ул. Ленина»: test fault"},
        {"during district re-linking", "CREATE TRIGGER f AFTER INSERT ON adr.elem_rajon FOR EACH ROW WHEN (NEW.id_level = 80) EXECUTE FUNCTION adr.test_fault()", "«ул. Ленина»: test fault"},
        {"at the union link", "CREATE TRIGGER f AFTER INSERT ON adr.elem_link FOR EACH ROW WHEN (NEW.type_relation = 4) EXECUTE FUNCTION adr.test_fault()", "«ул. Продольная»: test fault", true},
        {"at commit", "CREATE CONSTRAINT TRIGGER f AFTER INSERT ON adr.elem DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION adr.test_fault()", "Изменение не сохранено: test fault"},
        {"a list read failing mid-move", "", "список подчинённых элемента «г. Заречный»: permission denied", false, false, true},
        {"the connection lost mid-move", "", "соединение с базой данных потеряно", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDatabase(*c.fault ? QString::fromUtf8(raise) + QString::fromUtf8(c.fault) : QString());
        const QString before = Tables();
        const QString pid = SqlText(QStringLiteral("SELECT pid FROM adr.approle_session LIMIT 1"));
        bool first = true;
        const auto progress = [&](int, const QString&) {
            if (!std::exchange(first, false))
                return;
            if (c.terminate)
                Sql(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
            if (c.revokeDistricts)
                Sql(QStringLiteral("REVOKE EXECUTE ON FUNCTION zel.adrViewRajon FROM zel_app"));
        };
        try {
            if (c.union_)
                Reorganise(registry, Reorganisation::Union, {12, 13}, {14}, DecreeOf({2020, 5, 1}));
            else if (c.revokeDistricts)  // the whole city under the country, one subordinate per call
                Move(registry, 3, 40, QStringLiteral("c643i004"), DecreeOf({2031, 1, 1}), progress);
            else
                Move(registry, 11, 70, kSettlement + QStringLiteral("i004"), DecreeOf({2020, 5, 1}), progress);
            ADD_FAILURE() << "the change went through";
        } catch (const ChangeRefused& refused) {
            EXPECT_TRUE(refused.message().contains(QString::fromUtf8(c.named))) << refused.message().toStdString();
        }
        EXPECT_EQ(Tables(), before);
    }
}

TEST_F(ResubordinationTest, AClerkStopsALongCallOnTheServer)
{
    // Copying the street's houses would take a minute on the server.
    FreshDatabase(QStringLiteral(
        "CREATE FUNCTION adr.test_slow() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM pg_sleep(60); RETURN NULL; END$$;"
        "CREATE TRIGGER slow AFTER INSERT ON adr.home FOR EACH STATEMENT EXECUTE FUNCTION adr.test_slow()"));
    const QString before = Tables();
    const Decree decree = DecreeOf({2020, 5, 1});
    int asked = 0;
    try {
        const MovePlan plan = PlanMove(registry, {11, 70}, SuperiorAt(registry, kSettlement + QStringLiteral("i004")), decree);
        CarryOutMove(registry, plan, decree, {}, [&] { return ++asked == 2; });
        ADD_FAILURE() << "the move went through";
    } catch (const ChangeCancelled&) {
    }
    EXPECT_EQ(asked, 2) << "asked while the call ran, until the clerk stopped it";
    EXPECT_EQ(Tables(), before);
    // The service works on: the same move, not stopped, is stored.
    Sql(QStringLiteral("DROP TRIGGER slow ON adr.home"));
    EXPECT_NE(Move(registry, 11, 70, kSettlement + QStringLiteral("i004"), decree), 11);
    EXPECT_NE(Tables(), before);
}

TEST_F(ResubordinationTest, OfTwoClerksMovingOneStreetOnlyOneWins)
{
    const QString before = Tables();
    ZelLib::IAdrReestrPtr second = SecondClerk();
    // Both decided with the street as it was; the first one's move is stored.
    const MovePlan secondPlan = PlanMove(second, {11, 70}, SuperiorAt(second, QStringLiteral("c643r34t002i004")), DecreeOf({2020, 5, 2}));
    Move(registry, 11, 70, kSettlement + QStringLiteral("i004"), DecreeOf({2020, 5, 1}));
    const QString afterFirst = Tables();
    EXPECT_NE(afterFirst, before);
    EXPECT_THROW(CarryOutMove(second, secondPlan, DecreeOf({2020, 5, 2})), ChangeRefused);
    EXPECT_EQ(Tables(), afterFirst) << "nothing of the second clerk's attempt stays";

    // One moves the whole city (one subordinate per call) while the other
    // readdresses a house of it in the middle of the move: the readdressing
    // is stored, the move refused.
    const QString beforeMove = Tables();
    const int32_t house = SqlText(QStringLiteral("SELECT max(id_elemadr) FROM adr.elem WHERE codeup LIKE '%v001s%' AND naim = '10'")).toInt();
    try {
        bool first = true;
        Move(registry, 3, 40, QStringLiteral("c643i004"), DecreeOf({2031, 1, 1}), [&](int, const QString&) {
            if (!std::exchange(first, false))
                return;
            ZelLib::IObjectsClassPtr pattern = zel::create<ZelLib::Street>();
            pattern.setCodeUp(QStringLiteral("c643r34t001"));
            EXPECT_GT(second.GetRsStreet(pattern.get(), zel::create<ZelLib::Rajon>().get(), zel::VTrue, zel::VTrue, zel::VFalse), 0)
                << "a reader is not blocked by the move";
            Readdress(second, house, 38, DecreeOf({2020, 12, 1}));
        });
        ADD_FAILURE() << "the move went through";
    } catch (const ChangeRefused& refused) {
        EXPECT_TRUE(refused.message().contains(QStringLiteral("другой пользователь"))) << refused.message().toStdString();
    }
    EXPECT_EQ(SqlText(QStringLiteral("SELECT motive_likv FROM adr.elem WHERE id_elemadr = %1").arg(house)), QStringLiteral("3"));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT count(*) FROM adr.elem WHERE date_likv IS NULL AND naim = 'Ленина'")), QStringLiteral("1"));
    EXPECT_NE(Tables(), beforeMove);
}

}  // namespace
}  // namespace ZelForm3::testing
