#pragma once
// The version block that the build embeds in every binary (ELF section
// ".zelversion"): fixed file and product versions, the translation and the
// string values stored under it.
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace zel {

using FixedVersion = std::array<uint16_t, 4>;  // major, minor, release, build

struct VersionBlock {
    FixedVersion fileVersion{};
    FixedVersion productVersion{};
    QString translation;              // language and code page, e.g. 041904E3
    QHash<QString, QString> strings;  // "041904E3\\CompanyName" -> value

    // Reads the block of an ELF file; none when the file has no block or cannot be read.
    static std::optional<VersionBlock> readFile(const QString& path);
    static std::optional<VersionBlock> parse(const QByteArray& block);
};

QString formatFixedVersion(const FixedVersion& v);  // "%d.%d.%d.%d"

}  // namespace zel
