#pragma once
// The address levels as the window's choices offer them. "Максимальный
// уровень адреса" and LevelAdr stand for index × 10 + 10, the free-text
// search's level for index × 10 (its first item "Всё" is no level).
#include "ZelLib_tlb.h"

#include <QStringList>

namespace libprobe {

inline QStringList levelListCaptions()  // "Страны" ... "Дома"
{
    return {QStringLiteral("Страны"),        QStringLiteral("Регионы"), QStringLiteral("Районы региона"),
            QStringLiteral("Города"),        QStringLiteral("Районы города"), QStringLiteral("Поселки"),
            QStringLiteral("Улицы"),         QStringLiteral("Дома")};
}

inline QStringList maxLevelCaptions()  // "страна" ... "квартира"
{
    return {QStringLiteral("страна"),       QStringLiteral("регион"), QStringLiteral("район региона"),
            QStringLiteral("город"),        QStringLiteral("район города"), QStringLiteral("поселок"),
            QStringLiteral("улица"),        QStringLiteral("дом"), QStringLiteral("квартира")};
}

inline ZelLib::enLevel levelFromIndex(int index)  // levels from the country on
{
    return ZelLib::enLevel(index * 10 + 10);
}

inline ZelLib::enLevel levelFromSearchIndex(int index)  // "Всё" first
{
    return ZelLib::enLevel(index * 10);
}

}  // namespace libprobe
