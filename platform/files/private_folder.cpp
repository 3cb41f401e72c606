/*
 * Keeps private scratch folders and writes documents into them without overwriting anything. Each
 * PrivateFolder owns a QTemporaryDir under the system temporary folder. ofProcess shares one
 * instance built on first use, and writeDocument creates each file exclusively under a unique
 * name, trying again when a name is taken.
 */
#include "platform/files/private_folder.h"

#include "platform/files/file_error.h"
#include "platform/files/file_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace zel::files {

// QTemporaryDir replaces the trailing XXXXXX with random characters and creates the folder at
// once; isValid is false when that failed.
PrivateFolder::PrivateFolder(const QString& prefix)
    : dir_(QDir(QDir::tempPath()).filePath(prefix + QStringLiteral("-XXXXXX")))
{
    if (!dir_.isValid())
        throw FileError(QStringLiteral("Не удалось создать временную папку: %1").arg(dir_.errorString()));
}

PrivateFolder& PrivateFolder::ofProcess()
{
    // A function-local static: it is built on the first call and destroyed at normal exit, which
    // removes the folder. An empty application name falls back to the zel prefix.
    static PrivateFolder folder(QCoreApplication::applicationName().isEmpty()
                                    ? QStringLiteral("zel")
                                    : sanitizedFileName(QCoreApplication::applicationName()));
    return folder;
}

QString PrivateFolder::writeDocument(const QString& storedName, const QByteArray& bytes) const
{
    // NewOnly refuses an existing name (and a link planted under it), so a
    // name taken between the check and the open is tried again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = QDir(dir_.path()).filePath(uniqueFileName(dir_.path(), storedName));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (isPathTaken(path))
                continue;
            throw FileError(QStringLiteral("Не удалось создать файл \"%1\": %2").arg(storedName, file.errorString()));
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const QString reason = file.errorString();
            // The reason is read before remove, which would overwrite the error string; removing
            // drops the partly written file.
            file.remove();
            throw FileError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(storedName, reason));
        }
        return path;
    }
    // Reached only after 100 candidate names in a row were found taken.
    throw FileError(QStringLiteral("Не удалось подобрать имя для файла \"%1\"").arg(storedName));
}

}  // namespace zel::files
