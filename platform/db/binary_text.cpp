/*
 * Converts between raw bytes and the "\x"-plus-hexadecimal text form that the server uses for
 * binary values.
 */
#include "platform/db/binary_text.h"

#include "platform/db/db_error.h"

#include <QRegularExpression>

namespace zel::db {

Variant binaryValue(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return Variant::null();
    // QByteArray::toHex writes lowercase digits, so the bytes 0x01 and 0xAB become "\x01ab".
    return Variant(QStringLiteral("\\x") + QString::fromLatin1(bytes.toHex()));
}

QByteArray binaryBytes(const Variant& value)
{
    if (value.isNull() || value.isEmpty())
        return {};
    // Any value is first turned into text, and a value with no text becomes empty text, which
    // fails the pattern.
    const QString text = value.toTextOr();
    // Only whole pairs of hex digits are allowed, so "\x" by itself passes and gives no bytes.
    static const QRegularExpression hex(QStringLiteral("^\\\\x([0-9a-fA-F]{2})*$"));
    if (!hex.match(text).hasMatch())
        throw DbError(QStringLiteral("A binary value is not \\x and hexadecimal digits"));
    // The first two characters are skipped so that only the digits are decoded.
    return QByteArray::fromHex(QStringView(text).mid(2).toLatin1());
}

}  // namespace zel::db
