/*
 * Builds the page's two double-clickable fields, the identifier prefilled with a sample, each
 * named and placed under its own label.
 */
#include "new_address_page.h"

#include <QFormLayout>

namespace libprobe {

NewAddressPage::NewAddressPage(QWidget* parent)
    : QWidget(parent),
      adrId(new DoubleClickLineEdit(QStringLiteral("c643r34t001i004"), this)),
      adrOut(new DoubleClickLineEdit(this))
{
    adrId->setObjectName(QStringLiteral("edAdrId"));
    adrOut->setObjectName(QStringLiteral("edAdrOut"));
    auto* form = new QFormLayout(this);
    // Each label gets its own row above its field.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->addRow(QStringLiteral("Адресный идентификатор"), adrId);
    form->addRow(QStringLiteral("Внешняя строка"), adrOut);
}

}  // namespace libprobe
