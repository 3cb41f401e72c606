/*
 * Reads and writes the launcher's values in the "Edit" group of the QSettings store for
 * organisation "TVK" and application "ZEL". Each function makes its own short-lived EditGroup. The
 * connection values and the closing values are written by separate functions at separate moments.
 */
#include "edit_settings.h"

#include <QSettings>

namespace regadmin {
namespace {

// The group "Edit" of the programs' common settings "TVK/ZEL".
class EditGroup : public QSettings {
public:
    // beginGroup in the constructor makes every key used through this object relative to "Edit".
    EditGroup() : QSettings(QStringLiteral("TVK"), QStringLiteral("ZEL")) { beginGroup(QStringLiteral("Edit")); }
};

}  // namespace

EditSettings readEditSettings()
{
    const EditGroup settings;
    EditSettings out;
    out.serverName = settings.value(QStringLiteral("AdrServerName")).toString();
    out.dbName = settings.value(QStringLiteral("AdrDBName")).toString();
    // Absent keys fall back to the struct's own defaults, e.g. no StyleXP gives true and no AdrId
    // gives kDefaultStartAdrId.
    out.styleXP = settings.value(QStringLiteral("StyleXP"), out.styleXP).toBool();
    out.isFull = settings.value(QStringLiteral("isFull"), out.isFull).toBool();
    out.adrId = settings.value(QStringLiteral("AdrId"), out.adrId).toString();
    out.adrStr = settings.value(QStringLiteral("AdrStr"), out.adrStr).toString();
    return out;
}

void writeConnectionSettings(const QString& serverName, const QString& dbName, bool styleXP)
{
    EditGroup settings;
    settings.setValue(QStringLiteral("AdrServerName"), serverName);
    settings.setValue(QStringLiteral("AdrDBName"), dbName);
    settings.setValue(QStringLiteral("StyleXP"), styleXP);
}

void writeClosingSettings(bool isFull, const QString& adrId, const QString& adrStr)
{
    EditGroup settings;
    settings.setValue(QStringLiteral("isFull"), isFull);
    settings.setValue(QStringLiteral("AdrId"), adrId);
    settings.setValue(QStringLiteral("AdrStr"), adrStr);
}

}  // namespace regadmin
