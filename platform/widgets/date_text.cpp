/*
 * Converts dates to and from the dd.MM.yyyy text form. Blank or mask-only text is a null date, and
 * text that cannot be read or is out of range is none.
 */
#include "platform/widgets/date_text.h"

#include <QRegularExpression>

namespace zel::widgets {

QString dateToText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

std::optional<QDate> dateFromText(const QString& text)
{
    // Matches empty text or text made only of whitespace, dots and underscores, e.g. "__.__.____".
    static const QRegularExpression blank(QStringLiteral("^[\\s._]*$"));
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s*$"));
    if (blank.match(text).hasMatch())
        return QDate();
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // QDate takes year, month and day, so the captures are read in reverse; "31.02.2020" makes an
    // invalid date and is rejected.
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid() || date.year() < 1753)
        return std::nullopt;
    return date;
}

}  // namespace zel::widgets
