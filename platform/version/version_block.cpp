/*
 * Reads the version block out of a 64-bit ELF file and turns it into a VersionBlock. readFile
 * loads the whole file into memory, elfSection walks the section header table to find the section
 * named by kSection and returns its bytes, and parse reads them as UTF-8 text: a magic first line,
 * then key=value lines. The two fixed keys become four-part versions through parseFixed,
 * Translation is kept apart, and every other key goes into strings. Any malformed piece makes the
 * whole result empty rather than partial.
 */
#include "version_block.h"

#include <QFile>

#include <elf.h>

#include <cstring>

namespace zel {
namespace {

// Matched together with its terminating NUL, so a section whose name merely starts with this text
// is not taken.
constexpr char kSection[] = ".zelversion";
constexpr char kMagic[] = "ZELVERSION1";

std::optional<FixedVersion> parseFixed(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    FixedVersion v{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint n = parts[i].toUInt(&ok);
        if (!ok || n > 0xFFFF)
            return std::nullopt;
        v[i] = uint16_t(n);
    }
    return v;
}

template <class T>
bool readAt(const QByteArray& data, uint64_t offset, T* out)
{
    // The second test is written as a subtraction so that offset + sizeof(T) cannot overflow. With
    // 64 bytes of data, a 64-byte Elf64_Ehdr reads at offset 0 and fails at offset 1.
    if (offset > uint64_t(data.size()) || sizeof(T) > uint64_t(data.size()) - offset)
        return false;
    std::memcpy(out, data.constData() + offset, sizeof(T));
    return true;
}

// Gives none when data is not a 64-bit ELF file, when a header or the matching section lies
// outside data, or when no section name matches.
std::optional<QByteArray> elfSection(const QByteArray& data, const char* wanted)
{
    Elf64_Ehdr eh;
    if (!readAt(data, 0, &eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    // The entry size must equal the struct so that indexing by sizeof(Elf64_Shdr) lands on
    // entries, and the name-table index must be one of the entries.
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum)
        return std::nullopt;
    Elf64_Shdr names;
    // Header of the section-name string table; each section's sh_name is an offset into its bytes.
    if (!readAt(data, eh.e_shoff + uint64_t(eh.e_shstrndx) * sizeof(Elf64_Shdr), &names))
        return std::nullopt;
    for (uint16_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh;
        if (!readAt(data, eh.e_shoff + uint64_t(i) * sizeof(Elf64_Shdr), &sh))
            return std::nullopt;
        const uint64_t nameOffset = names.sh_offset + sh.sh_name;
        const size_t wantedLen = std::strlen(wanted) + 1;
        // A name whose bytes, with the NUL, would run past the end of data is skipped rather than
        // treated as an error.
        if (nameOffset >= uint64_t(data.size()) || uint64_t(data.size()) - nameOffset < wantedLen)
            continue;
        if (std::memcmp(data.constData() + nameOffset, wanted, wantedLen) != 0)
            continue;
        // Once a name matches, the search ends: a section with no file bytes, or one whose range
        // overruns data, gives none instead of trying later sections.
        if (sh.sh_type == SHT_NOBITS || sh.sh_offset > uint64_t(data.size()) || sh.sh_size > uint64_t(data.size()) - sh.sh_offset)
            return std::nullopt;
        return data.mid(qsizetype(sh.sh_offset), qsizetype(sh.sh_size));
    }
    return std::nullopt;
}

}  // namespace

std::optional<VersionBlock> VersionBlock::parse(const QByteArray& block)
{
    // Text stops at the first NUL, so padding after the block is ignored; with no NUL the whole
    // block is used.
    const QString text = QString::fromUtf8(block.left(block.indexOf('\0') < 0 ? block.size() : block.indexOf('\0')));
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // Empty lines were dropped, so the magic must be the first non-empty line; takeFirst leaves
    // only the key=value lines.
    if (lines.isEmpty() || lines.takeFirst() != QLatin1String(kMagic))
        return std::nullopt;
    VersionBlock vb;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // A line with no '=' or with an empty key (eq of 0) rejects the whole block; the value may
        // be empty or contain further '='.
        if (eq <= 0)
            return std::nullopt;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        // A malformed fixed value rejects the block; a repeated key keeps its last value.
        if (key == u"FixedFileVersion" || key == u"FixedProductVersion") {
            auto v = parseFixed(value);
            if (!v)
                return std::nullopt;
            (key == u"FixedFileVersion" ? vb.fileVersion : vb.productVersion) = *v;
        } else if (key == u"Translation") {
            vb.translation = value;
        } else {
            // Other keys are kept verbatim, e.g. "041904E3\\CompanyName", which is the form
            // VersionReader::value looks up; a later duplicate replaces an earlier one.
            vb.strings.insert(key, value);
        }
    }
    return vb;
}

std::optional<VersionBlock> VersionBlock::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    auto section = elfSection(data, kSection);
    if (!section)
        return std::nullopt;
    return parse(*section);
}

QString formatFixedVersion(const FixedVersion& v)
{
    return QString::asprintf("%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
}

}  // namespace zel
