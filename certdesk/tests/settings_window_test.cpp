// The settings window "Параметры" and what it changes in the main window:
// the example, the mask help, the city rule, the district list of the city
// setting, "ОК" and "Отмена", and garbage settings.
#include "certdesk/district_list.h"
#include "certdesk/settings_window.h"
#include "certdesk/tests/desk_fixture.h"

#include "platform/com/class_registry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace certdesk {
namespace {

using namespace certdesk::test_support;

// Serves as a start address and as the source of a city. Taking it as the start address sets the
// city to c643r34t001.
const QString kHouse = QStringLiteral("c643r34t001s0001h0000001i004");  // г. Заречный, ул. Ленина, 1

class Settings : public Desk {
protected:
    // Texts of the district combo of the window currently open, in order.
    QStringList districtNames()
    {
        QStringList names;
        for (int i = 0; i < window_->districts()->count(); ++i)
            names << window_->districts()->itemText(i);
        return names;
    }

    // Fills a new address object from the registry through the session. A failed lookup is
    // recorded, but the object is still returned.
    ZelLib::IAddressPtr resolved(const QString& adrId)
    {
        const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
        address.setAdrId(adrId);
        EXPECT_TRUE(session_->reestr().GetAddress(address.get(), zel::VFalse)) << adrId.toStdString();
        return address;
    }
};

TEST(MaskHelp, ReadBesideTheProgramOrAClearLine)
{
    // The help file found next to the test program must contain the mask codes. An empty folder
    // gives the error line quoting the file name.
    EXPECT_TRUE(MaskHelpText(QCoreApplication::applicationDirPath()).contains(u"%ci"));
    const QTemporaryDir empty;
    EXPECT_EQ(MaskHelpText(empty.path()), "< ERROR: Не найден файл \"ZELAddrMaskHelp.txt\" >");
}

TEST(CityCodes, FullIdentifierOrCodes)
{
    // CityCodes keeps the codes before the i004 part, trims spaces, and gives empty for empty.
    EXPECT_EQ(CityCodes(QStringLiteral("c643r34t001i004")), "c643r34t001");
    EXPECT_EQ(CityCodes(QStringLiteral(" c643r34t001 ")), "c643r34t001");
    EXPECT_EQ(CityCodes(QString()), "");
}

TEST_F(Settings, DistrictListOfTheCitySetting)
{
    // Светлый gets one district: too few to choose from.
    zel::db::Connection registry;
    // The row goes into the registry copy directly, before any window opens, so every case below
    // reads it.
    registry.open(registry_->connectionString());
    registry.execute(QStringLiteral("INSERT INTO adr.elem (id_level, codeup, codeadr, code_num, id_up, naim, id_attr, truthlevel) "
                                    "VALUES (50, 'c643r34t002', 'd01', 1, 4, 'Единственный', 96, 1)"));
    // The combo lists "Все районы" first, then the city's districts.
    const QStringList both{QStringLiteral("Все районы"), QStringLiteral("Центральный"), QStringLiteral("Северный")};
    struct Case {
        const char* city;  // the stored setting; empty: none stored
        QStringList names;
    } const cases[] = {
        {"", both},                 // the default, a full identifier
        {"c643r34t001i004", both},
        {"c643r34t001", both},      // as the settings window stores a chosen city
        {"c643r34t002i004", {}},    // one district
        {"c643r34t009", {}},        // no such city
        {"мусор", {}},
    };
    // Each case stores only Spr/City and opens a new window. An empty value counts as absent and
    // falls back to the default city.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.city);
        settings().clear();
        settings().setValue(QStringLiteral("Spr/City"), QString::fromUtf8(c.city));
        settings().sync();
        open(QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));
        EXPECT_EQ(districtNames(), c.names);
        // An empty list always comes with a disabled combo.
        EXPECT_EQ(window_->districts()->isEnabled(), !c.names.isEmpty());
        window_.reset();
        session_.reset();
    }

    // A district chosen sends it; "Все районы" sends none.
    settings().clear();
    open(QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));
    struct Choice {
        const char* district;
        QList<int> numbers;
    } const choices[] = {{"Северный", {10}}, {"Центральный", {100, 11, 9}}, {"Все районы", {100, 12, 11, 10, 9}}};
    // The choices run in order on one window, each with a refresh. "Все районы" comes last and
    // brings back all five rows.
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.district);
        window_->districts()->setCurrentText(QString::fromUtf8(c.district));
        EXPECT_TRUE(window_->refresh());
        EXPECT_EQ(numbers(), c.numbers);
    }
}

TEST_F(Settings, ExampleShowsTheSampleAndTheStartAddress)
{
    // Stored before login, so both are in the session when the window is made.
    settings().setValue(QStringLiteral("Spr/DefAdr"), kHouse);
    settings().setValue(QStringLiteral("Spr/AdrType"), QStringLiteral("%ci2%st2%ho2"));
    settings().sync();
    open(QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));
    SettingsWindow window(*session_, window_.get());
    const QString display = Child<QLineEdit>(&window, QStringLiteral("startAddress"))->text();
    EXPECT_TRUE(display.contains(u"Ленина")) << display.toStdString();
    // The second line is the start address formatted, not its display text read as an identifier.
    const QStringList lines = window.exampleText().split(u'\n');
    // Two lines: the mask's field names, then the start address in that format.
    ASSERT_EQ(lines.size(), 2) << window.exampleText().toStdString();
    EXPECT_TRUE(lines[0].contains(u"Город") && lines[0].contains(u"Улица")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], display);
    // The separator takes effect at once; an empty main mask leaves the example empty.
    Child<QLineEdit>(&window, QStringLiteral("separator"))->setText(QStringLiteral(" / "));
    // The session's settings change at once, before any OK.
    EXPECT_EQ(session_->settings().defSepar, " / ");
    EXPECT_TRUE(window.exampleText().split(u'\n').value(1).contains(u" / "));
    Child<QLineEdit>(&window, QStringLiteral("mask"))->clear();
    // The FocusIn sent to maskSpr makes the window redraw the example and show the mask help.
    QFocusEvent entered(QEvent::FocusIn);
    QCoreApplication::sendEvent(Child<QLineEdit>(&window, QStringLiteral("maskSpr")), &entered);
    EXPECT_EQ(Child<QPlainTextEdit>(&window, QStringLiteral("example"))->toPlainText(), "");
    EXPECT_TRUE(Child<QPlainTextEdit>(&window, QStringLiteral("help"))->toPlainText().contains(u"%ci"));
}

TEST_F(Settings, CityRule)
{
    open(QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));
    SettingsWindow window(*session_, window_.get());
    auto* city = Child<QLineEdit>(&window, QStringLiteral("city"));
    EXPECT_TRUE(city->text().contains(u"Заречный")) << city->text().toStdString();
    // A region is not a city: said, nothing changes.
    {
        ModalScript script;
        QStringList infos;
        script.on(QStringLiteral("Информация"), answer(QMessageBox::Ok, &infos));
        window.takeCity(resolved(QStringLiteral("c643r34i004")));
        EXPECT_EQ(infos, QStringList{QStringLiteral("Выбран не город")});
    }
    // The stored city stays the default full identifier.
    EXPECT_EQ(session_->settings().city, "c643r34t001i004");
    // A house of Светлый: its city's codes.
    window.takeCity(resolved(QStringLiteral("c643r34t002i004")));
    // Only the codes part is kept: c643r34t002 from c643r34t002i004.
    EXPECT_EQ(session_->settings().city, "c643r34t002");
    // Cleared, the start address's city is taken.
    zel::widgets::testing::PressEditorButton(&window, QStringLiteral("city"), 1);
    EXPECT_EQ(session_->settings().city, "");
    // With no city set, taking a start address also sets the city to the codes of that address's
    // city, and the city field then shows the address text.
    window.takeStartAddress(resolved(kHouse));
    EXPECT_EQ(session_->settings().defAdr, kHouse);
    EXPECT_EQ(session_->settings().city, "c643r34t001");
    EXPECT_TRUE(city->text().contains(u"Ленина")) << city->text().toStdString();
}

TEST_F(Settings, OkStoresEverythingCancelNothing)
{
    // Stored before login; it must survive the OK below unchanged.
    settings().setValue(QStringLiteral("Spr/MapFile"), QStringLiteral("карта.map"));
    settings().sync();
    open(QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));
    {
        SettingsWindow window(*session_, window_.get());
        Child<QLineEdit>(&window, QStringLiteral("separator"))->setText(QStringLiteral("; "));
        Child<QLineEdit>(&window, QStringLiteral("maskSpr"))->setText(QStringLiteral("%st2%ho2"));
        // The separator was applied as it was typed and stays in the session for this run. The
        // maskSpr edit is dropped, and nothing is written.
        window.reject();
    }
    settings().sync();
    EXPECT_FALSE(settings().contains(QStringLiteral("Spr/DefSepar")));
    EXPECT_FALSE(settings().contains(QStringLiteral("Spr/AdrType_spr")));
    EXPECT_EQ(session_->settings().defSepar, "; ");  // for this run
    EXPECT_EQ(session_->settings().adrTypeSpr, kDefaultMask);

    ModalScript script;
    // Matched by the title of the window that the Настройка command opens; OK there writes the
    // format settings.
    script.on(QStringLiteral("Параметры"), [](QDialog* window) {
        Child<QLineEdit>(window, QStringLiteral("maskSpr"))->setText(QStringLiteral("%st2%ho2"));
        Child<QCheckBox>(window, QStringLiteral("oaSp"))->setChecked(true);
        Child<QCheckBox>(window, QStringLiteral("styleXP"))->setChecked(false);
        zel::widgets::testing::ClickButton(window, QStringLiteral("ok"));
    });
    window_->command(QStringLiteral("Настройка"))->trigger();
    EXPECT_TRUE(script.finished()) << script.pending().toStdString();
    settings().sync();
    // Read back from storage, not from the session. The separator changed earlier in the session
    // is written by this OK as well.
    const SprSettings stored = readSprSettings();
    EXPECT_EQ(stored.defSepar, "; ");
    EXPECT_EQ(stored.adrTypeSpr, "%st2%ho2");
    EXPECT_TRUE(stored.oaSp);
    EXPECT_FALSE(stored.styleXP);
    EXPECT_EQ(stored.mapFile, "карта.map");
    // The next query runs the other procedure, with the new mask.
    EXPECT_TRUE(window_->registerQuery().oaProcedures());
    EXPECT_EQ(window_->model()->rowCount(), 0);
    EXPECT_TRUE(window_->refresh());
    EXPECT_EQ(numbers(), QList<int>({100, 12, 11, 10, 9}));
    // With the mask "%st2%ho2" in place of the default, the address strings no longer contain the
    // city name.
    EXPECT_FALSE(window_->model()->text(0, QStringLiteral("a_adrstr")).contains(u"Заречный"));
}

TEST_F(Settings, GarbageSettingsLeaveFieldsEmpty)
{
    // Unreadable values for the start address, the city, the main mask and OAsp.
    settings().setValue(QStringLiteral("Spr/DefAdr"), QStringLiteral("не адрес"));
    settings().setValue(QStringLiteral("Spr/City"), QStringLiteral("%%%"));
    settings().setValue(QStringLiteral("Spr/AdrType"), QStringLiteral("%q%"));
    settings().setValue(QStringLiteral("Spr/OAsp"), QStringLiteral("может быть"));
    settings().sync();
    open(QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));
    EXPECT_FALSE(window_->districts()->isEnabled());
    // Garbage in OAsp counts as absent, so the default false holds.
    EXPECT_FALSE(window_->registerQuery().oaProcedures());
    SettingsWindow window(*session_, window_.get());
    // The fields stay empty rather than showing the stored garbage.
    EXPECT_EQ(Child<QLineEdit>(&window, QStringLiteral("startAddress"))->text(), "");
    EXPECT_EQ(Child<QLineEdit>(&window, QStringLiteral("city"))->text(), "");
    // With the mask "%q%", the example's second line is empty.
    EXPECT_EQ(window.exampleText().section(u'\n', 1), "");
}

}  // namespace
}  // namespace certdesk
