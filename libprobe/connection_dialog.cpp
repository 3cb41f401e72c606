/*
 * Shows the items of a connection string in fields and rebuilds the string from them, starting
 * each time from a copy of the parsed items. The Windows authentication box switches login and
 * password off. The test button opens a connection with the string as currently edited, and
 * editConnection runs the dialog modally and returns a string only on OK.
 */
#include "connection_dialog.h"

#include "messages.h"

#include "platform/db/connection.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace libprobe {
namespace {

const QString kServer = QStringLiteral("Data Source");
const QString kPort = QStringLiteral("Port");
const QString kDatabase = QStringLiteral("Initial Catalog");
const QString kIntegrated = QStringLiteral("Integrated Security");
const QString kLogin = QStringLiteral("User ID");

// Accepts SSPI, true or yes in any letter case, with surrounding spaces ignored; any other value,
// including an empty one, leaves the box unchecked.
bool isYes(const QString& value)
{
    for (const char* yes : {"sspi", "true", "yes"})
        if (value.trimmed().compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An emptied field drops its key rather than writing the key with no value.
void setOrRemove(ConnectionStringItems& items, const QString& key, const QString& value)
{
    if (value.isEmpty())
        items.remove(key);
    else
        items.set(key, value);
}

}  // namespace

ConnectionDialog::ConnectionDialog(const QString& connectionString, QWidget* parent)
    : QDialog(parent),
      items_(connectionString),
      server_(new QLineEdit(items_.value(kServer), this)),
      port_(new QLineEdit(items_.value(kPort), this)),
      database_(new QLineEdit(items_.value(kDatabase), this)),
      windowsAuthentication_(new QCheckBox(QStringLiteral("Идентификация Windows"), this)),
      login_(new QLineEdit(items_.value(kLogin), this)),
      password_(new QLineEdit(items_.password(), this))
{
    setWindowTitle(QStringLiteral("Свойства подключения"));
    server_->setObjectName(QStringLiteral("edServer"));
    port_->setObjectName(QStringLiteral("edPort"));
    database_->setObjectName(QStringLiteral("edDatabase"));
    windowsAuthentication_->setObjectName(QStringLiteral("cbWindowsAuthentication"));
    login_->setObjectName(QStringLiteral("edLogin"));
    password_->setObjectName(QStringLiteral("edPassword"));
    password_->setEchoMode(QLineEdit::Password);
    server_->setPlaceholderText(QStringLiteral("(local)"));
    windowsAuthentication_->setChecked(isYes(items_.value(kIntegrated)));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Сервер"), server_);
    form->addRow(QStringLiteral("Порт"), port_);
    form->addRow(QStringLiteral("База данных"), database_);
    form->addRow(windowsAuthentication_);
    form->addRow(QStringLiteral("Логин"), login_);
    form->addRow(QStringLiteral("Пароль"), password_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QPushButton* test = buttons->addButton(QStringLiteral("Проверить подключение"), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(test, &QPushButton::clicked, this, &ConnectionDialog::testConnection);
    connect(windowsAuthentication_, &QCheckBox::toggled, this, &ConnectionDialog::windowsAuthenticationChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // setChecked ran before toggled was connected, so this call gives login and password their
    // first enabled state.
    windowsAuthenticationChanged();
}

void ConnectionDialog::windowsAuthenticationChanged()
{
    const bool windows = windowsAuthentication_->isChecked();
    login_->setEnabled(!windows);
    password_->setEnabled(!windows);
}

QString ConnectionDialog::connectionString() const
{
    // Works on a copy, so the stored items never change and the method can be called repeatedly,
    // by the test button as well as after OK.
    ConnectionStringItems items = items_;
    setOrRemove(items, kServer, server_->text().trimmed());
    setOrRemove(items, kPort, port_->text().trimmed());
    // Unlike server and port, the database key is written even when its field is empty.
    items.set(kDatabase, database_->text().trimmed());
    // The stored password is removed. It comes back as Password only under login authentication
    // with a non-empty field, so an emptied field or Windows authentication leaves none.
    items.removePassword();
    if (windowsAuthentication_->isChecked()) {
        // Integrated security is always written as SSPI and the login key dropped, whatever they
        // held before.
        items.set(kIntegrated, QStringLiteral("SSPI"));
        items.remove(kLogin);
    } else {
        items.remove(kIntegrated);
        items.set(kLogin, login_->text().trimmed());
        if (!password_->text().isEmpty())
            items.set(QStringLiteral("Password"), password_->text());
    }
    return items.text();
}

void ConnectionDialog::testConnection()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        // The connection is local to the try block and goes out of scope at its end, whether or
        // not it opened; only a std::exception's message is kept as the failure.
        zel::db::Connection connection;
        connection.open(connectionString());
    } catch (const std::exception& e) {
        failure = zel::failureMessage(e);
    }
    // Restored before any message box opens, so the box is not shown under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (failure.isEmpty())
        showMessage(this, MessageKind::Information, QStringLiteral("Подключение установлено."));
    else
        showMessage(this, MessageKind::Error, errorText(failure));
}

std::optional<QString> editConnection(QWidget* parent, const QString& connectionString)
{
    ConnectionDialog dialog(connectionString, parent);
    // Cancelling or closing the window gives no value, and the caller keeps its previous string.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.connectionString();
}

}  // namespace libprobe
