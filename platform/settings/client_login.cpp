/*
 * Reads the client login and password from the shared settings; each missing key falls back to its
 * own default.
 */
#include "client_login.h"

#include <QSettings>

namespace zel::settings {

ClientLogin readClientLogin()
{
    const QSettings settings(QStringLiteral("TVK"), QStringLiteral("ZEL"));
    return {settings.value(QStringLiteral("Client/Login"), QString::fromLatin1(kDefaultClientLogin)).toString(),
            settings.value(QStringLiteral("Client/Password"), QString::fromLatin1(kDefaultClientPassword)).toString()};
}

}  // namespace zel::settings
