#pragma once
// The levels of the registry browser: the items of its level box, which
// levels may stand under which, the texts of its status bar and of its
// "<< Назад" menu.
#include "ZelLib_tlb.h"

#include <QString>

#include <optional>

namespace ZelForm3 {

// The level box lists country to house; item i stands for level (i + 1) * 10.
inline constexpr int kLevelItems = 8;
int LevelOfItem(int item);
int ItemOfLevel(int level);  // -1 for a level the box does not list
QString LevelItemText(int item);

// The level the list may show under a superior of that level when the user
// asks for picked (what a superior allows, or its first allowed level), and
// the error to show when the picked level lies at or above the superior.
struct LevelChoice {
    int level;
    QString error;  // empty when the choice is allowed or was only corrected
};
LevelChoice ChooseLevelUnder(int superiorLevel, int picked);

// Status bar: "Уровень: Город" and "Доступные уровни: Район города; Поселок; Улица".
QString LevelStatusText(int level);
QString AvailableLevelsText(int level);

// Caption of a "<< Назад" menu item for an element of that level: "Улицы".
QString BackMenuCaption(int level);

// The word in "Перечень %s" of the print menu: "нас.пунктов", "улиц", or
// empty for the levels that have no list to print.
QString PrintListWord(int level);

}  // namespace ZelForm3
