#pragma once
// The desk's settings under TVK/ZEL/Spr. Names are read without regard to
// letter case; an empty or unreadable value counts as absent and gives its
// default. The login settings are written only after a successful login,
// the format settings by the settings window.
#include <QString>

namespace certdesk {

inline constexpr char kDefaultMask[] = "%ci2%se2%st2%ho2%rm2";

struct SprSettings {
    QString serverName;     // certificate server
    QString dbName;         // certificate database
    QString adrServerName;  // registry server
    QString adrDbName;      // registry database
    bool styleXP = true;
    bool detailShow = false;
    QString defAdr = QStringLiteral("c643i004");
    QString defSepar = QStringLiteral(", ");
    QString adrType = QString::fromLatin1(kDefaultMask);
    QString adrTypeSpr = QString::fromLatin1(kDefaultMask);
    QString adrTypeUved = QString::fromLatin1(kDefaultMask);
    QString adrTypePril = QString::fromLatin1(kDefaultMask);
    QString city = QStringLiteral("c643r34t001i004");
    QString mapServerName, mapDbName, mapFile;  // kept and written back as they are
    bool oaSp = false;
};

SprSettings readSprSettings();
// ServerName, DBName, AdrServerName, AdrDBName, StyleXP, IsDetailShow.
void writeLoginSettings(const SprSettings& settings);
// DefAdr, DefSepar, the four masks, City, StyleXP, OAsp and the map values.
void writeFormatSettings(const SprSettings& settings);

// The desk's database login and its password: settings "Certificates/Login"
// and "Certificates/Password" of TVK/ZEL, with the defaults of the database.
struct DeskLogin {
    QString login;
    QString password;
};
DeskLogin readDeskLogin();

}  // namespace certdesk
