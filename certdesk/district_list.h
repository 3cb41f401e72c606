#pragma once
// The districts of the city setting, offered by the "Район" filter.
#include "ZelLib_tlb.h"

#include <QList>
#include <QString>

namespace certdesk {

struct District {
    QString naim;
    QString codes;  // CodeUp + CodeAdr of the district; empty for "Все районы"
};

// The codes of a city as its districts hold them in CodeUp: the setting may
// be a full identifier ("c643r34t001i004", the default) or the codes alone
// ("c643r34t001", as the settings window stores a chosen city).
QString CityCodes(const QString& city);

// "Все районы" and the city's districts ordered by code; empty when the city
// has fewer than two districts (the filter is then not offered).
QList<District> LoadDistricts(const ZelLib::IAdrReestrPtr& reestr, const QString& city);

}  // namespace certdesk
