#pragma once
// The application role of the certificate database, which every program that
// opens that database activates: settings of organisation "TVK", application
// "ZEL" (keys "Certificates/AppRoleName" and "Certificates/AppRolePassword").
#include <QString>

namespace zel::settings {

inline constexpr char kDefaultCertificateRole[] = "Velmora";
inline constexpr char kDefaultCertificateRolePassword[] = "bxlokun";

struct CertificateRole {
    QString name;
    QString password;
};

// Read each time it is needed; a missing key gives its default.
CertificateRole readCertificateRole();

}  // namespace zel::settings
