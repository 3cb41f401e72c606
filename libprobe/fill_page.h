#pragma once
// Page "Адреса": filling the address text columns of a client table. The
// client database is chosen with the connection-properties dialog and kept
// open; a table, its identifier column and (optionally) its external-string
// column are chosen, and every mapping row names a column to fill and its
// template. "Начать формирование" runs the filling and reads "Отмена" while
// it runs; pressing it then stops the run after the current value.
#include "client_tables.h"
#include "connection_dialog.h"
#include "mapping_model.h"
#include "probe_session.h"

#include "platform/db/connection.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace libprobe {

// The address's settings for the text form, taken from the main window's fields.
struct TextForm {
    QString defaultAdr;
    QString fmtString;
    QString separator;
};

class FillPage : public QWidget {
    Q_OBJECT
public:
    FillPage(ProbeSession& session, std::function<TextForm()> textForm, ConnectionEditor editor,
             QWidget* parent = nullptr);

    // The registry connection decides whether a client database may be chosen.
    void setRegistryConnected(bool connected);
    bool isRunning() const { return running_; }
    void requestStop() { stopRequested_ = true; }

    MappingModel* mapping() const { return mapping_; }

    QPushButton* const chooseDatabase;
    QComboBox* const tableChoice;
    QComboBox* const idColumnChoice;
    QComboBox* const outColumnChoice;
    QTableView* const mappingGrid;
    QPushButton* const addRow;
    QPushButton* const removeRow;
    QPushButton* const start;
    QProgressBar* const progress;
    QLabel* const counter;

signals:
    void runningChanged(bool running);

private:
    void onChooseDatabase();
    void onTableChosen();
    void onStart();
    void fill(const FillJob& job);
    void setRunning(bool running);
    void updateEnabled();

    ProbeSession& session_;
    std::function<TextForm()> textForm_;
    ConnectionEditor editor_;
    MappingModel* mapping_;
    zel::db::Connection client_;
    QString clientConnectionString_;
    QList<TableName> tables_;
    QStringList columns_;
    bool registryConnected_ = false;
    bool running_ = false;
    bool stopRequested_ = false;
};

}  // namespace libprobe
