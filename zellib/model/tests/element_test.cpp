// Registry objects and address elements made by class id: state after creation
// and Clear, field rules, the flat's number and code, NaimWithAttr, AssignObj.
#include "model_test_support.h"

#include "ZelLib_stubs.h"

#include <gtest/gtest.h>

namespace ZelLib::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// Checks the registry objects and the nine address element kinds, made by class id through
// NewElement and NewRegistryObject. The tests cover what creation and Clear leave in each field,
// how setters treat dates, booleans and the flat's code, how NaimWithAttr builds a name, and what
// AssignObj copies within a kind and across kinds. The kind table pairs each class id with the
// level its objects report, and FillElement sets every base and element field. Two stub classes
// make AssignObj read from a source whose getters fail partway, and TraceCatcher shows which
// failures AssignObj reports.
struct KindCase {
    const char* name;
    zel::Guid clsid;
    enLevel level;
};

// Every element class with the level its objects report; the plain ObjectsClass reports levNone.
const KindCase kElementKinds[] = {
    {"ObjectsClass", ObjectsClass::CLSID, levNone}, {"Country", Country::CLSID, levCountry},
    {"Region", Region::CLSID, levRegion},           {"Area", Area::CLSID, levArea},
    {"City", City::CLSID, levCity},                 {"Rajon", Rajon::CLSID, levRajon},
    {"Settlement", Settlement::CLSID, levSettlement}, {"Street", Street::CLSID, levStreet},
    {"Home", Home::CLSID, levHome},                 {"Room", Room::CLSID, levRoom},
};

// Fills every field of the element part and the registry-object part.
void FillElement(const IObjectsClassPtr& e)
{
    // Every value differs from its creation default, so the Clear and AssignObj tests can tell
    // copied or kept fields from reset ones.
    e.setNaim(u"Ленина"_s);
    e.setid_object(17);
    e.setid_parent(4);
    e.setTruthLevel(2);
    e.setCodeAdr(u"s0123"_s);
    e.setCodeUp(u"c643r34t001"_s);
    e.setNumAward(u"№ 12-р"_s);
    e.setDateAward(zel::Variant::fromDate(45000.5));
    e.setNumLikv(u"№ 3"_s);
    e.setDateLikv(zel::Variant::fromDate(46000));
    e.setComment(u"переименована"_s);
    e.setMotiveLikv(mlRenameObject);
    e.setisActual(zel::VTrue);
    e.setAdrId(u"c643r34t001s0123i004"_s);
    SetAttribute(e, u"ул."_s, u"улица"_s, smBeforeNaim);
    e.OrgAward().setNaim(u"Администрация"_s);
    e.OrgAward().setFullNaim(u"Администрация города Заречный"_s);
    e.OrgLikv().setNaim(u"Дума"_s);
}

TEST(ElementTest, CreationSetsKindLevelAndLeavesEverythingElseEmpty)
{
    for (const KindCase& kind : kElementKinds) {
        SCOPED_TRACE(kind.name);
        const IObjectsClassPtr e = NewElement(kind.clsid);
        EXPECT_EQ(e.LevelAdr(), kind.level);
        // Every kind reports goAddrObject and owns an attribute and two organisations of their
        // proper types from the start.
        EXPECT_EQ(e.ObjectType(), goAddrObject);
        EXPECT_EQ(e.Naim(), QString());
        EXPECT_EQ(e.CodeAdr(), QString());
        EXPECT_EQ(e.isActual(), zel::VFalse);
        EXPECT_EQ(e.DateAward(), zel::Variant::fromDate(0));
        EXPECT_EQ(e.Attr().ObjectType(), goAttribute);
        EXPECT_EQ(e.OrgAward().ObjectType(), goOrgan);
        EXPECT_EQ(e.OrgLikv().ObjectType(), goOrgan);
    }
}

TEST(ElementTest, RegistryObjectsRunNoClearAtCreation)
{
    const IAbstractClassPtr organ = NewRegistryObject(IssueOrgan::CLSID);
    EXPECT_EQ(organ.ObjectType(), goAttribute);  // 0 until Clear runs
    // Clear is what sets the organisation's object type, and registry objects made by class id are
    // not cleared at creation.
    EXPECT_EQ(organ.Clear(), zel::VTrue);
    EXPECT_EQ(organ.ObjectType(), goOrgan);

    const IAbstractClassPtr plain = NewRegistryObject(AbstractClass::CLSID);
    plain.setObjectType(goOrgan);
    plain.setTruthLevel(3);
    plain.setNaim(u"Дума"_s);
    plain.setid_object(5);
    plain.setid_parent(6);
    // On a plain registry object, Clear empties the name and both ids but keeps ObjectType and
    // TruthLevel as they were set.
    EXPECT_EQ(plain.Clear(), zel::VTrue);
    EXPECT_EQ(plain.ObjectType(), goOrgan);
    EXPECT_EQ(plain.TruthLevel(), 3);
    EXPECT_EQ(plain.Naim(), QString());
    EXPECT_EQ(plain.id_object(), 0);
    EXPECT_EQ(plain.id_parent(), 0);
}

TEST(ElementTest, ClearKeepsOnlyTruthLevelAndTheKindsKeptFields)
{
    for (const KindCase& kind : kElementKinds) {
        SCOPED_TRACE(kind.name);
        const IObjectsClassPtr e = NewElement(kind.clsid);
        FillElement(e);
        // Level, object type and the award organisation's type are first set to wrong values, so
        // the checks below show Clear restoring the kind's own values.
        e.setLevelAdr(levHome);
        e.setObjectType(goOrgan);
        e.OrgAward().setObjectType(goAttribute);
        EXPECT_EQ(e.Clear(), zel::VTrue);
        // TruthLevel keeps its 2 through Clear, while every other filled field checked below is
        // reset.
        EXPECT_EQ(e.TruthLevel(), 2);
        EXPECT_EQ(e.LevelAdr(), kind.level);
        EXPECT_EQ(e.ObjectType(), goAddrObject);
        for (const QString& text : {e.Naim(), e.CodeAdr(), e.CodeUp(), e.NumAward(), e.NumLikv(), e.Comment(),
                                    e.AdrId(), e.Attr().Naim(), e.Attr().FullNaim(), e.OrgAward().Naim()})
            EXPECT_EQ(text, QString());
        EXPECT_EQ(e.id_object(), 0);
        EXPECT_EQ(e.id_parent(), 0);
        EXPECT_EQ(e.DateAward(), zel::Variant::fromDate(0));
        EXPECT_EQ(e.DateLikv(), zel::Variant::fromDate(0));
        EXPECT_EQ(e.MotiveLikv(), mlNone);
        EXPECT_EQ(e.isActual(), zel::VFalse);
        // Clear leaves the attribute's ShowMode at smNoPrint.
        EXPECT_EQ(e.Attr().ShowMode(), smNoPrint);
        EXPECT_EQ(e.OrgAward().ObjectType(), goOrgan);
    }
}

TEST(ElementTest, ClearOfCountryKeepsGenitiveNameAndOfStreetItsNote)
{
    const ICountryPtr country = zel::create<Country>();
    country.setFullNaim(u"Российская Федерация"_s);
    country.setFullNaimRP(u"Российской Федерации"_s);
    country.setCodeA2(u"RU"_s);
    country.Clear();
    // The country keeps FullNaimRP through Clear, while its other names and codes are reset.
    EXPECT_EQ(country.FullNaimRP(), u"Российской Федерации"_s);
    EXPECT_EQ(country.FullNaim(), QString());
    EXPECT_EQ(country.CodeA2(), QString());

    const IStreetPtr street = zel::create<Street>();
    street.setPrefix(u"2-я"_s);
    street.setExchStr(u"Героев"_s);
    street.setSpravka(u"бывш. Советская"_s);
    street.Clear();
    // The street keeps Spravka through Clear but loses Prefix and ExchStr.
    EXPECT_EQ(street.Spravka(), u"бывш. Советская"_s);
    EXPECT_EQ(street.Prefix(), QString());
    EXPECT_EQ(street.ExchStr(), QString());

    const ICityPtr city = zel::create<City>();
    city.setConcernment(levRegion);
    city.Clear();
    // Concernment goes back to levNone.
    EXPECT_EQ(city.Concernment(), levNone);

    const IHomePtr home = zel::create<Home>();
    home.setLitera(u"А"_s);
    home.setLiteraType(ltLitera);
    home.setflManualZIP(zel::VTrue);
    home.setZipCode(u"403000"_s);
    home.Clear();
    EXPECT_EQ(home.Litera(), QString());
    EXPECT_EQ(home.LiteraType(), ltNone);
    EXPECT_EQ(home.flManualZIP(), zel::VFalse);
    EXPECT_EQ(home.ZipCode(), QString());
}

TEST(ElementTest, DatesTakeAnyDateAndStoreZeroForWhatIsNoDate)
{
    struct Case {
        const char* name;
        zel::Variant value;
        double stored;
    } cases[] = {
        {"date", zel::Variant::fromDate(46006.25), 46006.25},
        {"text date", zel::Variant(u"15.12.2026"_s), 46371},
        {"Null", zel::Variant::null(), 0},
        {"text", zel::Variant(u"вчера"_s), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IObjectsClassPtr e = NewElement(Street::CLSID);
        // A non-zero date is put first, so the rows that expect zero prove the setter overwrote it
        // and did not skip the value.
        e.setDateAward(zel::Variant::fromDate(1));
        e.setDateAward(c.value);
        e.setDateLikv(c.value);
        // Null and non-date text are stored as the zero date instead of raising an error.
        EXPECT_EQ(e.DateAward(), zel::Variant::fromDate(c.stored));
        EXPECT_EQ(e.DateLikv(), zel::Variant::fromDate(c.stored));
    }
}

TEST(ElementTest, BooleansAndEnumerationsKeepWhatTheRulesSay)
{
    const IHomePtr home = zel::create<Home>();
    // isActual turns any non-zero value into VTrue, while flManualZIP keeps the 1 it was given.
    home.setisActual(5);
    EXPECT_EQ(home.isActual(), zel::VTrue);
    home.setflManualZIP(1);
    EXPECT_EQ(home.flManualZIP(), 1);
    // Enumeration setters store values outside the named members unchanged, and Levels keeps a
    // negative value.
    home.setLevelAdr(enLevel(77));
    EXPECT_EQ(home.LevelAdr(), 77);
    home.setLiteraType(enLitera(9));
    EXPECT_EQ(home.LiteraType(), 9);

    const IAttributePtr attr = zel::create<Attribute>();
    attr.setLevels(-12345);
    EXPECT_EQ(attr.Levels(), -12345);
}

TEST(ElementTest, SubObjectsAreOwnedReturnedByReferenceAndCopiedOnPut)
{
    const IObjectsClassPtr e = NewElement(City::CLSID);
    e.Attr().setNaim(u"г."_s);
    EXPECT_EQ(e.Attr().Naim(), u"г."_s);
    // Attr hands out the same owned object on each call.
    EXPECT_EQ(e.Attr(), e.Attr());

    const IAttributePtr given = zel::create<Attribute>();
    given.setNaim(u"пос."_s);
    given.setShowMode(smAfterNaim);
    // setAttr copies the given attribute's fields; the element's attribute stays a separate
    // object, and later edits to the given one are not seen.
    e.setAttr(given.get());
    EXPECT_NE(e.Attr(), given);
    EXPECT_EQ(e.Attr().Naim(), u"пос."_s);
    EXPECT_EQ(e.Attr().ShowMode(), smAfterNaim);
    given.setNaim(u"с."_s);
    EXPECT_EQ(e.Attr().Naim(), u"пос."_s);

    e.OrgAward().setFullNaim(u"Администрация"_s);
    // A null put leaves an empty organisation that still reports goOrgan.
    e.setOrgAward(nullptr);
    EXPECT_EQ(e.OrgAward().FullNaim(), QString());
    EXPECT_EQ(e.OrgAward().ObjectType(), goOrgan);
}

// Handing an element its own sub-object back must not wipe it.
TEST(ElementTest, PuttingTheOwnedSubObjectBackKeepsIt)
{
    const IObjectsClassPtr e = NewElement(Street::CLSID);
    FillElement(e);
    // Putting the owned sub-objects back keeps their contents even though source and target are
    // the same object.
    e.setOrgAward(e.OrgAward().get());
    e.setAttr(e.Attr().get());
    EXPECT_EQ(e.OrgAward().FullNaim(), u"Администрация города Заречный"_s);
    EXPECT_EQ(e.Attr().Naim(), u"ул."_s);

    // AssignObj from the element itself returns true and leaves the fields and NaimWithAttr
    // intact.
    EXPECT_EQ(e.AssignObj(e.get()), zel::VTrue);
    EXPECT_EQ(e.OrgLikv().Naim(), u"Дума"_s);
    EXPECT_EQ(e.NaimWithAttr(), u"ул. Ленина"_s);
}

TEST(ElementTest, FlatNumberAndCodeKeepEachOtherInStep)
{
    struct NameCase {
        QString naim;
        QString code;
    } names[] = {
        {u"12"_s, u"f00012"_s},   {u"123456"_s, u"f123456"_s}, {u"12а"_s, u"f0012а"_s},
        {u" 7 "_s, u"f00007"_s},  {u""_s, u""_s},
    };
    // Traced from the rows: setting the name trims it and left-pads it with zeros to five
    // characters after f, so 12 gives f00012 and 12а gives f0012а. Longer numbers keep all their
    // digits, an empty name empties the code, and the name itself is stored untrimmed.
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.naim.toStdString());
        const IObjectsClassPtr flat = NewElement(Room::CLSID);
        // Each row starts from an existing code, so the row shows the name replacing it.
        flat.setCodeAdr(u"f00099"_s);
        flat.setNaim(c.naim);
        EXPECT_EQ(flat.CodeAdr(), c.code);
        EXPECT_EQ(flat.Naim(), c.naim);
    }

    struct CodeCase {
        QString code;
        QString naim;
    } codes[] = {
        {u"f00012"_s, u"12"_s}, {u"f00000"_s, u""_s}, {u"f0012а"_s, u"12а"_s},
        {u"f123456"_s, u"12345"_s}, {u""_s, u"99"_s},
    };
    // Going from code to name, the letter and leading zeros are dropped, so f00000 gives an empty
    // name and f123456 gives 12345; an empty code leaves the name 99 unchanged.
    for (const CodeCase& c : codes) {
        SCOPED_TRACE(c.code.toStdString());
        const IObjectsClassPtr flat = NewElement(Room::CLSID);
        flat.setNaim(u"99"_s);
        flat.setCodeAdr(c.code);
        EXPECT_EQ(flat.Naim(), c.naim);
        EXPECT_EQ(flat.CodeAdr(), c.code);
    }
}

TEST(ElementTest, NaimWithAttrPlacesTheAttributeWord)
{
    struct Case {
        zel::Guid clsid;
        QString naim, prefix, exchStr, attr;
        enShowMode mode;
        QString expected;
    } cases[] = {
        {City::CLSID, u"Заречный"_s, {}, {}, u"г."_s, smBeforeNaim, u"г. Заречный"_s},
        {City::CLSID, u"Заречный"_s, {}, {}, u"  г. "_s, smBeforeNaim, u"г.  Заречный"_s},
        {City::CLSID, u"Заречный"_s, {}, {}, u" г.  "_s, smAfterNaim, u"Заречный  г."_s},
        {City::CLSID, u"Заречный"_s, {}, {}, u"г."_s, smNoPrint, u"Заречный"_s},
        {City::CLSID, u"Заречный"_s, {}, {}, u"г."_s, smDefault, u""_s},
        {City::CLSID, u"Заречный"_s, {}, {}, u""_s, smBeforeNaim, u" Заречный"_s},
        {City::CLSID, u"Заречный"_s, {}, {}, u""_s, smAfterNaim, u"Заречный "_s},
        {City::CLSID, u"   "_s, {}, {}, u"г."_s, smBeforeNaim, u""_s},
        {Street::CLSID, u"Продольная"_s, u"2-я"_s, {}, u"ул."_s, smBeforeNaim, u"ул. 2-я Продольная"_s},
        {Street::CLSID, u"Панфиловцев"_s, {}, u"Героев"_s, u"ул."_s, smAfterNaim, u"Героев Панфиловцев ул."_s},
        {Street::CLSID, u"Панфиловцев"_s, u"1-я"_s, u"Героев"_s, u"пр."_s, smNoPrint, u"1-я Героев Панфиловцев"_s},
        {Street::CLSID, u"Ленина"_s, u"  "_s, u" "_s, u"ул."_s, smBeforeNaim, u"ул. Ленина"_s},
        {Street::CLSID, u"  "_s, {}, {}, u"ул."_s, smBeforeNaim, u""_s},
        {Settlement::CLSID, u"Садовый"_s, u"СНТ"_s, {}, u"пос."_s, smBeforeNaim, u"пос. СНТ Садовый"_s},
    };
    // Traced from the rows: before mode joins the attribute, then a street's prefix and exchange
    // text, then the name, with single spaces, and blank prefix parts are skipped; after mode puts
    // the attribute last. A padded attribute is trimmed only on its outer side, keeping the space
    // next to the name. smNoPrint leaves the attribute out, smDefault gives empty text, an empty
    // attribute still adds its space, and a blank name gives empty text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const IObjectsClassPtr e = NewElement(c.clsid);
        e.setNaim(c.naim);
        SetAttribute(e, c.attr, {}, c.mode);
        // Kinds that answer the IStreet query take the prefix and exchange text, and the
        // settlement row shows that Settlement is one of them.
        if (const IStreetPtr street = e.query<IStreet>()) {
            street.setPrefix(c.prefix);
            street.setExchStr(c.exchStr);
        }
        EXPECT_EQ(e.NaimWithAttr(), c.expected);
    }
}

TEST(ElementTest, AssignObjCopiesTheElementPartButNotTruthLevelTypeOrLetter)
{
    const IObjectsClassPtr source = NewElement(Street::CLSID);
    FillElement(source);
    const IObjectsClassPtr target = NewElement(ObjectsClass::CLSID);
    // A plain ObjectsClass target with its own TruthLevel shows which fields cross over.
    target.setTruthLevel(7);
    TraceCatcher traces;
    EXPECT_EQ(target.AssignObj(source.get()), zel::VTrue);
    // A successful copy emits no trace.
    EXPECT_TRUE(traces.texts().isEmpty());

    EXPECT_EQ(target.Naim(), u"Ленина"_s);
    EXPECT_EQ(target.id_object(), 17);
    EXPECT_EQ(target.id_parent(), 4);
    // TruthLevel and ObjectType stay the target's own, while LevelAdr is copied from the street.
    EXPECT_EQ(target.TruthLevel(), 7);
    EXPECT_EQ(target.ObjectType(), goAddrObject);
    EXPECT_EQ(target.LevelAdr(), levStreet);
    EXPECT_EQ(target.CodeAdr(), u"s0123"_s);
    EXPECT_EQ(target.CodeUp(), u"c643r34t001"_s);
    EXPECT_EQ(target.NumAward(), u"№ 12-р"_s);
    EXPECT_EQ(target.DateAward(), zel::Variant::fromDate(45000.5));
    EXPECT_EQ(target.NumLikv(), u"№ 3"_s);
    EXPECT_EQ(target.DateLikv(), zel::Variant::fromDate(46000));
    EXPECT_EQ(target.Comment(), u"переименована"_s);
    EXPECT_EQ(target.MotiveLikv(), mlRenameObject);
    EXPECT_EQ(target.isActual(), zel::VTrue);
    EXPECT_EQ(target.AdrId(), u"c643r34t001s0123i004"_s);
    EXPECT_EQ(target.NaimWithAttr(), u"ул. Ленина"_s);
    EXPECT_EQ(target.Attr().FullNaim(), u"улица"_s);
    // Sub-objects are copied by content into the target's own objects and are not shared with the
    // source.
    EXPECT_NE(target.Attr(), source.Attr());
    EXPECT_EQ(target.OrgAward().FullNaim(), u"Администрация города Заречный"_s);
    EXPECT_NE(target.OrgAward(), source.OrgAward());
    EXPECT_EQ(target.OrgLikv().Naim(), u"Дума"_s);
}

// The flat keeps its own letter when it copies another kind.
TEST(ElementTest, CopiedLevelDoesNotChangeTheLevelLetter)
{
    const IObjectsClassPtr flat = NewElement(Room::CLSID);
    flat.AssignObj(NewElement(Street::CLSID).get());
    EXPECT_EQ(flat.LevelAdr(), levStreet);
    // The flat has taken the street's level but still builds f codes from its name.
    flat.setNaim(u"3"_s);
    EXPECT_EQ(flat.CodeAdr(), u"f00003"_s);
}

TEST(ElementTest, AssignObjOfNullReturnsFalseAndChangesNothing)
{
    for (const zel::Guid& clsid : {AbstractClass::CLSID, ObjectsClass::CLSID, Country::CLSID, Rajon::CLSID,
                                   Street::CLSID, Home::CLSID, Attribute::CLSID, IssueOrgan::CLSID}) {
        const IAbstractClassPtr target = NewRegistryObject(clsid);
        target.setNaim(u"Заречный"_s);
        // For each class a null source returns false and leaves the target's name as it was.
        EXPECT_EQ(target.AssignObj(nullptr), zel::VFalse);
        EXPECT_EQ(target.Naim(), u"Заречный"_s);
    }
}

// Copying between kinds: the base part is copied, a missing kind interface
// is traced with the kind's text and gives the kind's result.
TEST(ElementTest, AssignObjAcrossKinds)
{
    struct Case {
        const char* name;
        zel::Guid target, source;
        zel::VBool result;
        QString trace;  // beginning of the only trace, empty for none
    } cases[] = {
        {"region into country", Country::CLSID, Region::CLSID, zel::VFalse, u"TCountry.AssignObj ErrorInterface not supported"_s},
        {"region into region", Region::CLSID, Region::CLSID, zel::VTrue, {}},
        {"country into city", City::CLSID, Country::CLSID, zel::VTrue, {}},
        {"country into district", Rajon::CLSID, Country::CLSID, zel::VTrue, u"TRajon.AssignObj Error=Interface not supported"_s},
        {"country into street", Street::CLSID, Country::CLSID, zel::VFalse, u"TStreet.AssignObj Error=Interface not supported"_s},
        {"street into settlement", Settlement::CLSID, Street::CLSID, zel::VTrue, {}},
        {"country into house", Home::CLSID, Country::CLSID, zel::VFalse, u"THome.AssignObj Error=Interface not supported"_s},
        {"registry object into element", ObjectsClass::CLSID, AbstractClass::CLSID, zel::VTrue, u"TObjectsClass.AssignObj Error=Interface not supported"_s},
        {"organisation into attribute", Attribute::CLSID, IssueOrgan::CLSID, zel::VTrue, u"TAttribute.AssignObj Error=Interface not supported"_s},
        {"attribute into organisation", IssueOrgan::CLSID, Attribute::CLSID, zel::VTrue, u"TIssueOrgan.AssignObj Error=Interface not supported"_s},
    };
    // In every row the base name and id arrive. Whether the result is true and whether a trace
    // appears depends on the target kind: country, street and house report false, and the others
    // report true, some of them with a trace.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IAbstractClassPtr source = NewRegistryObject(c.source);
        source.setNaim(u"Волгоградская"_s);
        source.setid_object(34);
        const IAbstractClassPtr target = NewRegistryObject(c.target);
        TraceCatcher traces;
        EXPECT_EQ(target.AssignObj(source.get()), c.result);
        EXPECT_EQ(target.Naim(), u"Волгоградская"_s);
        EXPECT_EQ(target.id_object(), 34);
        if (c.trace.isEmpty()) {
            EXPECT_TRUE(traces.texts().isEmpty());
        } else {
            ASSERT_EQ(traces.texts().size(), 1);
            // Only the start of the trace is compared, so the rest of the message may vary.
            EXPECT_TRUE(traces.texts()[0].startsWith(c.trace)) << traces.texts()[0].toStdString();
        }
    }
}

TEST(ElementTest, AssignObjCopiesTheKindsOwnFields)
{
    const ICountryPtr country = zel::create<Country>();
    country.setFullNaim(u"Российская Федерация"_s);
    country.setFullNaimRP(u"Российской Федерации"_s);
    country.setNaimEng(u"Russia"_s);
    country.setFullNaimEng(u"Russian Federation"_s);
    country.setCodeA2(u"RU"_s);
    country.setCodeA3(u"RUS"_s);
    const ICountryPtr countryCopy = zel::create<Country>();
    EXPECT_EQ(countryCopy.AssignObj(country.get()), zel::VTrue);
    EXPECT_EQ(countryCopy.FullNaim(), u"Российская Федерация"_s);
    EXPECT_EQ(countryCopy.NaimEng(), u"Russia"_s);
    EXPECT_EQ(countryCopy.FullNaimEng(), u"Russian Federation"_s);
    EXPECT_EQ(countryCopy.CodeA2(), u"RU"_s);
    EXPECT_EQ(countryCopy.CodeA3(), u"RUS"_s);
    // FullNaimRP is not copied and stays empty.
    EXPECT_EQ(countryCopy.FullNaimRP(), QString());

    const IHomePtr home = zel::create<Home>();
    home.setLitera(u"Б"_s);
    home.setLiteraType(ltDecimal);
    home.setBuilding(u"3"_s);
    home.setBuildType(blConstruct);
    home.setKadastr(u"34:34:000000:123"_s);
    home.setZipCode(u"403000"_s);
    home.setflManualZIP(1);
    const IHomePtr homeCopy = zel::create<Home>();
    EXPECT_EQ(homeCopy.AssignObj(home.get()), zel::VTrue);
    EXPECT_EQ(homeCopy.Litera(), u"Б"_s);
    EXPECT_EQ(homeCopy.LiteraType(), ltDecimal);
    EXPECT_EQ(homeCopy.Building(), u"3"_s);
    EXPECT_EQ(homeCopy.BuildType(), blConstruct);
    EXPECT_EQ(homeCopy.Kadastr(), u"34:34:000000:123"_s);
    EXPECT_EQ(homeCopy.ZipCode(), u"403000"_s);
    EXPECT_EQ(homeCopy.flManualZIP(), 1);

    const IStreetPtr street = zel::create<Street>();
    street.setPrefix(u"2-я"_s);
    street.setExchStr(u"Героев"_s);
    street.setSpravka(u"справка"_s);
    const IStreetPtr streetCopy = zel::create<Street>();
    streetCopy.setExchStr(u"Маршала"_s);
    streetCopy.setSpravka(u"своя"_s);
    EXPECT_EQ(streetCopy.AssignObj(street.get()), zel::VTrue);
    EXPECT_EQ(streetCopy.Prefix(), u"2-я"_s);
    // The street copies only Prefix; the target keeps its own ExchStr and Spravka.
    EXPECT_EQ(streetCopy.ExchStr(), u"Маршала"_s);
    EXPECT_EQ(streetCopy.Spravka(), u"своя"_s);

    const IRajonPtr rajon = zel::create<Rajon>();
    rajon.setShortName(u"Кр."_s);
    const IRajonPtr rajonCopy = zel::create<Rajon>();
    rajonCopy.AssignObj(rajon.get());
    EXPECT_EQ(rajonCopy.ShortName(), u"Кр."_s);

    const ICityPtr city = zel::create<City>();
    city.setConcernment(levArea);
    const ICityPtr cityCopy = zel::create<City>();
    cityCopy.AssignObj(city.get());
    // Concernment is not copied, so the copy keeps levNone.
    EXPECT_EQ(cityCopy.Concernment(), levNone);

    const IAttributePtr attr = zel::create<Attribute>();
    attr.setFullNaim(u"улица"_s);
    attr.setNaim1(u"улицы"_s);
    attr.setNaim2(u"улице"_s);
    attr.setShowMode(smAfterNaim);
    attr.setLevels(12);
    attr.setTruthLevel(5);
    const IAttributePtr attrCopy = zel::create<Attribute>();
    EXPECT_EQ(attrCopy.AssignObj(attr.get()), zel::VTrue);
    EXPECT_EQ(attrCopy.FullNaim(), u"улица"_s);
    EXPECT_EQ(attrCopy.Naim1(), u"улицы"_s);
    EXPECT_EQ(attrCopy.Naim2(), u"улице"_s);
    EXPECT_EQ(attrCopy.ShowMode(), smAfterNaim);
    EXPECT_EQ(attrCopy.Levels(), 12);
    // TruthLevel is not copied here either.
    EXPECT_EQ(attrCopy.TruthLevel(), 0);

    const IIssueOrganPtr organ = zel::create<IssueOrgan>();
    organ.setFullNaim(u"Администрация города"_s);
    const IIssueOrganPtr organCopy = zel::create<IssueOrgan>();
    EXPECT_EQ(organCopy.AssignObj(organ.get()), zel::VTrue);
    EXPECT_EQ(organCopy.FullNaim(), u"Администрация города"_s);
}

// A registry object whose key cannot be read.
class UnreadableKey : public IAbstractClassStub<> {
public:
    // Only Naim is answered; the expected trace shows the next read, id_object, failing as not
    // implemented.
    zel::Status get_Naim(QString* result) override
    {
        *result = u"Дума"_s;
        return zel::Status::ok();
    }
};

// An element that fails from its award organisation on.
class UnreadableOrganisation : public IObjectsClassStub<> {
public:
    // Answers the name, both ids, an empty attribute pointer and the two codes; the expected trace
    // shows that the OrgAward read is the one that fails.
    zel::Status get_Naim(QString* result) override { return give(result, u"Ленина"_s); }
    zel::Status get_id_object(int32_t* result) override { return give(result, 8); }
    zel::Status get_id_parent(int32_t* result) override { return give(result, 9); }
    zel::Status get_Attr(zel::ComPtr<IAttribute>* result) override { return give(result, zel::ComPtr<IAttribute>()); }
    zel::Status get_CodeAdr(QString* result) override { return give(result, u"s0001"_s); }
    zel::Status get_CodeUp(QString* result) override { return give(result, u"c643"_s); }

private:
    // Moves the value into the out parameter and reports success.
    template <class T>
    static zel::Status give(T* out, T value)
    {
        *out = std::move(value);
        return zel::Status::ok();
    }
};

TEST(ElementTest, AssignObjKeepsWhatWasCopiedBeforeAFailingRead)
{
    const IAbstractClassPtr organ = NewRegistryObject(IssueOrgan::CLSID);
    TraceCatcher traces;
    // The organisation still returns true, keeps the name copied before the failing read, and
    // traces the base error and then its own.
    EXPECT_EQ(organ.AssignObj(zel::make<UnreadableKey>().get()), zel::VTrue);
    EXPECT_EQ(organ.Naim(), u"Дума"_s);
    ASSERT_EQ(traces.texts().size(), 2);
    EXPECT_EQ(traces.texts()[0], u"TAbstractClass.AssignObj Error=IAbstractClass.id_object: not implemented"_s);
    EXPECT_TRUE(traces.texts()[1].startsWith(u"TIssueOrgan.AssignObj Error="_s));

    const IObjectsClassPtr street = NewElement(Street::CLSID);
    street.setNumAward(u"№ 1"_s);
    traces.clear();
    // The element returns false. Fields read before OrgAward are copied, while NumAward, which is
    // not reached, keeps the target's value.
    EXPECT_EQ(street.AssignObj(zel::make<UnreadableOrganisation>().get()), zel::VFalse);
    EXPECT_EQ(street.id_parent(), 9);
    EXPECT_EQ(street.CodeAdr(), u"s0001"_s);
    EXPECT_EQ(street.CodeUp(), u"c643"_s);
    EXPECT_EQ(street.NumAward(), u"№ 1"_s);
    EXPECT_EQ(traces.texts().value(0), u"TObjectsClass.AssignObj Error=IObjectsClass.OrgAward: not implemented"_s);
}

}  // namespace
}  // namespace ZelLib::testing
