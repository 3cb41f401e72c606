// Saving addresses: typed elements adopted, created or left outside, the
// rebuilt identifiers, creation that is atomic per element, and two clerks
// saving the same new street at the same moment.
#include "registry_fixture.h"

#include <barrier>
#include <thread>

namespace ZelLib::testing {
namespace {

using SaveAddressTest = RegistryWriteTest;

// The condition is raw SQL appended after WHERE, so passing "true" counts every element.
int32_t CountElems(Admin& admin, const QString& where)
{
    return admin.count(QStringLiteral("SELECT count(*) FROM adr.elem WHERE ") + where);
}

TEST_F(SaveAddressTest, AddressWhollyInTheRegistryIsRebuiltUnchanged)
{
    // In both save modes, an address already resolved in the registry must come back with its id
    // and external string exactly as given.
    for (const zel::VBool isSave : {zel::VFalse, zel::VTrue}) {
        const IAddressPtr address =
            NewAddress(QStringLiteral("c643r34t001s0001h0000004f00012i004"), QStringLiteral("/z400099;/f166;"));
        address.setServiceChar(QStringLiteral("00"));
        EXPECT_TRUE(service.SaveAddress(address.get(), isSave));
        EXPECT_EQ(address.AdrId(), QStringLiteral("c643r34t001s0001h0000004f00012i004"));
        EXPECT_EQ(address.AdrOut(), QStringLiteral("/z400099;/f166;"));
    }
}

TEST_F(SaveAddressTest, TypedElementsThatExistAreAdopted)
{
    struct Case {
        const char* name;
        QString adrId;
        QString adrOut;
        QString expectedId;
        QString expectedOut;
    };
    // Each case starts from a shorter id; saving adopts the existing element into the id and
    // empties the external string, and no case creates anything.
    const Case cases[] = {
        {"region under the typed country's code", QStringLiteral("c643i004"), QStringLiteral("/r58|Волгоградская;"),
         QStringLiteral("c643r34i004"), QString()},
        {"street with another prefix: the last candidate", QStringLiteral("c643r34t001i004"),
         QStringLiteral("/s126|Продольная;"), QStringLiteral("c643r34t001s0003i004"), QString()},
        {"street and house below it", QStringLiteral("c643r34t001i004"),
         QStringLiteral("/s126|ленина;/h26|3|1|А||;/f166;"), QStringLiteral("c643r34t001s0001h0000003i004"),
         QString()},
    };
    // Total number of elements before the cases; the same total afterwards shows that adoption
    // created no rows.
    const int32_t elements = CountElems(*admin, QStringLiteral("true"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IAddressPtr address = NewAddress(c.adrId, c.adrOut);
        EXPECT_TRUE(service.SaveAddress(address.get(), zel::VTrue));
        EXPECT_EQ(address.AdrId(), c.expectedId);
        EXPECT_EQ(address.AdrOut(), c.expectedOut);
    }
    EXPECT_EQ(CountElems(*admin, QStringLiteral("true")), elements);
}

TEST_F(SaveAddressTest, WithoutSavingNothingIsCreatedAndLowerLevelsAreStillLookedUp)
{
    const IAddressPtr address =
        NewAddress(QStringLiteral("c643r34t001i004"), QStringLiteral("/s127|Новаторов;/h26|8|0||0|;"));
    // With saving off, SaveAddress returns false while segments stay outside, and it must neither
    // create the street nor change the address.
    EXPECT_FALSE(service.SaveAddress(address.get(), zel::VFalse));
    EXPECT_EQ(address.AdrId(), QStringLiteral("c643r34t001i004"));
    EXPECT_EQ(address.AdrOut(), QStringLiteral("/s127|Новаторов;/h26|8|0||0|;"));
    EXPECT_EQ(CountElems(*admin, QStringLiteral("naim = 'Новаторов'")), 0);

    // The house is looked up under the city's codes, and adopted from there,
    // while the street stays in the external string.
    admin->sql(QStringLiteral(
        "INSERT INTO adr.elem (id_level, codeup, codeadr, code_num, id_up, naim, id_attr, truthlevel) "
        "VALUES (80, 'c643r34t001', 'h0000001', 1, 3, '8', 26, 1);"
        "INSERT INTO adr.home (id_elemadr, act, kadastr, zipcode, litera, building) "
        "SELECT id_elemadr, 0, '', '', '', '' FROM adr.elem WHERE codeup = 'c643r34t001' AND id_level = 80"));
    // After a house row and its adr.home data are inserted directly under the city's code, the
    // same unsaved lookup adopts the house into the id, and only the street segment stays in the
    // external string.
    const IAddressPtr again =
        NewAddress(QStringLiteral("c643r34t001i004"), QStringLiteral("/s127|Новаторов;/h26|8|0||0|;"));
    EXPECT_FALSE(service.SaveAddress(again.get(), zel::VFalse));
    EXPECT_EQ(again.AdrId(), QStringLiteral("c643r34t001h0000001i004"));
    EXPECT_EQ(again.AdrOut(), QStringLiteral("/s127|Новаторов;"));
}

TEST_F(SaveAddressTest, SavingCreatesTheTypedElementsUnderEachOther)
{
    // The street, house and postal segments become elements linked under each other, while the /f
    // segment stays in the external string, as the expected AdrOut shows.
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001f00005i004"),
                                           QStringLiteral("/s127|Новаторов;/h26|8|1|б|1|2;/z400123;/f167;"));
    EXPECT_TRUE(service.SaveAddress(address.get(), zel::VTrue));
    EXPECT_EQ(address.AdrId(), QStringLiteral("c643r34t001s0011h0000001f00005i004"));
    EXPECT_EQ(address.AdrOut(), QStringLiteral("/f167;"));

    // The new street is checked both through the interface and in adr.elem: the fixed comment,
    // truth level 2, and id_attr matching the number after /s in the external string.
    const IStreetPtr street = address.Street();
    EXPECT_GT(street.id_object(), 0);
    EXPECT_EQ(street.Comment(), QStringLiteral("Добавлено из адресной строки"));
    EXPECT_EQ(street.TruthLevel(), 2);
    EXPECT_EQ(admin->value(QStringLiteral("SELECT comment || '/' || truthlevel || '/' || id_attr FROM adr.elem "
                                          "WHERE codeup = 'c643r34t001' AND codeadr = 's0011'"))
                  .toTextOr(),
              QStringLiteral("Добавлено из адресной строки/2/127"));
    // The house row's columns are concatenated with '/' so that a single comparison checks them
    // all.
    EXPECT_EQ(admin->value(QStringLiteral("SELECT h.litera || '/' || h.litera_type || '/' || h.building || '/' || "
                                          "h.build_type || '/' || h.zipcode FROM adr.home h JOIN adr.elem e USING "
                                          "(id_elemadr) WHERE e.codeup = 'c643r34t001s0011'"))
                  .toTextOr(),
              QStringLiteral("б/0/2/0/400123"));

    // Read again, the address is wholly in the registry.
    const IAddressPtr again = NewAddress(address.AdrId(), address.AdrOut());
    // A fresh address built from the rebuilt id and the remaining string must read back fully,
    // including the house's zip code and the room's attribute.
    ASSERT_TRUE(service.GetAddress(again.get(), zel::VFalse));
    EXPECT_EQ(again.Home().ZipCode(), QStringLiteral("400123"));
    EXPECT_EQ(again.Room().Attr().Naim(), QStringLiteral("оф."));
}

TEST_F(SaveAddressTest, AHouseNumberThatExistsWithAnotherLiteraIsCreated)
{
    // The house number already exists under this street, but with another litera, so a new house
    // element is created and its code goes into the id.
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001s0001i004"), QStringLiteral("/h26|3|1|Б||;"));
    EXPECT_TRUE(service.SaveAddress(address.get(), zel::VTrue));
    EXPECT_EQ(address.AdrId(), QStringLiteral("c643r34t001s0001h0000008i004"));
}

TEST_F(SaveAddressTest, AnElementThatCannotBeCreatedLeavesNothingOfItselfAndKeepsTheOnesBefore)
{
    // Litera type 3 does not exist: the house is refused as a whole.
    const IAddressPtr address =
        NewAddress(QStringLiteral("c643r34t001i004"), QStringLiteral("/s127|Новаторов;/h26|8|3|б||;"));
    // The street, which comes before the bad house, is created and kept; the failed house leaves
    // no element under the street's code.
    EXPECT_THROW(service.SaveAddress(address.get(), zel::VTrue), zel::ComError);
    // Exactly one street with that name under the city: it was created before the failure and is
    // not undone by it.
    EXPECT_EQ(CountElems(*admin, QStringLiteral("codeup = 'c643r34t001' AND naim = 'Новаторов'")), 1);
    EXPECT_EQ(CountElems(*admin, QStringLiteral("codeup = 'c643r34t001s0011'")), 0);
    // Checks that no level-80 element exists without a matching adr.home row, i.e. that a house is
    // never half written.
    EXPECT_EQ(admin->count(QStringLiteral("SELECT count(*) FROM adr.elem e LEFT JOIN adr.home h USING (id_elemadr) "
                                          "WHERE e.id_level = 80 AND h.id_elemadr IS NULL")),
              0)
        << "no house without its house data";
}

TEST_F(SaveAddressTest, ATypedNameWithANulCharacterIsRefusedBeforeAnythingIsWritten)
{
    // Puts a NUL character inside the street name by replacing a substring of the literal.
    const QString adrOut = QStringLiteral("/s127|Новаторов;/h26|8|0|||;").replace(QStringLiteral("Нова"), QStringLiteral("Нов") + QChar(0) + u'а');
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001i004"), adrOut);
    const int32_t before = admin->count(QStringLiteral("SELECT count(*) FROM adr.elem"));
    // The refusal is a false return rather than a throw: the error names NUL, the string is
    // unchanged, no rows are added, and the service stays active.
    EXPECT_FALSE(service.SaveAddress(address.get(), zel::VTrue));
    EXPECT_TRUE(service.Error().contains(QStringLiteral("NUL"))) << service.Error().toStdString();
    EXPECT_EQ(address.AdrOut(), adrOut);
    EXPECT_EQ(admin->count(QStringLiteral("SELECT count(*) FROM adr.elem")), before);
    EXPECT_TRUE(service.Active());
}

TEST_F(SaveAddressTest, ClosedConnectionOrNoAddressSavesNothing)
{
    // A null address returns false; after Close, SaveAddress also returns false and leaves the
    // address string as it was.
    EXPECT_FALSE(service.SaveAddress(nullptr, zel::VTrue));
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001i004"), QStringLiteral("/s127|Новаторов;"));
    ASSERT_TRUE(service.Close());
    EXPECT_FALSE(service.SaveAddress(address.get(), zel::VTrue));
    EXPECT_EQ(address.AdrOut(), QStringLiteral("/s127|Новаторов;"));
}

// Two clerks, each with a service of their own on a thread of their own, save
// the same new street at the same moment, round after round: every round
// ends with one street that both addresses point to.
TEST_F(SaveAddressTest, TwoClerksSavingTheSameNewStreetEndWithOneStreet)
{
    constexpr int kRounds = 8;
    // Barrier of two: in every round both threads wait at arrive_and_wait, so their SaveAddress
    // calls start together.
    std::barrier start(2);
    // Each thread writes only its own row of adrIds and its own failures entry, and these are read
    // only after both joins, so no lock is needed.
    QString adrIds[2][kRounds];
    QString failures[2];
    // Each clerk has its own service connected to the same database; ComError is caught here and
    // reported as text, since an exception leaving a std::thread function calls std::terminate.
    auto clerk = [&](int who) {
        try {
            const IAdrReestrPtr own = ConnectedService(database());
            for (int round = 0; round < kRounds; ++round) {
                const IAddressPtr address = NewAddress(
                    QStringLiteral("c643r34t001i004"), QStringLiteral("/s126|Улица %1;/h26|1|0||0|;").arg(round));
                start.arrive_and_wait();
                if (!own.SaveAddress(address.get(), zel::VTrue))
                    failures[who] += QStringLiteral("round %1 left elements outside; ").arg(round);
                adrIds[who][round] = address.AdrId();
            }
        } catch (const zel::ComError& e) {
            failures[who] += e.message();
        }
    };
    std::thread first(clerk, 0);
    std::thread second(clerk, 1);
    first.join();
    second.join();

    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(adrIds[0][round], adrIds[1][round]);
        // Both clerks must get the same id, and exactly one level-70 element may carry the round's
        // name.
        EXPECT_EQ(CountElems(*admin, QStringLiteral("id_level = 70 AND naim = 'Улица %1'").arg(round)), 1);
        // section(u'h', 0, 0) keeps the id up to its first 'h', e.g.
        // "c643r34t001s0001h0000003i004" gives "c643r34t001s0001", which is the codeup of the
        // house; exactly one house may sit under it.
        EXPECT_EQ(CountElems(*admin, QStringLiteral("id_level = 80 AND codeup = '%1'")
                                         .arg(adrIds[0][round].section(u'h', 0, 0))),
                  1);
    }
}

}  // namespace
}  // namespace ZelLib::testing
