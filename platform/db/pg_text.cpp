#include "pg_text.h"

#include "db_error.h"

#include "platform/com/ole_date.h"

#include <QRegularExpression>

namespace zel::db::detail {

QByteArray timestampText(double oleDate)
{
    return fromOleDate(oleDate).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
}

std::optional<double> parseTimestamp(QByteArrayView text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4,})-(\d\d)-(\d\d)(?: (\d\d):(\d\d):(\d\d)(?:\.(\d{1,6}))?(?:([+-])(\d\d)(?::(\d\d))?(?::(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    if (m.capturedLength(4) == 0)
        return toOleDate(date);
    const QString fraction = (m.captured(7) + QStringLiteral("000000")).left(6);
    const int ms = int((fraction.toInt() + 500) / 1000);
    QDateTime dt(date, QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()), Qt::UTC);
    dt = dt.addMSecs(ms);
    if (m.capturedLength(8) > 0) {
        const int offset = m.captured(9).toInt() * 3600 + m.captured(10).toInt() * 60 + m.captured(11).toInt();
        const QDateTime utc = dt.addSecs(m.captured(8) == u"+" ? -offset : offset);
        dt = utc.toLocalTime();
    }
    return toOleDate(dt);
}

QByteArray utf8ForServer(const QString& text)
{
    if (text.contains(QChar(0)))
        throw DbError(QStringLiteral("A text value holds a NUL character, which the database cannot store"));
    return text.toUtf8();
}

std::optional<QByteArray> textOfVariant(const Variant& value)
{
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null: return std::nullopt;
    case VarType::Bool: return QByteArray(value.integer() ? "true" : "false");
    case VarType::I2:
    case VarType::I4:
    case VarType::I8: return QByteArray::number(qlonglong(value.integer()));
    case VarType::R8: return QByteArray::number(value.real(), 'g', 17);
    case VarType::Date: return timestampText(value.real());
    case VarType::Text: return utf8ForServer(value.text());
    default:
        throw DbError(QStringLiteral("A value of type %1 cannot be sent to the database").arg(QLatin1String(varTypeName(value.type()))));
    }
}

}  // namespace zel::db::detail
