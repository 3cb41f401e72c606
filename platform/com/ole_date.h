#pragma once
// Date-time numbers: days since 30.12.1899 with the time of day as the
// fraction (0 = the empty date). Texts use the host's short date form
// dd.mm.yyyy and the long time form H:mm:ss.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace zel {

double toOleDate(const QDate& date);
double toOleDate(const QDateTime& dateTime);
QDateTime fromOleDate(double value);
double oleToday();  // today, time part 0

QString formatOleDate(double value);      // dd.mm.yyyy
QString formatOleDateTime(double value);  // dd.mm.yyyy H:mm:ss, the time left out at midnight

// dd.mm.yyyy with an optional time H:mm[:ss]; also yyyy-mm-dd[ hh:mm[:ss]].
std::optional<double> parseOleDate(const QString& text);

}  // namespace zel
