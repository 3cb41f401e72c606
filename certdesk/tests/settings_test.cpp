// The desk's settings and the number bounds of its filter.
#include "certdesk/register_query.h"
#include "certdesk/spr_settings.h"

#include "platform/settings/testing/test_folder.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace certdesk {
namespace {

QSettings& key()
{
    // TestFolder() runs on every call, before the static settings object is first made.
    zel::testing::TestFolder();
    static QSettings s(QStringLiteral("TVK"), QStringLiteral("ZEL"));
    return s;
}

void store(const QString& name, const QVariant& value)
{
    // Synced at once, so the value is stored before the code under test reads the settings.
    key().setValue(QStringLiteral("Spr/") + name, value);
    key().sync();
}

TEST(SprSettings, DefaultsWhenNothingIsStored)
{
    key().clear();
    const SprSettings s = readSprSettings();
    EXPECT_TRUE(s.styleXP);
    EXPECT_FALSE(s.detailShow);
    EXPECT_FALSE(s.oaSp);
    EXPECT_EQ(s.defAdr, "c643i004");
    EXPECT_EQ(s.defSepar, ", ");
    EXPECT_EQ(s.adrTypeSpr, "%ci2%se2%st2%ho2%rm2");
    EXPECT_EQ(s.city, "c643r34t001i004");
    // Nothing is stored under Certificates either, so the database login falls back to its
    // default.
    EXPECT_EQ(readDeskLogin().login, "TVKUser");
}

TEST(SprSettings, NamesInAnyCaseEmptyAndGarbageGiveDefaults)
{
    key().clear();
    store(QStringLiteral("city"), QStringLiteral("c643r34t002i004"));       // other letter case
    store(QStringLiteral("DEFSEPAR"), QStringLiteral(" / "));
    store(QStringLiteral("AdrType"), QString());                             // empty: default
    store(QStringLiteral("StyleXP"), QStringLiteral("perhaps"));             // garbage: default
    store(QStringLiteral("oasp"), QStringLiteral("1"));
    store(QStringLiteral("MapFile"), QStringLiteral("C:\\Карты\\город.map"));
    const SprSettings s = readSprSettings();
    EXPECT_EQ(s.city, "c643r34t002i004");
    EXPECT_EQ(s.defSepar, " / ");
    EXPECT_EQ(s.adrType, "%ci2%se2%st2%ho2%rm2");
    EXPECT_TRUE(s.styleXP);
    EXPECT_TRUE(s.oaSp);
    // The map file comes back exactly as stored, backslashes and Cyrillic included.
    EXPECT_EQ(s.mapFile, "C:\\Карты\\город.map");

    // Written back under the names found, not beside them; map values unchanged.
    SprSettings changed = s;
    changed.city = QStringLiteral("c643r34t003i004");
    writeFormatSettings(changed);
    key().sync();
    EXPECT_EQ(key().value(QStringLiteral("Spr/city")).toString(), "c643r34t003i004");
    // Only the lowercase name found on reading holds the new city; no second key with the standard
    // spelling is added.
    EXPECT_FALSE(key().contains(QStringLiteral("Spr/City")));
    // Writing the format settings leaves the map value as it was read.
    EXPECT_EQ(readSprSettings().mapFile, "C:\\Карты\\город.map");
}

TEST(RegisterFilter, RegistrationNumberBounds)
{
    struct Case {
        const char* text;
        int32_t number;  // -1: refused
    } const cases[] = {
        {"", 0}, {"   ", 0}, {"17", 17}, {" 0042 ", 42}, {"2147483647", 2147483647},
        {"2147483648", -1}, {"9999999999", -1}, {"12а", -1}, {"1 2", -1}, {"-5", -1}, {"١٢", -1},
    };
    // Blank text gives 0, and surrounding spaces and leading zeros are accepted (" 0042 " gives
    // 42). A sign, an inner space, a letter, non-ASCII digits or anything above 2147483647 throws
    // FilterError.
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.number < 0)
            EXPECT_THROW(registrationNumberBound(text), FilterError) << c.text;
        else
            EXPECT_EQ(registrationNumberBound(text), c.number) << c.text;
    }
}

}  // namespace
}  // namespace certdesk
