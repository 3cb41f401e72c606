/*
 * Maps the registry browser's levels to one fixed table of texts and allowed lower levels, and
 * answers the texts for the level box, the status bar and the back menu from it. Every lookup by
 * level goes through ItemOfLevel. It turns a multiple of ten between levCountry and levHome into a
 * table index and anything else into -1, so an unknown level gets fixed wording or an empty
 * string. ChooseLevelUnder uses the same table to correct a level picked under a superior.
 */
#include "level_rules.h"

#include <QStringList>

#include <array>

namespace ZelForm3 {
namespace {

// There is one entry per level box item. TextsOf indexes the array by item rather than searching
// it by level, so the entries must stay in the order that LevelOfItem gives.
struct LevelTexts {
    int level;
    const char16_t* item;       // the level box
    const char16_t* available;  // levels that may stand under it
    const char16_t* back;       // "<< Назад" menu
    // Zeros only fill the unused tail. ChooseLevelUnder treats an allowed[0] of 0 as "nothing may
    // stand under this level".
    std::array<int, 3> allowed; // levels allowed under it, the first being the default; 0 = none
};

// Entry i is returned for level (i + 1) * 10 without reading its level field, so the order of
// these rows is what ties texts to levels.
constexpr std::array<LevelTexts, kLevelItems> kLevels{{
    {ZelLib::levCountry, u"Страна", u"Регион; Город", u"Страны", {20, 40, 0}},
    {ZelLib::levRegion, u"Регион", u"Район региона; Город", u"Регионы", {30, 40, 0}},
    {ZelLib::levArea, u"Район региона", u"Город; Поселок", u"Районы региона", {40, 60, 0}},
    {ZelLib::levCity, u"Город", u"Район города; Поселок; Улица", u"Города", {50, 60, 70}},
    {ZelLib::levRajon, u"Район города", u"Поселок; Улица", u"Районы города", {60, 70, 0}},
    {ZelLib::levSettlement, u"Поселок", u"Улица; Дом", u"Поселки", {70, 80, 0}},
    {ZelLib::levStreet, u"Улица", u"Дом", u"Улицы", {80, 0, 0}},
    {ZelLib::levHome, u"Дом", u"", u"Дома", {0, 0, 0}},
}};

// Returns null for any level that ItemOfLevel rejects, for example 25 or 0, and callers fall back
// on that.
const LevelTexts* TextsOf(int level)
{
    const int item = ItemOfLevel(level);
    return item < 0 ? nullptr : &kLevels[size_t(item)];
}

}  // namespace

int LevelOfItem(int item)
{
    // For example, item 3 gives (3 + 1) * 10 = 40.
    return (item + 1) * 10;
}

int ItemOfLevel(int level)
{
    // A level outside the listed range, or one that is not a multiple of ten such as 45, gives -1.
    // A listed level of 40 gives 40 / 10 - 1 = 3.
    if (level < ZelLib::levCountry || level > ZelLib::levHome || level % 10 != 0)
        return -1;
    return level / 10 - 1;
}

QString LevelItemText(int item)
{
    // There is no range check here, so item must lie in 0..kLevelItems-1.
    return QString::fromUtf16(kLevels[size_t(item)].item);
}

LevelChoice ChooseLevelUnder(int superiorLevel, int picked)
{
    const LevelTexts* superior = TextsOf(superiorLevel);
    // An unknown superior, or a last-level superior whose allowed list is all zeros, keeps the
    // pick unchanged and gives no error.
    if (!superior || superior->allowed[0] == 0)
        return {picked, {}};
    const int first = superior->allowed[0];
    // Picking the superior's own level or any level above it falls back to the default and carries
    // the explanation.
    if (picked <= superiorLevel)
        return {first, QStringLiteral("Для перехода к уровням, которые выше текущего, воспользуйтесь кнопкой \"Назад\"")};
    for (const int allowed : superior->allowed)
        if (allowed == picked)
            return {picked, {}};
    // A lower level that is not allowed is corrected silently. For example, picked 30 under a
    // superior with allowed {20, 40, 0} matches neither entry and gives 20 with an empty error.
    return {first, {}};
}

QString LevelStatusText(int level)
{
    const LevelTexts* texts = TextsOf(level);
    // An unknown level shows only the label, with no name after it.
    return texts ? QStringLiteral("Уровень: ") + QString::fromUtf16(texts->item) : QStringLiteral("Уровень:");
}

QString AvailableLevelsText(int level)
{
    const LevelTexts* texts = TextsOf(level);
    // For the last level the available text is empty, so the result ends right after the label.
    return texts ? QStringLiteral("Доступные уровни: ") + QString::fromUtf16(texts->available)
                 : QStringLiteral("Доступны все уровни");
}

QString BackMenuCaption(int level)
{
    const LevelTexts* texts = TextsOf(level);
    return texts ? QString::fromUtf16(texts->back) : QString();
}

QString PrintListWord(int level)
{
    // Only settlements and streets have a list word; every other level returns an empty string.
    switch (level) {
    case ZelLib::levSettlement:
        return QStringLiteral("нас.пунктов");
    case ZelLib::levStreet:
        return QStringLiteral("улиц");
    default:
        return {};
    }
}

}  // namespace ZelForm3
