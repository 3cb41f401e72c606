#pragma once
// What the server's tools say when an archive cannot be read or restored,
// told to the administrator plainly: no archive at all, a damaged one, one
// made by a newer tool, one that needs a library or an extension the server
// lacks. Any other message is passed on as it is.
#include <QString>

namespace regadmin {

// The tool's standard error of a failed listing ("pg_restore --list").
QString archiveListingError(const QString& toolErrors);
// The tool's standard error of a failed restore.
QString archiveRestoreError(const QString& toolErrors);

// A server library the archive's functions load and the server lacks.
QString missingLibraryMessage(const QString& library, const QString& detail);

}  // namespace regadmin
