#pragma once
// What the desk holds for its whole run: the registry service shared by every
// window, the certificate connection, the settings and the logged-in user.
#include "certdesk/cert_connection.h"
#include "certdesk/spr_settings.h"

#include "ZelLib_tlb.h"

#include <QString>

class QWidget;

namespace certdesk {

inline constexpr int kLoginAttempts = 3;

class DeskSession {
public:
    DeskSession();  // creates the registry service and reads the settings

    // Up to three attempts of the login dialog: the registry service, the
    // certificate connection with its role, the user. Cancel stops at once.
    // Each failure is shown in an error box. On success the login settings are
    // written; otherwise nothing is.
    bool login(QWidget* parent);
    // The user name the login dialog starts with.
    void setLoginUser(const QString& user) { loginUser_ = user; }

    const ZelLib::IAdrReestrPtr& reestr() const { return reestr_; }
    CertConnection& cert() { return cert_; }
    SprSettings& settings() { return settings_; }
    const Employee& employee() const { return employee_; }
    const QString& registryConnectionString() const { return registryConnectionString_; }

private:
    // One attempt; false (after showing why, where there is a reason) when it failed.
    bool attempt(QWidget* parent, const struct LoginValues& values);

    ZelLib::IAdrReestrPtr reestr_;
    CertConnection cert_;
    SprSettings settings_;
    Employee employee_;
    QString registryConnectionString_;
    QString loginUser_;
};

}  // namespace certdesk
