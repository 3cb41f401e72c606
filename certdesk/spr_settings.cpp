#include "spr_settings.h"

#include <QSettings>
#include <QStringList>

namespace certdesk {
namespace {

class SprKey {
public:
    SprKey() : settings_(QStringLiteral("TVK"), QStringLiteral("ZEL"))
    {
        settings_.beginGroup(QStringLiteral("Spr"));
        keys_ = settings_.childKeys();
    }

    // The stored name of a value, whatever its letter case; the name itself when absent.
    QString storedName(const QString& name) const
    {
        for (const QString& key : keys_)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return key;
        return name;
    }

    QString text(const QString& name, const QString& fallback) const
    {
        const QString value = settings_.value(storedName(name)).toString();
        return value.isEmpty() ? fallback : value;
    }

    bool flag(const QString& name, bool fallback) const
    {
        const QString value = settings_.value(storedName(name)).toString().trimmed().toLower();
        if (value == u"true" || value == u"1" || value == u"yes")
            return true;
        if (value == u"false" || value == u"0" || value == u"no")
            return false;
        return fallback;
    }

    void write(const QString& name, const QVariant& value) { settings_.setValue(storedName(name), value); }

private:
    QSettings settings_;
    QStringList keys_;
};

}  // namespace

SprSettings readSprSettings()
{
    const SprKey key;
    SprSettings s;
    s.serverName = key.text(QStringLiteral("ServerName"), s.serverName);
    s.dbName = key.text(QStringLiteral("DBName"), s.dbName);
    s.adrServerName = key.text(QStringLiteral("AdrServerName"), s.adrServerName);
    s.adrDbName = key.text(QStringLiteral("AdrDBName"), s.adrDbName);
    s.styleXP = key.flag(QStringLiteral("StyleXP"), s.styleXP);
    s.detailShow = key.flag(QStringLiteral("IsDetailShow"), s.detailShow);
    s.defAdr = key.text(QStringLiteral("DefAdr"), s.defAdr);
    s.defSepar = key.text(QStringLiteral("DefSepar"), s.defSepar);
    s.adrType = key.text(QStringLiteral("AdrType"), s.adrType);
    s.adrTypeSpr = key.text(QStringLiteral("AdrType_spr"), s.adrTypeSpr);
    s.adrTypeUved = key.text(QStringLiteral("AdrType_uved"), s.adrTypeUved);
    s.adrTypePril = key.text(QStringLiteral("AdrType_pril"), s.adrTypePril);
    s.city = key.text(QStringLiteral("City"), s.city);
    s.mapServerName = key.text(QStringLiteral("MapServerName"), {});
    s.mapDbName = key.text(QStringLiteral("MapDbName"), {});
    s.mapFile = key.text(QStringLiteral("MapFile"), {});
    s.oaSp = key.flag(QStringLiteral("OAsp"), s.oaSp);
    return s;
}

void writeLoginSettings(const SprSettings& s)
{
    SprKey key;
    key.write(QStringLiteral("ServerName"), s.serverName);
    key.write(QStringLiteral("DBName"), s.dbName);
    key.write(QStringLiteral("AdrServerName"), s.adrServerName);
    key.write(QStringLiteral("AdrDBName"), s.adrDbName);
    key.write(QStringLiteral("StyleXP"), s.styleXP);
    key.write(QStringLiteral("IsDetailShow"), s.detailShow);
}

void writeFormatSettings(const SprSettings& s)
{
    SprKey key;
    key.write(QStringLiteral("DefAdr"), s.defAdr);
    key.write(QStringLiteral("DefSepar"), s.defSepar);
    key.write(QStringLiteral("AdrType"), s.adrType);
    key.write(QStringLiteral("AdrType_spr"), s.adrTypeSpr);
    key.write(QStringLiteral("AdrType_uved"), s.adrTypeUved);
    key.write(QStringLiteral("AdrType_pril"), s.adrTypePril);
    key.write(QStringLiteral("City"), s.city);
    key.write(QStringLiteral("StyleXP"), s.styleXP);
    key.write(QStringLiteral("OAsp"), s.oaSp);
    key.write(QStringLiteral("MapServerName"), s.mapServerName);
    key.write(QStringLiteral("MapDbName"), s.mapDbName);
    key.write(QStringLiteral("MapFile"), s.mapFile);
}

DeskLogin readDeskLogin()
{
    const QSettings settings(QStringLiteral("TVK"), QStringLiteral("ZEL"));
    DeskLogin desk{settings.value(QStringLiteral("Certificates/Login")).toString(),
                   settings.value(QStringLiteral("Certificates/Password")).toString()};
    if (desk.login.isEmpty())
        desk.login = QStringLiteral("TVKUser");
    if (desk.password.isEmpty())
        desk.password = QStringLiteral("Tvk5Spr8q");
    return desk;
}

}  // namespace certdesk
