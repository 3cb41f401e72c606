#pragma once
// The window "Адрес (версия 3)": connects the registry library to a
// registry database, loads, formats, shows, saves and searches addresses,
// and fills address columns of client tables.
#include "connection_dialog.h"
#include "probe_session.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace libprobe {

class FillPage;
class FindElemPage;
class NewAddressPage;
class SearchPage;
class SettingsPage;
class StateWindow;
class VersionPage;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Reads the settings and creates the registry service (zel::ComError
    // when the library cannot be had). With a connection string from the
    // command line it connects with that one instead of the automatic
    // connection, and IsAutoConnect is left as it is stored.
    explicit MainWindow(const std::optional<QString>& commandLineConnection = std::nullopt,
                        ConnectionEditor editor = editConnection, QWidget* parent = nullptr);
    ~MainWindow() override;

    ProbeSession& session() { return session_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void connectSignals();
    void startConnection(const std::optional<QString>& commandLineConnection);
    void updateConnectedState();
    void applyLook(bool flat);
    zel::Variant dateField() const;

    // Handlers of the buttons and fields
    void onConnect();
    void onDisconnect();
    void onExit();
    void onLoad(bool fast);
    void onRefresh();
    void onDialog();
    void onState();
    void onSave();
    void onFindAddress();
    void onFindByString();
    void onFindElemAdr();
    void onAdrIdDoubleClicked();
    void onAdrOutDoubleClicked();
    void onFillRunningChanged(bool running);

    void refresh();
    void showResults(const ZelData::IRecordsetPtr& recordset);
    void writeSettingsIfConnected();

    ProbeSession session_;
    ConnectionEditor editor_;
    QString connectString_;  // the registry connection string last used
    bool autoConnected_ = false;
    bool writeAutoConnect_ = true;  // false when the command line chose the connection
    bool closePending_ = false;     // closing waits for the filling to stop

    QPushButton* connectButton_;
    QPushButton* disconnectButton_;
    QTabWidget* pages_;
    NewAddressPage* newAddressPage_;
    SettingsPage* settingsPage_;
    SearchPage* searchPage_;
    FindElemPage* findElemPage_;
    FillPage* fillPage_;
    VersionPage* versionPage_;
    QDateEdit* date_;
    QPushButton* dialogButton_;
    QToolButton* loadButton_;
    QPushButton* stateButton_;
    QPushButton* saveButton_;
    QPushButton* exitButton_;
    QLineEdit* defaultAdr_;
    QLineEdit* addressText_;
    QPushButton* findByStringButton_;
    QLineEdit* mask_;
    QPointer<StateWindow> stateWindow_;
};

}  // namespace libprobe
