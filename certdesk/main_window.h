#pragma once
// "Справки": the register of certificates with its filter panel, the
// "Выдана"/"Оплачено" toggles, deletion, the menus and the maintenance forms.
#include "certdesk/desk_session.h"
#include "certdesk/register_model.h"
#include "certdesk/register_query.h"

#include "ZelForm3_tlb.h"
#include "ZelLib_tlb.h"

#include <QMainWindow>
#include <QMap>

#include <functional>
#include <memory>
#include <set>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zel::widgets {
class ButtonEdit;
class DataGrid;
class NullableDateEdit;
}  // namespace zel::widgets

namespace certdesk {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(DeskSession& session, QWidget* parent = nullptr);

    // After a successful login: access level, look, district list.
    void start();

    // "Получить данные": first sends the pending toggles; false when one was
    // stopped by its check (the list then stays as it is) or the query failed.
    bool refresh();
    // Sends every pending toggle; false (the cursor on that row) when a check stops one.
    bool flushPending();
    bool hasPending() const { return !pending_.empty(); }

    void toggleFinished();
    void togglePayed();
    void deleteCurrent();
    // The "Адрес" filter as chosen in the address dialog.
    void setFilterAddress(const QString& adrId);

    // The certificate editor, opened with a key (0: a new certificate) by
    // "Добавить", "Редактировать" and a double click; true when it saved,
    // and the list is then refreshed. Without one those commands stay off.
    using CertificateEditor = std::function<bool(QWidget* parent, int32_t key)>;
    void setCertificateEditor(CertificateEditor editor);

    zel::widgets::DataGrid* grid() const { return grid_; }
    RegisterModel* model() const { return model_; }
    // Commands by their caption (menus, quick bar, buttons).
    QAction* command(const QString& caption) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFilterPanel(QWidget* panel);
    void buildMenus();
    void applyAccess();
    void loadDistricts();
    void chooseFilterAddress();
    QString filterAddressText();
    void rowMoved(int row);
    // Sends one row's toggles with their checks; false when a check stopped it.
    bool flushRow(int32_t id);
    void toggle(const QString& field);
    void showCurrent();
    void updateCommands();
    void openForms(const std::function<void(const ZelForm3::IZel_FormsPtr&)>& action);
    void editCertificate(int32_t key);
    void about();
    void exitProgram();

    DeskSession& session_;
    RegisterQuery query_;
    RegisterModel* model_;
    zel::widgets::DataGrid* grid_;
    QLabel* footer_;
    QPlainTextEdit* note_;
    QLineEdit* numFrom_;
    QLineEdit* numTo_;
    QCheckBox* dateFromOn_;
    QDateEdit* dateFrom_;
    QCheckBox* dateToOn_;
    QDateEdit* dateTo_;
    zel::widgets::NullableDateEdit* wentFrom_;
    zel::widgets::NullableDateEdit* wentTo_;
    QRadioButton* annulAll_;
    QRadioButton* annulInForce_;
    QRadioButton* annulAnnulled_;
    QLineEdit* whomTo_;
    QLineEdit* prevAdr_;
    zel::widgets::ButtonEdit* address_;
    zel::widgets::ButtonEdit* object_;
    QComboBox* district_;
    QLineEdit* kadastr_;
    QMap<QString, QAction*> commands_;
    QAction* finishedToggle_;
    QAction* payedToggle_;
    ZelLib::IAddressPtr filterAddress_;
    CertificateEditor editor_;
    std::set<int32_t> pending_;  // a_id of rows whose toggles are not yet sent
    int32_t currentId_ = 0;      // a_id of the row the cursor is on
    bool restoring_ = false;     // the cursor is being put back on a stopped row
    bool leaving_ = false;       // "Выход" already closed the connection
};

}  // namespace certdesk
