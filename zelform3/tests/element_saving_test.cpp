// Saving what an editor asked for, against a throw-away registry: two clerks
// adding the same element at the same moment end with one, a failure in the
// middle of a renaming's transfer leaves the registry as it was, a colleague's
// change made since the editor opened is not overwritten, the marking tool's
// postal code reaches every marked house and only them, or none.
#include "zelform3/editors/element_saving.h"
#include "zelform3/editors/house_marking.h"

#include "zelform3/browser_start.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/connection.h"
#include "platform/db/testing/scratch_database.h"
#include "platform/settings/testing/test_folder.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

using namespace ZelForm3;

namespace {

class ElementSavingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips the test when no test cluster is available, before any scratch database is
        // created.
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        zel::testing::TestFolder();
        // Each test gets its own scratch database. The admin connection reads the raw tables
        // directly, apart from the service under test, so the checks see what was actually stored.
        database = std::make_unique<zel::db::testing::ScratchDatabase>(QStringLiteral("zel_registry_fixture"));
        admin.open(database->connectionString());
        registry = Connected();
    }

    // Every call builds a separate service logged in as the client user, so concurrent clerks
    // never share a connection. A failed Run is recorded as an expectation failure with the
    // service's error text, but the service is still returned.
    ZelLib::IAdrReestrPtr Connected() const
    {
        ZelLib::IAdrReestrPtr service = zel::create<ZelLib::AdrReestr>();
        EXPECT_TRUE(service.Run(database->connectionString(QStringLiteral("zelClient"), QStringLiteral("Wq4tNo8Ld"))))
            << service.Error().toStdString();
        return service;
    }

    // An absent or non-integer first value yields -1, so a failed query cannot pass for a count of
    // 0.
    int Count(const QString& query) { return admin.execute(query).value(0).toInt32Or(-1); }
    QString Text(const QString& query) { return admin.execute(query).value(0).toTextOr(); }

    // A new element under the superior, as the editor hands it over.
    static ZelLib::IObjectsClassPtr NewElement(int level, const QString& codeUp, const QString& naim, int32_t attr)
    {
        // The award date is fixed, so every added element carries the same value across runs.
        ZelLib::IObjectsClassPtr element = NewElementOfLevel(level);
        element.setCodeUp(codeUp);
        element.setNaim(naim);
        element.Attr().setid_object(attr);
        element.setDateAward(zel::Variant::fromDate(zel::toOleDate(QDate(2024, 5, 1))));
        return element;
    }

    // Fills an empty element of the given level from the registry by id, as the editor does when
    // it opens a stored element. The id must exist in the fixture data.
    ZelLib::IObjectsClassPtr Loaded(int level, int32_t id) const
    {
        ZelLib::IObjectsClassPtr element = NewElementOfLevel(level);
        element.setid_object(id);
        registry.LoadElemAdr(element.get());
        return element;
    }

    std::unique_ptr<zel::db::testing::ScratchDatabase> database;
    zel::db::Connection admin;
    ZelLib::IAdrReestrPtr registry;
};

// Each clerk on a thread of their own with a service of their own; both
// asked whether the element exists before (it did not) and press OK at once.
TEST_F(ElementSavingTest, TwoClerksAddingTheSameElementEndWithOne)
{
    const struct {
        const char* name;
        int level;
        QString codeUp;
        int32_t attr;
    } kinds[] = {
        {"street", ZelLib::levStreet, QStringLiteral("c643r34t001"), 126},
        {"settlement", ZelLib::levSettlement, QStringLiteral("c643r34t001"), 81},
    };
    // Each round both clerks add the same name, so exactly one save and one refusal per round are
    // expected: 12 of each in total.
    constexpr int kRounds = 12;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // The barrier is reused every round. Both clerks wait on it after their duplicate check,
        // so both checks see no twin and the race is left for SaveElement to settle.
        std::barrier start(2);
        // Each thread writes only its own slot, indexed by who; the slots are read only after both
        // joins.
        int saved[2] = {0, 0};
        int refused[2] = {0, 0};
        QString failures[2];
        auto clerk = [&](int who) {
            const ZelLib::IAdrReestrPtr own = Connected();
            for (int round = 0; round < kRounds; ++round) {
                const QString naim = QStringLiteral("Новая %1 %2").arg(QLatin1String(kind.name)).arg(round);
                ElementSave save;
                save.mode = EditMode::Add;
                save.element = NewElement(kind.level, kind.codeUp, naim, kind.attr);
                // Both kinds here are above house level, so the district list {5} is always set.
                if (kind.level != ZelLib::levHome)
                    save.districts = std::vector<int32_t>{5};
                // Names differ per round, so a twin seen before saving means an earlier round or
                // the other clerk stored something under this round's name.
                if (DuplicateExists(own, save.element))
                    failures[who] += QStringLiteral("a twin before round %1; ").arg(round);
                start.arrive_and_wait();
                try {
                    SaveElement(own, save);
                    ++saved[who];
                } catch (const zel::ComError& e) {
                    // Only the created-meanwhile refusal is expected; any other error message is
                    // collected as a failure.
                    if (e.message() == kCreatedMeanwhile)
                        ++refused[who];
                    else
                        failures[who] += e.message() + u';';
                }
            }
        };
        std::thread first(clerk, 0);
        std::thread second(clerk, 1);
        first.join();
        second.join();
        EXPECT_EQ(failures[0], QString());
        EXPECT_EQ(failures[1], QString());
        EXPECT_EQ(saved[0] + saved[1], kRounds);
        EXPECT_EQ(refused[0] + refused[1], kRounds);
        for (int round = 0; round < kRounds; ++round) {
            const QString naim = QStringLiteral("Новая %1 %2").arg(QLatin1String(kind.name)).arg(round);
            // One row per name proves the losing clerk's insert did not survive. The names are
            // generated here and contain no quotes, so splicing them into the SQL is sound.
            EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM adr.elem WHERE naim = '%1'").arg(naim)), 1) << round;
            EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM adr.elem_rajon r JOIN adr.elem e USING (id_elemadr) "
                                           "WHERE e.naim = '%1'")
                                .arg(naim)),
                      1)
                << "the refused one left no district link either";
        }
    }
}

TEST_F(ElementSavingTest, AFailureInTheMiddleOfARenamingsTransferLeavesNothing)
{
    // Creating the new copy of house 10 fails on the server, with the new
    // street stored and the other houses copied in the same statement.
    admin.execute(QStringLiteral(R"(
        CREATE FUNCTION adr.test_disk_full() RETURNS trigger LANGUAGE plpgsql AS $$
          BEGIN
            IF (SELECT e.naim FROM adr.elem e WHERE e.id_elemadr = NEW.id_elemadr) = '10' THEN
              RAISE EXCEPTION 'disk full';
            END IF;
            RETURN NULL;
          END $$;
        CREATE TRIGGER disk_full AFTER INSERT ON adr.home FOR EACH ROW EXECUTE FUNCTION adr.test_disk_full();)"));
    // Every element column that the rename could touch is folded into one ordered string, so any
    // stray insert or change alters the comparison.
    const QString before = Text(QStringLiteral(
        "SELECT string_agg(concat_ws('|', id_elemadr, codeup, codeadr, naim, date_likv, motive_likv), ';' "
        "ORDER BY id_elemadr) FROM adr.elem"));
    const QString linksBefore =
        Text(QStringLiteral("SELECT string_agg(concat_ws('|', id_elemadr, id_rajon), ';' ORDER BY id_elemadr, id_rajon) "
                            "FROM adr.elem_rajon"));

    // The snapshot is taken before the edits below, so SaveElement compares the registry against
    // the state the editor opened with.
    ZelLib::IObjectsClassPtr street = Loaded(ZelLib::levStreet, 11);
    ElementSave save;
    save.mode = EditMode::Rename;
    save.storedId = 11;
    save.storedSnapshot = ElementSnapshot(street);
    save.oldChain = QStringLiteral("c643r34t001s0001");
    street.setid_parent(11);
    street.setNaim(QStringLiteral("Ленина-Новая"));
    street.setDateAward(zel::Variant::fromDate(zel::toOleDate(QDate(2024, 5, 1))));
    street.setNumAward(QStringLiteral("77"));
    save.element = street;
    save.districts = std::vector<int32_t>{5, 6};
    // Transferring children copies the street's houses under the new copy. That is what fires the
    // trigger when house '10' is inserted, after other houses in the same statement.
    save.transferChildren = true;
    try {
        SaveElement(registry, save);
        // Reached only if SaveElement returned normally, which would mean the trigger's error was
        // swallowed.
        ADD_FAILURE() << "the failure was not reported";
    } catch (const zel::ComError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("disk full"))) << e.message().toStdString();
    }
    // Both tables must match their earlier strings exactly: no new street, no copied house and no
    // district link may remain after the rollback.
    EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(concat_ws('|', id_elemadr, codeup, codeadr, naim, date_likv, "
                                  "motive_likv), ';' ORDER BY id_elemadr) FROM adr.elem")),
              before);
    EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(concat_ws('|', id_elemadr, id_rajon), ';' ORDER BY id_elemadr, "
                                  "id_rajon) FROM adr.elem_rajon")),
              linksBefore);
    // The service works on after the rolled-back transaction.
    EXPECT_EQ(Loaded(ZelLib::levStreet, 11).Naim(), QStringLiteral("Ленина"));
}

TEST_F(ElementSavingTest, AColleaguesChangeSinceTheEditorOpenedIsNotOverwritten)
{
    // The conflicting case runs first. The second iteration reloads house 31 after the colleague's
    // change, so its snapshot already holds 400777 and no conflict is expected.
    for (const bool colleague : {true, false}) {
        SCOPED_TRACE(colleague ? "changed meanwhile" : "unchanged");
        const ZelLib::IObjectsClassPtr house = Loaded(ZelLib::levHome, 31);
        ElementSave save;
        save.mode = EditMode::Edit;
        save.storedId = 31;
        // The snapshot is taken before setComment, so only the comment differs from what was
        // loaded.
        save.storedSnapshot = ElementSnapshot(house);
        house.setComment(QStringLiteral("мой комментарий"));
        save.element = house;
        save.houseDistrict = 5;
        if (colleague) {
            // Another clerk with another service corrects the postal code.
            const ZelLib::IAdrReestrPtr other = Connected();
            other.UpdHomeZIP(31, QStringLiteral("400777"));
            // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the
            // exception.
            EXPECT_THROW(
                {
                    try {
                        SaveElement(registry, save);
                    } catch (const zel::ComError& e) {
                        EXPECT_EQ(e.message(), kChangedMeanwhile);
                        throw;
                    }
                },
                zel::ComError);
            // concat_ws skips nulls, so the bare "400777" shows that the comment was not written
            // while the colleague's code was kept.
            EXPECT_EQ(Text(QStringLiteral("SELECT concat_ws('|', e.comment, h.zipcode) FROM adr.elem e "
                                          "JOIN adr.home h USING (id_elemadr) WHERE id_elemadr = 31")),
                      QStringLiteral("400777"));
        } else {
            SaveElement(registry, save);
            EXPECT_EQ(Text(QStringLiteral("SELECT concat_ws('|', e.comment, h.zipcode) FROM adr.elem e "
                                          "JOIN adr.home h USING (id_elemadr) WHERE id_elemadr = 31")),
                      QStringLiteral("мой комментарий|400777"));
        }
    }
}

// The houses' postal codes as stored (a house without its own row: "-").
TEST_F(ElementSavingTest, ThePostalCodeReachesEveryMarkedHouseAndOnlyThemOrNone)
{
    // The query covers elements of level 80. A missing home row shows as "-", while a row with an
    // empty code shows as nothing after the colon, as house 34 does.
    const QString codes = QStringLiteral("SELECT string_agg(e.id_elemadr || ':' || coalesce(h.zipcode, '-'), ',' "
                                         "ORDER BY e.id_elemadr) FROM adr.elem e LEFT JOIN adr.home h "
                                         "USING (id_elemadr) WHERE e.id_level = 80");
    // House 40 has no row of its own yet: the code makes one.
    admin.execute(QStringLiteral("DELETE FROM adr.home WHERE id_elemadr = 40"));
    // ASSERT stops the test here if the fixture differs, because every expected string below is
    // derived from this one.
    ASSERT_EQ(Text(codes), QStringLiteral("31:400001,32:400002,33:400001,34:,35:,36:400001,37:,38:400003,39:,40:-,41:"));
    const struct {
        const char* name;
        std::set<int32_t> houses;
        QString code;
        // The cases run in order and build on each other. The second case's expected string keeps
        // the 400321 codes written by the first, so reordering them breaks the expectations.
        QString after;  // empty: refused, nothing changed
    } cases[] = {
        {"houses of two streets, a liquidated one, one without a row", {31, 34, 37, 40, 41}, QStringLiteral("400321"),
         QStringLiteral("31:400321,32:400002,33:400001,34:400321,35:,36:400001,37:400321,38:400003,39:,40:400321,41:400321")},
        {"one house", {32}, QStringLiteral(" 400999 "),
         QStringLiteral("31:400321,32:400999,33:400001,34:400321,35:,36:400001,37:400321,38:400003,39:,40:400321,41:400321")},
        {"a street among the houses", {33, 14, 35}, QStringLiteral("400555"), {}},
        {"an element that is not there", {33, 35, 99999}, QStringLiteral("400555"), {}},
        {"a partial code", {33, 35}, QStringLiteral("40055"), {}},
        {"letters in the code", {33, 35}, QStringLiteral("4ОО555"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = Text(codes);
        // For refused cases the message must begin with the not-written prefix, and every house
        // code must be unchanged.
        if (c.after.isEmpty()) {
            try {
                WritePostalCode(registry, c.houses, c.code);
                ADD_FAILURE() << "written";
            } catch (const zel::ComError& e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Почтовый индекс не записан, ничего не изменено.")))
                    << e.message().toStdString();
            }
            EXPECT_EQ(Text(codes), before);
        } else {
            WritePostalCode(registry, c.houses, c.code);
            EXPECT_EQ(Text(codes), c.after);
        }
    }
    // Nothing marked: nothing sent, nothing changed.
    const QString before = Text(codes);
    // An empty selection is expected to return quietly without throwing and without changing any
    // code.
    WritePostalCode(registry, {}, QStringLiteral("400111"));
    EXPECT_EQ(Text(codes), before);
}

}  // namespace
