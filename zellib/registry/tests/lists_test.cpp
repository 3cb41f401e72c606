// Lists handed to clients through the recordset properties or as results:
// which elements each list holds, filters, the properties dropped or kept,
// and the single district of an element.
#include "registry_fixture.h"

#include "platform/com/ole_date.h"

namespace ZelLib::testing {
namespace {

using ListsTest = RegistryReadTest;

QStringList Ids(const ZelData::IRecordsetPtr& recordset)
{
    // Reads the id_elemAdr column in row order, so list order is part of each comparison.
    return ColumnOf(recordset, QStringLiteral("id_elemAdr"));
}

QStringList Split(const char* ids)
{
    // Splits on spaces and skips empty parts, so "" gives an empty list to compare with an empty
    // column.
    return QString::fromUtf8(ids).split(u' ', Qt::SkipEmptyParts);
}

IRajonPtr District(int32_t id)
{
    // A district that carries only its id, used as a list filter.
    IRajonPtr rajon = New<Rajon>();
    rajon.setid_object(id);
    return rajon;
}

TEST_F(ListsTest, ElementsOfEachLevelUnderTheirParentOnTheViewingDate)
{
    // pattern is an element of the listed level, holding the parent code. untimely set to true
    // lists the elements regardless of the viewing date.
    struct Case {
        const char* name;
        IObjectsClassPtr pattern;
        bool untimely;
        const char* ids;
    };
    // For example, streets valid today are 11 12 13 14 16 19 20. Without the date the list adds
    // 15, 17 and 18.
    const Case cases[] = {
        {"countries", Pattern<Country>(QStringLiteral("c999")), false, "1"},
        {"regions", Pattern<Region>(QStringLiteral("c643")), false, "2"},
        {"cities", Pattern<City>(QStringLiteral("c643r34")), false, "3 4"},
        {"districts", Pattern<Rajon>(QStringLiteral("c643r34t001")), false, "5 6"},
        {"settlements", Pattern<Settlement>(QStringLiteral("c643r34t001")), false, "7"},
        {"streets valid today", Pattern<Street>(QStringLiteral("c643r34t001")), false, "11 12 13 14 16 19 20"},
        {"streets without the date", Pattern<Street>(QStringLiteral("c643r34t001")), true,
         "11 12 13 14 15 16 17 18 19 20"},
        {"houses", Pattern<Home>(QStringLiteral("c643r34t001s0001")), false, "31 32 33 34 35 36"},
        {"streets of a settlement", Pattern<Street>(QStringLiteral("c643r34t001v001")), false, "21"},
        {"a flat pattern lists what lies under its parent",
         Pattern<Room>(QStringLiteral("c643r34t001s0004h0000001")), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The return value is the row count, so it must equal the number of expected ids.
        const int32_t count = service.GetRsElemAdr(c.pattern.get(), nullptr, zel::toVBool(c.untimely));
        EXPECT_EQ(Ids(service.rsElemAdr()), Split(c.ids));
        EXPECT_EQ(count, Split(c.ids).size());
    }
}

TEST_F(ListsTest, ListsFollowTheViewingDate)
{
    const IStreetPtr streets = Pattern<Street>(QStringLiteral("c643r34t001"));
    // On 1955-06-01 streets 15 and 17 are listed in place of 14, 16, 19 and 20. On 2031-01-01, 18
    // appears, which today's list leaves out.
    service.setDateAdr(zel::Variant::fromDate(zel::toOleDate(QDate(1955, 6, 1))));
    service.GetRsElemAdr(streets.get(), nullptr, zel::VFalse);
    EXPECT_EQ(Ids(service.rsElemAdr()), Split("11 12 13 15 17"));
    service.setDateAdr(zel::Variant::fromDate(zel::toOleDate(QDate(2031, 1, 1))));
    service.GetRsElemAdr(streets.get(), nullptr, zel::VFalse);
    EXPECT_EQ(Ids(service.rsElemAdr()), Split("11 12 13 14 16 18 19 20"));
}

// isEntry false matches names starting with the pattern's name, and true matches anywhere. "ЛЕН"
// finding 11 shows the case is ignored. An empty name lists all seven streets valid today.
TEST_F(ListsTest, FindElemAdrMatchesThePatternsNameAtTheStartOrAnywhere)
{
    struct Case {
        const char* name;
        bool isEntry;
        const char* ids;
    };
    const Case cases[] = {
        {"Прод", false, "12 13"}, {"род", false, ""}, {"род", true, "12 13"}, {"ЛЕН", false, "11"}, {"", false, "11 12 13 14 16 19 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IStreetPtr pattern = Pattern<Street>(QStringLiteral("c643r34t001"), QString::fromUtf8(c.name));
        service.FindElemAdr(pattern.get(), nullptr, zel::toVBool(c.isEntry), zel::VFalse);
        EXPECT_EQ(Ids(service.rsElemAdr()), Split(c.ids));
    }
}

TEST_F(ListsTest, DistrictNarrowsStreetAndHouseListsOnlyWhileOneIsGiven)
{
    const IStreetPtr streets = Pattern<Street>(QStringLiteral("c643r34t001"));
    // District 5 narrows the street list to three. The next call, without a district, gets all
    // seven, so no filter stays in the service.
    EXPECT_EQ(service.GetRsStreet(streets.get(), District(5).get(), zel::VFalse, zel::VFalse, zel::VFalse), 3);
    EXPECT_EQ(Ids(service.rsElemAdr()), Split("11 14 16"));
    EXPECT_EQ(service.GetRsStreet(streets.get(), nullptr, zel::VFalse, zel::VFalse, zel::VFalse), 7);

    service.GetRsElemAdr(streets.get(), District(6).get(), zel::VFalse);
    EXPECT_EQ(Ids(service.rsElemAdr()), Split("11 12"));
    service.GetRsElemAdr(streets.get(), nullptr, zel::VFalse);
    EXPECT_EQ(Ids(service.rsElemAdr()).size(), 7);

    const IHomePtr houses = Pattern<Home>(QStringLiteral("c643r34t001s0001"));
    service.GetRsHome(houses.get(), District(6).get(), zel::VFalse, zel::VFalse, evAll);
    // District 6 narrows the houses too: five of the street's six houses.
    EXPECT_EQ(Ids(service.rsElemAdr()), Split("32 33 34 35 36")) << "31 lies in the other district";
    service.GetRsHome(houses.get(), nullptr, zel::VFalse, zel::VFalse, evAll);
    EXPECT_EQ(Ids(service.rsElemAdr()).size(), 6);
}

TEST_F(ListsTest, StreetListsOfTheSettlementsToo)
{
    const IStreetPtr streets = Pattern<Street>(QStringLiteral("c643r34t001"));
    // The last flag adds the streets of settlements, so the list has 8 streets, including 21.
    EXPECT_EQ(service.GetRsStreet(streets.get(), nullptr, zel::VFalse, zel::VFalse, zel::VTrue), 8);
    EXPECT_TRUE(Ids(service.rsElemAdr()).contains(QStringLiteral("21")));
    EXPECT_EQ(service.GetRsABCElemAdr(streets.get(), nullptr, zel::VFalse, zel::VTrue), 8);
}

TEST_F(ListsTest, HousesByEvenness)
{
    const IHomePtr houses = Pattern<Home>(QStringLiteral("c643r34t001s0001"));
    struct Case {
        enEvenness evenness;
        const char* ids;
    };
    // evEven keeps 32 and 36, and evOdd the other four houses.
    for (const Case c : {Case{evAll, "31 32 33 34 35 36"}, Case{evEven, "32 36"}, Case{evOdd, "31 33 34 35"}}) {
        service.GetRsHome(houses.get(), nullptr, zel::VFalse, zel::VFalse, c.evenness);
        EXPECT_EQ(Ids(service.rsElemAdr()), Split(c.ids)) << c.evenness;
    }
    // This is the odd list, the last one filled. Numbers with a letter or a slash count by their
    // leading number, as 3 а and 5/1 show.
    const ZelData::IRecordsetPtr list = service.rsElemAdr();
    EXPECT_EQ(ColumnOf(list, QStringLiteral("NumHome")),
              QStringList({QStringLiteral("1"), QStringLiteral("3 а"), QStringLiteral("5"), QStringLiteral("5/1")}));
}

TEST_F(ListsTest, AlphabeticalLists)
{
    const IStreetPtr streets = Pattern<Street>(QStringLiteral("c643r34t001"));
    EXPECT_EQ(service.GetRsABCElemAdr(streets.get(), nullptr, zel::VFalse, zel::VFalse), 7);
    const QStringList names = ColumnOf(service.rsElemAdr(), QStringLiteral("Naim"));
    QStringList sorted = names;
    // The service's order is checked against a locale-aware compare that treats Ё as Е.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString(a).replace(u'Ё', u'Е').localeAwareCompare(QString(b).replace(u'Ё', u'Е')) < 0;
    });
    EXPECT_EQ(names, sorted);

    // A country pattern with no parent code lists the single country.
    EXPECT_EQ(service.GetRsABCElemAdr(Pattern<Country>(QString()).get(), nullptr, zel::VFalse, zel::VFalse), 1);
    EXPECT_EQ(ColumnOf(service.rsElemAdr(), QStringLiteral("Naim")), QStringList({QStringLiteral("Россия")}));
}

TEST_F(ListsTest, AttributesOfALevelSetAndOfOneElement)
{
    // GetRsAttributes takes a bit mask of levels. Mask 4 gives 15 rows, with "аллея" first, and
    // 2|1 gives 7.
    EXPECT_EQ(service.GetRsAttributes(4), 15);
    EXPECT_EQ(ColumnOf(service.rsAttributes(), QStringLiteral("FullNaim")).first(), QStringLiteral("аллея"));
    EXPECT_EQ(service.GetRsAttributes(2 | 1), 7);

    const IHomePtr house = New<Home>();
    // A new house with nothing set still gets three attributes, 26 to 28. A null element gives 0.
    EXPECT_EQ(service.GetRsAttributeEA(house.get()), 3);
    QStringList ids = ColumnOf(service.rsAttributeEA(), QStringLiteral("id_attr"));
    ids.sort();
    EXPECT_EQ(ids, Split("26 27 28"));
    EXPECT_EQ(service.GetRsAttributeEA(nullptr), 0);
}

TEST_F(ListsTest, DistrictsOfAnElementLoadedByItsCodesWhenItHasNoId)
{
    const IStreetPtr street = New<Street>();
    // The street has codes but no id. GetRsRajonEA loads it by the codes, writes id 11 back, and
    // lists its two districts.
    street.setCodeUp(QStringLiteral("c643r34t001"));
    street.setCodeAdr(QStringLiteral("s0001"));
    EXPECT_EQ(service.GetRsRajonEA(street.get()), 2);
    EXPECT_EQ(street.id_object(), 11);
    QStringList ids = Ids(service.rsRajonEA());
    ids.sort();
    EXPECT_EQ(ids, Split("5 6"));

    // A null element gives 0, and rsRajonEA is emptied before anything else happens.
    EXPECT_EQ(service.GetRsRajonEA(nullptr), 0);
    EXPECT_FALSE(service.rsRajonEA()) << "dropped before anything else";
}

TEST_F(ListsTest, TheOneDistrictOfAnElement)
{
    struct Case {
        int32_t id;
        const char* district;  // nullptr: none
        const char* error;
    };
    // GetRajonEA returns a district only when the element has exactly one. Otherwise it returns
    // null and writes the count into Error.
    const Case cases[] = {
        {14, "Центральный", ""},
        {11, nullptr, "Количество районов = 2"},
        {19, nullptr, "Количество районов = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const IStreetPtr street = New<Street>();
        street.setid_object(c.id);
        service.LoadElemAdr(street.get());
        const IRajonPtr rajon = service.GetRajonEA(street.get());
        if (c.district) {
            ASSERT_TRUE(rajon);
            EXPECT_EQ(rajon.Naim(), QString::fromUtf8(c.district));
            EXPECT_EQ(rajon.ShortName(), QStringLiteral("Центр."));
        } else {
            EXPECT_FALSE(rajon);
            EXPECT_EQ(service.Error(), QString::fromUtf8(c.error));
        }
    }
}

TEST_F(ListsTest, OrganisationsGoToTheElementList)
{
    // The organisations are put into rsElemAdr, not into a property of their own.
    service.GetRSOrgan();
    EXPECT_EQ(ColumnOf(service.rsElemAdr(), QStringLiteral("Naim")),
              QStringList({QStringLiteral("Администрация"), QStringLiteral("Гордума")}));
}

TEST_F(ListsTest, HousesOfAStreetByNumber)
{
    // FindAddress takes a parent code, the start of a street name and a house number, and returns
    // its recordset directly. Here it finds houses 31 and 36.
    const ZelData::IRecordsetPtr found =
        service.FindAddress(QStringLiteral("c643r34t001"), QStringLiteral("Лен"), zel::VFalse, QStringLiteral("1"));
    EXPECT_EQ(Ids(found), Split("31 36"));
    // A name made only of blanks finds nothing.
    EXPECT_FALSE(service.FindAddress(QStringLiteral("c643r34t001"), QStringLiteral("  "), zel::VFalse, QString()));
    ASSERT_TRUE(service.Close());
    EXPECT_FALSE(service.FindAddress(QStringLiteral("c643r34t001"), QString(), zel::VFalse, QString()))
        << "an empty street name never reaches the database";
    // A real name on the closed connection throws ComError and leaves Error empty.
    EXPECT_THROW(service.FindAddress(QStringLiteral("c643r34t001"), QStringLiteral("Лен"), zel::VFalse, QString()),
                 zel::ComError);
    EXPECT_EQ(service.Error(), QString());
}

TEST_F(ListsTest, AHandedOutListStaysReadableAfterLaterCalls)
{
    service.GetRsElemAdr(Pattern<City>(QStringLiteral("c643r34")).get(), nullptr, zel::VFalse);
    const ZelData::IRecordsetPtr cities = service.rsElemAdr();
    // A list with no rows still gives a recordset with 0 records, not an empty property. The
    // earlier one stays readable and can be moved.
    service.GetRsElemAdr(Pattern<City>(QStringLiteral("c999")).get(), nullptr, zel::VFalse);
    EXPECT_EQ(service.rsElemAdr().RecordCount(), 0);
    EXPECT_EQ(Ids(cities), Split("3 4"));
    cities.MoveFirst();
    EXPECT_EQ(cities.Fields().Item(QStringLiteral("naim")).Value().toTextOr(), QStringLiteral("Заречный"));
}

TEST_F(ListsTest, FailedOrUnconnectedListsDropOrKeepTheElementList)
{
    const IHomePtr houses = Pattern<Home>(QStringLiteral("c643r34t001s0001"));
    const IStreetPtr streets = Pattern<Street>(QStringLiteral("c643r34t001"));
    // fill refills rsElemAdr with the street list and stops the test if it stays empty.
    auto fill = [&] {
        service.GetRsElemAdr(streets.get(), nullptr, zel::VFalse);
        ASSERT_TRUE(service.rsElemAdr());
    };

    fill();
    // Evenness 300 is no known value. The house list fails with 0 and an error, and the previous
    // list is kept.
    EXPECT_EQ(service.GetRsHome(houses.get(), nullptr, zel::VFalse, zel::VFalse, enEvenness(300)), 0);
    EXPECT_TRUE(service.rsElemAdr()) << "a failed house list keeps the old list";
    EXPECT_FALSE(service.Error().isEmpty());

    ASSERT_TRUE(service.Close());
    // drops tells whether a call on the closed connection empties rsElemAdr: the first three calls
    // empty it, and the others keep it.
    struct Case {
        const char* name;
        std::function<int32_t()> list;
        bool drops;
    };
    const Case cases[] = {
        {"GetRsElemAdr", [&] { return service.GetRsElemAdr(streets.get(), nullptr, zel::VFalse); }, true},
        {"FindElemAdr", [&] { return service.FindElemAdr(streets.get(), nullptr, zel::VTrue, zel::VFalse); }, true},
        {"GetRsStreet", [&] { return service.GetRsStreet(streets.get(), nullptr, zel::VFalse, zel::VFalse, zel::VFalse); }, true},
        {"GetRsHome", [&] { return service.GetRsHome(houses.get(), nullptr, zel::VFalse, zel::VFalse, evAll); }, false},
        {"GetRsABCElemAdr", [&] { return service.GetRsABCElemAdr(streets.get(), nullptr, zel::VFalse, zel::VFalse); }, false},
        {"GetRSOrgan", [&] { service.GetRSOrgan(); return 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reconnects and refills, so it starts from a filled list before closing again.
        ASSERT_TRUE(service.Run(ClientConnectionString(database())));
        fill();
        ASSERT_TRUE(service.Close());
        EXPECT_EQ(c.list(), 0);
        EXPECT_EQ(!service.rsElemAdr(), c.drops);
    }

    const QString before = service.Error();
    // GetRsAttributes queries the closed connection anyway, returns 0 and replaces the error
    // message.
    EXPECT_EQ(service.GetRsAttributes(4), 0) << "asks the database anyway";
    EXPECT_NE(service.Error(), before);
}

}  // namespace
}  // namespace ZelLib::testing
