/*
 * Reads the application role's name and password from the shared settings, falling back to the
 * built-in defaults, and activates that role on a connection by calling sp_setapprole through a
 * StoredProc. The cookie comes back through the InputOutput @cookie parameter after execute.
 */
#include "certificate_role.h"

#include "platform/db/stored_proc.h"

#include <QSettings>

#include <algorithm>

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

zel::Variant ActivateCertificateRole(zel::db::Connection& connection)
{
    // The settings are read again on every activation, so a changed setting applies to the next
    // connection. An empty password still gets varchar(1), since the length is at least one.
    const CertificateRole role = readCertificateRole();
    // The password's parameter is as long as the password, so that a longer
    // one than the default is not cut.
    zel::db::StoredProc setAppRole(
        connection, QStringLiteral("sp_setapprole"),
        {{"@name1", "varchar(10)"},
         {"@name2", QStringLiteral("varchar(%1)").arg(std::max<qsizetype>(1, role.password.size()))},
         {"@encrypt", "varchar(10)"},
         {"@fCreateCookie", "bit"},
         {"@cookie", "varbinary(50)", zel::db::ParamDirection::InputOutput}});
    setAppRole.setValue(QStringLiteral("@name1"), role.name);
    setAppRole.setValue(QStringLiteral("@name2"), role.password);
    // Encryption "none" sends the password as it is, and fCreateCookie set to true asks the server
    // for the cookie returned below.
    setAppRole.setValue(QStringLiteral("@encrypt"), QStringLiteral("none"));
    setAppRole.setValue(QStringLiteral("@fCreateCookie"), zel::Variant::fromBool(true));
    setAppRole.execute();
    return setAppRole.value(QStringLiteral("@cookie"));
}

}  // namespace zel::settings
