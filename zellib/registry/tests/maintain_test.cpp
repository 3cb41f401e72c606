// Changing the registry one object at a time, and the checks made before:
// what is stored and read back, what the database refuses, and which
// failures reach the client.
#include "registry_fixture.h"

#include "platform/com/ole_date.h"

#include <functional>

namespace ZelLib::testing {
namespace {

using MaintainTest = RegistryWriteTest;

// A fresh object of the element's kind loaded by the element's id.
template <class Coclass>
typename Coclass::Ptr Reloaded(const IAdrReestrPtr& service, int32_t id)
{
    // The load's answer is not checked; if the load fails, the object comes back with only its id
    // set, and the caller's field checks fail instead.
    typename Coclass::Ptr element = New<Coclass>();
    element.setid_object(id);
    service.LoadElemAdr(element.get());
    return element;
}

// Builds an unsaved element from the code of its superior, its own code, its name and its
// attribute id. Its id_object stays 0 until SaveElemAdr assigns one.
template <class Coclass>
typename Coclass::Ptr NewElement(const char* codeUp, const char* codeAdr, const char* naim, int32_t attr)
{
    typename Coclass::Ptr element = New<Coclass>();
    element.setCodeUp(QString::fromUtf8(codeUp));
    element.setCodeAdr(QString::fromUtf8(codeAdr));
    element.setNaim(QString::fromUtf8(naim));
    element.Attr().setid_object(attr);
    return element;
}

// One element per level is saved and then reloaded into a fresh object, so each level's own fields
// are shown to be stored, not only the shared ones.
TEST_F(MaintainTest, SaveElemAdrStoresTheElementWithItsLevelsOwnData)
{
    const ICountryPtr country = NewElement<Country>("", "c112", "Беларусь", 1);
    country.setFullNaim(QStringLiteral("Республика Беларусь"));
    country.setCodeA2(QStringLiteral("BY"));
    country.setCodeA3(QStringLiteral("BLR"));
    country.setNaimEng(QStringLiteral("Belarus"));
    service.SaveElemAdr(country.get());
    // An insert must give the object its new id. Without one, the reloads below would read
    // nothing, so the test stops here.
    ASSERT_GT(country.id_object(), 0);
    const ICountryPtr countryBack = Reloaded<Country>(service, country.id_object());
    EXPECT_EQ(countryBack.Naim(), QStringLiteral("Беларусь"));
    EXPECT_EQ(countryBack.FullNaim(), QStringLiteral("Республика Беларусь"));
    EXPECT_EQ(countryBack.CodeA3(), QStringLiteral("BLR"));

    const ICityPtr city = NewElement<City>("c643r34", "t003", "Приморск", 20);
    city.setConcernment(enLevel(20));
    service.SaveElemAdr(city.get());
    EXPECT_EQ(Reloaded<City>(service, city.id_object()).Concernment(), enLevel(20));

    const IRajonPtr rajon = NewElement<Rajon>("c643r34t001", "d03", "Западный", 96);
    rajon.setShortName(QStringLiteral("Зап."));
    service.SaveElemAdr(rajon.get());
    EXPECT_EQ(Reloaded<Rajon>(service, rajon.id_object()).ShortName(), QStringLiteral("Зап."));

    const IStreetPtr street = NewElement<Street>("c643r34t001", "s0011", "Продольная", 126);
    street.setPrefix(QStringLiteral("3-я"));
    // An exchange text of only spaces must come back empty.
    street.setExchStr(QStringLiteral("   "));
    street.setSpravka(QStringLiteral("новая"));
    street.setisActual(zel::VTrue);
    street.setDateAward(zel::Variant::fromDate(zel::toOleDate(QDate(2020, 1, 1))));
    street.setNumAward(QStringLiteral("7"));
    street.OrgAward().setid_object(2);
    service.SaveElemAdr(street.get());
    const IStreetPtr streetBack = Reloaded<Street>(service, street.id_object());
    // NaimWithAttr puts the attribute's name, the prefix and the name together: "ул." + "3-я" +
    // "Продольная".
    EXPECT_EQ(streetBack.NaimWithAttr(), QStringLiteral("ул. 3-я Продольная"));
    EXPECT_EQ(streetBack.ExchStr(), QString());
    EXPECT_EQ(streetBack.Spravka(), QStringLiteral("новая"));
    EXPECT_TRUE(streetBack.isActual());
    // Only the organisation's id was set before saving; its name comes from the registry on
    // reload.
    EXPECT_EQ(streetBack.OrgAward().Naim(), QStringLiteral("Гордума"));
    EXPECT_EQ(streetBack.NumAward(), QStringLiteral("7"));

    const IHomePtr home = NewElement<Home>("c643r34t001s0001", "h0000008", "14", 26);
    // A litera given without a litera type is dropped: both LiteraType and Litera read back empty.
    home.setLitera(QStringLiteral("Ж"));  // without a litera type: not stored
    home.setBuildType(blBuild);
    home.setBuilding(QStringLiteral("4"));
    home.setZipCode(QStringLiteral("400005"));
    service.SaveElemAdr(home.get());
    const IHomePtr homeBack = Reloaded<Home>(service, home.id_object());
    EXPECT_EQ(homeBack.LiteraType(), ltNone);
    EXPECT_EQ(homeBack.Litera(), QString());
    EXPECT_EQ(homeBack.BuildType(), blBuild);
    EXPECT_EQ(homeBack.Building(), QStringLiteral("4"));
    EXPECT_EQ(homeBack.ZipCode(), QStringLiteral("400005"));
    EXPECT_FALSE(homeBack.isActual()) << "a house not marked actual is stored so";

    EXPECT_EQ(service.Error(), QString());
}

// Saving an element that already has an id updates that row and keeps id 14; no new element is
// inserted.
TEST_F(MaintainTest, SaveElemAdrUpdatesAStoredElement)
{
    const IStreetPtr street = Reloaded<Street>(service, 14);
    street.setNaim(QStringLiteral("Мира и Труда"));
    street.setSpravka(QStringLiteral("переписана"));
    service.SaveElemAdr(street.get());
    EXPECT_EQ(street.id_object(), 14);
    const IStreetPtr back = Reloaded<Street>(service, 14);
    EXPECT_EQ(back.Naim(), QStringLiteral("Мира и Труда"));
    EXPECT_EQ(back.Spravka(), QStringLiteral("переписана"));
}

// A city whose Concernment is set to 0 loses its row in adr.city, and this is not reported as an
// error.
TEST_F(MaintainTest, CityWithoutSignificanceLosesItsCityData)
{
    const ICityPtr city = Reloaded<City>(service, 4);
    ASSERT_EQ(city.Concernment(), enLevel(20));
    city.setConcernment(enLevel(0));
    service.SaveElemAdr(city.get());
    EXPECT_EQ(admin->count(QStringLiteral("SELECT count(*) FROM adr.city WHERE id_elemadr = 4")), 0);
    EXPECT_EQ(service.Error(), QString());
}

TEST_F(MaintainTest, AttributesAreStoredAndDeleted)
{
    const IAttributePtr attr = New<Attribute>();
    attr.setNaim(QStringLiteral("туп."));
    attr.setFullNaim(QStringLiteral("тупичок"));
    attr.setShowMode(smBeforeNaim);
    attr.setLevels(4);
    service.SaveElemAdr(attr.get());
    // Attributes created by the client get ids of at least 1000 in this database.
    ASSERT_GE(attr.id_object(), 1000);
    const IAttributePtr back = New<Attribute>();
    back.setid_object(attr.id_object());
    service.LoadElemAdr(back.get());
    EXPECT_EQ(back.FullNaim(), QStringLiteral("тупичок"));

    EXPECT_TRUE(service.DelElemAdr(attr.get()));
    // An attribute still used by a street cannot be deleted, and DelElemAdr answers false for it.
    EXPECT_FALSE(service.DelElemAdr(Reloaded<Street>(service, 11).Attr().get())) << "attribute in use";
}

// A Concernment of 300 does not fit the level's parameter. The element row is still stored and
// gets its id; the level data's failure goes only to Error(), without a throw.
TEST_F(MaintainTest, LevelDataThatFailsIsKeptAsErrorAndTheElementStaysStored)
{
    const ICityPtr city = NewElement<City>("c643r34", "t003", "Приморск", 20);
    city.setConcernment(enLevel(300));  // beyond the parameter's range
    EXPECT_NO_THROW(service.SaveElemAdr(city.get()));
    EXPECT_GT(city.id_object(), 0);
    EXPECT_FALSE(service.Error().isEmpty());
    EXPECT_EQ(Reloaded<City>(service, city.id_object()).Naim(), QStringLiteral("Приморск"));
}

// Each of these objects is refused by the database. The refusal is thrown to the caller as
// ComError, and the object's id stays 0. Error() stays empty afterwards, because thrown failures
// are not also kept there.
TEST_F(MaintainTest, RefusedElementRowsReachTheClient)
{
    struct Case {
        const char* name;
        std::function<IAbstractClassPtr()> make;
    };
    const Case cases[] = {
        {"a flat is not stored", [] { return IAbstractClassPtr(zel::ComPtr<IAbstractClass>(NewElement<Room>("c643r34t001s0001h0000001", "f00001", "1", 166))); }},
        {"a code already used", [] { return IAbstractClassPtr(zel::ComPtr<IAbstractClass>(NewElement<Street>("c643r34t001", "s0001", "Другая", 126))); }},
        {"a superior that does not exist", [] { return IAbstractClassPtr(zel::ComPtr<IAbstractClass>(NewElement<Street>("c643r34t009", "s0001", "Другая", 126))); }},
        {"an organisation is no element", [] {
             // Clear is called before the organisation is handed to SaveElemAdr, so the refusal
             // comes from its kind and not from fields left unset.
             const IIssueOrganPtr org = New<IssueOrgan>();
             org.Clear();
             return IAbstractClassPtr(zel::ComPtr<IAbstractClass>(org));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IAbstractClassPtr object = c.make();
        EXPECT_THROW(service.SaveElemAdr(object.get()), zel::ComError);
        EXPECT_EQ(object.id_object(), 0);
    }
    EXPECT_THROW(service.SaveElemAdr(nullptr), zel::ComError);
    EXPECT_EQ(service.Error(), QString());
}

// Ids 11, 5 and 15 are refused and 36 is deleted. 99999, which has no row, also answers true.
// After Close the call answers false without setting Error(), while a null object still throws.
TEST_F(MaintainTest, DelElemAdrAnswersFalseForRefusalsAndFailuresWithoutKeepingThem)
{
    struct Case {
        int32_t id;
        bool deleted;
    };
    for (const Case c : {Case{11, false}, Case{5, false}, Case{15, false}, Case{36, true}, Case{99999, true}}) {
        const IObjectsClassPtr element = New<ObjectsClass>();
        element.setid_object(c.id);
        EXPECT_EQ(bool(service.DelElemAdr(element.get())), c.deleted) << c.id;
    }
    // Confirms that the true answer for 36 really removed its row.
    EXPECT_EQ(admin->count(QStringLiteral("SELECT count(*) FROM adr.elem WHERE id_elemadr = 36")), 0);
    ASSERT_TRUE(service.Close());
    const IObjectsClassPtr element = New<ObjectsClass>();
    element.setid_object(32);
    EXPECT_FALSE(service.DelElemAdr(element.get()));
    EXPECT_EQ(service.Error(), QString());
    EXPECT_THROW(service.DelElemAdr(nullptr), zel::ComError);
}

// CheckObject answers true when no other element collides with the object. The cases show which
// fields take part in the comparison: prefix, attribute, litera and liquidation. The element's own
// stored row is not counted as its duplicate.
TEST_F(MaintainTest, CheckObjectReportsDuplicates)
{
    struct Case {
        const char* name;
        std::function<IAbstractClassPtr()> make;
        bool unique;
    };
    // Wraps any typed element pointer as IAbstractClassPtr, so that cases of different kinds fit
    // in one table.
    auto as = [](auto p) { return IAbstractClassPtr(zel::ComPtr<IAbstractClass>(p)); };
    const Case cases[] = {
        {"region of the same name is not reported", [&] { return as(NewElement<Region>("c643", "", "Волгоградская", 58)); }, true},
        {"street of the same name, prefix and exchange text", [&] {
             const IStreetPtr s = NewElement<Street>("c643r34t001", "", "мира", 127);
             s.setisActual(zel::VTrue);
             return as(s);
         },
         false},
        {"street of the same name with another prefix", [&] { return as(NewElement<Street>("c643r34t001", "", "Продольная", 126)); }, true},
        {"street of the same name and prefix", [&] {
             const IStreetPtr s = NewElement<Street>("c643r34t001", "", "Продольная", 126);
             s.setPrefix(QStringLiteral("2-я"));
             return as(s);
         },
         false},
        {"street of the same name with another attribute", [&] { return as(NewElement<Street>("c643r34t001", "", "Мира", 126)); }, true},
        {"liquidated street of the same name", [&] { return as(NewElement<Street>("c643r34t001", "", "Старая", 126)); }, true},
        {"house with the same litera", [&] {
             const IHomePtr h = NewElement<Home>("c643r34t001s0001", "", "3", 26);
             h.setLiteraType(ltLitera);
             h.setLitera(QStringLiteral("а"));
             return as(h);
         },
         false},
        {"house with another litera", [&] {
             const IHomePtr h = NewElement<Home>("c643r34t001s0001", "", "3", 26);
             h.setLiteraType(ltLitera);
             h.setLitera(QStringLiteral("Б"));
             return as(h);
         },
         true},
        {"the element itself", [&] { return as(Reloaded<Street>(service, 14)); }, true},
        {"an attribute is never looked up", [&] { return as(New<Attribute>()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // make() is called afresh for each check, so every case is built from a new object.
        EXPECT_EQ(bool(service.CheckObject(c.make().get())), c.unique);
    }
}

TEST_F(MaintainTest, SubordinatesAndSuccessors)
{
    // CheckChildren answers whether the code has subordinates, and CheckParent answers a count of
    // successors for the id: one for 15 and none for 11.
    EXPECT_TRUE(service.CheckChildren(QStringLiteral("c643r34t001s0001")));
    EXPECT_FALSE(service.CheckChildren(QStringLiteral("c643r34t001s0002")));
    EXPECT_EQ(service.CheckParent(15), 1);
    EXPECT_EQ(service.CheckParent(11), 0);
}

// RenameAdr stores the given decree date, number and organisation with the motive mlRenameObject.
// The reload confirms all four.
TEST_F(MaintainTest, RenameAdrRecordsTheRenamingDecree)
{
    const IStreetPtr street = Reloaded<Street>(service, 14);
    street.setDateLikv(zel::Variant::fromDate(zel::toOleDate(QDate(2022, 2, 2))));
    street.setNumLikv(QStringLiteral("12-р"));
    street.OrgLikv().setid_object(1);
    service.RenameAdr(street.get());
    const IStreetPtr back = Reloaded<Street>(service, 14);
    EXPECT_EQ(back.MotiveLikv(), mlRenameObject);
    // The date is compared as the OLE date number, the form in which it was set.
    EXPECT_EQ(back.DateLikv().real(), zel::toOleDate(QDate(2022, 2, 2)));
    EXPECT_EQ(back.NumLikv(), QStringLiteral("12-р"));
    EXPECT_EQ(back.OrgLikv().Naim(), QStringLiteral("Администрация"));
}

// Street 19 starts without a district. Linking it to 6 makes the count 1, and deleting the link
// makes it 0 again. Linking it to 11, which is not a district, throws.
TEST_F(MaintainTest, DistrictLinksAndPostalCodes)
{
    const IStreetPtr street = Reloaded<Street>(service, 19);
    EXPECT_EQ(service.GetRsRajonEA(street.get()), 0);
    service.UpdRajonElemAdr(19, 6);
    EXPECT_EQ(service.GetRsRajonEA(street.get()), 1);
    EXPECT_EQ(service.GetRajonEA(street.get()).Naim(), QStringLiteral("Северный"));
    service.DelRajonElemAdr(19);
    EXPECT_EQ(service.GetRsRajonEA(street.get()), 0);
    EXPECT_THROW(service.UpdRajonElemAdr(19, 11), zel::ComError) << "11 is no district";

    // UpdHomeZIP writes the house's postal code directly, and the reload reads it back.
    service.UpdHomeZIP(36, QStringLiteral("400777"));
    EXPECT_EQ(Reloaded<Home>(service, 36).ZipCode(), QStringLiteral("400777"));
}

// Organisations are saved through Attribute objects and read back through IssueOrgan. The second
// SaveOrg updates the same id rather than adding a row. DelOrg answers false for an organisation
// used by a decree and for null, without throwing, while saving an IssueOrgan throws.
TEST_F(MaintainTest, OrganisationsTravelInAttributeObjects)
{
    const IAttributePtr org = New<Attribute>();
    org.setNaim(QStringLiteral("Облдума"));
    org.setFullNaim(QStringLiteral("Областная дума"));
    service.SaveOrg(org.get());
    ASSERT_GE(org.id_object(), 100);
    org.setFullNaim(QStringLiteral("Волгоградская областная дума"));
    service.SaveOrg(org.get());
    const IIssueOrganPtr back = New<IssueOrgan>();
    // Clear resets the organisation object before its id is set and it is loaded.
    back.Clear();
    back.setid_object(org.id_object());
    service.LoadElemAdr(back.get());
    EXPECT_EQ(back.FullNaim(), QStringLiteral("Волгоградская областная дума"));

    EXPECT_TRUE(service.DelOrg(org.get()));
    const IAttributePtr used = New<Attribute>();
    used.setid_object(1);
    EXPECT_FALSE(service.DelOrg(used.get())) << "organisation of a decree in the registry";
    EXPECT_FALSE(service.DelOrg(nullptr));

    const IIssueOrganPtr notAnAttribute = New<IssueOrgan>();
    EXPECT_THROW(service.SaveOrg(notAnAttribute.get()), zel::ComError);
}

// After Close, every maintenance call throws ComError instead of answering quietly, and none of
// them leaves a message in Error().
TEST_F(MaintainTest, OnAClosedConnectionTheMaintenanceCallsFail)
{
    const IStreetPtr street = Reloaded<Street>(service, 14);
    ASSERT_TRUE(service.Close());
    const IAttributePtr org = New<Attribute>();
    org.setNaim(QStringLiteral("x"));
    EXPECT_THROW(service.SaveElemAdr(street.get()), zel::ComError);
    EXPECT_THROW(service.RenameAdr(street.get()), zel::ComError);
    EXPECT_THROW(service.CheckObject(street.get()), zel::ComError);
    EXPECT_THROW(service.CheckChildren(QStringLiteral("c643")), zel::ComError);
    EXPECT_THROW(service.CheckParent(15), zel::ComError);
    EXPECT_THROW(service.UpdRajonElemAdr(19, 5), zel::ComError);
    EXPECT_THROW(service.DelRajonElemAdr(19), zel::ComError);
    EXPECT_THROW(service.UpdHomeZIP(36, QStringLiteral("1")), zel::ComError);
    EXPECT_THROW(service.SaveOrg(org.get()), zel::ComError);
    EXPECT_THROW(service.DelOrg(org.get()), zel::ComError);
    EXPECT_EQ(service.Error(), QString());
}

}  // namespace
}  // namespace ZelLib::testing
