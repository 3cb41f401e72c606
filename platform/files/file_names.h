#pragma once

#include <QDateTime>
#include <QString>

namespace zel::files {

// A file name made from a stored document name: no folder parts ("/" and "\"
// become "_"), no control characters or characters other systems refuse, no
// leading or trailing dots and spaces, not "." or "..", device names of other
// systems prefixed with "_", at most 255 bytes in UTF-8 with the extension
// kept. An empty result becomes "документ".
QString sanitizedFileName(const QString& storedName);

// Whether anything is at the path, a link to nowhere included.
bool isPathTaken(const QString& path);

// The sanitised name, or "name (2).ext", "name (3).ext", ... when a file of
// that name is already in the folder.
QString uniqueFileName(const QString& folder, const QString& storedName);

// Where the programs put the files they write for the user (filled
// workbooks, exported lists): the user's documents folder, made when
// missing; the temporary folder when there is none.
QString documentsFolder();

// "<folder>/<base> 2026-12-15 10-05-07<extension>"; " (2)", " (3)" … before
// the extension when a file of that name exists.
QString timeStampedFileName(const QString& folder, const QString& baseName, const QDateTime& at,
                            const QString& extension = QStringLiteral(".xlsx"));

}  // namespace zel::files
