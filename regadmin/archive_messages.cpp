/*
 * Turns pg_restore error output into messages for the clerk. The tool's line prefixes are
 * stripped, then known phrases are tried in order and the first match decides the message; text
 * nothing matches is returned stripped. Listing errors separate a newer archive format, a file
 * that is no archive and a damaged or truncated archive; restore errors separate a missing server
 * library, a missing extension and a damaged archive.
 */
#include "archive_messages.h"

#include <QRegularExpression>

namespace regadmin {
namespace {

// The tool's own lines without its name in front ("pg_restore: error: ").
QString plain(const QString& toolErrors)
{
    // MultilineOption makes ^ match at each line start, so every line loses its prefix:
    // "pg_restore: error: could not read..." becomes "could not read...". Static, so it is
    // compiled once.
    static const QRegularExpression prefix(QStringLiteral("^pg_\\w+: (error: |warning: |detail: )?"),
                                           QRegularExpression::MultilineOption);
    return QString(toolErrors).remove(prefix).trimmed();
}

QString captured(const QString& text, const char* pattern)
{
    // The pattern is compiled on each call; an empty first group reads the same as no match.
    const QRegularExpressionMatch match = QRegularExpression(QString::fromLatin1(pattern)).match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

QString archiveListingError(const QString& toolErrors)
{
    const QString text = plain(toolErrors);
    // Tried before the broader checks: "unsupported version (1.16) in file header" gives "1.16".
    if (const QString version = captured(text, R"re(unsupported version \(([\d.]+)\) in file header)re"); !version.isEmpty())
        return QStringLiteral("Архив сделан более новой версией pg_dump (формат %1), чем pg_restore этого сервера. "
                              "Восстановите его на сервере той же или более новой версии.")
            .arg(version);
    if (text.contains(QStringLiteral("does not appear to be a valid archive"))
        || text.contains(QStringLiteral("did not find magic string")) || text.contains(QStringLiteral("input file is too short")))
        return QStringLiteral("Файл не является архивом базы данных (%1)").arg(text);
    if (text.contains(QStringLiteral("unexpected end of file")) || text.contains(QStringLiteral("could not read")))
        return QStringLiteral("Архив повреждён или записан не полностью (%1)").arg(text);
    return text;
}

QString archiveRestoreError(const QString& toolErrors)
{
    const QString text = plain(toolErrors);
    // Captures the library name after "$libdir/"; tried before the extension patterns, so the
    // library message wins when both appear.
    if (const QString library = captured(text, R"re(could not access file "\$libdir/([^"]+)\")re"); !library.isEmpty())
        return missingLibraryMessage(library, text);
    if (const QString extension = captured(text, R"re(extension "([^"]+)" is not available)re"); !extension.isEmpty())
        return QStringLiteral("На сервере нет расширения %1, которое нужно базе в архиве. (%2)").arg(extension, text);
    // The last path segment without ".control": ".../extension/foo.control" gives "foo".
    if (const QString extension = captured(text, R"re(extension control file "[^"]*/([^"/]+)\.control")re");
        !extension.isEmpty())
        return QStringLiteral("На сервере нет расширения %1, которое нужно базе в архиве. (%2)").arg(extension, text);
    // Broader than the listing check: decompression failures and any text containing "corrupt"
    // also count as damage.
    if (text.contains(QStringLiteral("unexpected end of file")) || text.contains(QStringLiteral("could not read"))
        || text.contains(QStringLiteral("could not uncompress")) || text.contains(QStringLiteral("corrupt")))
        return QStringLiteral("Архив повреждён или записан не полностью (%1)").arg(text);
    return text;
}

QString missingLibraryMessage(const QString& library, const QString& detail)
{
    // The tool's text is appended in parentheses after the library name.
    return QStringLiteral("База в архиве использует библиотеку %1, которой нет на этом сервере (%2). "
                          "Установите её (библиотеку форматирования адресов zel_fmt: db/registry/ext/install.sh) "
                          "и повторите восстановление.")
        .arg(library, detail);
}

}  // namespace regadmin
