// The level rules of the registry browser and the texts that follow the level.
#include "zelform3/level_rules.h"

#include <gtest/gtest.h>

using namespace ZelForm3;

namespace {
// This is the exact refusal text ChooseLevelUnder gives. Because the comparison is exact, any
// change to the wording in the rules must be repeated here.
const QString kGoBack = QStringLiteral("Для перехода к уровням, которые выше текущего, воспользуйтесь кнопкой \"Назад\"");
}

TEST(LevelRules, APickedLevelIsKeptCorrectedOrRefusedUnderItsSuperior)
{
    // Each case gives a superior level, the level the user picked, the level the rules settle on,
    // and whether the pick is refused.
    struct Case {
        int superior;
        int picked;
        int level;
        bool refused;
    } cases[] = {
        // Under a country only regions and cities.
        {10, 20, 20, false}, {10, 40, 40, false}, {10, 30, 20, false}, {10, 70, 20, false}, {10, 80, 20, false},
        {10, 10, 20, true},
        // Under a region areas and cities.
        {20, 30, 30, false}, {20, 40, 40, false}, {20, 50, 30, false}, {20, 20, 30, true}, {20, 10, 30, true},
        // Under an area cities and settlements.
        {30, 40, 40, false}, {30, 60, 60, false}, {30, 70, 40, false}, {30, 30, 40, true},
        // Under a city districts, settlements and streets.
        {40, 50, 50, false}, {40, 60, 60, false}, {40, 70, 70, false}, {40, 80, 50, false}, {40, 20, 50, true},
        // Under a city district settlements and streets.
        {50, 60, 60, false}, {50, 70, 70, false}, {50, 80, 60, false}, {50, 50, 60, true},
        // Under a settlement streets and houses, under a street houses.
        {60, 70, 70, false}, {60, 80, 80, false}, {60, 60, 70, true}, {70, 80, 80, false}, {70, 40, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.superior << " / " << c.picked);
        // A picked level allowed under the superior is kept. A lower level that is not allowed is
        // corrected to the first allowed one: under 10, picking 30 gives 20 with no error. A level
        // at or above the superior is refused, yet a level is still returned: under 10, picking 10
        // gives 20 with the go-back text; under 70, picking 40 gives 80.
        const LevelChoice choice = ChooseLevelUnder(c.superior, c.picked);
        EXPECT_EQ(choice.level, c.level);
        // Kept and corrected choices must carry an empty error; only refused ones carry the
        // go-back text.
        EXPECT_EQ(choice.error, c.refused ? kGoBack : QString());
    }
}

TEST(LevelRules, TextsOfEachLevel)
{
    // For each level: its item text, its status text, the list of levels available under it, its
    // caption in the back menu, and its word in printed lists. The print word is empty for all but
    // two levels.
    struct Case {
        int level;
        const char16_t* item;
        const char16_t* status;
        const char16_t* available;
        const char16_t* back;
        const char16_t* printWord;
    } cases[] = {
        {10, u"Страна", u"Уровень: Страна", u"Доступные уровни: Регион; Город", u"Страны", u""},
        {20, u"Регион", u"Уровень: Регион", u"Доступные уровни: Район региона; Город", u"Регионы", u""},
        {30, u"Район региона", u"Уровень: Район региона", u"Доступные уровни: Город; Поселок", u"Районы региона", u""},
        {40, u"Город", u"Уровень: Город", u"Доступные уровни: Район города; Поселок; Улица", u"Города", u""},
        {50, u"Район города", u"Уровень: Район города", u"Доступные уровни: Поселок; Улица", u"Районы города", u""},
        {60, u"Поселок", u"Уровень: Поселок", u"Доступные уровни: Улица; Дом", u"Поселки", u"нас.пунктов"},
        {70, u"Улица", u"Уровень: Улица", u"Доступные уровни: Дом", u"Улицы", u"улиц"},
        {80, u"Дом", u"Уровень: Дом", u"Доступные уровни: ", u"Дома", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // ItemOfLevel and LevelOfItem must undo each other for all eight levels. ItemOfLevel must
        // never return a negative item for a known level.
        const int item = ItemOfLevel(c.level);
        ASSERT_GE(item, 0);
        EXPECT_EQ(LevelOfItem(item), c.level);
        EXPECT_EQ(LevelItemText(item), QString::fromUtf16(c.item));
        EXPECT_EQ(LevelStatusText(c.level), QString::fromUtf16(c.status));
        EXPECT_EQ(AvailableLevelsText(c.level), QString::fromUtf16(c.available));
        EXPECT_EQ(BackMenuCaption(c.level), QString::fromUtf16(c.back));
        EXPECT_EQ(PrintListWord(c.level), QString::fromUtf16(c.printWord));
    }
    // Codes outside the known eight have no item (-1). Level 0 stands for no level: its status
    // text ends at the colon, and its available text says every level is open.
    EXPECT_EQ(ItemOfLevel(90), -1);
    EXPECT_EQ(ItemOfLevel(0), -1);
    EXPECT_EQ(LevelStatusText(0), QStringLiteral("Уровень:"));
    EXPECT_EQ(AvailableLevelsText(0), QStringLiteral("Доступны все уровни"));
}
