#pragma once
// The connection-properties dialog: edits a connection string of the form
// "Key=Value;..." through its server, port, database, login and password
// items or Windows (operating-system) authentication. Items the dialog does
// not show are kept as they were. "Проверить подключение" tries the
// connection as edited.
#include "platform/db/connection_string_items.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace libprobe {

using zel::db::ConnectionStringItems;

class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    ConnectionDialog(const QString& connectionString, QWidget* parent = nullptr);

    QString connectionString() const;

private:
    void windowsAuthenticationChanged();
    void testConnection();

    ConnectionStringItems items_;
    QLineEdit* server_;
    QLineEdit* port_;
    QLineEdit* database_;
    QCheckBox* windowsAuthentication_;
    QLineEdit* login_;
    QLineEdit* password_;
};

// Shows a connection string for editing; the edited string on OK, nothing
// when cancelled. The window takes one as a parameter so that tests can
// answer in the user's place.
using ConnectionEditor = std::function<std::optional<QString>(QWidget* parent, const QString& connectionString)>;
std::optional<QString> editConnection(QWidget* parent, const QString& connectionString);

}  // namespace libprobe
