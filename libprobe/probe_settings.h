#pragma once
// The test bench's own settings (organisation "TVK", application
// "RorAzazuz3"): IsAutoConnect and ConnectAdr. A password is never stored:
// ConnectAdr is written without its Password item, and a string that names
// the client login without a password gets the client password from the
// shared client-login settings when it is read.
#include "platform/settings/client_login.h"

#include <QString>

namespace libprobe {

struct ProbeSettings {
    bool isAutoConnect = false;
    QString connectAdr;  // ready to connect with (the client password supplied)
};

ProbeSettings readProbeSettings();
void writeIsAutoConnect(bool value);
void writeConnectAdr(const QString& connectionString);  // the Password item left out

// The registry connection string used when none is stored.
QString defaultConnectAdr(const zel::settings::ClientLogin& client);

// The string with the client password added when its login is the client
// login and it carries no password; any other string as it is.
QString withClientPassword(const QString& connectionString, const zel::settings::ClientLogin& client);

}  // namespace libprobe
