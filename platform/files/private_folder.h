#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zel::files {

// A folder of this process alone: made under the temporary folder with a
// unique name and mode 0700, removed with everything in it when the object
// goes (for the process folder: when the program ends).
class PrivateFolder {
public:
    explicit PrivateFolder(const QString& prefix = QStringLiteral("zel"));
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // The folder shared by the whole process, made on first use.
    static PrivateFolder& ofProcess();

    QString path() const { return dir_.path(); }

    // Writes the bytes as a new file under a sanitised, unique form of the
    // stored name and returns its full path; never overwrites, never leaves
    // the folder. A failure is a FileError.
    QString writeDocument(const QString& storedName, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

}  // namespace zel::files
