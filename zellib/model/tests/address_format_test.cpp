// The text form of an address: tokens, attribute forms and placement, default
// levels, Concernment, the house steps, line breaks, the separator and the
// text after the last token.
#include "model_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace ZelLib::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// 123456, г. Заречный, ул. Ленина, д. 5 а, корп. 2 in the region of Волгоград.
IAddressPtr WorkedExample()
{
    const IAddressPtr a = zel::create<Address>();
    // The identifier is set before any name, because setting an identifier clears the names of
    // levels it carries no code for.
    a.setAdrId(u"c643r34t001s0123h0000005i004"_s);
    a.Region().setNaim(u"Волгоградская"_s);
    SetAttribute(a.Region(), u"обл."_s, u"область"_s, smAfterNaim);
    a.City().setNaim(u"Заречный"_s);
    SetAttribute(a.City(), u"г."_s, u"город"_s, smBeforeNaim);
    a.Street().setNaim(u"Ленина"_s);
    // The blanks around the full word and the second form are kept on purpose: the %st1 and %st4
    // cases expect them trimmed.
    SetAttribute(a.Street(), u"ул."_s, u" улица "_s, smBeforeNaim);
    a.Street().Attr().setNaim1(u"улицы"_s);
    a.Street().Attr().setNaim2(u" ул-ца "_s);
    const IHomePtr home = a.Home();
    home.setNaim(u"5"_s);
    SetAttribute(home, u"д."_s, u"дом"_s, smBeforeNaim);
    home.setLitera(u"А"_s);
    home.setLiteraType(ltLitera);
    home.setBuilding(u"2"_s);
    home.setBuildType(blCorpus);
    home.setZipCode(u"123456"_s);
    return a;
}

// One table row: template, separator and format type for GetFormatAddress, an optional change to a
// fresh example, and the expected text; the name only labels failures.
struct FormatCase {
    const char* name;
    QString fmt;
    QString separator;
    enFormatType type;
    std::function<void(const IAddressPtr&)> change;
    QString expected;
};

void RunCases(std::initializer_list<FormatCase> cases)
{
    // Each case builds its own example, so a change made by one case never reaches the next;
    // AdrString is expected to hold the text of the last GetFormatAddress call.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const IAddressPtr a = WorkedExample();
        if (c.change)
            c.change(a);
        EXPECT_EQ(a.GetFormatAddress(c.fmt, c.separator, c.type), c.expected);
        EXPECT_EQ(a.AdrString(), c.expected);
    }
}

// Postal index, then city, street and house, each with digit 2, which writes the short attribute
// word placed by its mode.
const QString kExample = u"%zip%ci2%st2%ho2"_s;
const QString kComma = u", "_s;

TEST(AddressFormatTest, WorkedExamples)
{
    // A default address whose codes match the example's down to the city leaves the city out; one
    // naming another city keeps it.
    RunCases({
        {"worked example", kExample, kComma, fmtDefault, {}, u"123456, г. Заречный, ул. Ленина, д. 5 а, корп. 2"_s},
        {"default address of the city", kExample, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.setDefaultAdr(u"c643r34t001i004"_s); }, u"123456, ул. Ленина, д. 5 а, корп. 2"_s},
        {"default address elsewhere", kExample, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.setDefaultAdr(u"c643r34t002i004"_s); },
         u"123456, г. Заречный, ул. Ленина, д. 5 а, корп. 2"_s},
        {"decimal litera", kExample, kComma, fmtDefault,
         [](const IAddressPtr& a) {
             // With a decimal litera type the litera follows the number after a slash instead of a
             // blank.
             a.Home().setLiteraType(ltDecimal);
             a.Home().setLitera(u"1"_s);
         },
         u"123456, г. Заречный, ул. Ленина, д. 5/1, корп. 2"_s},
        {"line break", u"%zip%ci2%nh1%st2%ho2"_s, kComma, fmtDefault, {},
         u"123456, г. Заречный, \r\nул. Ленина, д. 5 а, корп. 2"_s},
        {"region left out for a regional city", u"%re2%ci2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.City().setConcernment(levRegion); }, u"г. Заречный"_s},
        {"region written in the full form", u"%re2%ci2"_s, kComma, fmtFull,
         [](const IAddressPtr& a) { a.City().setConcernment(levRegion); },
         u"Волгоградская обл., г. Заречный"_s},
        {"area left out for a city of the area", u"%re2%ar2%ci2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) {
             // The area gets a name so that it would print if the city's Concernment did not hide
             // it.
             a.Area().setNaim(u"Городищенский"_s);
             a.City().setConcernment(levArea);
         },
         u"Волгоградская обл., г. Заречный"_s},
    });
}

TEST(AddressFormatTest, AttributeFormsAndPlacement)
{
    // A token takes exactly four characters, so "%ci%" is read as the city without an attribute
    // and "st2" becomes literal text.
    RunCases({
        {"full word trimmed", u"%st1"_s, kComma, fmtDefault, {}, u"улица Ленина"_s},
        {"first additional form", u"%st3"_s, kComma, fmtDefault, {}, u"улицы Ленина"_s},
        {"second additional form trimmed", u"%st4"_s, kComma, fmtDefault, {}, u"ул-ца Ленина"_s},
        {"no attribute for other digits or none", u"%st0%ci"_s, kComma, fmtDefault, {}, u"Ленина, Заречный"_s},
        {"a token is always four characters", u"%ci%st2"_s, kComma, fmtDefault, {}, u"Заречныйst2"_s},
        {"address places after", u"%ci2%st2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.setShowModeAttribute(smAfterNaim); }, u"Заречный г., Ленина ул."_s},
        {"address places nowhere", u"%ci2%st2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.setShowModeAttribute(smNoPrint); }, u"Заречный, Ленина"_s},
        {"attribute mode 3 leaves the element out", u"%ci2%st2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.Street().Attr().setShowMode(smDefault); }, u"г. Заречный"_s},
        {"blank attribute word writes the name alone", u"%ci2%st2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.Street().Attr().setNaim(u"  "_s); }, u"г. Заречный, Ленина"_s},
        {"separator between name and word", u"%ci2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.setCharSeparAttribute(u"_"_s); }, u"г._Заречный"_s},
        {"prefix and exchange text", u"%st2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) {
             // The result shows the order Get_NaimWithAttr builds: prefix, exchange text, name.
             a.Street().setPrefix(u"2-я"_s);
             a.Street().setExchStr(u"Героев"_s);
         },
         u"ул. 2-я Героев Ленина"_s},
        {"blank name writes nothing, not even the separator", u"%ci2%st2%ho2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) {
             // The prefix is set as well to show that a blank name drops the element even when a
             // prefix would be printed.
             a.Street().setNaim(u"  "_s);
             a.Street().setPrefix(u"2-я"_s);
         },
         u"г. Заречный, д. 5 а, корп. 2"_s},
        {"settlement with prefix", u"%se2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) {
             // A settlement is a street of another level, so it prints its prefix the same way.
             a.Settlement().setNaim(u"Садовый"_s);
             a.Settlement().setPrefix(u"СНТ"_s);
             SetAttribute(a.Settlement(), u"пос."_s, {}, smBeforeNaim);
         },
         u"пос. СНТ Садовый"_s},
    });
}

// Digit 5 writes ", " and the full word, placed by the mode read before it,
// and from then on places the word after the name for good.
TEST(AddressFormatTest, DigitFiveMovesTheAttributeAfterTheName)
{
    const IAddressPtr a = WorkedExample();
    EXPECT_EQ(a.GetFormatAddress(u"%st5"_s, kComma, fmtDefault), u", улица Ленина"_s);
    // The first call changes the attribute's stored mode, not only the text it returns.
    EXPECT_EQ(a.Street().Attr().ShowMode(), smAfterNaim);
    // The second call reads smAfterNaim, so the full word follows the name after ", ", and the
    // short form in NaimWithAttr moves as well.
    EXPECT_EQ(a.GetFormatAddress(u"%st5"_s, kComma, fmtDefault), u"Ленина , улица"_s);
    EXPECT_EQ(a.Street().NaimWithAttr(), u"Ленина ул."_s);
}

TEST(AddressFormatTest, HouseFlatAndPostalIndex)
{
    // Per these cases, a litera without type and a blank house number each lose the separator
    // before what follows, while a building without type drops its own part entirely.
    RunCases({
        {"litera without type drops the separator", u"%ho2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.Home().setLiteraType(ltNone); }, u"д. 5корп. 2"_s},
        {"blank number still drops the separator before the litera", u"%st2%ho2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.Home().setNaim(u" "_s); }, u"ул. Ленина а, корп. 2"_s},
        {"building kinds", u"%ho2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.Home().setBuildType(blBuild); }, u"д. 5 а, стр. 2"_s},
        {"construction", u"%ho2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.Home().setBuildType(blConstruct); }, u"д. 5 а, соор. 2"_s},
        {"building of no type", u"%ho2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.Home().setBuildType(blNone); }, u"д. 5 а"_s},
        {"flat written when named", u"%ho2%rm2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) {
             // The example's flat has no name, so it is written only once one is set.
             a.Room().setNaim(u"12"_s);
             SetAttribute(a.Room(), u"кв."_s, {}, smBeforeNaim);
         },
         u"д. 5 а, корп. 2, кв. 12"_s},
        {"blank flat", u"%ho2%rm2"_s, kComma, fmtDefault, [](const IAddressPtr& a) { a.Room().setNaim(u" "_s); },
         u"д. 5 а, корп. 2"_s},
        {"blank postal index", u"%zip%ci2"_s, kComma, fmtDefault,
         [](const IAddressPtr& a) { a.Home().setZipCode(u"  "_s); }, u"г. Заречный"_s},
    });
}

TEST(AddressFormatTest, LineBreaksSeparatorAndLiteralText)
{
    // %ns breaks the line only after written text and not right after another break, %nh breaks
    // every time, and a break at the very end goes together with the last separator. Unknown
    // codes, upper-case codes, a short code and a lone percent all write nothing.
    RunCases({
        {"ns at the start writes nothing", u"%ns1%ci2"_s, kComma, fmtDefault, {}, u"г. Заречный"_s},
        {"ns after nh writes nothing", u"%ci2%nh1%ns1%st2"_s, kComma, fmtDefault, {}, u"г. Заречный, \r\nул. Ленина"_s},
        {"ns after text breaks the line", u"%ci2%ns1%st2"_s, kComma, fmtDefault, {}, u"г. Заречный, \r\nул. Ленина"_s},
        {"nh always breaks", u"%nh1%nh1%ci2"_s, kComma, fmtDefault, {}, u"\r\n\r\nг. Заречный"_s},
        {"trailing line break dropped with the separator", u"%ci2%nh1"_s, kComma, fmtDefault, {}, u"г. Заречный"_s},
        {"trailing literal after the last separator", u"%ci2."_s, kComma, fmtDefault, {}, u"г. Заречный."_s},
        {"literal text between tokens", u"Адрес: %ci2(%st2)"_s, kComma, fmtDefault, {},
         u"Адрес: г. Заречный, (ул. Ленина"_s + u")"_s},
        {"separator longer than the text", u"ab%zz1cd"_s, u"12345"_s, fmtDefault, {}, u"cd"_s},
        {"template without tokens", u"просто текст"_s, kComma, fmtDefault, {}, u"просто текст"_s},
        {"empty template", u""_s, kComma, fmtDefault, {}, u""_s},
        {"unknown and upper-case codes", u"%qq1%CI2%ci2"_s, kComma, fmtDefault, {}, u"г. Заречный"_s},
        {"short code at the end", u"%ci2%c"_s, kComma, fmtDefault, {}, u"г. Заречный"_s},
        {"lone percent at the end", u"%ci2%"_s, kComma, fmtDefault, {}, u"г. Заречный"_s},
        {"empty separator", u"%ci2%st2"_s, u""_s, fmtDefault, {}, u"г. Заречныйул. Ленина"_s},
    });
}

// After every token only the next 255 characters of the template are kept.
TEST(AddressFormatTest, TemplateIsCut255CharactersAfterATokens)
{
    const IAddressPtr a = WorkedExample();
    // The street token lies beyond the 255 characters kept after %ci2, so it is never read; the
    // cut starts only after a token, so 300 characters before the first token survive whole.
    const QString filler(260, u'я');
    EXPECT_EQ(a.GetFormatAddress(u"%ci2"_s + filler + u"%st2"_s, kComma, fmtDefault), u"г. Заречный"_s + filler.left(255));
    const QString head(300, u'ж');
    EXPECT_EQ(a.GetFormatAddress(head + u"%ci2"_s, kComma, fmtDefault), head + u"г. Заречный"_s);
}

// An element of the street level reads prefix and exchange text; an element
// that only claims the level cannot give them, and the caller gets the error.
TEST(AddressFormatTest, ElementClaimingTheStreetLevelWithoutBeingAStreetIsAnError)
{
    const IAddressPtr a = WorkedExample();
    // The city is not a street, so once it claims the street level the prefix cannot be read and
    // the call throws; the street moved to the city level is no longer asked for a prefix, so its
    // prefix does not appear.
    a.City().setLevelAdr(levStreet);
    EXPECT_THROW(a.GetFormatAddress(u"%ci2"_s, kComma, fmtDefault), zel::ComError);
    a.Street().setLevelAdr(levCity);
    a.Street().setPrefix(u"2-я"_s);
    EXPECT_EQ(a.GetFormatAddress(u"%st2"_s, kComma, fmtDefault), u"ул. Ленина"_s);
}

TEST(AddressFormatTest, GetFormatAddress2UsesTheAddressOwnTemplateAndSeparator)
{
    const IAddressPtr a = WorkedExample();
    // Without a template of its own the address formats to an empty string.
    EXPECT_EQ(a.GetFormatAddress2(fmtDefault), QString());
    a.setFmtString(u"%re2%ci2"_s);
    a.setCharSepar(u"; "_s);
    a.City().setConcernment(levRegion);
    // The full type keeps the region that the city's Concernment hides in the default type, and
    // AdrString follows the last call.
    EXPECT_EQ(a.GetFormatAddress2(fmtFull), u"Волгоградская обл.; г. Заречный"_s);
    EXPECT_EQ(a.GetFormatAddress2(fmtDefault), u"г. Заречный"_s);
    EXPECT_EQ(a.AdrString(), u"г. Заречный"_s);
}

}  // namespace
}  // namespace ZelLib::testing
