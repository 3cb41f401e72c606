/*
 * Builds the shared frame of the grid books: the grid with an optional search field on the left
 * and the button column from MakeBookButtons on the right. Subclasses supply LoadList and the
 * click handlers; the frame wraps add, edit and delete in Run, so a failure ends in an error box
 * instead of leaving the slot, and skips edit and delete when the grid has no rows. ShowRows puts
 * fetched rows into the model and chooses the current row, which CurrentId, CurrentText and
 * CurrentValue then read.
 */
#include "book_window.h"

#include "book_action.h"

#include "platform/widgets/look.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace certdesk::books {

BookButtons MakeBookButtons(QDialog* window, QVBoxLayout* column, BookUse use)
{
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, window);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, only the button made default below answers Enter, not whichever
        // button has focus.
        b->setAutoDefault(false);
        column->addWidget(b);
        return b;
    };
    BookButtons buttons;
    buttons.add = button("btAdd", QStringLiteral("Добавить"));
    buttons.edit = button("btEdit", QStringLiteral("Редактировать"));
    buttons.remove = button("btDelete", QStringLiteral("Удалить"));
    // The stretch pushes "Выбрать" and "Отмена" to the foot of the column, apart from the three
    // change buttons.
    column->addStretch(1);
    buttons.choose = button("btChoose", QStringLiteral("Выбрать"));
    buttons.cancel = button("btCancel", QStringLiteral("Отмена"));
    const bool picking = use == BookUse::Pick;
    buttons.choose->setVisible(picking);
    if (!picking)
        buttons.cancel->setText(QStringLiteral("Закрыть"));
    (picking ? buttons.choose : buttons.edit)->setDefault(true);
    QObject::connect(buttons.cancel, &QPushButton::clicked, window, &QDialog::reject);
    return buttons;
}

void BookButtons::pressDefault(const QDialog* window) const
{
    // isVisibleTo looks at the button's own visibility relative to the window, so the choice holds
    // whether or not the window is on screen yet.
    QPushButton* target = choose->isVisibleTo(window) ? choose : edit;
    // A disabled target, such as "Редактировать" on a list operators may not change, makes the
    // double click do nothing.
    if (target->isEnabled())
        target->click();
}

void BookButtons::setChangesEnabled(bool enabled) const
{
    for (QPushButton* b : {add, edit, remove})
        b->setEnabled(enabled);
}

void BookButtons::hide(const BookOptions& options) const
{
    add->setVisible(!options.addHidden);
    edit->setVisible(!options.editHidden);
    remove->setVisible(!options.deleteHidden);
}

BookWindow::BookWindow(const BookContext& context, const QString& objectName, const QString& caption, BookUse use,
                       bool withSearch, const QString& nameField, const QString& idField)
    : QDialog(context.parent),
      connection_(context.connection),
      access_(context.access),
      use_(use),
      flatLook_(context.flatLook),
      nameField_(nameField),
      idField_(idField)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* body = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 1);
    top_ = new QVBoxLayout;
    left->addLayout(top_);
    if (withSearch) {
        edSearch = new QLineEdit(this);
        edSearch->setObjectName(QStringLiteral("edSearch"));
        edSearch->setPlaceholderText(QStringLiteral("Поиск"));
        left->addWidget(edSearch);
        // Every keystroke searches again from the top of the model; clearing the box leaves the
        // current row where it was.
        connect(edSearch, &QLineEdit::textChanged, this, [this] { Search(); });
    }
    grid_ = new zel::widgets::DataGrid(&model_, this);
    grid_->setObjectName(QStringLiteral("grid"));
    left->addWidget(grid_, 1);

    auto* column = new QVBoxLayout;
    body->addLayout(column);
    buttons_ = MakeBookButtons(this, column, use);
    connect(buttons_.add, &QPushButton::clicked, this, [this] { Run([this] { AddClick(); }); });
    connect(buttons_.edit, &QPushButton::clicked, this, [this] {
        // Edit and delete work on the current row, so with no rows the click is ignored rather
        // than run on row -1.
        if (HasRows())
            Run([this] { EditClick(); });
    });
    connect(buttons_.remove, &QPushButton::clicked, this, [this] {
        if (HasRows())
            Run([this] { DeleteClick(); });
    });
    // Not wrapped in Run: TakeChoice runs directly and the window is accepted right after it.
    connect(buttons_.choose, &QPushButton::clicked, this, [this] {
        TakeChoice();
        accept();
    });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { buttons_.pressDefault(this); });
    resize(640, 480);
}

void BookWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first non-spontaneous show applies the style and focus; shows raised by the system,
    // such as restoring a minimised window, are spontaneous.
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    zel::widgets::ApplyVisualStyle(this, flatLook_);
    if (edSearch)
        edSearch->setFocus();
}

bool BookWindow::Run(const std::function<void()>& action, const QString& failurePrefix)
{
    return RunAction(this, action, failurePrefix);
}

void BookWindow::Search()
{
    const QString text = edSearch->text();
    if (text.isEmpty())
        return;
    // findPrefix returns -1 when no name starts with the text, and the current row then stays.
    if (const int row = model_.findPrefix(nameField_, text); row >= 0)
        grid_->setCurrentRow(row);
}

void BookWindow::ShowRows(std::shared_ptr<zel::db::Recordset> rows, int32_t positionId)
{
    model_.setRecordset(std::move(rows));
    // positionId 0, or a key not found, falls back to the first row, or to no row (-1) when the
    // list is empty.
    const int row = positionId > 0 ? model_.findId(idField_, positionId) : -1;
    grid_->setCurrentRow(row >= 0 ? row : (HasRows() ? 0 : -1));
}

int32_t BookWindow::CurrentId() const
{
    return model_.idAt(grid_->currentRow(), idField_);
}

QString BookWindow::CurrentText(const QString& field) const
{
    const int row = grid_->currentRow();
    // With no current row the field reads as an empty string here and as Null in CurrentValue,
    // instead of being looked up at row -1.
    return row < 0 ? QString() : model_.text(row, field);
}

zel::Variant BookWindow::CurrentValue(const QString& field) const
{
    const int row = grid_->currentRow();
    return row < 0 ? zel::Variant::null() : model_.value(row, field);
}

}  // namespace certdesk::books
