/*
 * Builds a form with two selectable, word-wrapping labels and fills them from the library's
 * Version object on request; the labels stay empty until showLibraryVersion succeeds.
 */
#include "version_page.h"

#include "ZelLib_tlb.h"
#include "platform/com/class_registry.h"
#include "platform/trace/trace.h"

#include <QFormLayout>
#include <QLabel>

namespace libprobe {

VersionPage::VersionPage(QWidget* parent)
    : QWidget(parent), fileVersion(new QLabel(this)), fileName(new QLabel(this))
{
    fileVersion->setObjectName(QStringLiteral("lbFileVersion"));
    fileName->setObjectName(QStringLiteral("lbFileName"));
    for (QLabel* label : {fileVersion, fileName}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
    }
    auto* form = new QFormLayout(this);
    // WrapAllRows puts each caption above its value, so long paths wrap over the full width.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(QStringLiteral("Версия библиотеки:"), fileVersion);
    form->addRow(QStringLiteral("Место расположения:"), fileName);
}

void VersionPage::showLibraryVersion()
{
    try {
        const ZelLib::IVersionPtr version = zel::create<ZelLib::Version>();
        fileVersion->setText(version.FileVersion());
        fileName->setText(version.FileName());
    } catch (const zel::ComError& e) {
        zel::trace(QStringLiteral("libprobe: no Version object: ") + e.message());
    }
}

}  // namespace libprobe
