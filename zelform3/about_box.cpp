/*
 * Builds the about dialog: a bold product title, two lines of text, a table of modules and an OK
 * button. The table has one row per file, with its name, version and folder. The rows come from
 * the running program, from the library that VersionReaderOfLibrary describes, and from the ZelLib
 * Version COM object's own report when that object can be created. The visual style from Glob() is
 * applied once all the widgets have been made.
 */
#include "about_box.h"

#include "glob_var.h"
#include "version.h"

#include "platform/widgets/look.h"

#include "ZelLib_tlb.h"
#include "platform/com/class_registry.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ZelForm3 {
namespace {

// Splits the path into the file name for the first column and the absolute folder for the third,
// with the version between them as given; for example "/opt/zel/zelform3" gives "zelform3" and
// "/opt/zel".
void AddModule(QTreeWidget* list, const QString& path, const QString& version)
{
    const QFileInfo file(path);
    list->addTopLevelItem(new QTreeWidgetItem({file.fileName(), version, file.absolutePath()}));
}

}  // namespace

TdlgVersion::TdlgVersion(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgVersion"));
    setWindowTitle(QStringLiteral("О программе"));
    auto* body = new QVBoxLayout(this);
    auto* product = new QLabel(QStringLiteral("ZelForm3 — ведение адресного реестра"), this);
    product->setObjectName(QStringLiteral("lbProduct"));
    QFont big = product->font();
    big.setBold(true);
    // 1.3 times the label's own point size, so for example 9 pt becomes 11.7 pt.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    product->setFont(big);
    body->addWidget(product);
    body->addWidget(new QLabel(QStringLiteral("Адресный реестр муниципального образования"), this));
    body->addWidget(new QLabel(QStringLiteral("Права принадлежат администрации муниципального образования"), this));

    auto* modules = new QTreeWidget(this);
    modules->setObjectName(QStringLiteral("lvModules"));
    modules->setHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Версия"), QStringLiteral("Путь")});
    modules->setRootIsDecorated(false);
    const QString program = QCoreApplication::applicationFilePath();
    AddModule(modules, program, zel::VersionReader(program).fileVersion());
    AddModule(modules, VersionReaderOfLibrary().fileName(), VersionReaderOfLibrary().fileVersion());
    // Creating the COM object can throw zel::ComError; when it does, that row is left out and the
    // dialog still opens.
    try {
        const ZelLib::IVersionPtr zelLib = zel::create<ZelLib::Version>();
        AddModule(modules, zelLib.FileName(), zelLib.FileVersion());
    } catch (const zel::ComError&) {
        // The box still lists what it knows.
    }
    modules->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    body->addWidget(modules, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    body->addWidget(buttons);
    zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
    resize(560, 300);
}

}  // namespace ZelForm3
