/*
 * Reads the application role's name and password from the settings store on every call, falling
 * back to built-in defaults for missing keys.
 */
#include "registry_settings.h"

#include <QSettings>

namespace ZelLib {

AppRoleSettings ReadAppRoleSettings()
{
    const QSettings settings(QStringLiteral("TVK"), QStringLiteral("ZEL"));
    return {settings.value(QStringLiteral("ZelLib/AppRoleName"), QStringLiteral("WorkGroup")).toString(),
            settings.value(QStringLiteral("ZelLib/AppRolePassword"), QStringLiteral("Wq4tNo8Ld")).toString()};
}

}  // namespace ZelLib
