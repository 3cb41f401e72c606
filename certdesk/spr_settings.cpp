/*
 * Reads and writes the desk's settings group of a per-user QSettings store, driven by two tables
 * that tie each stored name to an SprSettings field through a member pointer. Names are matched
 * whatever their letter case, so values written by other programs with different casing are read
 * and overwritten in place. Each table entry carries a mask of writers: the login writing and the
 * settings window's writing each store only their own subset, StyleXP belonging to both. Reading
 * takes the defaults of a fresh SprSettings as fallbacks for absent or empty values. The desk's
 * own login is read separately, outside the group, with built-in fallbacks.
 */
#include "spr_settings.h"

#include <QSettings>
#include <QStringList>

namespace certdesk {
namespace {

// The group is opened and its key names captured once at construction; storedName searches that
// snapshot, so a key this object adds later is not in it.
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
        // Returning the stored spelling makes a write replace the existing value instead of adding
        // a second key that differs only in case, e.g. stored "adrtype" is read and written under
        // the name "AdrType".
        for (const QString& key : keys_)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return key;
        return name;
    }

    QString text(const QString& name, const QString& fallback) const
    {
        const QString value = settings_.value(storedName(name)).toString();
        // An empty stored string counts as absent, so an empty value can never replace a non-empty
        // default.
        return value.isEmpty() ? fallback : value;
    }

    bool flag(const QString& name, bool fallback) const
    {
        // Trimmed and lower-cased, so " Yes " reads as true; any other text, or no value, keeps
        // the fallback.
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

// Which writing stores a value: after a login, from the settings window, or both.
enum Writer { ByLogin = 1, ByFormat = 2 };

// name is the stored key, field the SprSettings member it maps to, writers a mask of Writer
// values.
struct TextSetting {
    const char16_t* name;
    QString SprSettings::*field;
    int writers;
};

struct FlagSetting {
    const char16_t* name;
    bool SprSettings::*field;
    int writers;
};

// Every value under Spr; each is read with the default of SprSettings as its fallback.
constexpr TextSetting kTexts[] = {
    {u"ServerName", &SprSettings::serverName, ByLogin},
    {u"DBName", &SprSettings::dbName, ByLogin},
    {u"AdrServerName", &SprSettings::adrServerName, ByLogin},
    {u"AdrDBName", &SprSettings::adrDbName, ByLogin},
    {u"DefAdr", &SprSettings::defAdr, ByFormat},
    {u"DefSepar", &SprSettings::defSepar, ByFormat},
    {u"AdrType", &SprSettings::adrType, ByFormat},
    {u"AdrType_spr", &SprSettings::adrTypeSpr, ByFormat},
    {u"AdrType_uved", &SprSettings::adrTypeUved, ByFormat},
    {u"AdrType_pril", &SprSettings::adrTypePril, ByFormat},
    {u"City", &SprSettings::city, ByFormat},
    {u"MapServerName", &SprSettings::mapServerName, ByFormat},
    {u"MapDbName", &SprSettings::mapDbName, ByFormat},
    {u"MapFile", &SprSettings::mapFile, ByFormat},
};

constexpr FlagSetting kFlags[] = {
    {u"StyleXP", &SprSettings::styleXP, ByLogin | ByFormat},
    {u"IsDetailShow", &SprSettings::detailShow, ByLogin},
    {u"OAsp", &SprSettings::oaSp, ByFormat},
};

// An entry is written only when its writers mask shares a bit with the writer given, so the login
// and the settings window never overwrite each other's values.
void writeSettings(const SprSettings& s, Writer writer)
{
    SprKey key;
    for (const TextSetting& t : kTexts)
        if (t.writers & writer)
            key.write(QString::fromUtf16(t.name), s.*t.field);
    for (const FlagSetting& f : kFlags)
        if (f.writers & writer)
            key.write(QString::fromUtf16(f.name), s.*f.field);
}

}  // namespace

SprSettings readSprSettings()
{
    const SprKey key;
    SprSettings s;
    // Each field's default value, already in s, serves as that field's fallback.
    for (const TextSetting& t : kTexts)
        s.*t.field = key.text(QString::fromUtf16(t.name), s.*t.field);
    for (const FlagSetting& f : kFlags)
        s.*f.field = key.flag(QString::fromUtf16(f.name), s.*f.field);
    return s;
}

void writeLoginSettings(const SprSettings& s)
{
    writeSettings(s, ByLogin);
}

void writeFormatSettings(const SprSettings& s)
{
    writeSettings(s, ByFormat);
}

DeskLogin readDeskLogin()
{
    // These keys lie outside the settings group, so SprKey is not used; an empty login or password
    // is replaced by a built-in default.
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
