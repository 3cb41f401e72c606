// The editors' rules that need no window: motives per editor, the keys of the
// house number and the litera, the award date against the superior, where a
// house may stand, postal codes, which houses the marking tool marks.
#include "zelform3/editors/editor_rules.h"

#include "ZelLib_tlb.h"

#include <gtest/gtest.h>

using namespace ZelForm3;

// MotiveAllowed is checked for every index 0..6 of each editor. Index 7 lies past the seven texts
// and is refused by every editor.
TEST(EditorRules, MotivesEachEditorAllows)
{
    // Index = motive: Нет, прекратил существование, переименован,
    // переадресован, слияние, разделен, ошибочные данные.
    const struct {
        EditorKind editor;
        std::vector<bool> allowed;
    } cases[] = {
        {EditorKind::Country, {true, true, false, false, true, true, true}},
        {EditorKind::Street, {true, true, false, false, true, true, true}},
        {EditorKind::Home, {true, true, false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        for (int motive = 0; motive < 7; ++motive)
            EXPECT_EQ(MotiveAllowed(c.editor, motive), c.allowed[size_t(motive)]) << int(c.editor) << " " << motive;
        EXPECT_FALSE(MotiveAllowed(c.editor, 7));
    }
    // The seven texts match the index range checked above, so the index stored for a motive is its
    // position in this list.
    EXPECT_EQ(MotiveTexts().size(), 7);
    // Several levels share one editor. Here a district level is handled by the Country editor and
    // a settlement by the Street editor.
    EXPECT_EQ(EditorOfLevel(ZelLib::levRajon), EditorKind::Country);
    EXPECT_EQ(EditorOfLevel(ZelLib::levSettlement), EditorKind::Street);
    EXPECT_EQ(EditorOfLevel(ZelLib::levHome), EditorKind::Home);
}

// Under ltLitera only some lowercase Cyrillic letters pass. Capitals, Latin look-alikes and digits
// are refused. ltDecimal takes digits only, and ltNone takes any key.
TEST(EditorRules, KeysOfTheHouseNumberAndTheLitera)
{
    const struct {
        int literaType;
        QChar key;
        bool allowed;
    } cases[] = {
        {ZelLib::ltLitera, u'а', true},  {ZelLib::ltLitera, u'б', true},  {ZelLib::ltLitera, u'я', true},
        {ZelLib::ltLitera, u'в', false}, {ZelLib::ltLitera, u'е', false}, {ZelLib::ltLitera, u'ё', false},
        {ZelLib::ltLitera, u'з', false}, {ZelLib::ltLitera, u'й', false}, {ZelLib::ltLitera, u'х', false},
        {ZelLib::ltLitera, u'ъ', false}, {ZelLib::ltLitera, u'ы', false}, {ZelLib::ltLitera, u'ь', false},
        {ZelLib::ltLitera, u'А', false}, {ZelLib::ltLitera, u'a', false}, {ZelLib::ltLitera, u'1', false},
        {ZelLib::ltDecimal, u'7', true}, {ZelLib::ltDecimal, u'а', false}, {ZelLib::ltDecimal, u'/', false},
        {ZelLib::ltNone, u'x', true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiteraKeyAllowed(c.literaType, c.key), c.allowed) << c.literaType << " " << QString(c.key).toStdString();
    EXPECT_TRUE(HouseNumberKeyAllowed(u'0'));
    EXPECT_FALSE(HouseNumberKeyAllowed(u'а'));
    EXPECT_FALSE(HouseNumberKeyAllowed(u'-'));
    // 0x0663 passes QChar::isDigit, so the house-number check has to be narrower than a plain
    // digit test to refuse it.
    EXPECT_FALSE(HouseNumberKeyAllowed(QChar(0x0663))) << "digits of other scripts are no house numbers";
    // The key is quoted between \n\r breaks. editors_test expects exactly this text in the error
    // box the litera field raises.
    EXPECT_EQ(LiteraRefusal(u'в'), QStringLiteral("Вы не можете использовать символ\n\r                \"в\"\n\r"
                                                  "для обозначения литеры!"));
}

// Dates are OLE day numbers, and 0 stands for no date. A zero date on either side never refuses.
// An award day equal to the superior's award day fits, so the comparison is strict. For example,
// award 19000 against a superior award of 20000 gives BeforeSuperiorAward.
TEST(EditorRules, AwardDateAgainstTheSuperiorsDates)
{
    constexpr double kAward = 20000, kBefore = 19000, kAfter = 21000;
    const struct {
        const char* name;
        double award, superiorAward, superiorLikv;
        AwardAgainstSuperior expected;
    } cases[] = {
        {"between", kAward, kBefore, kAfter, AwardAgainstSuperior::Fits},
        {"before the superior's award", kBefore, kAward, kAfter, AwardAgainstSuperior::BeforeSuperiorAward},
        {"after the superior's liquidation", kAfter, kBefore, kAward, AwardAgainstSuperior::AfterSuperiorLikv},
        {"superior never liquidated", kAfter, kBefore, 0, AwardAgainstSuperior::Fits},
        {"superior without an award date", kBefore, 0, kAfter, AwardAgainstSuperior::Fits},
        {"superior without dates", kAward, 0, 0, AwardAgainstSuperior::Fits},
        {"no award date", 0, kAward, kAfter, AwardAgainstSuperior::Fits},
        {"on the superior's award day", kAward, kAward, 0, AwardAgainstSuperior::Fits},
    };
    // The case name is streamed after the assertion, so a failure says which row broke.
    for (const auto& c : cases)
        EXPECT_EQ(CheckAwardDate(c.award, c.superiorAward, c.superiorLikv), c.expected) << c.name;
}

TEST(EditorRules, PlacesOfHousesAndPostalCodes)
{
    // The decision rests on the parent's address chain: two chains are accepted as places for a
    // house, and two shorter or differently ended chains are refused.
    EXPECT_TRUE(HouseMayStandUnder(QStringLiteral("c643r34t001s0001")));
    EXPECT_TRUE(HouseMayStandUnder(QStringLiteral("c643r34t001v001")));
    EXPECT_FALSE(HouseMayStandUnder(QStringLiteral("c643r34t001")));
    EXPECT_FALSE(HouseMayStandUnder(QStringLiteral("c643r34t001d01")));

    // Exactly six characters, all ASCII digits: four, five or seven digits, an inner space or a
    // Cyrillic letter are all refused, and so is the empty string.
    EXPECT_TRUE(IsFullPostalCode(QStringLiteral("400001")));
    for (const char* partial : {"", "4000", "40000", "4000011", "40 001", "40000а"})
        EXPECT_FALSE(IsFullPostalCode(QString::fromUtf8(partial))) << partial;
}

TEST(EditorRules, HousesTheMarkingToolMarks)
{
    // The list mixes plain numbers, padded numbers, numbers with litera, fractions, "б/н" and an
    // empty string, to show which count as numbers.
    const QStringList numbers = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3а"), QStringLiteral("5"),
                                 QStringLiteral(" 10 "), QStringLiteral("3 а"), QStringLiteral("5/1"),
                                 QStringLiteral("б/н"), QString()};
    // Only whole numbers after trimming take part. So " 10 " counts as even, while "3а", "3 а",
    // "5/1", "б/н" and the empty string are never marked. Odd gives rows 0 and 3 ("1" and "5"),
    // and even gives rows 1 and 4 ("2" and " 10 ").
    EXPECT_EQ(RowsToMark(numbers, HouseMarking::Odd), (std::vector<int>{0, 3}));
    EXPECT_EQ(RowsToMark(numbers, HouseMarking::Even), (std::vector<int>{1, 4}));
    EXPECT_EQ(RowsToMark(numbers, HouseMarking::All), (std::vector<int>{0, 1, 3, 4}));
    // Chosen marks nothing on its own; the rows are picked by clicking, as editors_test shows.
    EXPECT_TRUE(RowsToMark(numbers, HouseMarking::Chosen).empty());
    // Twenty-one digits overflow any integer type, yet parity still comes out odd from the
    // number's last digit.
    EXPECT_EQ(RowsToMark({QStringLiteral("123456789012345678901")}, HouseMarking::Odd), (std::vector<int>{0}))
        << "a number too long for an integer is still a number";
}

TEST(EditorRules, TitlesAndTheLevelsThatMoveWithARenamedElement)
{
    // The title joins the mode's verb with the level's name in the genitive.
    EXPECT_EQ(EditorTitle(EditMode::Add, ZelLib::levSettlement), QStringLiteral("Добавление населенного пункта"));
    EXPECT_EQ(EditorTitle(EditMode::Edit, ZelLib::levArea), QStringLiteral("Редактирование района региона"));
    EXPECT_EQ(EditorTitle(EditMode::Rename, ZelLib::levHome), QStringLiteral("Переименование дома"));
    // A renamed city carries its districts, settlements and streets, and a renamed street carries
    // its houses. Districts and houses carry nothing.
    EXPECT_EQ(ChildLevelsOf(ZelLib::levCity), (std::vector<int>{ZelLib::levRajon, ZelLib::levSettlement, ZelLib::levStreet}));
    EXPECT_EQ(ChildLevelsOf(ZelLib::levStreet), (std::vector<int>{ZelLib::levHome}));
    EXPECT_TRUE(ChildLevelsOf(ZelLib::levRajon).empty());
    EXPECT_TRUE(ChildLevelsOf(ZelLib::levHome).empty());
}
