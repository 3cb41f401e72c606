#pragma once
// The rows of the browser's list that the printed lists read, and the text
// of an award decree.
#include "ZelData_tlb.h"

#include <QString>
#include <QVector>

#include <functional>

namespace ZelForm3 {

struct ListRow {
    int32_t id = 0;  // id_elemAdr
    QString codeUp;
    QString codeAdr;
    int32_t level = 0;
    QString adrId;
    QString attrNaim;
    QString naim;
    QString orgAward;
    double dateAward = 0;  // days since 30.12.1899; 0 = none
    QString numAward;
    double dateLikv = 0;
    QString spravka;
};

// A row from its fields, each read by name.
ListRow ListRowOf(const std::function<zel::Variant(const QString& field)>& field);
// Every row of the recordset from the first on; the cursor ends behind the
// last row. A missing recordset has no rows.
QVector<ListRow> ReadListRows(const ZelData::IRecordsetPtr& recordset);

// The value of a date column in days, 0 when it holds none.
double DayOf(const zel::Variant& value);
// "dd.mm.yyyy", empty for 0.
QString ShortDate(double day);

// The organisation, then " от " and the date when there is one, then " № "
// and the number when there is one: "Администрация от 12.03.1998 № 245-п".
QString AwardText(const QString& organisation, double dateAward, const QString& number);

}  // namespace ZelForm3
