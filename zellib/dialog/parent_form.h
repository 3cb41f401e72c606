#pragma once
// The generic element picker: the elements of one level under the chosen
// superiors, with search as you type, liquidated elements on demand, the
// element's history, the jump to the successor of a renamed element and the
// answer "Не найдено". The country and street pickers derive from it.
#include "platform/widgets/data_grid.h"
#include "dm_vis.h"

#include "ZelLib_tlb.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace ZelLib {

// The modal results of a picker beside Accepted (OK) and Rejected (Cancel).
constexpr int mrIgnore = 5;  // "Не найдено"

class TfrmParent : public QDialog {
    Q_OBJECT
public:
    TfrmParent(QWidget* owner, IObjectsClassPtr element, bool flat, TdmV* dm, IAdrReestrPtr registry);
    ~TfrmParent() override;

    void setNeedDistrict(IRajonPtr district) { NeedDistrict = std::move(district); }
    void setShowLikv(bool show);
    bool showLikv() const;
    // Ticks "Показать ликвидированные", which reloads the list.
    void tickShowLikv();

    // The columns of the list; sortedColumn names the sorted one (none: the
    // list's own order and no sorting by the headers).
    QList<zel::widgets::GridColumn> columns() const;
    void setColumns(QList<zel::widgets::GridColumn> columns, const QString& sortedColumn, Qt::SortOrder order);
    // Positions the list on the element with that id, or on the first row
    // when the list does not hold it.
    void locateId(int32_t id);

    int32_t chosenId() const { return ChosenId; }
    bool jumpedToSuccessor() const { return JumpedToSuccessor != 0; }

    zel::widgets::DataGrid* grid() const { return grParent1; }
    QLineEdit* searchBox() const { return SeachTxt; }
    QCheckBox* showLikvBox() const { return cedShowLikv; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // FormShow.
    virtual void PrepareShow();
    // The box "Показать ликвидированные" changed.
    virtual void ShowLikvChanged();
    // The current row moved.
    virtual void RowMoved(int row);
    // Whether a character typed in the grid goes to the search box.
    virtual bool GridTakesTyping() const { return true; }
    // The key filter of the form for a typed character; false refuses it.
    virtual bool AcceptTypedChar(QChar) { return true; }
    // Search as you type (SeachTxtPropertiesChange).
    virtual void Search();

    // A fresh pattern with the chosen element's level and codes.
    IObjectsClassPtr FreshPattern() const;
    int32_t CurrentId() const;  // 0 when the list is closed or has no row
    void ShowLikvColumn(bool shown);

    QVBoxLayout* checkBoxes() const { return checkBoxes_; }
    QVBoxLayout* body() const { return body_; }  // between the grid and the buttons

    IObjectsClassPtr Element;
    IObjectsClassPtr ScratchElement;
    IRajonPtr NeedDistrict;
    TdmV* dmV;
    IAdrReestrPtr Registry;
    int32_t ChosenId = 0;
    int JumpedToSuccessor = 0;

    QWidget* paRekv;
    QCheckBox* cedShowLikv;
    QGroupBox* paFind;
    QLineEdit* SeachTxt;
    zel::widgets::DataGrid* grParent1;
    QLabel* lComment;
    QPlainTextEdit* mmComment;
    QString commentField_ = QStringLiteral("Comment");
    QPushButton* btHistory;
    QPushButton* bitOk;
    QPushButton* bitCancel;
    QPushButton* btNoFound;
    zel::widgets::RecordsetModel ADOTemp;  // the successors of a renamed element

private:
    void bitOkClick();
    void btHistoryClick();
    void GridKey(QKeyEvent* event, bool* handled);
    void ChooseSuccessor();

    QVBoxLayout* checkBoxes_;
    QVBoxLayout* body_;
};

}  // namespace ZelLib
