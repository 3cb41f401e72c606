/*
 * Builds the window shared by the books. The left column holds a search box, a DataGrid over
 * model_ and a count label; the right column holds four buttons. Subclasses fill model_ through
 * ShowList from their LoadList and read the chosen row through CurrentId, CurrentText and
 * CurrentValue. Button clicks and double clicks reach the subclass's virtual handlers through
 * RunHandler. The rights are read from the certificate database in the constructor, and any
 * warning about them is shown once, after the first non-spontaneous show.
 */
#include "book_form.h"

#include "glob_var.h"
#include "run_handler.h"

#include "platform/widgets/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace ZelForm3 {

BookForm::BookForm(ZelLib::IAdrReestrPtr registry, const QString& name, const QString& caption,
                   const QString& keyField, const QString& idField)
    : QDialog(OwnerWindow()), registry_(std::move(registry)), keyField_(keyField), idField_(idField)
{
    setObjectName(name);
    setWindowTitle(caption);
    auto* body = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 1);
    edKey = new QLineEdit(this);
    edKey->setObjectName(QStringLiteral("edKey"));
    edKey->setPlaceholderText(QStringLiteral("Поиск"));
    left->addWidget(edKey);
    // Each change in the text searches again with the whole text.
    connect(edKey, &QLineEdit::textChanged, this, [this] { Search(); });
    grid_ = new zel::widgets::DataGrid(&model_, this);
    grid_->setObjectName(QStringLiteral("grid"));
    left->addWidget(grid_, 1);
    lbCount = new QLabel(this);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    left->addWidget(lbCount);
    // The count follows every reset of the model, so each reload updates it; for example 42 rows
    // show "42 объект(ов)".
    connect(&model_, &QAbstractItemModel::modelReset, this,
            [this] { lbCount->setText(QStringLiteral("%1 объект(ов)").arg(model_.rowCount())); });

    auto* buttons = new QVBoxLayout;
    body->addLayout(buttons);
    const auto button = [&](const char* objectName, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(objectName));
        buttons->addWidget(b);
        return b;
    };
    btAdd = button("btAdd", QStringLiteral("Добавить"));
    btEdit = button("btEdit", QStringLiteral("Редактировать"));
    btDelete = button("btDelete", QStringLiteral("Удалить"));
    buttons->addStretch(1);
    btClose = button("btClose", QStringLiteral("Закрыть"));
    // Only "Редактировать" is the default, so Enter in the search box edits the found row; the
    // other buttons lose auto-default so that focusing them does not take Enter over.
    btEdit->setDefault(true);
    for (QPushButton* b : {btAdd, btDelete, btClose})
        b->setAutoDefault(false);
    connect(btAdd, &QPushButton::clicked, this, [this] { RunHandler(this, [&] { AddClick(); }); });
    connect(btEdit, &QPushButton::clicked, this, [this] { RunHandler(this, [&] { EditClick(); }); });
    connect(btDelete, &QPushButton::clicked, this, [this] { RunHandler(this, [&] { DeleteClick(); }); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double click edits only while the edit button is enabled, so it follows the same rights.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        if (btEdit->isEnabled())
            RunHandler(this, [&] { EditClick(); });
    });

    // The rights are decided once, here; without mayChangeBooks, as for an operator or an
    // unreachable certificate database, the three changing buttons are disabled.
    rights_ = CertificateDb().decideRights(Glob().conSpr, Glob().employee);
    for (QPushButton* b : {btAdd, btEdit, btDelete})
        b->setEnabled(rights_.mayChangeBooks());
    resize(760, 520);
}

void BookForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows the system starts are skipped, and shown_ limits the setup to the first show.
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
    edKey->setFocus();
    if (const QString warning = RightsWarning(rights_); !warning.isEmpty())
        QTimer::singleShot(0, this, [this, warning] { zel::widgets::InfoBox(this, warning); });
}

void BookForm::Search()
{
    const QString text = edKey->text();
    // Empty text keeps the current row, and a prefix with no match in keyField_ does the same.
    if (text.isEmpty())
        return;
    if (const int row = model_.findPrefix(keyField_, text); row >= 0)
        grid_->setCurrentRow(row);
}

void BookForm::ShowList(std::shared_ptr<zel::db::Recordset> rows, int32_t positionId)
{
    model_.setRecordset(std::move(rows));
    // A positionId of 0 or below, or an id that is not found, leaves the grid's current row as the
    // reset left it.
    if (const int row = positionId > 0 ? model_.findId(idField_, positionId) : -1; row >= 0)
        grid_->setCurrentRow(row);
}

int32_t BookForm::CurrentId() const
{
    // With no current row, -1 is what is passed to idAt.
    return model_.idAt(grid_->currentRow(), idField_);
}

QString BookForm::CurrentText(const QString& field) const
{
    const int row = grid_->currentRow();
    // No current row gives an empty string here and a null Variant in CurrentValue.
    return row < 0 ? QString() : model_.text(row, field);
}

zel::Variant BookForm::CurrentValue(const QString& field) const
{
    const int row = grid_->currentRow();
    return row < 0 ? zel::Variant::null() : model_.value(row, field);
}

}  // namespace ZelForm3
