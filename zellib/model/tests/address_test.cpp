// The address: its elements, the identifier AdrId with CodeUp and the mask,
// the external string AdrOut, ServiceChar, Compare, AssignAdr and Clear.
#include "model_test_support.h"

#include <gtest/gtest.h>

#include <array>

namespace ZelLib::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// Checks the address object through its public properties. Each test makes a fresh Address with
// zel::create, drives it through setters such as setAdrId and setAdrOut or through Clear and
// AssignAdr, and then reads back the identifier, its mask, the nine level elements and the
// settings. ElementsOf and CodesOf gather the nine elements in one fixed order, country first and
// flat last, so a whole address can be compared as a single array. Case tables run under
// SCOPED_TRACE so a failure names its row, and TraceCatcher captures the trace texts that some
// methods emit.
std::array<IObjectsClassPtr, 9> ElementsOf(const IAddressPtr& a)
{
    return {a.Country(), a.Region(), a.Area(), a.City(), a.Rajon(), a.Settlement(), a.Street(), a.Home(), a.Room()};
}

// Reads CodeAdr of each element in the ElementsOf order, so index 0 holds the country code and
// index 8 the flat code; a level with no code leaves an empty string in its slot.
std::array<QString, 9> CodesOf(const IAddressPtr& a)
{
    std::array<QString, 9> codes;
    const auto elements = ElementsOf(a);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = elements[i].CodeAdr();
    return codes;
}

TEST(AddressTest, NewAddressHasNineEmptyElementsAndTheDefaults)
{
    // A fresh address already owns one element per level, each tagged with its level and carrying
    // no name.
    const IAddressPtr a = zel::create<Address>();
    const enLevel levels[] = {levCountry, levRegion, levArea, levCity, levRajon,
                              levSettlement, levStreet, levHome, levRoom};
    const auto elements = ElementsOf(a);
    for (size_t i = 0; i < elements.size(); ++i) {
        ASSERT_TRUE(elements[i]);
        EXPECT_EQ(elements[i].LevelAdr(), levels[i]);
        EXPECT_EQ(elements[i].Naim(), QString());
    }
    // ServiceChar and CharSeparAttribute are the only text settings that start non-empty.
    EXPECT_EQ(a.ServiceChar(), u"00"_s);
    EXPECT_EQ(a.CharSeparAttribute(), u" "_s);
    EXPECT_EQ(a.ShowModeAttribute(), smDefault);
    // DateAdr starts as the zero date value, not as a null Variant.
    EXPECT_EQ(a.DateAdr(), zel::Variant::fromDate(0));
    EXPECT_FALSE(a.Parent());
    for (const QString& text : {a.AdrId(), a.AdrOut(), a.AdrString(), a.AdrIdMask(), a.DefaultAdr(), a.FmtString(),
                                a.CharSepar(), a.IfEmptyAdrId()})
        EXPECT_EQ(text, QString());
    // With no identifier and no AdrOut, Empty reports true; the blank-identifier test shows that
    // an AdrOut put alone turns it false.
    EXPECT_EQ(a.Empty(), zel::VTrue);
    EXPECT_EQ(a.GetFormatAddress2(fmtDefault), QString());
}

// One row of the AdrId table: the value put in, the identifier read back after recomposition, the
// expected code of each level in ElementsOf order, and the expected AdrIdMask.
struct AdrIdCase {
    const char* name;
    QString value;
    QString adrId;
    std::array<QString, 9> codes;  // country ... flat
    QString mask;
};

TEST(AddressTest, AdrIdPutOfTheLetterFormSetsCodesAndRecomposes)
{
    // Traced from the rows: each code is its level letter (c, r, a, t, d, v, s, h, f) plus digits,
    // and the recomposed identifier lists the codes in that order whatever the input order, ending
    // with i, the address's two service characters and 4, so c643i125 comes back as c643i004. The
    // mask ends with %; the street row without district or settlement shows ___ before s0123, the
    // house row shows none, and a flat without a house is left out of the mask.
    const AdrIdCase cases[] = {
        {"city", u"c643r34t001i004"_s, u"c643r34t001i004"_s,
         {u"c643"_s, u"r34"_s, {}, u"t001"_s, {}, {}, {}, {}, {}}, u"c643r34t001%"_s},
        {"other service characters", u"c643i125"_s, u"c643i004"_s,
         {u"c643"_s, {}, {}, {}, {}, {}, {}, {}, {}}, u"c643%"_s},
        {"street without district or house", u"c643r34t001s0123i004"_s, u"c643r34t001s0123i004"_s,
         {u"c643"_s, u"r34"_s, {}, u"t001"_s, {}, {}, u"s0123"_s, {}, {}}, u"c643r34t001___s0123%"_s},
        {"street with house", u"c643r34t001s0123h0000005i004"_s, u"c643r34t001s0123h0000005i004"_s,
         {u"c643"_s, u"r34"_s, {}, u"t001"_s, {}, {}, u"s0123"_s, u"h0000005"_s, {}}, u"c643r34t001s0123h0000005%"_s},
        {"street with district", u"c643r34t001d02s0123i004"_s, u"c643r34t001d02s0123i004"_s,
         {u"c643"_s, u"r34"_s, {}, u"t001"_s, u"d02"_s, {}, u"s0123"_s, {}, {}}, u"c643r34t001d02s0123%"_s},
        {"settlement", u"c643r34a005v012i004"_s, u"c643r34a005v012i004"_s,
         {u"c643"_s, u"r34"_s, u"a005"_s, {}, {}, u"v012"_s, {}, {}, {}}, u"c643r34a005___v012%"_s},
        {"flat without house", u"c643r34t001s0123f00012i004"_s, u"c643r34t001s0123f00012i004"_s,
         {u"c643"_s, u"r34"_s, {}, u"t001"_s, {}, {}, u"s0123"_s, {}, u"f00012"_s}, u"c643r34t001___s0123%"_s},
        {"house with flat", u"c643r34t001s0123h0000005f00012i004"_s, u"c643r34t001s0123h0000005f00012i004"_s,
         {u"c643"_s, u"r34"_s, {}, u"t001"_s, {}, {}, u"s0123"_s, u"h0000005"_s, u"f00012"_s},
         u"c643r34t001s0123h0000005f00012%"_s},
        {"levels in any order", u"t001c643i004"_s, u"c643t001i004"_s,
         {u"c643"_s, {}, {}, u"t001"_s, {}, {}, {}, {}, {}}, u"c643t001%"_s},
        {"cut short at the end", u"c643r3i004"_s, u"c643r3ii004"_s,
         {u"c643"_s, u"r3i"_s, {}, {}, {}, {}, {}, {}, {}}, u"c643r3i%"_s},
        {"only the marker", u"i"_s, u"i004"_s, {}, u"%"_s},
    };
    // In the cut-short row the final i is read into the region code r3i, so the recomposed text
    // carries ii004; a lone i gives only the tail i004, with every code empty and the mask %.
    for (const AdrIdCase& c : cases) {
        SCOPED_TRACE(c.name);
        const IAddressPtr a = zel::create<Address>();
        // Every level is first given a code of nines, so each row shows that levels missing from
        // its value are cleared and not left over from the earlier put.
        a.setAdrId(u"c999r99a999t999d99v999s9999h9999999f99999i004"_s);
        a.setAdrId(c.value);
        EXPECT_EQ(a.AdrId(), c.adrId);
        EXPECT_EQ(CodesOf(a), c.codes);
        EXPECT_EQ(a.AdrIdMask(), c.mask);
    }
}

TEST(AddressTest, AdrIdPutSetsCodeUpFromTheCodesAbove)
{
    const IAddressPtr a = zel::create<Address>();
    // Country and flat get a marker CodeUp to show that setAdrId leaves the CodeUp of these two
    // levels alone.
    a.Country().setCodeUp(u"нет"_s);
    a.Room().setCodeUp(u"нет"_s);
    a.setAdrId(u"c643r34a001t002d03v004s0005h0000006f00007i004"_s);
    EXPECT_EQ(a.Country().CodeUp(), u"нет"_s);
    // Each other level's CodeUp joins the codes above it, but the district code d03 is skipped, so
    // the settlement, street and house values carry no d03.
    EXPECT_EQ(a.Region().CodeUp(), u"c643"_s);
    EXPECT_EQ(a.Area().CodeUp(), u"c643r34"_s);
    EXPECT_EQ(a.City().CodeUp(), u"c643r34a001"_s);
    EXPECT_EQ(a.Rajon().CodeUp(), u"c643r34a001t002"_s);
    EXPECT_EQ(a.Settlement().CodeUp(), u"c643r34a001t002"_s);
    EXPECT_EQ(a.Street().CodeUp(), u"c643r34a001t002v004"_s);
    EXPECT_EQ(a.Home().CodeUp(), u"c643r34a001t002v004s0005"_s);
    EXPECT_EQ(a.Room().CodeUp(), u"нет"_s);
    // The flat's name is derived from its code f00007 by dropping the letter and the leading
    // zeros.
    EXPECT_EQ(a.Room().Naim(), u"7"_s);

    // A shorter identifier recomputes CodeUp even for levels it lacks, so street and house fall
    // back to the country, region and city codes.
    a.setAdrId(u"c643r34t001i004"_s);
    EXPECT_EQ(a.Street().CodeUp(), u"c643r34t001"_s);
    EXPECT_EQ(a.Home().CodeUp(), u"c643r34t001"_s);
}

TEST(AddressTest, AdrIdPutClearsTheLevelsItLacks)
{
    const IAddressPtr a = zel::create<Address>();
    a.Street().setNaim(u"Ленина"_s);
    a.Street().setTruthLevel(2);
    a.Home().setLitera(u"А"_s);
    a.City().setNaim(u"Заречный"_s);
    // The identifier has no street or house, so their name and letter are cleared; TruthLevel
    // survives, and the city, present as t001, keeps its name.
    a.setAdrId(u"c643r34t001i004"_s);
    EXPECT_EQ(a.Street().Naim(), QString());
    EXPECT_EQ(a.Street().TruthLevel(), 2);
    EXPECT_EQ(a.Home().Litera(), QString());
    EXPECT_EQ(a.City().Naim(), u"Заречный"_s);
}

TEST(AddressTest, AdrIdPutOfTheSameValueDoesNothingAndABlankValueIsOnlyStored)
{
    const IAddressPtr a = zel::create<Address>();
    a.setAdrId(u"c643r34t001i004"_s);
    a.Region().setCodeAdr(u"r99"_s);
    // A value equal to the stored identifier is not parsed again, so the region code changed by
    // hand stays r99.
    a.setAdrId(u"c643r34t001i004"_s);
    EXPECT_EQ(a.Region().CodeAdr(), u"r99"_s);
    EXPECT_EQ(a.AdrIdMask(), u"c643r34t001%"_s);

    // A blank value is stored as given but not parsed, so the codes and the mask keep their
    // earlier values.
    a.setAdrId(u"   "_s);
    EXPECT_EQ(a.AdrId(), u"   "_s);
    EXPECT_EQ(a.Region().CodeAdr(), u"r99"_s);
    EXPECT_EQ(a.AdrIdMask(), u"c643r34t001%"_s);
    // Empty still reports true for the blank identifier; only the AdrOut put below turns it false.
    EXPECT_EQ(a.Empty(), zel::VTrue);
    a.setAdrOut(u"/s5|Ленина;"_s);
    EXPECT_EQ(a.Empty(), zel::VFalse);
}

// The recomposed identifier carries the address's own service characters.
TEST(AddressTest, AdrIdIsRecomposedWithTheAddressServiceCharacters)
{
    const IAddressPtr a = zel::create<Address>();
    // ServiceChar 7 is padded to 07, which the recomposed tail carries as i074.
    a.setServiceChar(u"7"_s);
    a.setAdrId(u"c643r34t001i004"_s);
    EXPECT_EQ(a.AdrId(), u"c643r34t001i074"_s);
}

TEST(AddressTest, AdrIdPutOfThePositionalForm)
{
    // country 643, region 34, area none, city 001, district none (ZZ),
    // settlement none, street 0123, house 0000005, two unread characters, 3.
    const QString positional = u"64334000001ZZ00001230000005123"_s;
    // These guards keep the fixture at 30 characters with 3 as the last one, the shape the
    // accepted rows build on; each rejected row breaks one of them.
    ASSERT_EQ(positional.size(), 30);
    ASSERT_EQ(positional[29], u'3');
    struct Case {
        const char* name;
        QString value;
        QString adrId;
        QString flatNaim;
    } cases[] = {
        {"30 characters leave the flat", positional, u"c643r34t001s0123h0000005f00099i004"_s, u"99"_s},
        {"flat 00000 clears it", positional + u"00000"_s, u"c643r34t001s0123h0000005i004"_s, u""_s},
        {"flat 00012", positional + u"00012"_s, u"c643r34t001s0123h0000005f00012i004"_s, u"12"_s},
        {"30th character not 3", u"643340000010000001230000005124"_s, u"c999r99a999t999f00099i004"_s, u"99"_s},
        {"too short", u"643340000012"_s, u"c999r99a999t999f00099i004"_s, u"99"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IAddressPtr a = zel::create<Address>();
        // The prefill gives a flat f00099 and a region CodeUp of c999. A 30-character value leaves
        // that flat, five extra zeros clear it, five other digits replace it, and a rejected value
        // leaves the whole prefilled identifier in place.
        a.setAdrId(u"c999r99a999t999f00099i004"_s);
        a.Region().setCodeUp(u"c999"_s);
        a.setAdrId(c.value);
        EXPECT_EQ(a.AdrId(), c.adrId);
        EXPECT_EQ(a.Room().Naim(), c.flatNaim);
        // In every row the positional put leaves the region's CodeUp alone, unlike the letter
        // form, which derives CodeUp from the codes above.
        EXPECT_EQ(a.Region().CodeUp(), u"c999"_s);
    }
}

TEST(AddressTest, AdrOutPutConvertsThePositionalList)
{
    struct Case {
        QString value;
        QString stored;
    } cases[] = {
        {u""_s, u""_s},
        {u"   "_s, u"   "_s},
        {u"/c7|Россия;"_s, u"/c7|Россия;"_s},
        {u"17|Северный;/z403000;"_s, u"17|Северный;/z403000;"_s},
        {u"7|Россия;|;|;|;|;|;|;||||||;|;"_s, u"/c7|Россия;"_s},
        {u"без разделителей"_s, u"/c;/r;/a;/t;/d;/v;/s;/h;/f;"_s},
        {u"|;|;|;17|Северный;|;|;5|Ленина;5|а|1|2|3|403000;12;"_s, u"/t17|Северный;/s5|Ленина;/z403000;/h5|а|1|2|3;/f12;"_s},
        {u"|;|;|;|;|;|;|;5;|;"_s, u"/h5;"_s},
        {u"|;|;|;|;|;|;|;5|||||;|;"_s, u"/h5||||;"_s},
        {u"|;|;|;|;|;|;|;||||||;12"_s, u"/f;"_s},
    };
    // Traced from the rows: empty, blank or already tagged values are stored as given. A list of
    // semicolon-ended fields, one per level, becomes /letter entries for its non-empty fields
    // only. A house field's sixth part moves into a /z entry placed before /h. Text with no
    // separators gives all nine empty tags, and a last field without its semicolon leaves /f; with
    // no value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const IAddressPtr a = zel::create<Address>();
        a.setAdrOut(c.value);
        EXPECT_EQ(a.AdrOut(), c.stored);
    }
}

TEST(AddressTest, ServiceCharKeepsTwoCharactersPaddedWithZeros)
{
    struct Case {
        QString value;
        QString stored;
    } cases[] = {
        {u"123"_s, u"12"_s}, {u"5"_s, u"05"_s}, {u""_s, u"00"_s}, {u" "_s, u"00 "_s}, {u"ab"_s, u"ab"_s}, {u"я"_s, u"0я"_s},
    };
    // Longer text keeps its first two characters and shorter text gets leading zeros, so 5 is
    // stored as 05 and the empty string as 00.
    for (const Case& c : cases) {
        const IAddressPtr a = zel::create<Address>();
        a.setServiceChar(c.value);
        EXPECT_EQ(a.ServiceChar(), c.stored) << c.value.toStdString();
    }
}

TEST(AddressTest, CompareTakesIdentifierExactlyAndAdrOutTrimmed)
{
    struct Case {
        const char* name;
        QString adrId, otherAdrId, adrOut, otherAdrOut;
        zel::VBool equal;
    } cases[] = {
        {"same", u"c643i004"_s, u"c643i004"_s, u"/s5|Ленина;"_s, u"/s5|Ленина;"_s, zel::VTrue},
        {"blanks around AdrOut", u"c643i004"_s, u"c643i004"_s, u"  /s5|Ленина;"_s, u"/s5|Ленина; \t"_s, zel::VTrue},
        {"AdrOut in other case", u"c643i004"_s, u"c643i004"_s, u"/s5|Ленина;"_s, u"/s5|ЛЕНИНА;"_s, zel::VFalse},
        {"other identifier", u"c643i004"_s, u"c643r34i004"_s, {}, {}, zel::VFalse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IAddressPtr a = zel::create<Address>();
        const IAddressPtr b = zel::create<Address>();
        a.setAdrId(c.adrId);
        b.setAdrId(c.otherAdrId);
        a.setAdrOut(c.adrOut);
        b.setAdrOut(c.otherAdrOut);
        // The second address's city name and AdrString are changed to show that Compare ignores
        // them. Only AdrId, compared exactly, and AdrOut, compared after trimming blanks but with
        // case kept, decide the result.
        b.City().setNaim(u"Заречный"_s);
        b.setAdrString(u"другой текст"_s);
        EXPECT_EQ(a.Compare(b.get()), c.equal);
    }
    const IAddressPtr a = zel::create<Address>();
    // Comparing with a null address raises ComError instead of returning false.
    EXPECT_THROW(a.Compare(nullptr), zel::ComError);
}

TEST(AddressTest, ElementsAreOwnedAndPutsCopyIntoNewElements)
{
    const IAddressPtr a = zel::create<Address>();
    // Street() hands out the owned element itself, so a name set through the returned pointer
    // changes the address.
    const IStreetPtr own = a.Street();
    own.setNaim(u"Ленина"_s);
    EXPECT_EQ(a.Street().Naim(), u"Ленина"_s);

    const IStreetPtr given = zel::create<Street>();
    given.setNaim(u"Мира"_s);
    given.setPrefix(u"пр."_s);
    // setStreet copies the given street into a newly made element. The result is neither the given
    // object nor the old one, and later edits to the given one do not reach it.
    a.setStreet(given.get());
    EXPECT_NE(a.Street(), given);
    EXPECT_NE(a.Street(), own);
    EXPECT_EQ(a.Street().Naim(), u"Мира"_s);
    EXPECT_EQ(a.Street().Prefix(), u"пр."_s);
    given.setNaim(u"Садовая"_s);
    EXPECT_EQ(a.Street().Naim(), u"Мира"_s);

    // A null put leaves a fresh empty element that still carries the street level.
    a.setStreet(nullptr);
    EXPECT_EQ(a.Street().Naim(), QString());
    EXPECT_EQ(a.Street().LevelAdr(), levStreet);

    // The new element takes part in the identifier like the old one.
    a.setCity(zel::create<City>().get());
    a.setAdrId(u"c643t001i004"_s);
    EXPECT_EQ(a.City().CodeAdr(), u"t001"_s);
}

TEST(AddressTest, ClearMakesNewElementsAndKeepsSomeSettings)
{
    const IAddressPtr a = zel::create<Address>();
    const IAddressPtr parent = zel::create<Address>();
    a.setAdrId(u"c643r34t001i004"_s);
    a.setAdrOut(u"/s5|Ленина;"_s);
    a.setAdrString(u"г. Заречный"_s);
    a.setDefaultAdr(u"c643i004"_s);
    a.setServiceChar(u"12"_s);
    a.setCharSeparAttribute(u"_"_s);
    a.setShowModeAttribute(smAfterNaim);
    a.setFmtString(u"%ci2"_s);
    a.setCharSepar(u", "_s);
    a.setIfEmptyAdrId(u"c643i004"_s);
    a.setDateAdr(zel::Variant::fromDate(46000));
    a.setParent(parent.get());
    const ICityPtr oldCity = a.City();

    EXPECT_EQ(a.Clear(), zel::VTrue);
    // Clear swaps in new element objects instead of emptying the old ones, so the detached old
    // city can still be edited without touching the address.
    EXPECT_NE(a.City(), oldCity);
    EXPECT_EQ(a.City().CodeAdr(), QString());
    oldCity.setNaim(u"Заречный"_s);
    EXPECT_EQ(a.City().Naim(), QString());
    for (const QString& text : {a.AdrId(), a.AdrString(), a.DefaultAdr()})
        EXPECT_EQ(text, QString());
    // ServiceChar, CharSeparAttribute and ShowModeAttribute go back to their creation defaults.
    EXPECT_EQ(a.ServiceChar(), u"00"_s);
    EXPECT_EQ(a.CharSeparAttribute(), u" "_s);
    EXPECT_EQ(a.ShowModeAttribute(), smDefault);
    // AdrOut, the mask, the format settings, IfEmptyAdrId, DateAdr and the parent all survive
    // Clear.
    EXPECT_EQ(a.AdrOut(), u"/s5|Ленина;"_s);
    EXPECT_EQ(a.AdrIdMask(), u"c643r34t001%"_s);
    EXPECT_EQ(a.FmtString(), u"%ci2"_s);
    EXPECT_EQ(a.CharSepar(), u", "_s);
    EXPECT_EQ(a.IfEmptyAdrId(), u"c643i004"_s);
    EXPECT_EQ(a.DateAdr(), zel::Variant::fromDate(46000));
    EXPECT_EQ(a.Parent(), parent);
}

TEST(AddressTest, DateAdrTakesDatesAndRejectsTheRest)
{
    const IAddressPtr a = zel::create<Address>();
    // A date given as text is converted to the same stored value as the date built directly.
    a.setDateAdr(zel::Variant(u"15.12.2026"_s));
    EXPECT_EQ(a.DateAdr(), zel::Variant::fromDate(46371));
    for (const zel::Variant& wrong : {zel::Variant::null(), zel::Variant(u"не дата"_s)}) {
        // Unlike the element date setters, which store zero for anything that is no date, DateAdr
        // throws ComError for null or non-date text and keeps the previous date.
        EXPECT_THROW(a.setDateAdr(wrong), zel::ComError);
        EXPECT_EQ(a.DateAdr(), zel::Variant::fromDate(46371));
    }
}

// A filled source address with named elements.
IAddressPtr FilledSource()
{
    // ServiceChar and DateAdr get non-default values so the AssignAdr tests can show that these
    // two are not copied; the room name 12 also sets the flat code f00012.
    const IAddressPtr source = zel::create<Address>();
    source.setAdrId(u"c643r34t001s0123i004"_s);
    source.setAdrString(u"г. Заречный, ул. Ленина"_s);
    source.setDefaultAdr(u"c643i004"_s);
    source.setFmtString(u"%ci2%st2"_s);
    source.setCharSepar(u", "_s);
    source.setCharSeparAttribute(u"_"_s);
    source.setShowModeAttribute(smAfterNaim);
    source.setIfEmptyAdrId(u"c643r34i004"_s);
    source.setServiceChar(u"77"_s);
    source.setDateAdr(zel::Variant::fromDate(46000));
    source.City().setNaim(u"Заречный"_s);
    source.Street().setNaim(u"Ленина"_s);
    source.Street().setPrefix(u"1-я"_s);
    source.Room().setNaim(u"12"_s);
    return source;
}

TEST(AddressTest, AssignAdrCopiesIdentifiersSettingsAndElementsAsTheyAre)
{
    const IAddressPtr source = FilledSource();
    source.setAdrOut(u"/s5|Ленина;"_s);
    const IAddressPtr target = zel::create<Address>();
    // The target's own street element is kept to prove that AssignAdr fills the existing elements
    // instead of replacing them.
    const IStreetPtr targetStreet = target.Street();
    TraceCatcher traces;
    EXPECT_EQ(target.AssignAdr(source.get()), zel::VTrue);
    // AssignAdr reports its work as a Clone BEGIN and END pair of traces.
    EXPECT_EQ(traces.texts(), QStringList({u"TAddress.Clone BEGIN"_s, u"TAddress.Clone END"_s}));

    EXPECT_EQ(target.AdrId(), u"c643r34t001s0123i004"_s);
    EXPECT_EQ(target.AdrString(), u"г. Заречный, ул. Ленина"_s);
    EXPECT_EQ(target.AdrOut(), u"/s5|Ленина;"_s);
    EXPECT_EQ(target.DefaultAdr(), u"c643i004"_s);
    EXPECT_EQ(target.FmtString(), u"%ci2%st2"_s);
    EXPECT_EQ(target.CharSepar(), u", "_s);
    EXPECT_EQ(target.CharSeparAttribute(), u"_"_s);
    EXPECT_EQ(target.ShowModeAttribute(), smAfterNaim);
    EXPECT_EQ(target.IfEmptyAdrId(), u"c643r34i004"_s);
    // ServiceChar, DateAdr and AdrIdMask are not copied and keep the target's creation values.
    EXPECT_EQ(target.ServiceChar(), u"00"_s);
    EXPECT_EQ(target.DateAdr(), zel::Variant::fromDate(0));
    EXPECT_EQ(target.AdrIdMask(), QString());
    EXPECT_EQ(target.Street(), targetStreet);
    EXPECT_EQ(targetStreet.Naim(), u"Ленина"_s);
    EXPECT_EQ(targetStreet.Prefix(), u"1-я"_s);
    // The street code comes from the source's parsed identifier and arrives with the copied
    // element.
    EXPECT_EQ(targetStreet.CodeAdr(), u"s0123"_s);
    EXPECT_EQ(target.City().Naim(), u"Заречный"_s);
    EXPECT_EQ(target.Room().CodeAdr(), u"f00012"_s);
}

TEST(AddressTest, AssignAdrStoresAdrIdAndAdrOutWithoutParsing)
{
    const IAddressPtr source = zel::create<Address>();
    source.setAdrString(u"текст"_s);
    const IAddressPtr target = zel::create<Address>();
    source.setAdrId(u"   "_s);
    source.setAdrOut(u"/c7|Россия;"_s);
    // AdrId, AdrOut and AdrString are copied as stored text, so the blank identifier arrives
    // unchanged.
    target.AssignAdr(source.get());
    EXPECT_EQ(target.AdrId(), u"   "_s);
    EXPECT_EQ(target.AdrOut(), u"/c7|Россия;"_s);
    EXPECT_EQ(target.AdrString(), u"текст"_s);
}

TEST(AddressTest, AssignAdrOfNullIsFalse)
{
    const IAddressPtr target = zel::create<Address>();
    TraceCatcher traces;
    // A null source gives false but still emits the full BEGIN and END pair.
    EXPECT_EQ(target.AssignAdr(nullptr), zel::VFalse);
    EXPECT_EQ(traces.texts(), QStringList({u"TAddress.Clone BEGIN"_s, u"TAddress.Clone END"_s}));
}

TEST(AddressTest, AssignAdrCopiesTheParentIntoTheOwnParent)
{
    const IAddressPtr source = FilledSource();
    const IAddressPtr sourceParent = zel::create<Address>();
    sourceParent.setAdrString(u"Волгоградская обл."_s);
    source.setParent(sourceParent.get());

    const IAddressPtr target = zel::create<Address>();
    const IAddressPtr targetParent = zel::create<Address>();
    target.setParent(targetParent.get());
    // The source's parent is not adopted; its content is assigned into the target's existing
    // parent, which keeps its identity.
    EXPECT_EQ(target.AssignAdr(source.get()), zel::VTrue);
    EXPECT_EQ(target.Parent(), targetParent);
    EXPECT_EQ(targetParent.AdrString(), u"Волгоградская обл."_s);

    // Without a parent of its own the address copies the rest and reports false.
    const IAddressPtr orphan = zel::create<Address>();
    TraceCatcher traces;
    // With no parent to copy into, AssignAdr still copies the elements and settings but returns
    // false.
    EXPECT_EQ(orphan.AssignAdr(source.get()), zel::VFalse);
    EXPECT_EQ(orphan.Street().Naim(), u"Ленина"_s);
    EXPECT_FALSE(orphan.Parent());
    // The error trace sits between BEGIN and END, so three traces are expected.
    ASSERT_EQ(traces.texts().size(), 3);
    EXPECT_EQ(traces.texts()[1], u"TAddress.AssignAdr Error=\"Object reference is not set\""_s);
    EXPECT_EQ(traces.texts()[2], u"TAddress.Clone END"_s);
}

}  // namespace
}  // namespace ZelLib::testing
