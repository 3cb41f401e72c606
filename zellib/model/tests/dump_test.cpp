// DumpProperties texts to the character: labels, indents, nested dumps,
// CR LF between lines, the date forms, and the traces they send.
#include "model_test_support.h"

#include <gtest/gtest.h>

namespace ZelLib::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// Checks DumpProperties output character by character for registry objects, for address elements
// of each kind and for the whole address. The tests cover label padding, indentation set by the
// indent argument, nested sub-object dumps in parentheses, and how dates and flags are printed.
// Lines joins the expected lines with CR LF, the separator these dumps use, so each expectation is
// written one string per line. TraceCatcher confirms which trace texts a dump emits.
QString Lines(const QStringList& lines)
{
    return lines.join(u"\r\n"_s);
}

TEST(DumpTest, RegistryObjectsIndentTheirLinesByQuantityIndentPlusOne)
{
    const IIssueOrganPtr organ = zel::create<IssueOrgan>();
    organ.setid_object(7);
    organ.setTruthLevel(1);
    organ.setNaim(u"Дума"_s);
    organ.setFullNaim(u"Городская дума"_s);
    // Indent 0 gives one leading space per line. The base fields share one label width, while
    // FullNaim from the kind uses its own narrower padding.
    EXPECT_EQ(organ.DumpProperties(0), Lines({u" ID_object  = 7"_s, u" TruthLevel = 1"_s, u" Naim       = Дума"_s,
                                              u" FullNaim = Городская дума"_s}));
    // Indents below zero give no leading spaces at all.
    EXPECT_EQ(organ.DumpProperties(-5), Lines({u"ID_object  = 7"_s, u"TruthLevel = 1"_s, u"Naim       = Дума"_s,
                                               u"FullNaim = Городская дума"_s}));

    const IAttributePtr attr = zel::create<Attribute>();
    attr.setNaim(u"ул."_s);
    attr.setFullNaim(u"улица"_s);
    attr.setNaim1(u"улицы"_s);
    attr.setNaim2(u"улице"_s);
    attr.setShowMode(smBeforeNaim);
    attr.setLevels(12);
    // Indent 2 gives three spaces, the indent plus one; ShowMode and Levels print as plain
    // numbers.
    EXPECT_EQ(attr.DumpProperties(2), Lines({u"   ID_object  = 0"_s, u"   TruthLevel = 0"_s, u"   Naim       = ул."_s,
                                             u"   FullNaim = улица"_s, u"   Naim1    = улицы"_s, u"   Naim2    = улице"_s,
                                             u"   ShowMode = 1"_s, u"   Levels   = 12"_s}));

    // A plain registry object dumps only the three base fields.
    const IAbstractClassPtr plain = NewRegistryObject(AbstractClass::CLSID);
    EXPECT_EQ(plain.DumpProperties(0), Lines({u" ID_object  = 0"_s, u" TruthLevel = 0"_s, u" Naim       = "_s}));
}

TEST(DumpTest, StreetDumpWithNestedOrganisationsAndAttribute)
{
    const IStreetPtr street = zel::create<Street>();
    street.setid_object(41);
    street.setNaim(u"Ленина"_s);
    street.setCodeAdr(u"s0123"_s);
    street.setCodeUp(u"c643r34t001"_s);
    street.setNumAward(u"№ 12-р"_s);
    // The half-day fraction makes the award date print with a time of day; the liquidation date is
    // a whole day and prints without one.
    street.setDateAward(zel::Variant::fromDate(45000.5));
    street.setDateLikv(zel::Variant::fromDate(46000));
    street.setMotiveLikv(mlRenameObject);
    street.setPrefix(u"2-я"_s);
    street.setExchStr(u"Героев"_s);
    // Spravka is set but does not appear in the expected dump.
    street.setSpravka(u"не выводится"_s);
    street.OrgAward().setNaim(u"Администрация"_s);
    SetAttribute(street, u"ул."_s, u"улица"_s, smBeforeNaim);

    TraceCatcher traces;
    // Each nested dump starts on its label line after the opening parenthesis, its later lines are
    // indented three spaces, and the closing parenthesis ends its last line. Get_NaimWithAttr
    // prints the composed name, and the street's own fields follow the attribute block at three
    // spaces.
    EXPECT_EQ(street.DumpProperties(0), Lines({
        u" ID_object  = 41"_s,
        u" TruthLevel = 0"_s,
        u" Naim       = Ленина"_s,
        u" CodeAdr    = s0123"_s,
        u" LevelAdr   = 70"_s,
        u" CodeUp     = c643r34t001"_s,
        u" OrgAward   = (   ID_object  = 0"_s,
        u"   TruthLevel = 0"_s,
        u"   Naim       = Администрация"_s,
        u"   FullNaim = )"_s,
        u" NumAward   = № 12-р"_s,
        u" DateAward  = 15.03.2023 12:00:00"_s,
        u" OrgLikv    = (   ID_object  = 0"_s,
        u"   TruthLevel = 0"_s,
        u"   Naim       = "_s,
        u"   FullNaim = )"_s,
        u" NumLikv    = "_s,
        u" DateLikv   = 09.12.2025"_s,
        u" MotiveLikv = 2"_s,
        u" Get_NaimWithAttr = ул. 2-я Героев Ленина"_s,
        u" Attr       = (   ID_object  = 0"_s,
        u"   TruthLevel = 0"_s,
        u"   Naim       = ул."_s,
        u"   FullNaim = улица"_s,
        u"   Naim1    = "_s,
        u"   Naim2    = "_s,
        u"   ShowMode = 1"_s,
        u"   Levels   = 0)"_s,
        u"   Prefix  = 2-я"_s,
        u"   ExchStr = Героев"_s,
    }));
    // Four identical traces are expected for this single dump call.
    EXPECT_EQ(traces.texts(), QStringList(4, u"TAbstractClass.DumpProperties"_s));
}

TEST(DumpTest, NegativeIndentAndTheEmptyDate)
{
    const IObjectsClassPtr element = NewElement(ObjectsClass::CLSID);
    const QStringList lines = element.DumpProperties(-1).split(u"\r\n"_s);
    // Indent -1 still produces all 28 lines of a plain element, with no spaces on top-level lines
    // and two on nested lines.
    ASSERT_EQ(lines.size(), 28);
    EXPECT_EQ(lines[0], u"ID_object  = 0"_s);
    EXPECT_EQ(lines[6], u"OrgAward   = (  ID_object  = 0"_s);
    EXPECT_EQ(lines[7], u"  TruthLevel = 0"_s);
    // An unset date prints as the day-zero date text, not as an empty value.
    EXPECT_EQ(lines[11], u"DateAward  = 30.12.1899"_s);
    EXPECT_EQ(lines[27], u"  Levels   = 0)"_s);
}

TEST(DumpTest, KindsAppendTheirOwnLines)
{
    const ICountryPtr country = zel::create<Country>();
    country.setFullNaim(u"Российская Федерация"_s);
    country.setFullNaimRP(u"Российской Федерации"_s);
    country.setNaimEng(u"Russia"_s);
    country.setFullNaimEng(u"Russian Federation"_s);
    country.setCodeA2(u"RU"_s);
    country.setCodeA3(u"RUS"_s);
    // The country's own lines follow the closing attribute block, two spaces in at indent 0, with
    // a wider label column.
    EXPECT_TRUE(country.DumpProperties(0).endsWith(Lines({
        u"   Levels   = 0)"_s, u"  FullNaim    = Российская Федерация"_s, u"  FullNaimRP  = Российской Федерации"_s,
        u"  NaimEng     = Russia"_s, u"  FullNaimEng = Russian Federation"_s, u"  CodeA2      = RU"_s, u"  CodeA3      = RUS"_s})));
    // At indent -3 the kind's own lines lose their leading spaces too.
    EXPECT_TRUE(country.DumpProperties(-3).endsWith(u"\r\nCodeA3      = RUS"_s));

    const IRajonPtr rajon = zel::create<Rajon>();
    rajon.setShortName(u"Кр."_s);
    EXPECT_TRUE(rajon.DumpProperties(1).endsWith(u"    Levels   = 0)\r\n   ShortName = Кр."_s));

    const IHomePtr home = zel::create<Home>();
    home.setLitera(u"А"_s);
    home.setLiteraType(ltLitera);
    home.setBuilding(u"2"_s);
    home.setBuildType(blCorpus);
    home.setKadastr(u"34:34:0001"_s);
    home.setflManualZIP(1);
    home.setZipCode(u"403000"_s);
    // flManualZIP set to 1 prints as -1, and the enumerations print as their numbers.
    EXPECT_TRUE(home.DumpProperties(0).endsWith(Lines({
        u"   Levels   = 0)"_s, u"  TypeLitera  = 1"_s, u"  Litera      = А"_s, u"  TypeBuild   = 1"_s,
        u"  Building    = 2"_s, u"  Kadastr     = 34:34:0001"_s, u"  flManualZIP = -1"_s, u"  ZIPCode     = 403000"_s})));

    const IObjectsClassPtr settlement = NewElement(Settlement::CLSID);
    // At indent 5 the settlement's Prefix and ExchStr lines start with three spaces, as the
    // expected tail shows.
    EXPECT_TRUE(settlement.DumpProperties(5).endsWith(u"0)\r\n   Prefix  = \r\n   ExchStr = "_s));
}

TEST(DumpTest, AddressDumpsItsElementsAndSettings)
{
    const IAddressPtr a = zel::create<Address>();
    a.setAdrId(u"c643r34t001i004"_s);
    a.City().setNaim(u"Заречный"_s);
    a.setAdrOut(u"/s5|Ленина;"_s);
    a.setDefaultAdr(u"c643i004"_s);
    a.setFmtString(u"%ci2"_s);
    a.setCharSepar(u", "_s);
    a.setDateAdr(zel::Variant::fromDate(46000.75));
    // GetFormatAddress2 runs before the dump, and the expected AdrString line then holds the city
    // name, which the test never sets directly.
    a.GetFormatAddress2(fmtDefault);

    QStringList expected;
    const QString labels[] = {u"Country    = ["_s, u"Region     = ["_s, u"Area       = ["_s,
                              u"City       = ["_s, u"Rajon      = ["_s, u"Settlement = ["_s,
                              u"Street     = ["_s, u"Home       = ["_s, u"Room       = ["_s};
    const IObjectsClassPtr elements[] = {a.Country(), a.Region(), a.Area(), a.City(), a.Rajon(),
                                         a.Settlement(), a.Street(), a.Home(), a.Room()};
    // Each element is dumped at indent 1 inside its padded label and square brackets, so the
    // element dumps appear unchanged inside the address dump.
    for (int i = 0; i < 9; ++i)
        expected << labels[i] + elements[i].DumpProperties(1) + u']';
    // The address's own lines follow the elements; the ServiceChar label has no space before the
    // equals sign, and the AdrString label is wider than the others.
    expected << u"DateAdr    = [09.12.2025]"_s << u"DefaultAdr = [c643i004]"_s << u"ServiceChar= [00]"_s
             << u"AdrID      = [c643r34t001i004]"_s << u"AdrOut     = [/s5|Ленина;]"_s << u"FmtString  = [%ci2]"_s
             << u"CharSepar  = [, ]"_s << u"AdrString     = [Заречный]"_s;

    TraceCatcher traces;
    const QString dump = a.DumpProperties();
    EXPECT_EQ(dump, Lines(expected));
    EXPECT_TRUE(dump.contains(u"City       = [  ID_object  = 0\r\n  TruthLevel = 0\r\n  Naim       = Заречный\r\n"_s));
    ASSERT_FALSE(traces.texts().isEmpty());
    // The address dump's own trace comes first; later traces from the element dumps are not
    // checked.
    EXPECT_EQ(traces.texts().first(), u"TAddress.DumpProperties"_s);
}

}  // namespace
}  // namespace ZelLib::testing
