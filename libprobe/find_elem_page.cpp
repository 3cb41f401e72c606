/*
 * Lays out the element-search pattern fields in a form, and turns the level box's current index
 * into a level value through levelFromIndex.
 */
#include "find_elem_page.h"

#include "level_choices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace libprobe {

FindElemPage::FindElemPage(QWidget* parent)
    : QWidget(parent),
      codeUp(new QLineEdit(QStringLiteral("c643r34t001"), this)),
      naim(new QLineEdit(this)),
      entry(new QCheckBox(QStringLiteral("Вхождение"), this)),
      levelChoice(new QComboBox(this)),
      find(new QPushButton(QStringLiteral("Найти"), this))
{
    codeUp->setObjectName(QStringLiteral("edCodeUp"));
    naim->setObjectName(QStringLiteral("edNaim"));
    entry->setObjectName(QStringLiteral("cbEntry"));
    levelChoice->setObjectName(QStringLiteral("cbLevelAdr"));
    find->setObjectName(QStringLiteral("btnFindElemAdr"));

    // The box lists the captions from levelListCaptions, and level() converts its index, so the
    // default index 6 depends on that list's order.
    levelChoice->addItems(levelListCaptions());
    levelChoice->setCurrentIndex(6);  // "Улицы"

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("CodeUp"), codeUp);
    form->addRow(QStringLiteral("Что ищем?"), naim);
    form->addRow(entry);
    form->addRow(QStringLiteral("LevelAdr"), levelChoice);
    form->addRow(find);
}

ZelLib::enLevel FindElemPage::level() const
{
    return levelFromIndex(levelChoice->currentIndex());
}

}  // namespace libprobe
