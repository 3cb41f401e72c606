/*
 * Turns a stored document name into a file name that can be written: refused characters become
 * "_", edge dots and spaces go, device names get a "_" prefix, and the base is cut to fit 255
 * UTF-8 bytes. splitExtension and fitLength are shared by sanitizedFileName and uniqueFileName, so
 * numbered copies keep " (n)" and the extension whole while the base shrinks.
 */
#include "platform/files/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace zel::files {
namespace {

// Limit in UTF-8 bytes that fitLength holds every name to, tail included.
constexpr qsizetype kMaxNameBytes = 255;

bool isRefusedCharacter(QChar c)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || refused.contains(c);
}

bool isDeviceName(const QString& name)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only the part before the first dot is checked, trimmed, so "con.txt" and "Com1 .log" both
    // count as device names.
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed();
    return device.match(base).hasMatch();
}

QString trimDotsAndSpaces(QString name)
{
    static const QRegularExpression edges(QStringLiteral("^[\\s.]+|[\\s.]+$"));
    return name.remove(edges);
}

// Keeps tail (a number and the extension) whole and cuts the base, whole
// characters at a time, until the name fits.
QString fitLength(QString base, const QString& tail)
{
    while (!base.isEmpty() && (base + tail).toUtf8().size() > kMaxNameBytes) {
        base.chop(1);
        // Chopping a low surrogate leaves its high half at the end; dropping that too keeps whole
        // characters.
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    return base + tail;
}

// Splits at the last dot; a short tail after it counts as the extension.
std::pair<QString, QString> splitExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at 0 (".profile") or a tail longer than 16 characters, dot included, gives no
    // extension.
    if (dot <= 0 || name.size() - dot > 16)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

}  // namespace

QString sanitizedFileName(const QString& storedName)
{
    QString name;
    name.reserve(storedName.size());
    for (QChar c : storedName)
        name.append(isRefusedCharacter(c) ? QLatin1Char('_') : c);
    name = trimDotsAndSpaces(name);
    if (name.isEmpty())
        name = QStringLiteral("документ");
    if (isDeviceName(name))
        name.prepend(QLatin1Char('_'));
    const auto [base, extension] = splitExtension(name);
    return fitLength(base, extension);
}

bool isPathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString uniqueFileName(const QString& folder, const QString& storedName)
{
    const QString name = sanitizedFileName(storedName);
    const QDir dir(folder);
    if (!isPathTaken(dir.filePath(name)))
        return name;
    const auto [base, extension] = splitExtension(name);
    // Counts from 2 with no upper bound; fitLength shortens only the base.
    for (int n = 2;; ++n) {
        const QString candidate = fitLength(base, QStringLiteral(" (%1)%2").arg(n).arg(extension));
        if (!isPathTaken(dir.filePath(candidate)))
            return candidate;
    }
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the temporary folder when the location is unknown or cannot be made.
    return !documents.isEmpty() && QDir().mkpath(documents) ? documents : QDir::tempPath();
}

QString timeStampedFileName(const QString& folder, const QString& baseName, const QDateTime& at, const QString& extension)
{
    const QString stem = baseName + at.toString(QStringLiteral(" yyyy-MM-dd HH-mm-ss"));
    QString name = QDir(folder).filePath(stem + extension);
    for (int copy = 2; isPathTaken(name); ++copy)
        name = QDir(folder).filePath(stem + QStringLiteral(" (%1)").arg(copy) + extension);
    return name;
}

}  // namespace zel::files
