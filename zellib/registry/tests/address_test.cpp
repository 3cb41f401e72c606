// Reading addresses and single objects: the registry's elements, the parts
// typed into the external string, postal codes, flats, dates; and the code
// and identifier queries.
#include "registry_fixture.h"

#include "platform/com/ole_date.h"

#include <functional>

namespace ZelLib::testing {
namespace {

using AddressTest = RegistryReadTest;

// Test dates are the double OLE date values the service's date properties carry, so they compare
// exactly with DateAdr().real() and the decree dates.
double Date(int y, int m, int d)
{
    return zel::toOleDate(QDate(y, m, d));
}

// Each case reads an identifier with its external string in full mode and checks the elements in
// its own lambda; the shared loop checks what every case must keep.
TEST_F(AddressTest, FullReadLoadsRegistryElementsAndTakesTypedPartsFromAdrOut)
{
    struct Case {
        const char* name;
        QString adrId;
        QString adrOut;
        std::function<void(const IAddressPtr&)> check;
    };
    // Typed parts open with '/' and a letter, close with ';' and split fields by '|'; cases mix
    // registry elements, typed elements, malformed fields and an unknown identifier.
    const Case cases[] = {
        {"registry house with a flat", QStringLiteral("c643r34t001s0001h0000003f00012i004"), QStringLiteral("/f166;"),
         [](const IAddressPtr& a) {
             EXPECT_EQ(a.Country().id_object(), 1);
             EXPECT_EQ(a.Country().FullNaim(), QStringLiteral("Российская Федерация"));
             EXPECT_EQ(a.Region().Naim(), QStringLiteral("Волгоградская"));
             EXPECT_EQ(a.City().Naim(), QStringLiteral("Заречный"));
             // No district is loaded for this identifier, which has no district segment; an
             // unloaded element reads id 0.
             EXPECT_EQ(a.Rajon().id_object(), 0);
             EXPECT_EQ(a.Street().id_object(), 11);
             EXPECT_EQ(a.Street().Attr().Naim(), QStringLiteral("ул."));
             EXPECT_EQ(a.Street().Spravka(), QStringLiteral("названа в 1924 году"));
             EXPECT_EQ(a.Home().id_object(), 33);
             EXPECT_EQ(a.Home().Litera(), QStringLiteral("А"));
             // LiteraType passes through TypeColumn, which adds one to the stored type, so a
             // stored type arrives as the matching enumeration value and only Null arrives as
             // none.
             EXPECT_EQ(a.Home().LiteraType(), ltLitera);
             EXPECT_EQ(a.Home().ZipCode(), QStringLiteral("400001"));
             // This house has a postal code in the registry, so FillHome sets flManualZIP false;
             // the flag is true only when the code read is empty.
             EXPECT_FALSE(a.Home().flManualZIP());
             // The flat is no registry element: its name is the f segment with its leading zeros
             // dropped (00012 gives 12) and its attribute comes from the typed /f part.
             EXPECT_EQ(a.Room().Naim(), QStringLiteral("12"));
             EXPECT_EQ(a.Room().CodeAdr(), QStringLiteral("f00012"));
             EXPECT_EQ(a.Room().Attr().Naim(), QStringLiteral("кв."));
             EXPECT_TRUE(a.AdrString().contains(QStringLiteral("ул. Ленина")));
         }},
        {"registry house without postal code takes the manual one", QStringLiteral("c643r34t001s0001h0000004i004"),
         QStringLiteral("/z400099;"),
         [](const IAddressPtr& a) {
             EXPECT_EQ(a.Home().Naim(), QStringLiteral("5"));
             EXPECT_EQ(a.Home().BuildType(), blCorpus);
             EXPECT_EQ(a.Home().Building(), QStringLiteral("2"));
             // This registry house has no postal code of its own, so FillHome already flagged it
             // manual and the /z part only fills the gap.
             EXPECT_EQ(a.Home().ZipCode(), QStringLiteral("400099"));
             EXPECT_TRUE(a.Home().flManualZIP());
         }},
        {"registry postal code wins over the manual one", QStringLiteral("c643r34t001s0001h0000001i004"),
         QStringLiteral("/z400099;"),
         [](const IAddressPtr& a) {
             // The registry code 400001 is kept although /z400099 is typed, and the flag stays
             // false because the registry code was not empty.
             EXPECT_EQ(a.Home().ZipCode(), QStringLiteral("400001"));
             EXPECT_FALSE(a.Home().flManualZIP());
         }},
        {"typed street with its attribute", QStringLiteral("c643r34t001i004"), QStringLiteral("/s127|Новаторов;"),
         [](const IAddressPtr& a) {
             // A typed street has no registry id; the number before '|' is an attribute id looked
             // up in the registry, so 127 brings the attribute's short name.
             EXPECT_EQ(a.Street().id_object(), 0);
             EXPECT_EQ(a.Street().Naim(), QStringLiteral("Новаторов"));
             EXPECT_EQ(a.Street().Attr().id_object(), 127);
             EXPECT_EQ(a.Street().Attr().Naim(), QStringLiteral("пр-кт"));
         }},
        {"typed street with the name alone", QStringLiteral("c643r34t001i004"), QStringLiteral("/sНоваторов;"),
         [](const IAddressPtr& a) {
             EXPECT_EQ(a.Street().Naim(), QStringLiteral("Новаторов"));
             EXPECT_EQ(a.Street().Attr().id_object(), 0);
         }},
        {"typed attribute that is no number", QStringLiteral("c643r34t001i004"), QStringLiteral("/sпр|Новаторов;"),
         [](const IAddressPtr& a) {
             // A field before '|' that is not a decimal integer leaves the attribute empty but
             // still gives the name, instead of failing the read.
             EXPECT_EQ(a.Street().Naim(), QStringLiteral("Новаторов"));
             EXPECT_EQ(a.Street().Attr().id_object(), 0);
         }},
        {"typed attribute the registry does not know", QStringLiteral("c643r34t001i004"),
         QStringLiteral("/s9999|Новаторов;"),
         [](const IAddressPtr& a) { EXPECT_EQ(a.Street().Attr().id_object(), 0); }},
        {"typed settlement and house with litera, building and postal code",
         QStringLiteral("c643r34t001i004"), QStringLiteral("/v81|Южный;/h26|77|1|Б|1|3|a;/z400077;"),
         [](const IAddressPtr& a) {
             // The /h fields in order: attribute id, name, litera type, litera, building type,
             // building; the building takes the rest of the part, its own '|' included (3|a).
             EXPECT_EQ(a.Settlement().Naim(), QStringLiteral("Южный"));
             EXPECT_EQ(a.Settlement().Attr().Naim(), QStringLiteral("пос."));
             EXPECT_EQ(a.Home().Naim(), QStringLiteral("77"));
             EXPECT_EQ(a.Home().Attr().id_object(), 26);
             EXPECT_EQ(a.Home().LiteraType(), ltLitera);
             EXPECT_EQ(a.Home().Litera(), QStringLiteral("Б"));
             EXPECT_EQ(a.Home().BuildType(), blCorpus);
             EXPECT_EQ(a.Home().Building(), QStringLiteral("3|a"));
             EXPECT_EQ(a.Home().ZipCode(), QStringLiteral("400077"));
             EXPECT_TRUE(a.Home().flManualZIP());
         }},
        {"typed house whose types are blank or no numbers", QStringLiteral("c643r34t001s0001i004"),
         QStringLiteral("/h26|78| |В|x|;"),
         [](const IAddressPtr& a) {
             // A blank litera type and a building type 'x' both read as none rather than failing,
             // and the name is still taken.
             EXPECT_EQ(a.Home().Naim(), QStringLiteral("78"));
             EXPECT_EQ(a.Home().LiteraType(), ltNone);
             EXPECT_EQ(a.Home().BuildType(), blNone);
         }},
        {"a part without its closing ';' is not read", QStringLiteral("c643r34t001i004"), QStringLiteral("/s127|Новаторов"),
         [](const IAddressPtr& a) { EXPECT_EQ(a.Street().Naim(), QString()); }},
        {"flat code of zeros", QStringLiteral("c643r34t001s0001h0000003f00000i004"), QString(),
         [](const IAddressPtr& a) {
             EXPECT_EQ(a.Room().Naim(), QString());
             EXPECT_EQ(a.Room().Attr().id_object(), 0);
         }},
        {"an identifier the registry does not know", QStringLiteral("c999i004"), QString(),
         [](const IAddressPtr& a) {
             // Even an unknown first segment loads nothing without failing: GetAddress still
             // answers true and no error text is left.
             EXPECT_EQ(a.Country().id_object(), 0);
             EXPECT_EQ(a.Country().Naim(), QString());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IAddressPtr address = NewAddress(c.adrId, c.adrOut);
        // VFalse selects the full read that loads elements from the registry; the fast read with
        // VTrue is checked separately.
        EXPECT_TRUE(service.GetAddress(address.get(), zel::VFalse));
        // Whatever was read, malformed parts and unknown identifiers included, the identifier and
        // the external string stay as given.
        EXPECT_EQ(address.AdrId(), c.adrId);
        EXPECT_EQ(address.AdrOut(), c.adrOut);
        c.check(address);
    }
    EXPECT_EQ(service.Error(), QString());
}

TEST_F(AddressTest, EmptyAdrIdIsReadFromIfEmptyAdrIdWithoutTheExternalString)
{
    const IAddressPtr address = NewAddress(QStringLiteral("   "), QStringLiteral("/h26|7;"));
    address.setIfEmptyAdrId(QStringLiteral("c643r34t001s0004i004"));
    // The read takes the identifier from IfEmptyAdrId, since an identifier of blanks counts as
    // empty, and writes it into AdrId.
    ASSERT_TRUE(service.GetAddress(address.get(), zel::VFalse));
    EXPECT_EQ(address.AdrId(), QStringLiteral("c643r34t001s0004i004"));
    // The external string is emptied along with the switch, so its typed house is not read and
    // Home stays nameless.
    EXPECT_EQ(address.AdrOut(), QString());
    EXPECT_EQ(address.Street().Naim(), QStringLiteral("Мира"));
    EXPECT_EQ(address.Home().Naim(), QString());
}

TEST_F(AddressTest, FastReadDeliversTheTextAndLoadsNoElement)
{
    const IAddressPtr address =
        NewAddress(QStringLiteral("c643r34t001s0001h0000003f00012i004"), QStringLiteral("/f166;"));
    // A name set before the read must not survive: the fast read installs empty element objects as
    // well.
    address.Street().setNaim(QStringLiteral("старое"));
    ASSERT_TRUE(service.GetAddress(address.get(), zel::VTrue));
    // The fast read still answers the whole address text, names and postal code included, although
    // no element is loaded to carry them.
    EXPECT_EQ(address.AdrString(), QStringLiteral("400001, г. Заречный, ул. Ленина, д. 3 а"));
    // The identifier gives the elements their codes, the registry nothing.
    for (const IObjectsClassPtr element : {IObjectsClassPtr(zel::ComPtr<IObjectsClass>(address.Country())),
                                           IObjectsClassPtr(zel::ComPtr<IObjectsClass>(address.Street())),
                                           IObjectsClassPtr(zel::ComPtr<IObjectsClass>(address.Home()))}) {
        EXPECT_EQ(element.id_object(), 0);
        EXPECT_EQ(element.Naim(), QString());
        EXPECT_EQ(element.Attr().id_object(), 0);
    }
    EXPECT_EQ(address.Room().Attr().id_object(), 0);
    EXPECT_EQ(address.AdrId(), QStringLiteral("c643r34t001s0001h0000003f00012i004"));
    EXPECT_EQ(address.AdrOut(), QStringLiteral("/f166;"));
}

TEST_F(AddressTest, ReadingReplacesTheElementObjects)
{
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001s0001i004"));
    const IStreetPtr before = address.Street();
    before.setNaim(QStringLiteral("до чтения"));
    ASSERT_TRUE(service.GetAddress(address.get(), zel::VFalse));
    // GetAddress puts new element objects into the address rather than filling the old ones, so a
    // street held by the caller keeps the name it had.
    EXPECT_NE(address.Street().get(), before.get());
    EXPECT_EQ(before.Naim(), QStringLiteral("до чтения"));
    EXPECT_EQ(address.Street().Naim(), QStringLiteral("Ленина"));
}

TEST_F(AddressTest, AddressWithoutDateTakesTheViewingDateAndOneWithADateKeepsItsOwn)
{
    // The service's viewing date is the one an address without a date of its own takes.
    const double viewing = Date(2020, 6, 1);
    service.setDateAdr(zel::Variant::fromDate(viewing));
    struct Case {
        double own;
        double expectedAfter;
    };
    // Two cases: an address with the empty date 0, which should take the viewing date, and one
    // with its own date, which should keep it.
    for (const Case c : {Case{0, viewing}, Case{Date(1955, 1, 1), Date(1955, 1, 1)}}) {
        const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001s0005i004"));
        address.setDateAdr(zel::Variant::fromDate(c.own));
        ASSERT_TRUE(service.GetAddress(address.get(), zel::VFalse));
        EXPECT_EQ(address.DateAdr().real(), c.expectedAfter);
        EXPECT_EQ(address.Street().Naim(), QStringLiteral("Сталина"));
        // The address's date never flows back into the service's viewing date.
        EXPECT_EQ(service.DateAdr().real(), viewing);
    }
}

TEST_F(AddressTest, ClosedConnectionOrNoAddressReadsNothing)
{
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001s0001i004"));
    EXPECT_FALSE(service.GetAddress(nullptr, zel::VFalse));
    ASSERT_TRUE(service.Close());
    // After Close the read fails, leaves the address as it was and, as the final check shows, sets
    // no error text either.
    EXPECT_FALSE(service.GetAddress(address.get(), zel::VFalse));
    EXPECT_EQ(address.Street().Naim(), QString());
    EXPECT_EQ(service.Error(), QString());
}

TEST_F(AddressTest, ODSOLEGetAddressFillsAndReturnsTheSameAddress)
{
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001s0004h0000001i004"));
    const IAddressPtr returned = service.ODSOLEGetAddress(address.get(), zel::VFalse);
    // ODSOLEGetAddress returns the very address object it was given, now filled, not a new one.
    EXPECT_EQ(returned.get(), address.get());
    EXPECT_EQ(address.Home().Naim(), QStringLiteral("7"));
}

TEST_F(AddressTest, LoadElemAdrLoadsEveryKindAndAnswersItsLevel)
{
    // Each case makes an element known by id or by codes; LoadElemAdr answers the kind as an
    // enLevel and fills the level's own data as the level table's fill functions set it.
    struct Case {
        const char* name;
        std::function<IAbstractClassPtr()> make;
        enLevel kind;
        std::function<void(const IAbstractClassPtr&)> check;
    };
    // byId sets only id_object and hands the element over through IAbstractClass, the interface
    // LoadElemAdr takes.
    auto byId = [](auto element, int32_t id) {
        element.setid_object(id);
        return IAbstractClassPtr(zel::ComPtr<IAbstractClass>(element));
    };
    const Case cases[] = {
        {"country", [&] { return byId(New<Country>(), 1); }, levCountry,
         [](const IAbstractClassPtr& o) {
             const ICountryPtr c = o.query<ICountry>();
             EXPECT_EQ(c.FullNaim(), QStringLiteral("Российская Федерация"));
             EXPECT_EQ(c.FullNaimRP(), QStringLiteral("Российской Федерации"));
             EXPECT_EQ(c.NaimEng(), QStringLiteral("Russia"));
             EXPECT_EQ(c.CodeA2(), QStringLiteral("RU"));
             EXPECT_EQ(c.CodeA3(), QStringLiteral("RUS"));
             EXPECT_EQ(c.AdrId(), QStringLiteral("c643i004"));
         }},
        {"region", [&] { return byId(New<Region>(), 2); }, levRegion,
         [](const IAbstractClassPtr& o) {
             const IRegionPtr r = o.query<IRegion>();
             EXPECT_EQ(r.CodeUp(), QStringLiteral("c643"));
             EXPECT_EQ(r.CodeAdr(), QStringLiteral("r34"));
             EXPECT_EQ(r.Attr().FullNaim(), QStringLiteral("область"));
         }},
        {"city of the region", [&] { return byId(New<City>(), 4); }, levCity,
         [](const IAbstractClassPtr& o) { EXPECT_EQ(ICityPtr(o.query<ICity>()).Concernment(), enLevel(20)); }},
        {"district", [&] { return byId(New<Rajon>(), 5); }, levRajon,
         [](const IAbstractClassPtr& o) { EXPECT_EQ(IRajonPtr(o.query<IRajon>()).ShortName(), QStringLiteral("Центр.")); }},
        {"settlement", [&] { return byId(New<Settlement>(), 7); }, levSettlement,
         [](const IAbstractClassPtr& o) { EXPECT_TRUE(ISettlementPtr(o.query<ISettlement>()).isActual()); }},
        {"street with exchange text", [&] { return byId(New<Street>(), 20); }, levStreet,
         [](const IAbstractClassPtr& o) {
             const IStreetPtr s = o.query<IStreet>();
             EXPECT_EQ(s.ExchStr(), QStringLiteral("Малая"));
             EXPECT_TRUE(s.isActual());
         }},
        {"street not actual", [&] { return byId(New<Street>(), 18); }, levStreet,
         [](const IAbstractClassPtr& o) { EXPECT_FALSE(IStreetPtr(o.query<IStreet>()).isActual()); }},
        {"street with prefix and award decree", [&] { return byId(New<Street>(), 12); }, levStreet,
         [](const IAbstractClassPtr& o) {
             const IStreetPtr s = o.query<IStreet>();
             EXPECT_EQ(s.Prefix(), QStringLiteral("1-я"));
             EXPECT_EQ(s.NaimWithAttr(), QStringLiteral("ул. 1-я Продольная"));
             EXPECT_EQ(s.DateAward().real(), Date(1955, 1, 1));
         }},
        {"renamed street with its liquidation decree", [&] { return byId(New<Street>(), 15); }, levStreet,
         [](const IAbstractClassPtr& o) {
             // A renamed street carries its liquidation decree: date, motive, number and the
             // organisation, which loads with its short name.
             const IStreetPtr s = o.query<IStreet>();
             EXPECT_EQ(s.DateLikv().real(), Date(1961, 11, 10));
             EXPECT_EQ(s.MotiveLikv(), mlRenameObject);
             EXPECT_EQ(s.NumLikv(), QStringLiteral("117"));
             EXPECT_EQ(s.OrgLikv().id_object(), 2);
             EXPECT_EQ(s.OrgLikv().Naim(), QStringLiteral("Гордума"));
         }},
        {"street with award organisation", [&] { return byId(New<Street>(), 11); }, levStreet,
         [](const IAbstractClassPtr& o) {
             // The award organisation loads with its full name; a street with no liquidation reads
             // DateLikv as 0, the empty date.
             const IStreetPtr s = o.query<IStreet>();
             EXPECT_EQ(s.OrgAward().FullNaim(), QStringLiteral("Администрация городского округа Заречный"));
             EXPECT_EQ(s.NumAward(), QStringLiteral("15"));
             EXPECT_EQ(s.Comment(), QStringLiteral("главная улица"));
             EXPECT_EQ(s.DateLikv().real(), 0.0);
         }},
        {"house with a fraction", [&] { return byId(New<Home>(), 35); }, levHome,
         [](const IAbstractClassPtr& o) {
             // A fraction house: decimal litera type with litera 1 and no building type;
             // flManualZIP is true because its registry postal code is empty.
             const IHomePtr h = o.query<IHome>();
             EXPECT_EQ(h.LiteraType(), ltDecimal);
             EXPECT_EQ(h.Litera(), QStringLiteral("1"));
             EXPECT_EQ(h.BuildType(), blNone);
             EXPECT_TRUE(h.flManualZIP());
         }},
        {"house with postal code", [&] { return byId(New<Home>(), 31); }, levHome,
         [](const IAbstractClassPtr& o) {
             const IHomePtr h = o.query<IHome>();
             EXPECT_EQ(h.ZipCode(), QStringLiteral("400001"));
             EXPECT_FALSE(h.flManualZIP());
             EXPECT_TRUE(h.isActual());
         }},
        {"element by its codes", [&] {
             // With no id set, the element is found by CodeUp and CodeAdr together and takes its
             // id and name from the registry.
             const IStreetPtr s = New<Street>();
             s.setCodeUp(QStringLiteral("c643r34t001"));
             s.setCodeAdr(QStringLiteral("s0004"));
             return IAbstractClassPtr(zel::ComPtr<IAbstractClass>(s));
         },
         levStreet,
         [](const IAbstractClassPtr& o) {
             EXPECT_EQ(o.id_object(), 14);
             EXPECT_EQ(o.Naim(), QStringLiteral("Мира"));
         }},
        {"element id the registry does not know", [&] { return byId(New<Street>(), 99999); }, levStreet,
         [](const IAbstractClassPtr& o) {
             // An unknown id resets id_object to 0 and puts a not-found text into the name, yet
             // the call still answers the level of the object.
             EXPECT_EQ(o.id_object(), 0);
             EXPECT_EQ(o.Naim(), QStringLiteral("Объект не найден"));
         }},
        {"codes the registry does not know", [&] {
             // Unknown codes clear the name the caller set, with no not-found text, unlike an
             // unknown id.
             const IStreetPtr s = New<Street>();
             s.setNaim(QStringLiteral("было"));
             s.setCodeUp(QStringLiteral("c643r34t001"));
             s.setCodeAdr(QStringLiteral("s0999"));
             return IAbstractClassPtr(zel::ComPtr<IAbstractClass>(s));
         },
         levStreet, [](const IAbstractClassPtr& o) { EXPECT_EQ(o.Naim(), QString()); }},
        {"attribute", [&] { return byId(New<Attribute>(), 126); }, levAttribute,
         [](const IAbstractClassPtr& o) {
             // An attribute answers levAttribute and loads its short, full and plain names, its
             // display mode and its Levels value.
             const IAttributePtr a = o.query<IAttribute>();
             EXPECT_EQ(a.Naim(), QStringLiteral("ул."));
             EXPECT_EQ(a.FullNaim(), QStringLiteral("улица"));
             EXPECT_EQ(a.Naim1(), QStringLiteral("ул"));
             EXPECT_EQ(a.ShowMode(), smBeforeNaim);
             EXPECT_EQ(a.Levels(), 4);
         }},
        {"issuing organisation", [&] {
             // Clear runs before the id is set; loading then fills the short and full names of the
             // organisation, and the kind answered is the value -20.
             const IIssueOrganPtr org = New<IssueOrgan>();
             org.Clear();
             org.setid_object(2);
             return IAbstractClassPtr(zel::ComPtr<IAbstractClass>(org));
         },
         enLevel(-20),
         [](const IAbstractClassPtr& o) {
             EXPECT_EQ(o.Naim(), QStringLiteral("Гордума"));
             EXPECT_EQ(IIssueOrganPtr(o.query<IIssueOrgan>()).FullNaim(), QStringLiteral("Городская дума Заречного"));
         }},
        {"flat", [&] {
             // A flat is no registry element: its name is the code with leading zeros dropped, and
             // its attribute is looked up by the id set on it.
             const IRoomPtr r = New<Room>();
             r.setCodeAdr(QStringLiteral("00012"));
             r.Attr().setid_object(168);
             return IAbstractClassPtr(zel::ComPtr<IAbstractClass>(r));
         },
         levRoom,
         [](const IAbstractClassPtr& o) {
             EXPECT_EQ(o.Naim(), QStringLiteral("12"));
             EXPECT_EQ(IRoomPtr(o.query<IRoom>()).Attr().Naim(), QStringLiteral("комн."));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IAbstractClassPtr object = c.make();
        EXPECT_EQ(service.LoadElemAdr(object.get()), c.kind);
        c.check(object);
    }
    // A null object answers levNone; none of the loads above, failed ones included, left error
    // text.
    EXPECT_EQ(service.LoadElemAdr(nullptr), levNone);
    EXPECT_EQ(service.Error(), QString());
}

TEST_F(AddressTest, LoadElemAdrOfAnElementOfAnotherLevelKeepsTheFailureAndStillAnswersTheKind)
{
    const IHomePtr home = New<Home>();
    home.setid_object(11);  // a street
    // Id 11 is a street; loading it through a home still fills the name from the row, keeps the
    // failure as error text and answers levHome.
    EXPECT_EQ(service.LoadElemAdr(home.get()), levHome);
    EXPECT_EQ(home.Naim(), QStringLiteral("Ленина"));
    EXPECT_FALSE(service.Error().isEmpty());
}

TEST_F(AddressTest, GetCodeAdrGivesTheNextFreeCodeInTheLevelsWidth)
{
    struct Case {
        enLevel level;
        const char* codeUp;
        const char* code;
    };
    // Each code is the level's letter with a fixed digit width (seven for houses, four for
    // streets, two for regions and districts, three otherwise); a flat's code is a bare number,
    // and under a city with no street yet the count starts at s0001.
    const Case cases[] = {
        {levHome, "c643r34t001s0001", "h0000008"},  {levStreet, "c643r34t001", "s0011"},
        {levStreet, "c643r34t002", "s0001"},        {levRegion, "c643", "r35"},
        {levCountry, "", "c644"},                   {levRajon, "c643r34t001", "d03"},
        {levSettlement, "c643r34t001", "v002"},     {levArea, "c643r34", "a001"},
        {levCity, "c643r34", "t003"},               {levRoom, "c643r34t001s0001h0000001", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(service.GetCodeAdr(c.level, QString::fromUtf8(c.codeUp)), QString::fromUtf8(c.code)) << c.codeUp;
}

TEST_F(AddressTest, IdentifierAndLevelQueries)
{
    // GetFullAdrId completes a house chain into a full identifier: the d01 segment is inserted
    // after the city and the closing segment of the other identifiers is added.
    EXPECT_EQ(service.GetFullAdrId(QStringLiteral("c643r34t001s0001h0000001"), levHome),
              QStringLiteral("c643r34t001d01s0001h0000001i004"));
    EXPECT_EQ(service.GetFullAdrId(QString(), levHome), QString());
    EXPECT_EQ(service.GetFullAdrId(QStringLiteral("  "), levHome), QString());

    // CheckLevelAdr answers a bit set: 256 for empty text, the three bits 16, 8 and 4 for the city
    // chain, 2 for the street chain and 0 for an unknown chain.
    EXPECT_EQ(service.CheckLevelAdr(QString()), 256);
    EXPECT_EQ(service.CheckLevelAdr(QStringLiteral("c643r34t001")), 16 | 8 | 4);
    EXPECT_EQ(service.CheckLevelAdr(QStringLiteral("c643r34t001s0001")), 2);
    EXPECT_EQ(service.CheckLevelAdr(QStringLiteral("c999")), 0);
}

TEST_F(AddressTest, OnAClosedConnectionQueriesFailAsTheirKindSays)
{
    ASSERT_TRUE(service.Close());
    // On a closed connection GetCodeAdr and GetFullAdrId throw ComError and leave no error text.
    EXPECT_THROW(service.GetCodeAdr(levStreet, QStringLiteral("c643r34t001")), zel::ComError);
    EXPECT_THROW(service.GetFullAdrId(QStringLiteral("c643"), levCountry), zel::ComError);
    EXPECT_EQ(service.Error(), QString());

    // CheckLevelAdr instead answers 0, the same as for an unknown chain, and records an error
    // text.
    EXPECT_EQ(service.CheckLevelAdr(QStringLiteral("c643")), 0);
    EXPECT_FALSE(service.Error().isEmpty());
}

}  // namespace
}  // namespace ZelLib::testing
