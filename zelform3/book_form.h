#pragma once
// The frame of the two reference books (attributes, organisations): a
// search box over the list, the footer count, and the buttons "Добавить",
// "Редактировать" (the default; also a double click on a row), "Удалить" and
// "Закрыть". The three changing buttons follow the user's rights, read when
// the book is made.
#include "certificate_db.h"

#include "platform/widgets/data_grid.h"
#include "platform/widgets/recordset_model.h"

#include "ZelLib_tlb.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ZelForm3 {

class BookForm : public QDialog {
    Q_OBJECT
public:
    const UserRights& Rights() const { return rights_; }
    zel::widgets::DataGrid* grid() const { return grid_; }

protected:
    BookForm(ZelLib::IAdrReestrPtr registry, const QString& name, const QString& caption,
             const QString& keyField, const QString& idField);

    // The list fetched again from the registry, positioned on the row with
    // that id (0: the first row).
    virtual void LoadList(int32_t positionId) = 0;
    virtual void AddClick() = 0;
    virtual void EditClick() = 0;
    virtual void DeleteClick() = 0;

    void showEvent(QShowEvent* event) override;

    // The current row's id (0 without rows) and a text of it.
    int32_t CurrentId() const;
    QString CurrentText(const QString& field) const;
    zel::Variant CurrentValue(const QString& field) const;
    bool HasRows() const { return model_.rowCount() > 0; }
    void ShowList(std::shared_ptr<zel::db::Recordset> rows, int32_t positionId);

    ZelLib::IAdrReestrPtr registry_;
    zel::widgets::RecordsetModel model_;

private:
    void Search();

    QString keyField_;
    QString idField_;
    UserRights rights_;
    bool shown_ = false;
    QLineEdit* edKey;
    zel::widgets::DataGrid* grid_;
    QLabel* lbCount;
    QPushButton* btAdd;
    QPushButton* btEdit;
    QPushButton* btDelete;
    QPushButton* btClose;
};

}  // namespace ZelForm3
