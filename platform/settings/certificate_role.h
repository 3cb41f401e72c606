#pragma once
// The application role of the certificate database, which every program that
// opens that database activates: settings of organisation "TVK", application
// "ZEL" (keys "Certificates/AppRoleName" and "Certificates/AppRolePassword").
#include "platform/com/variant.h"

#include <QString>

namespace zel::db {
class Connection;
}

namespace zel::settings {

inline constexpr char kDefaultCertificateRole[] = "Velmora";
inline constexpr char kDefaultCertificateRolePassword[] = "bxlokun";

struct CertificateRole {
    QString name;
    QString password;
};

// Read each time it is needed; a missing key gives its default.
CertificateRole readCertificateRole();

// Activates the role on an open connection with sp_setapprole and returns
// its cookie (for sp_unsetapprole). Throws zel::db::DbError when refused.
zel::Variant ActivateCertificateRole(zel::db::Connection& connection);

}  // namespace zel::settings
