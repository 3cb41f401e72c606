#pragma once
// Settings of the registry service (organisation "TVK", application "ZEL",
// keys under "ZelLib/"), read each time they are needed, with the built-in
// defaults where a key is missing.
#include <QString>

namespace ZelLib {

struct AppRoleSettings {
    QString name;      // ZelLib/AppRoleName
    QString password;  // ZelLib/AppRolePassword
};

// The application role that every connection of the service activates.
AppRoleSettings ReadAppRoleSettings();

}  // namespace ZelLib
