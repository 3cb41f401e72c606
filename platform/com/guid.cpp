/*
 * Converts Guid to and from the 8-4-4-4-12 hex text, with or without braces, and hashes it for the
 * unordered maps keyed by class id.
 */
#include "guid.h"

#include <QStringList>

#include <cstring>

namespace zel {

QString Guid::toString() const
{
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3,
                             data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
}

std::optional<Guid> Guid::parse(const QString& text)
{
    QString s = text.trimmed();
    // Braces must be both present or both absent; one alone fails.
    if (s.startsWith(u'{') != s.endsWith(u'}'))
        return std::nullopt;
    if (s.startsWith(u'{'))
        s = s.mid(1, s.size() - 2);
    // 8-4-4-4-12
    static const int groups[] = {8, 4, 4, 4, 12};
    const QStringList parts = s.split(u'-');
    if (parts.size() != 5)
        return std::nullopt;
    QByteArray hex;
    for (int i = 0; i < 5; ++i) {
        if (parts[i].size() != groups[i])
            return std::nullopt;
        // Each group must be hex digits only, in either case, so fromHex below sees no other
        // characters.
        for (QChar c : parts[i])
            if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
                return std::nullopt;
        hex += parts[i].toLatin1();
    }
    // The 32 hex characters give 16 bytes: the first four form data1 and the next two pairs form
    // data2 and data3, most significant first; the last eight are copied to data4 in order.
    // Example: 00112233-4455-6677-... gives data1 0x00112233, data2 0x4455, data3 0x6677.
    const QByteArray bytes = QByteArray::fromHex(hex);
    Guid g;
    g.data1 = (uint32_t(uint8_t(bytes[0])) << 24) | (uint32_t(uint8_t(bytes[1])) << 16) |
              (uint32_t(uint8_t(bytes[2])) << 8) | uint8_t(bytes[3]);
    g.data2 = uint16_t((uint8_t(bytes[4]) << 8) | uint8_t(bytes[5]));
    g.data3 = uint16_t((uint8_t(bytes[6]) << 8) | uint8_t(bytes[7]));
    std::memcpy(g.data4.data(), bytes.constData() + 8, 8);
    return g;
}

}  // namespace zel

size_t std::hash<zel::Guid>::operator()(const zel::Guid& g) const noexcept
{
    // data1, data2 and data3 are packed into one 64-bit word and data4 is read as another; the
    // second is multiplied by the constant and XORed into the first before the standard hash.
    uint64_t a = (uint64_t(g.data1) << 32) | (uint64_t(g.data2) << 16) | g.data3;
    uint64_t b;
    std::memcpy(&b, g.data4.data(), 8);
    return std::hash<uint64_t>{}(a ^ (b * 0x9E3779B97F4A7C15ull));
}
