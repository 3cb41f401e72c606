#pragma once
// The launcher's settings, key "TVK/ZEL/Edit" of the current user. The server
// and database fields and the look are written only after a successful
// connect; the detail flag and the start address when the window closes.
// The login's name and password are never stored.
#include <QString>

namespace regadmin {

inline constexpr char kDefaultStartAdrId[] = "c643r34t001i004";
inline constexpr char kDefaultStartAdrStr[] = "Россия";

struct EditSettings {
    QString serverName;  // AdrServerName
    QString dbName;      // AdrDBName
    bool styleXP = true;
    bool isFull = false;
    QString adrId = QString::fromLatin1(kDefaultStartAdrId);
    QString adrStr = QString::fromUtf8(kDefaultStartAdrStr);
};

EditSettings readEditSettings();
void writeConnectionSettings(const QString& serverName, const QString& dbName, bool styleXP);
void writeClosingSettings(bool isFull, const QString& adrId, const QString& adrStr);

}  // namespace regadmin
