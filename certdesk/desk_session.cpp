/*
 * Runs the desk's login. The constructor creates the address registry object and reads the
 * settings. login shows the login dialog up to kLoginAttempts times. Each try in attempt connects
 * the registry, then the certificate database with its role, then checks the user. Only a try that
 * passes all three stores the employee and writes the chosen servers, databases and view options
 * back to the settings.
 */
#include "desk_session.h"

#include "certdesk/login_dialog.h"

#include "platform/com/class_registry.h"
#include "platform/db/connection_string_builder.h"
#include "platform/settings/client_login.h"
#include "platform/widgets/message_boxes.h"

namespace certdesk {

DeskSession::DeskSession() : reestr_(zel::create<ZelLib::AdrReestr>()), settings_(readSprSettings()) {}

bool DeskSession::login(QWidget* parent)
{
    // The dialog starts from the remembered user, the saved servers and options, and an empty
    // password.
    LoginValues values{loginUser_, {}, settings_.adrServerName, settings_.adrDbName, settings_.serverName,
                       settings_.dbName, settings_.styleXP, settings_.detailShow};
    for (int i = 0; i < kLoginAttempts; ++i) {
        LoginDialog dialog(values, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // What was typed carries over to the next try, except the password, which is cleared after
        // a failed try.
        values = dialog.values();
        if (attempt(parent, values)) {
            settings_.serverName = values.sprServer;
            settings_.dbName = values.sprDatabase;
            settings_.adrServerName = values.adrServer;
            settings_.adrDbName = values.adrDatabase;
            settings_.styleXP = values.styleXP;
            settings_.detailShow = values.detailShow;
            writeLoginSettings(settings_);
            return true;
        }
        values.password.clear();
    }
    return false;
}

bool DeskSession::attempt(QWidget* parent, const LoginValues& values)
{
    try {
        const zel::settings::ClientLogin client = zel::settings::readClientLogin();
        zel::db::ConnectionFields registry;
        registry.server = values.adrServer;
        registry.database = values.adrDatabase;
        registry.login = client.login;
        registry.password = client.password;
        // The registry is reached with the client login from the settings, not the user's. The
        // string is kept even when the registry then refuses it.
        registryConnectionString_ = zel::db::buildConnectionString(registry);
        if (!reestr_.Run(registryConnectionString_)) {
            zel::widgets::ErrorBox(parent, QStringLiteral("Нет связи с адресным реестром: ") + reestr_.Error());
            return false;
        }

        const DeskLogin desk = readDeskLogin();
        zel::db::ConnectionFields spr;
        spr.server = values.sprServer;
        spr.database = values.sprDatabase;
        spr.login = desk.login;
        spr.password = desk.password;
        // Closing here brings the role release's failure text to the user; open also closes, but
        // it drops that text.
        if (const QString failure = cert_.close(); !failure.isEmpty())
            zel::widgets::ErrorBox(parent, failure);
        cert_.open(zel::db::buildConnectionString(spr));

        // The password goes as typed: it is never trimmed.
        const std::optional<Employee> employee = cert_.employee(values.user, values.password);
        if (!employee) {
            zel::widgets::ErrorBox(parent, QStringLiteral("Неверное имя пользователя или пароль"));
            return false;
        }
        employee_ = *employee;
        return true;
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(parent, e.message());
        return false;
    }
}

}  // namespace certdesk
