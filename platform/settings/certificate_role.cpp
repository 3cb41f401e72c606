#include "certificate_role.h"

#include <QSettings>

namespace zel::settings {

CertificateRole readCertificateRole()
{
    const QSettings settings(QStringLiteral("TVK"), QStringLiteral("ZEL"));
    return {settings.value(QStringLiteral("Certificates/AppRoleName"), QString::fromLatin1(kDefaultCertificateRole))
                .toString(),
            settings.value(QStringLiteral("Certificates/AppRolePassword"),
                           QString::fromLatin1(kDefaultCertificateRolePassword))
                .toString()};
}

}  // namespace zel::settings
