/*
 * Turns recordset rows of the browser's list into ListRow values and formats the date and award
 * texts that the printed lists show. ReadListRows walks the recordset cursor and hands ListRowOf a
 * lookup by field name, so ListRowOf itself works from any source of named values. Date columns
 * pass through DayOf, which gives 0 for null, empty, unconvertible or non-positive values.
 * ShortDate and AwardText treat that 0 as "no date".
 */
#include "list_rows.h"

#include "platform/com/ole_date.h"

namespace ZelForm3 {

double DayOf(const zel::Variant& value)
{
    double day = 0;
    // A failed conversion reads as no date instead of passing on a partial value.
    if (value.isNull() || value.isEmpty() || !value.toDate(&day).succeeded())
        return 0;
    return day > 0 ? day : 0;
}

QString ShortDate(double day)
{
    return day > 0 ? zel::fromOleDate(day).date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString AwardText(const QString& organisation, double dateAward, const QString& number)
{
    QString text = organisation;
    // With an empty organisation but a date, the text starts with " от ", as in " от 01.01.1960".
    // With neither a date nor a number, the organisation stands alone.
    if (dateAward > 0)
        text += QStringLiteral(" от ") + ShortDate(dateAward);
    if (!number.isEmpty())
        text += QStringLiteral(" № ") + number;
    return text;
}

ListRow ListRowOf(const std::function<zel::Variant(const QString& field)>& field)
{
    const auto text = [&](const char* name) { return field(QString::fromLatin1(name)).toTextOr(); };
    ListRow row;
    row.id = field(QStringLiteral("id_elemAdr")).toInt32Or(0);
    row.codeUp = text("CodeUp");
    row.codeAdr = text("CodeAdr");
    row.level = field(QStringLiteral("LevelAdr")).toInt32Or(0);
    row.adrId = text("AdrId");
    row.attrNaim = text("AttrNaim");
    row.naim = text("Naim");
    row.orgAward = text("OrgAward");
    row.dateAward = DayOf(field(QStringLiteral("DateAward")));
    row.numAward = text("NumAward");
    row.dateLikv = DayOf(field(QStringLiteral("DateLikv")));
    row.spravka = text("spravka");
    return row;
}

QVector<ListRow> ReadListRows(const ZelData::IRecordsetPtr& recordset)
{
    QVector<ListRow> rows;
    // A count of 0 also returns early, so MoveFirst is never called on an empty recordset. The
    // same count sizes the reserve.
    if (!recordset || recordset.RecordCount() == 0)
        return rows;
    rows.reserve(recordset.RecordCount());
    for (recordset.MoveFirst(); !recordset.Eof(); recordset.MoveNext())
        rows.append(ListRowOf([&](const QString& name) { return recordset.Collect(name); }));
    return rows;
}

}  // namespace ZelForm3
