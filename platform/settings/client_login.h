#pragma once
// The login with which the client programs reach the registry database, and
// its password: settings of organisation "TVK", application "ZEL" (keys
// "Client/Login" and "Client/Password"), shared by every program that
// connects as the client.
#include <QString>

namespace zel::settings {

inline constexpr char kDefaultClientLogin[] = "zelClient";
inline constexpr char kDefaultClientPassword[] = "Wq4tNo8Ld";

struct ClientLogin {
    QString login;
    QString password;
};

// Read each time it is needed; a missing key gives its default.
ClientLogin readClientLogin();

}  // namespace zel::settings
