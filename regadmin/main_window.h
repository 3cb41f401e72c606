#pragma once
// The window "Адресный реестр": connects the registry service to a registry
// database, opens the maintenance forms on that connection, keeps the start
// address of the address forms, and backs up and restores the registry
// database on this computer's server.
#include "ZelForm3_tlb.h"
#include "ZelLib_tlb.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zel::db {
struct ConnectionFields;
}

namespace regadmin {

class AdminSession;

inline constexpr int kDetailHeight = 365;
inline constexpr int kShortHeight = 150;

// What the window asks through other windows; tests answer instead.
struct Prompts {
    std::function<QString(QWidget*)> backupFile;   // the file to save to; empty when cancelled
    std::function<QString(QWidget*)> archiveFile;  // the archive to restore; empty when cancelled
    std::function<ZelForm3::IZel_FormsPtr()> forms;  // a new forms object
};
Prompts defaultPrompts();

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Prompts prompts = defaultPrompts(), QWidget* parent = nullptr);
    ~MainWindow() override;

    bool connected() const { return connected_; }
    bool detailShown() const { return detailShown_; }
    const QString& startAdrId() const { return startAdrId_; }
    const ZelLib::IAdrReestrPtr& reestr() const { return reestr_; }

    // Fills the connection fields (the command line of the program); a null
    // text leaves its field as it is.
    void setConnectionFields(const QString& server, const QString& database);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildContent();
    void applyDetail();
    void applyLook();
    void updateButtons();
    zel::db::ConnectionFields connectionFields(const QString& server, const QString& database) const;

    void toggleConnection();
    void toggleDetail();
    void openForms(const std::function<void(const ZelForm3::IZel_FormsPtr&)>& action, bool attachService);
    void showAddresses();
    void chooseStartAddress();
    std::unique_ptr<AdminSession> openAdminSession();
    // The server check and the administration connection, the file asked
    // for, then the task under the wait cursor: its message, or the failure's.
    void administer(const std::function<QString(QWidget*)>& chooseFile, const QString& failure,
                    const std::function<QString(AdminSession&, const QString&)>& task);
    void backup();
    void restore();

    Prompts prompts_;
    ZelLib::IAdrReestrPtr reestr_;
    bool connected_ = false;
    bool detailShown_ = false;
    QString startAdrId_;

    QPushButton* addresses_;
    QPushButton* organisations_;
    QPushButton* attributes_;
    QPushButton* about_;
    QPushButton* connect_;
    QPushButton* detail_;
    QPushButton* backup_;
    QPushButton* restore_;
    QGroupBox* connectionGroup_;
    QGroupBox* lowerGroup_;
    QLineEdit* server_;
    QLineEdit* database_;
    QCheckBox* windowsAuth_;
    QLineEdit* login_;
    QLineEdit* password_;
    QCheckBox* styleXP_;
    QLineEdit* startAddress_;
    QToolButton* startAddressButton_;
};

}  // namespace regadmin
