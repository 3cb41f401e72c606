/*
 * Builds the about-box text from the version block read from the given program file and shows it
 * in a modal information box with one "OK" button; when the block is not valid the text says the
 * version is not given.
 */
#include "about_box.h"

#include "platform/version/version_reader.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace certdesk {

QString AboutText(const QString& programPath)
{
    const zel::VersionReader version(programPath);
    if (!version.valid())
        return QStringLiteral("Велмора\nСправки об адресах\nВерсия не указана в файле программы");
    // Four lines: the fixed name, the block's FileDescription, "Версия" with the file version, and
    // LegalCopyright.
    return QStringLiteral("Велмора\n%1\nВерсия %2\n%3")
        .arg(version.value(QStringLiteral("FileDescription")), version.fileVersion(),
             version.value(QStringLiteral("LegalCopyright")));
}

void ShowAboutBox(QWidget* parent)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("О программе"),
                    AboutText(QCoreApplication::applicationFilePath()), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.exec();
}

}  // namespace certdesk
