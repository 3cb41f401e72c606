// A full read sends its calls in batches it plans itself: the address call
// with the elements its codes name, then what their rows name; an address
// whose elements were read before in one round trip; and whatever was
// foreseen, the answers are those of the registry at the time of the read.
#include "registry_fixture.h"

#include "platform/db/connection.h"

namespace ZelLib::testing {
namespace {

using ReadAheadTest = RegistryWriteTest;

// Reads the address and answers the round trips the read took.
int64_t RoundTripsOfRead(const IAdrReestrPtr& service, const IAddressPtr& address, const QString& adrId)
{
    address.setAdrId(QString());
    address.setAdrId(adrId);
    address.setAdrOut(QStringLiteral("/f166;"));
    const int64_t before = zel::db::Connection::roundTrips();
    EXPECT_TRUE(service.GetAddress(address.get(), zel::VFalse)) << service.Error().toStdString();
    return zel::db::Connection::roundTrips() - before;
}

TEST_F(ReadAheadTest, CallsTravelTogetherAndAnAddressReadBeforeInOneRoundTrip)
{
    // House 1 prepares the statements and its street's row is remembered;
    // house 3 is then read for the first time, again, and with another flat.
    const IAddressPtr address = NewAddress({});
    RoundTripsOfRead(service, address, QStringLiteral("c643r34t001s0001h0000001f00001i004"));
    struct Case {
        const char* read;
        QString adrId;
        int64_t roundTrips;
    } const cases[] = {
        {"first read: the address with the elements, then what the house's row names",
         QStringLiteral("c643r34t001s0001h0000003f00012i004"), 2},
        {"the same address again: everything with the address call", QStringLiteral("c643r34t001s0001h0000003f00012i004"), 1},
        {"another flat of that house: its elements are known", QStringLiteral("c643r34t001s0001h0000003f00014i004"), 1},
    };
    QString firstDump;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(RoundTripsOfRead(service, address, c.adrId), c.roundTrips);
        EXPECT_EQ(address.Street().Naim(), QStringLiteral("Ленина"));
        EXPECT_EQ(address.Street().Attr().Naim(), QStringLiteral("ул."));
        EXPECT_EQ(address.Home().Naim(), QStringLiteral("3"));
        EXPECT_EQ(address.Room().Attr().id_object(), 166);
        EXPECT_EQ(address.Country().FullNaim(), QStringLiteral("Российская Федерация"));
        if (firstDump.isEmpty())
            firstDump = address.DumpProperties();
        else if (c.adrId == cases[0].adrId)
            EXPECT_EQ(address.DumpProperties(), firstDump) << "read from the answers of one batch, alike";
    }
}

TEST_F(ReadAheadTest, WhatChangedSinceTheLastReadIsReadNotRemembered)
{
    const QString adrId = QStringLiteral("c643r34t001s0001h0000003f00012i004");
    const IAddressPtr address = NewAddress({});
    RoundTripsOfRead(service, address, adrId);
    ASSERT_EQ(address.Street().Attr().Naim(), QStringLiteral("ул."));

    // Another clerk makes the street a lane and gives the house a litera.
    admin->sql(QStringLiteral("UPDATE adr.elem SET id_attr = 128, naim = 'Ленина Новая' WHERE id_elemadr = 11"));
    admin->sql(QStringLiteral("UPDATE adr.home SET litera = 'Б' WHERE id_elemadr = 33"));
    EXPECT_EQ(RoundTripsOfRead(service, address, adrId), 2) << "the lane's attribute was not foreseen";
    EXPECT_EQ(address.Street().Naim(), QStringLiteral("Ленина Новая"));
    EXPECT_EQ(address.Street().Attr().Naim(), QStringLiteral("пер."));
    EXPECT_EQ(address.Home().Litera(), QStringLiteral("Б"));
    EXPECT_TRUE(address.AdrString().contains(QStringLiteral("пер. Ленина Новая, д. 3 б"))) << address.AdrString().toStdString();

    // The house leaves the registry: the address call finds no element for it.
    admin->sql(QStringLiteral("DELETE FROM adr.home WHERE id_elemadr = 33"));
    admin->sql(QStringLiteral("DELETE FROM adr.elem WHERE id_elemadr = 33"));
    RoundTripsOfRead(service, address, adrId);
    EXPECT_EQ(address.Home().id_object(), 0);
    EXPECT_EQ(address.Home().Naim(), QString());
    EXPECT_EQ(address.Street().Attr().Naim(), QStringLiteral("пер."));
}

}  // namespace
}  // namespace ZelLib::testing
