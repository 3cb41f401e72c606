#pragma once
// The registry browser "Адресный Реестр": the elements of one level under a
// path of superiors, moving down ("Далее >>") and up ("<< Назад"), the
// district filter, search as you type, choosing an element (picking mode)
// or maintaining the registry (deleting here; the other actions through
// browser_actions.h).
#include "browser_actions.h"
#include "browser_start.h"
#include "certificate_db.h"
#include "lists/list_rows.h"
#include "row_districts_reader.h"

#include "platform/widgets/data_grid.h"
#include "platform/widgets/recordset_model.h"

#include "ZelLib_tlb.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;

namespace ZelForm3 {

// One entry of the path: a superior whose children are listed, or (the top
// entry) the level of the list and the id of its current row.
struct PathEntry {
    PathEntry() = default;
    PathEntry(int32_t id, int level, QString codeUp = {}, QString codeAdr = {}, double dateAward = 0, double dateLikv = 0)
        : id(id), level(level), codeUp(std::move(codeUp)), codeAdr(std::move(codeAdr)), dateAward(dateAward),
          dateLikv(dateLikv)
    {
    }

    int32_t id = 0;
    int level = 0;
    QString codeUp;
    QString codeAdr;
    double dateAward = 0;
    double dateLikv = 0;
};

class TfrmMain final : public QDialog {
    Q_OBJECT
    // For tests that reach the window through Zel_Forms.
    Q_PROPERTY(bool rowDistrictsPending READ RowDistrictsPending)
public:
    // isSelect: picking one element ("Выбор"); otherwise maintaining the
    // registry. The user's rights are read here, as the window is made.
    TfrmMain(ZelLib::IAdrReestrPtr registry, bool isSelect, QWidget* owner = nullptr);
    ~TfrmMain() override;

    // Where the window opens: the element's list, or for an element above
    // the houses the list of its children.
    void OpenAt(const BrowserStart& start);

    // The element chosen with "Выбор" (none before) and its liquidation date.
    const ZelLib::IObjectsClassPtr& Chosen() const { return chosen_; }
    double ChosenDateLikv() const { return chosenDateLikv_; }

    // For the actions.
    const ZelLib::IAdrReestrPtr& Registry() const { return registry_; }
    const UserRights& Rights() const { return rights_; }
    int Level() const;  // the level of the list
    const std::vector<PathEntry>& Path() const { return path_; }
    // The current row as a path entry (id 0 without rows), and the value of
    // one of its fields.
    PathEntry CurrentRow() const;
    zel::Variant CurrentValue(const QString& field) const;
    // Loads the list again, positioned on the element with that id.
    void ReloadList(int32_t positionId);
    // Starts an action; without a handler the user is told it is not available.
    void StartAction(BrowserAction action);

    zel::widgets::DataGrid* grid() const { return cxvLevel; }
    // The districts of the current row are asked for and not shown yet.
    bool RowDistrictsPending() const { return districtsWanted_ > 0; }
    // While the marking tool is shown: the houses it marked are blue and the
    // others plain, so that the marks stand out (liquidated ones stay red);
    // an empty function: the usual colours.
    void SetRowMarks(std::function<bool(int32_t id)> marked);

    // "Печать": the printed lists (main_form_print.cpp).
    enum class PrintedList { Elements, ElementsWithHouses, Houses };
    void PrintShortList();
    void PrintList(PrintedList list);

    void reject() override;  // closing waits for a list being printed

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QPushButton* AddButton(QLayout* row, const QString& name, const QString& text);

    // Level box and its rules.
    void SetLevel(int level);  // as the program sets the box: the rules run, the list loads when loading is on
    void LevelChanged();
    void UpdateLevelButtons();

    // Lists (main_form_lists.cpp).
    void LoadList(int32_t positionId);
    void FillDistrictFilter(int32_t districtId);
    void DistrictChosen();
    void SetColumns(int level);
    QColor RowColour(int row) const;
    void ShowRowDistricts();
    void RowDistrictsRead(int32_t id, zel::db::CallOutcome answer);
    std::shared_ptr<zel::db::Recordset> FetchDistricts(int32_t id);
    void ShowDistricts(std::shared_ptr<zel::db::Recordset> districts);
    void ClearRowDistricts();
    void UpdateCount();
    int32_t DistrictFilterRowId() const;

    // Path and moving (main_form_path.cpp).
    PathEntry& Top() { return path_.back(); }
    const PathEntry* Superior() const;
    void RebuildPath();
    void BackMenuChosen(size_t entry);
    void GoNext();
    void GoBack();
    void RowMoved();

    // Printed lists (main_form_print.cpp).
    QVector<ListRow> ShownRows() const;
    void SetPrinting(bool on);
    void PrintPressed();

    // Buttons.
    void Search();
    void Choose();
    void Delete();
    void FocusMoved(QWidget* now);

    ZelLib::IAdrReestrPtr registry_;
    bool isSelect_;
    UserRights rights_;
    std::vector<PathEntry> path_;
    ZelLib::IObjectsClassPtr chosen_;
    double chosenDateLikv_ = 0;
    double infoDate_ = 0;
    bool levelPickedByHand_ = false;
    bool loading_ = false;  // list loads follow the level box and the district filter
    int32_t districtFilterId_ = 0;
    bool shown_ = false;
    // Fetching the districts of the current row waits while the rows move fast.
    static constexpr int kRowDistrictsDelayMs = 150;
    QElapsedTimer lastMove_;
    QTimer rowDistrictsTimer_;
    // Read without waiting, while the move paints; shown when the answer is
    // for the row still current (its id wanted), dropped otherwise.
    RowDistrictsReader districtsReader_;
    int32_t districtsWanted_ = 0;
    bool printing_ = false;       // a list is being printed
    bool stopPrinting_ = false;   // "Отмена" was pressed
    bool closeAfterPrinting_ = false;
    std::vector<std::pair<QWidget*, bool>> enabledBeforePrinting_;

    zel::widgets::RecordsetModel ADOLevel1;  // the list
    struct {
        int dateLikv = -1;
        int act = -1;
        int truthLevel = -1;
    } colourFields_;  // fields of the list that colour its rows
    std::function<bool(int32_t id)> rowMarked_;
    zel::widgets::RecordsetModel ADORajon;   // districts of the filter
    zel::widgets::RecordsetModel ADOr;       // districts of the current row

    QLabel* lbName;
    QComboBox* cbLevel;
    QWidget* paRajon;
    QComboBox* cbRajon;
    zel::widgets::DataGrid* dxDBGrid1;
    QLineEdit* edName1;
    QPushButton* btFind;
    zel::widgets::DataGrid* cxvLevel;
    QLabel* lbCount;
    QToolButton* btBack;
    QMenu* mnBack;
    QPushButton* btNext;
    QPushButton* btAdd;
    QPushButton* btEdit;
    QPushButton* btRename;
    QPushButton* btReaddress;
    QPushButton* btReorganize;
    QPushButton* btHistory;
    QPushButton* btSubordinate;
    QPushButton* btDelete;
    QToolButton* btPrint;
    QMenu* pmPrint;
    QAction* mnShortInf;
    QAction* mnFullInf;
    QAction* mnFullInfWithHome;
    QAction* pmFullInfHome;
    QProgressBar* pbMain;
    QPushButton* btOk;
    QPushButton* btCancel;
    QStatusBar* StatusBar;
    QLabel* sbLevel;
    QLabel* sbAvailable;
};

}  // namespace ZelForm3
