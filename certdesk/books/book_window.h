#pragma once
// The frame of the grid books: an optional search field over the grid (the
// first row whose name begins with the typed text, letter case counting),
// and the buttons "Добавить", "Редактировать", "Удалить", "Выбрать" and
// "Отмена". Maintained from the menu, "Выбрать" is hidden and "Отмена" reads
// "Закрыть"; a double click presses "Выбрать" when it is shown and
// "Редактировать" otherwise. The window works on a local copy of the rows,
// fetched again after every change.
#include "books.h"
#include "marked_rows_model.h"

#include "platform/db/connection.h"
#include "platform/widgets/data_grid.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace certdesk::books {

// The button column of every book: "Добавить", "Редактировать", "Удалить",
// then "Выбрать" (shown when picking) and "Отмена" ("Закрыть" when
// maintaining); the default button is "Выбрать" when picking, else
// "Редактировать".
struct BookButtons {
    // A double click on a row: "Выбрать" when shown, else "Редактировать".
    void pressDefault(const QDialog* window) const;
    void setChangesEnabled(bool enabled) const;
    // Hides what the options hide.
    void hide(const BookOptions& options) const;

    QPushButton* add = nullptr;
    QPushButton* edit = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* choose = nullptr;
    QPushButton* cancel = nullptr;
};
// Makes the column in the layout; "Отмена" rejects the window.
BookButtons MakeBookButtons(QDialog* window, QVBoxLayout* column, BookUse use);

class BookWindow : public QDialog {
    Q_OBJECT
public:
    zel::widgets::DataGrid* grid() const { return grid_; }
    const MarkedRowsModel& model() const { return model_; }

protected:
    BookWindow(const BookContext& context, const QString& objectName, const QString& caption, BookUse use,
               bool withSearch, const QString& nameField, const QString& idField);

    // Fetches the rows again and moves to the row with that key (0: the first row).
    virtual void LoadList(int32_t positionId) = 0;
    virtual void AddClick() = 0;
    virtual void EditClick() = 0;
    virtual void DeleteClick() = 0;
    // "Выбрать": takes the choice before the window closes.
    virtual void TakeChoice() {}

    void showEvent(QShowEvent* event) override;

    void ShowRows(std::shared_ptr<zel::db::Recordset> rows, int32_t positionId);
    int32_t CurrentId() const;
    QString CurrentText(const QString& field) const;
    zel::Variant CurrentValue(const QString& field) const;
    bool HasRows() const { return model_.rowCount() > 0; }
    // Space above the grid for a book's own filters.
    QVBoxLayout* top() const { return top_; }
    bool Run(const std::function<void()>& action, const QString& failurePrefix = {});

    zel::db::Connection& connection_;
    const AccessLevel access_;
    const BookUse use_;
    MarkedRowsModel model_;
    BookButtons buttons_;

private:
    void Search();

    bool flatLook_;
    bool shown_ = false;
    QString nameField_;
    QString idField_;
    QVBoxLayout* top_;
    QLineEdit* edSearch = nullptr;
    zel::widgets::DataGrid* grid_;
};

}  // namespace certdesk::books
