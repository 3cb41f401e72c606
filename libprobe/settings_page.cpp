/*
 * Builds the settings page and exposes its widgets as public constant pointers; the three getters
 * turn the level combo and the two radio groups into library enums. Nothing is cached: each getter
 * reads its widget when called, so it always reflects what is on screen.
 */
#include "settings_page.h"

#include "level_choices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace libprobe {
namespace {

// A group box of radio buttons, the button ids being their indexes.
QGroupBox* radioGroup(const QString& title, const QStringList& captions, QButtonGroup* group, int checked, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], box);
        // With the index as id, formatType and showModeAttribute can cast checkedId straight to
        // the enum: caption i becomes enum value i.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // Looked up only after all buttons are added; checked has to be one of their indexes, e.g. 3
    // for the fourth attribute caption.
    group->button(checked)->setChecked(true);
    return box;
}

}  // namespace

SettingsPage::SettingsPage(QWidget* parent)
    : QWidget(parent),
      flat(new QCheckBox(QStringLiteral("Flat"), this)),
      showLikv(new QCheckBox(QStringLiteral("Работа с ликвидированными"), this)),
      debugPrint(new QCheckBox(QStringLiteral("Ведение лога"), this)),
      maxLevelChoice(new QComboBox(this)),
      fmtString(new QLineEdit(QStringLiteral("%zip%co2%re2%ar2%ci2%ra2%se2%st2%ho2%rm2"), this)),
      formatTypeChoice(new QButtonGroup(this)),
      charSepar(new QLineEdit(QStringLiteral(", "), this)),
      attributeChoice(new QButtonGroup(this)),
      charSeparAttribute(new QLineEdit(QStringLiteral(" "), this)),
      refresh(new QPushButton(QStringLiteral("Обновить"), this))
{
    flat->setObjectName(QStringLiteral("cbFlat"));
    showLikv->setObjectName(QStringLiteral("cbShowLikv"));
    debugPrint->setObjectName(QStringLiteral("cbDebugPrint"));
    maxLevelChoice->setObjectName(QStringLiteral("cbMaxLevel"));
    fmtString->setObjectName(QStringLiteral("edFmtString"));
    charSepar->setObjectName(QStringLiteral("edCharSepar"));
    charSeparAttribute->setObjectName(QStringLiteral("edCharSeparAttribute"));
    refresh->setObjectName(QStringLiteral("btnRefresh"));

    flat->setChecked(true);
    showLikv->setChecked(true);
    maxLevelChoice->addItems(maxLevelCaptions());
    maxLevelChoice->setCurrentIndex(maxLevelChoice->count() - 1);  // "квартира"

    // Created without a parent; addLayout at the end takes it into the page layout.
    auto* form = new QFormLayout;
    // Each label goes on its own line above its field, so long labels do not squeeze the fields.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(QStringLiteral("Максимальный уровень адреса"), maxLevelChoice);
    form->addRow(QStringLiteral("Шаблон вывода"), fmtString);
    // Format type starts on id 0, "по умолчанию"; the attribute group below starts on id 3, its
    // last caption.
    form->addRow(radioGroup(QStringLiteral("Тип вывода"), {QStringLiteral("по умолчанию"), QStringLiteral("полный вывод")},
                            formatTypeChoice, 0, this));
    form->addRow(QStringLiteral("Разделитель"), charSepar);
    form->addRow(radioGroup(QStringLiteral("Атрибут"),
                            {QStringLiteral("не выводить"), QStringLiteral("до элемента адреса"),
                             QStringLiteral("после элемента адреса"), QStringLiteral("по умолчанию")},
                            attributeChoice, 3, this));
    form->addRow(QStringLiteral("Разделитель для атрибута"), charSeparAttribute);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flat);
    layout->addWidget(showLikv);
    layout->addWidget(debugPrint);
    layout->addLayout(form);
    // Left alignment keeps the button at its natural width instead of spanning the page.
    layout->addWidget(refresh, 0, Qt::AlignLeft);
    layout->addStretch();
}

ZelLib::enLevel SettingsPage::maxLevel() const
{
    // Unlike the search page, no extra first entry is added here, so the raw index goes to
    // levelFromIndex.
    return levelFromIndex(maxLevelChoice->currentIndex());
}

ZelLib::enFormatType SettingsPage::formatType() const
{
    return ZelLib::enFormatType(formatTypeChoice->checkedId());
}

ZelLib::enShowMode SettingsPage::showModeAttribute() const
{
    return ZelLib::enShowMode(attributeChoice->checkedId());
}

}  // namespace libprobe
