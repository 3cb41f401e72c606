/*
 * Turns the editor's typed texts into the named variables of the certificate's print template.
 * Most variables are the texts trimmed. The two dates are parsed and split into a two-digit day,
 * the month in the genitive and the year, and the executor is wrapped in slashes. Both dates are
 * parsed before any variable is filled, so a bad date throws MissingDateError and no partial set
 * is ever returned.
 */
#include "certdesk/editor/print_variables.h"

#include "platform/widgets/date_text.h"

#include <QDate>

namespace certdesk::editor {
namespace {

// Text that dateFromText cannot turn into a valid QDate throws, whether the result is absent or an
// invalid date.
QDate requiredDate(const QString& text)
{
    const std::optional<QDate> date = zel::widgets::dateFromText(text);
    if (!date || !date->isValid())
        throw MissingDateError();
    return *date;
}

QString twoDigits(int value)
{
    // Zero-pads to two digits in base 10: 5 gives "05" and 12 gives "12".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString monthGenitive(int month)
{
    static const char* const names[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                        "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    // Indexes with month - 1, so 3 gives "марта". A month outside 1..12, such as 0 or 13, gives an
    // empty string instead of reading outside the table.
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QVariantHash printVariables(const PrintTexts& t)
{
    const QDate request = requiredDate(t.requestDate);
    const QDate registered = requiredDate(t.regDate);
    QVariantHash v;
    v[QStringLiteral("QRExpr1")] = t.requestNumber.trimmed();
    v[QStringLiteral("QRExpr2")] = twoDigits(request.day());
    v[QStringLiteral("QRExpr3")] = monthGenitive(request.month());
    v[QStringLiteral("QRExpr4")] = QString::number(request.year());
    v[QStringLiteral("QRExpr5")] = t.whomTo.trimmed();
    v[QStringLiteral("QRExpr6")] = t.objectName.trimmed();
    // The registration date becomes one phrase: %1 and %2 are filled first, then %3 gets the year.
    // For example, 9 March 2024 gives "09 марта 2024 года".
    v[QStringLiteral("QRExpr7")] = QStringLiteral("%1 %2 %3 года")
                                       .arg(twoDigits(registered.day()), monthGenitive(registered.month()))
                                       .arg(registered.year());
    v[QStringLiteral("QRExpr8")] = t.regNumber.trimmed();
    v[QStringLiteral("QRExpr9")] = t.address.trimmed();
    v[QStringLiteral("QRExpr10")] = t.districtName.trimmed();
    v[QStringLiteral("QRExpr11")] = t.districtFact.trimmed();
    v[QStringLiteral("QRExpr12")] = t.kvart.trimmed();
    v[QStringLiteral("QRExpr13")] = t.basis.trimmed();
    // The trimmed executor is placed between slashes: " X " gives "/X/".
    v[QStringLiteral("QRExpr14")] = QStringLiteral("/%1/").arg(t.executor.trimmed());
    v[QStringLiteral("QRExpr15")] = t.typeName.trimmed();
    v[QStringLiteral("QRExpr16")] = t.prevAdr.trimmed();
    v[QStringLiteral("QRExpr17")] = t.reasons.trimmed();
    v[QStringLiteral("QRKadastr")] = t.kadastr.trimmed();
    v[QStringLiteral("QRPrim")] = t.prim.trimmed();
    // The two flags go in as booleans, not as text.
    v[QStringLiteral("VisPred")] = t.preliminary;
    v[QStringLiteral("fl_Doubles")] = t.duplicate;
    return v;
}

}  // namespace certdesk::editor
