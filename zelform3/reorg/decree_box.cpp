/*
 * DecreeBox lays out an organisation combo, a number field limited to 10 characters and a date
 * field with its own caption. The organisations are read once from the registry at construction.
 * decree() reads the three values back, takeAward prefills them from an element, and markDate
 * colours the date caption, which a valid date entry clears again.
 */
#include "decree_box.h"

#include "zelform3/browser_start.h"

#include "platform/com/ole_date.h"
#include "platform/db/recordset_object.h"
#include "platform/widgets/nullable_date_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace ZelForm3 {

void MarkCaption(QLabel* caption, bool red)
{
    caption->setStyleSheet(red ? QStringLiteral("color: red") : QString());
}

DecreeBox::DecreeBox(const ZelLib::IAdrReestrPtr& registry, const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
    setObjectName(QStringLiteral("gbDecree"));
    auto* grid = new QGridLayout(this);
    cbOrg_ = new QComboBox(this);
    cbOrg_->setObjectName(QStringLiteral("cbOrg"));
    edNum_ = new QLineEdit(this);
    edNum_->setObjectName(QStringLiteral("edNum"));
    edNum_->setMaxLength(10);
    edDate_ = new zel::widgets::NullableDateEdit(this);
    edDate_->setObjectName(QStringLiteral("edDate"));
    lbDate_ = new QLabel(QStringLiteral("Дата"), this);
    lbDate_->setObjectName(QStringLiteral("lbDate"));
    // The \r\n splits the caption over two lines.
    grid->addWidget(new QLabel(QStringLiteral("Наименование \r\nорганизации"), this), 0, 0);
    grid->addWidget(cbOrg_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Номер"), this), 1, 0);
    grid->addWidget(edNum_, 1, 1);
    grid->addWidget(lbDate_, 1, 2);
    grid->addWidget(edDate_, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The organisations as the registry lists them, then the empty row.
    registry.GetRSOrgan();
    // If the recordset is missing or closed, the combo gets only the empty row.
    if (const auto rows = zel::db::recordsetOf(registry.rsElemAdr().get()); rows && rows->isOpen()) {
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            cbOrg_->addItem(rows->value(QStringLiteral("Naim")).toTextOr(), rows->value(QStringLiteral("id_org")).toInt32Or(0));
    }
    cbOrg_->addItem(QString(), 0);
    // The empty row starts as current, so decree() reports organisation 0 until one is chosen.
    cbOrg_->setCurrentIndex(cbOrg_->count() - 1);
    // A valid date clears the red mark; clearing the date does not set it, because that is left to
    // the caller's check.
    connect(edDate_, &zel::widgets::NullableDateEdit::dateChanged, this, [this](const QDate& day) {
        if (day.isValid())
            markDate(false);
    });
}

Decree DecreeBox::decree() const
{
    const QDate day = edDate_->date();
    // An empty or invalid date gives 0, which callers treat as missing.
    return {cbOrg_->currentData().toInt(), edNum_->text().trimmed(), day.isValid() ? zel::toOleDate(day) : 0.0};
}

void DecreeBox::takeAward(const ZelLib::IObjectsClassPtr& element)
{
    if (const int32_t org = element.OrgAward().id_object(); org > 0) {
        // An organisation not in the combo leaves the current choice unchanged.
        if (const int row = cbOrg_->findData(org); row >= 0)
            cbOrg_->setCurrentIndex(row);
    }
    edNum_->setText(element.NumAward());
    // The date is taken only when the award date is positive; otherwise the field keeps its value.
    if (const double award = DateOf(element.DateAward()); award > 0)
        edDate_->setDate(zel::fromOleDate(award).date());
}

void DecreeBox::markDate(bool missing)
{
    MarkCaption(lbDate_, missing);
}

}  // namespace ZelForm3
