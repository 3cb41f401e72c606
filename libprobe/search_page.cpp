/*
 * Builds the search page and exposes its widgets as public constant pointers, which the owning
 * window reads and wires; the page's only logic maps the level combo's position to a library
 * level.
 */
#include "search_page.h"

#include "level_choices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace libprobe {

SearchPage::SearchPage(QWidget* parent)
    : QWidget(parent),
      street(new QLineEdit(this)),
      streetEntry(new QCheckBox(QStringLiteral("Вхождение"), this)),
      house(new QLineEdit(this)),
      findStreet(new QPushButton(QStringLiteral("Найти"), this)),
      freeTextLevelChoice(new QComboBox(this)),
      withLikv(new QCheckBox(QStringLiteral("в том числе ликвидированные"), this))
{
    street->setObjectName(QStringLiteral("edStreet"));
    streetEntry->setObjectName(QStringLiteral("cbStreetEntry"));
    house->setObjectName(QStringLiteral("edHouse"));
    // The tests look the street search button up by this name.
    findStreet->setObjectName(QStringLiteral("btnFindAddress"));
    freeTextLevelChoice->setObjectName(QStringLiteral("cbFreeTextLevel"));
    withLikv->setObjectName(QStringLiteral("cbWithLikv"));

    // "Всё" comes first, so each caption from levelListCaptions sits at its own position plus one;
    // freeTextLevel hands the raw combo index, that extra entry included, to levelFromSearchIndex.
    freeTextLevelChoice->addItem(QStringLiteral("Всё"));
    freeTextLevelChoice->addItems(levelListCaptions());

    auto* streetBox = new QGroupBox(QStringLiteral("Улица и дом"), this);
    auto* streetForm = new QFormLayout(streetBox);
    streetForm->addRow(QStringLiteral("Улица"), street);
    streetForm->addRow(streetEntry);
    streetForm->addRow(QStringLiteral("Дом"), house);
    streetForm->addRow(findStreet);

    auto* textBox = new QGroupBox(QStringLiteral("Поиск по строке адреса"), this);
    auto* textForm = new QFormLayout(textBox);
    textForm->addRow(QStringLiteral("Уровень"), freeTextLevelChoice);
    textForm->addRow(withLikv);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(streetBox);
    layout->addWidget(textBox);
    // The stretch keeps both boxes at the top when the page is taller than they need.
    layout->addStretch();
}

ZelLib::enLevel SearchPage::freeTextLevel() const
{
    return levelFromSearchIndex(freeTextLevelChoice->currentIndex());
}

}  // namespace libprobe
