// The window against the test cluster, driven through its widgets as an
// administrator would, offscreen; messages and file choices are answered by
// the test, and the maintenance forms are a stand-in that records its calls.
#include "admin_test_support.h"

#include "regadmin/edit_settings.h"
#include "regadmin/main_window.h"
#include "regadmin/messages.h"
#include "regadmin/server_check.h"

#include "ZelForm3_stubs.h"
#include "platform/com/object.h"
#include "platform/widgets/testing/modal_script.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace regadmin::testing {
namespace {

using zel::db::testing::ScratchDatabase;

// One message the window would have shown, as captured by the hook installed in SetUp, so tests
// can check kind, title and text without a modal box.
struct Message {
    MessageKind kind;
    QString title;
    QString text;
};

// The forms object as regadmin sees it: every call it gets, in order.
class FormsStandIn : public ZelForm3::IZel_FormsStub<> {
public:
    // calls points to the fixture's formsCalls_ list, which must outlive this object. failing
    // makes every method call except the property puts fail.
    explicit FormsStandIn(QStringList* calls, bool failing) : calls_(calls), failing_(failing) {}

    // Each put records "name=value", with the value reduced to a boolean or service/none so the
    // log does not depend on handle or pointer values.
    zel::Status put_isStyleXP(zel::VBool value) override { return record(QStringLiteral("isStyleXP=%1").arg(value != 0)); }
    zel::Status put_AdrReestr(ZelLib::IAdrReestr* value) override
    {
        return record(QStringLiteral("AdrReestr=%1").arg(value ? QStringLiteral("service") : QStringLiteral("none")));
    }
    zel::Status put_OwnerHandle(int32_t value) override { return record(QStringLiteral("OwnerHandle=%1").arg(value != 0)); }
    // Records the id of the address given and whether a selection was asked for. The result is
    // left empty, so the window gets no chosen address back.
    zel::Status Form_Show(ZelLib::IAddress* address, zel::VBool isSelect, zel::ComPtr<ZelLib::IAddress>* result) override
    {
        QString adrId;
        ZEL_TRY(address->get_AdrId(&adrId));
        result->reset();
        return record(QStringLiteral("Form_Show(%1, %2)").arg(adrId).arg(isSelect != 0));
    }
    zel::Status Get_Org() override { return record(QStringLiteral("Get_Org")); }
    zel::Status Get_Atribut() override { return record(QStringLiteral("Get_Atribut")); }
    zel::Status AboutShow() override { return record(QStringLiteral("AboutShow")); }

private:
    zel::Status record(const QString& call)
    {
        calls_->append(call);
        // Property puts contain '=' and always succeed. In failing mode any other call returns
        // notImplemented naming the call, and the window is expected to show that name in its
        // message.
        return failing_ && !call.contains(u'=') ? zel::Status::notImplemented(QStringLiteral("IZel_Forms.") + call)
                                                 : zel::Status::ok();
    }
    QStringList* calls_;
    bool failing_;
};

// Each test gets a scratch registry database, an empty settings store and a message hook. TearDown
// destroys the window, removes the hook and drops the databases databasesLike matches for
// restored_.
class AdminWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no test cluster configured, the test is skipped before settings or the environment
        // are touched.
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        prepareProcess();
        // Clearing the store keeps one test's saved fields out of the next test's window.
        settings().clear();
        // "(local)" is the test cluster's socket, as it is the local cluster's for the programs.
        qputenv("ZEL_PGHOST", qgetenv("ZEL_TEST_PGHOST"));
        registry_ = std::make_unique<ScratchDatabase>(QStringLiteral("zel_registry_fixture"));
        // Messages are collected instead of shown, so a test can check the exact sequence and
        // count.
        setMessageHook([this](MessageKind kind, const QString& title, const QString& text) {
            messages_.append({kind, title, text});
        });
    }

    void TearDown() override
    {
        // The window is destroyed while the hook is still installed, so any message it raises on
        // destruction is captured rather than shown.
        window_.reset();
        setMessageHook({});
        // restored_ stays empty unless a test restored a database, and then no cluster connection
        // is made.
        if (!restored_.isEmpty()) {
            Cluster cluster;
            for (const QString& name : cluster.databasesLike(restored_))
                cluster.dropDatabase(name);
        }
    }

    // These are the organization and application keys the window's settings use. Syncing on every
    // access reloads what the window wrote through its own QSettings object.
    static QSettings& settings()
    {
        static QSettings s(QStringLiteral("TVK"), QStringLiteral("ZEL"));
        s.sync();
        return s;
    }

    // A window whose forms object is the stand-in, or the forms made by the given maker.
    MainWindow& open(bool failingForms = false, std::function<ZelForm3::IZel_FormsPtr()> forms = {})
    {
        // The prompts replace the file dialogs and the forms factory. Each file prompt adds one to
        // asked_ and returns the answer the test set beforehand.
        Prompts prompts;
        prompts.backupFile = [this](QWidget*) { ++asked_; return backupAnswer_; };
        prompts.archiveFile = [this](QWidget*) { ++asked_; return archiveAnswer_; };
        // Without a maker, each request builds a new FormsStandIn that writes to formsCalls_.
        // failingForms is captured by value because the forms are requested after open returns.
        prompts.forms = forms ? std::move(forms) : [this, failingForms] {
            return ZelForm3::IZel_FormsPtr(zel::make<FormsStandIn>(&formsCalls_, failingForms));
        };
        // Assigning to window_ destroys any previous window first. Showing the new one gives the
        // visibility and height checks real values.
        window_ = std::make_unique<MainWindow>(std::move(prompts));
        window_->show();
        return *window_;
    }

    template <class T = QWidget>
    T* child(const char* name) const
    {
        // A missing child records a failure and returns null.
        T* w = window_->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A real mouse click fires the button's clicked signal as a user's would.
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void type(const char* name, const QString& text)
    {
        // The text is set directly, without key events.
        child<QLineEdit>(name)->setText(text);
    }
    // "(local)" with the test cluster's port; localDataSource keeps the port, and the server
    // counts as this computer.
    QString server() const { return QStringLiteral("(local),") + qEnvironmentVariable("ZEL_TEST_PGPORT"); }

    // Fields for a connection as the client login (the password typed).
    void fillClientLogin(const QString& password)
    {
        // With cbWindowsAuth unchecked, the window uses the typed login and password.
        type("edServer", server());
        type("edDatabase", registry_->name());
        child<QCheckBox>("cbWindowsAuth")->setChecked(false);
        type("edLogin", QStringLiteral("zelClient"));
        type("edPassword", password);
    }

    std::unique_ptr<ScratchDatabase> registry_;
    std::unique_ptr<MainWindow> window_;
    QList<Message> messages_;
    QStringList formsCalls_;
    // Paths returned by the backup-file and archive-file prompts.
    QString backupAnswer_;
    QString archiveAnswer_;
    // The number of times either file prompt was called; it stays 0 when a check refuses before
    // asking.
    int asked_ = 0;
    // The database restored into, dropped in TearDown together with whatever databasesLike matches
    // for it.
    QString restored_;
};

// Connecting must enable the maintenance buttons and btStartAddress and disable backup and
// restore; disconnecting reverses this, and btAbout stays enabled throughout. btDetail switches
// the height between kShortHeight and kDetailHeight and shows or hides the connection group.
TEST_F(AdminWindow, ButtonsAndHeightsInBothStates)
{
    MainWindow& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Адресный реестр"));
    // state lists each button as name=0/1 and ends with btConnect's caption, so one comparison
    // covers the whole row.
    const auto state = [&] {
        QStringList out;
        for (const char* name : {"btAddresses", "btOrganisations", "btAttributes", "btAbout", "btBackup", "btRestore", "btStartAddress"})
            out << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(child(name)->isEnabled());
        return out.join(u' ') + u' ' + child<QPushButton>("btConnect")->text();
    };
    EXPECT_EQ(state(), QStringLiteral("btAddresses=0 btOrganisations=0 btAttributes=0 btAbout=1 btBackup=1 btRestore=1 "
                                      "btStartAddress=0 Подключиться"));

    EXPECT_EQ(window.height(), kShortHeight);
    EXPECT_EQ(child<QPushButton>("btDetail")->text(), QStringLiteral("Параметры >>"));
    EXPECT_FALSE(child("gbConnection")->isVisible());
    click("btDetail");
    EXPECT_EQ(window.height(), kDetailHeight);
    EXPECT_EQ(child<QPushButton>("btDetail")->text(), QStringLiteral("Параметры <<"));
    EXPECT_TRUE(child("gbConnection")->isVisible());
    EXPECT_TRUE(child("gbParameters")->isVisible());

    // Windows authentication is checked by default, which leaves login and password disabled until
    // it is cleared.
    EXPECT_TRUE(child<QCheckBox>("cbWindowsAuth")->isChecked());
    EXPECT_FALSE(child("edLogin")->isEnabled());
    EXPECT_FALSE(child("edPassword")->isEnabled());
    child<QCheckBox>("cbWindowsAuth")->setChecked(false);
    EXPECT_TRUE(child("edLogin")->isEnabled());
    EXPECT_TRUE(child("edPassword")->isEnabled());
    child<QCheckBox>("cbWindowsAuth")->setChecked(true);

    // Windows identification: the operating-system user of this process.
    type("edServer", server());
    type("edDatabase", registry_->name());
    // The same button connects or disconnects depending on the current state.
    click("btConnect");
    // If the connection fails, the last captured message gives the reason.
    ASSERT_TRUE(window.connected()) << (messages_.isEmpty() ? std::string() : messages_.last().text.toStdString());
    EXPECT_EQ(state(), QStringLiteral("btAddresses=1 btOrganisations=1 btAttributes=1 btAbout=1 btBackup=0 btRestore=0 "
                                      "btStartAddress=1 Отключиться"));
    click("btConnect");
    EXPECT_FALSE(window.connected());
    // Disconnecting must also close the registry's own connection.
    EXPECT_FALSE(window.reestr().Active());
    EXPECT_EQ(state(), QStringLiteral("btAddresses=0 btOrganisations=0 btAttributes=0 btAbout=1 btBackup=1 btRestore=1 "
                                      "btStartAddress=0 Подключиться"));
    click("btDetail");
    EXPECT_EQ(window.height(), kShortHeight);
    EXPECT_TRUE(messages_.isEmpty());
}

// A failed connect writes nothing. A successful one writes server, database and style, but never
// the password, and isFull and the start address are written only on close.
TEST_F(AdminWindow, SettingsOnlyAfterASuccessfulConnectAndNeverThePassword)
{
    open();
    const QString password = QStringLiteral("Wq4tNo8Ld");
    // A wrong password full of quoting characters must fail cleanly, be reported once and, like
    // the right one, never reach the settings file.
    fillClientLogin(QStringLiteral("wrong;Password=\"x'=y"));
    click("btConnect");
    EXPECT_FALSE(window_->connected());
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0].title, QStringLiteral("ОШИБКА"));
    EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("Подключение неудачное: "))) << messages_[0].text.toStdString();
    EXPECT_FALSE(settings().contains(QStringLiteral("Edit/AdrServerName")));

    type("edPassword", password);
    child<QCheckBox>("cbStyleXP")->setChecked(false);
    click("btConnect");
    ASSERT_TRUE(window_->connected()) << messages_.last().text.toStdString();
    settings().sync();
    EXPECT_EQ(settings().value(QStringLiteral("Edit/AdrServerName")).toString(), server());
    EXPECT_EQ(settings().value(QStringLiteral("Edit/AdrDBName")).toString(), registry_->name());
    EXPECT_FALSE(settings().value(QStringLiteral("Edit/StyleXP")).toBool());
    EXPECT_FALSE(settings().contains(QStringLiteral("Edit/isFull"))) << "written when the window closes";

    click("btDetail");
    window_->close();
    settings().sync();
    EXPECT_TRUE(settings().value(QStringLiteral("Edit/isFull")).toBool());
    // Settings were cleared, so these are the window's default start address id and text, saved on
    // close.
    EXPECT_EQ(settings().value(QStringLiteral("Edit/AdrId")).toString(), QStringLiteral("c643r34t001i004"));
    EXPECT_EQ(settings().value(QStringLiteral("Edit/AdrStr")).toString(), QStringLiteral("Россия"));
    // The raw file is searched, so neither password may appear under any key, not only under the
    // known ones.
    QFile file(settings().fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains(password.toUtf8()));
    EXPECT_FALSE(stored.contains("wrong"));

    // The next start shows what was stored.
    window_.reset();
    // A new window reads the settings when built. The fields come back, the height is the detail
    // height because isFull was true, and the password stays empty.
    open();
    EXPECT_EQ(child<QLineEdit>("edServer")->text(), server());
    EXPECT_EQ(child<QLineEdit>("edDatabase")->text(), registry_->name());
    EXPECT_FALSE(child<QCheckBox>("cbStyleXP")->isChecked());
    EXPECT_EQ(window_->height(), kDetailHeight);
    EXPECT_TRUE(child<QLineEdit>("edPassword")->text().isEmpty());
}

// Each button except btAbout first sets AdrReestr, isStyleXP and OwnerHandle in that order, then
// makes one call. The stored id "i004" reaches Form_Show as "c643i004", while startAdrId keeps
// "i004".
TEST_F(AdminWindow, MaintenanceButtonsCallTheFormsObject)
{
    settings().setValue(QStringLiteral("Edit/AdrId"), QStringLiteral("i004"));
    settings().sync();
    open();
    type("edServer", server());
    type("edDatabase", registry_->name());
    click("btConnect");
    ASSERT_TRUE(window_->connected());
    const QString attached = QStringLiteral("AdrReestr=service|isStyleXP=1|OwnerHandle=1|");
    const struct {
        const char* button;
        QString calls;
    } cases[] = {
        {"btAddresses", attached + QStringLiteral("Form_Show(c643i004, 0)")},
        {"btOrganisations", attached + QStringLiteral("Get_Org")},
        {"btAttributes", attached + QStringLiteral("Get_Atribut")},
        {"btAbout", QStringLiteral("AboutShow")},
    };
    for (const auto& c : cases) {
        // The log is cleared per button, so each expected string covers one click only.
        formsCalls_.clear();
        click(c.button);
        EXPECT_EQ(formsCalls_.join(u'|'), c.calls) << c.button;
    }
    EXPECT_EQ(window_->startAdrId(), QStringLiteral("i004")) << "the stored start address itself is kept";
    EXPECT_TRUE(messages_.isEmpty());

    // A forms library that cannot do it yet: a clear message, the window goes on.
    window_.reset();
    open(true);
    type("edServer", server());
    type("edDatabase", registry_->name());
    click("btConnect");
    // In failing mode the puts still succeed and only Get_Org fails, giving exactly one error
    // message.
    click("btOrganisations");
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0].kind, MessageKind::Error);
    EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("Ошибка форм ведения реестра: ")));
    EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("Get_Org")));
    EXPECT_TRUE(window_->connected());
}

TEST_F(AdminWindow, TheMaintenanceFormsOpenOnTheWindowsConnection)
{
    using zel::widgets::testing::Child;
    using zel::widgets::testing::ModalScript;
    // The real forms from defaultPrompts are used, on a connection made with the client login.
    open(false, defaultPrompts().forms);
    fillClientLogin(QStringLiteral("Wq4tNo8Ld"));
    click("btConnect");
    ASSERT_TRUE(window_->connected());
    const struct {
        const char* button;
        QString caption;
    } cases[] = {
        {"btAddresses", QStringLiteral("Адресный Реестр")},
        {"btOrganisations", QStringLiteral("Организации")},
        {"btAttributes", QStringLiteral("Атрибуты")},
        {"btAbout", QStringLiteral("О программе")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QString path;
        ModalScript script;
        // ModalScript answers the dialog with this caption: the address browser's lbName text is
        // kept, then every dialog is rejected so the click returns.
        script.on(c.caption, [&](QDialog* w) {
            if (QLabel* label = w->findChild<QLabel*>(QStringLiteral("lbName")))
                path = label->text();
            w->reject();
        });
        click(c.button);
        EXPECT_TRUE(script.finished()) << "waited for " << script.pending().toStdString();
        EXPECT_TRUE(script.error().isEmpty()) << script.error().toStdString();
        if (QLatin1String(c.button) == QLatin1String("btAddresses"))
            EXPECT_TRUE(path.contains(QStringLiteral("Россия"))) << "the browser reads the registry: " << path.toStdString();
    }
    EXPECT_TRUE(messages_.isEmpty()) << messages_.first().text.toStdString();
    // The forms must neither report errors nor close the window's connection.
    EXPECT_TRUE(window_->reestr().Active()) << "the forms work on the window's connection and leave it open";
}

TEST_F(AdminWindow, StartAddressIsPickedInTheAddressDialog)
{
    using zel::widgets::testing::ClickButton;
    using zel::widgets::testing::ModalScript;
    open();
    click("btDetail");
    type("edServer", server());
    type("edDatabase", registry_->name());
    click("btConnect");
    ASSERT_TRUE(window_->connected());
    // In the street dialog, typing "Лен" into SeachTxt and pressing bitOk picks a street; the
    // expected text later contains "Ленина".
    const auto pickStreet = [](QDialog* street) {
        zel::widgets::testing::Child<QLineEdit>(street, QStringLiteral("SeachTxt"))->setText(QStringLiteral("Лен"));
        ClickButton(street, QStringLiteral("bitOk"));
    };
    // Steps registered on one ModalScript are answered in order as each dialog opens. finished and
    // error tell whether every step ran and whether any failed.
    const auto run = [&](ModalScript& script) {
        QTest::mouseClick(child<QToolButton>("btStartAddress"), Qt::LeftButton);
        EXPECT_TRUE(script.finished()) << "waited for " << script.pending().toStdString();
        EXPECT_TRUE(script.error().isEmpty()) << script.error().toStdString();
    };

    {  // Cancelled: nothing changes.
        ModalScript script;
        script.on(QStringLiteral("Выбор адреса"), [](QDialog* w) { w->reject(); });
        run(script);
        // Cancelling leaves the default start id and text in place.
        EXPECT_EQ(window_->startAdrId(), QStringLiteral("c643r34t001i004"));
        EXPECT_EQ(child<QLineEdit>("edStartAddress")->text(), QStringLiteral("Россия"));
    }
    {  // The dialog starts from the start address (the city): a street of it is chosen.
        ModalScript script;
        // The address dialog shows twice: first to press the street editor's button, then, after
        // the street is picked, to accept with BtnOk.
        script.on(QStringLiteral("Выбор адреса"), [](QDialog* w) { zel::widgets::testing::PressEditorButton(w, QStringLiteral("edStreet"), 0); })
            .on(QStringLiteral("Выбор улицы"), pickStreet)
            .on(QStringLiteral("Выбор адреса"), [](QDialog* w) { ClickButton(w, QStringLiteral("BtnOk")); });
        run(script);
    }
    // The new id keeps the city's prefix and gains a street part, and the shown text starts with
    // the country.
    EXPECT_TRUE(window_->startAdrId().startsWith(QStringLiteral("c643r34t001"))) << window_->startAdrId().toStdString();
    EXPECT_TRUE(window_->startAdrId().contains(QStringLiteral("s0001"))) << window_->startAdrId().toStdString();
    const QString shown = child<QLineEdit>("edStartAddress")->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Россия, "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Ленина"))) << shown.toStdString();
    window_->close();
    settings().sync();
    // Closing writes the picked id and its text to the settings.
    EXPECT_EQ(settings().value(QStringLiteral("Edit/AdrId")).toString(), window_->startAdrId());
    EXPECT_EQ(settings().value(QStringLiteral("Edit/AdrStr")).toString(), shown);
}

// Backup and restore are refused, before any file prompt, for other servers, including
// computerName() + "2", and for a blank database. On this computer a backup, two restores and a
// junk restore follow, and the data is checked after each restore.
TEST_F(AdminWindow, BackupAndRestoreOnThisComputerOnly)
{
    QTemporaryDir folder;
    open();
    click("btDetail");
    type("edDatabase", registry_->name());

    // Another computer, also one whose name merely begins with this one's; an empty database field.
    const struct {
        QString server;
        QString database;
        MessageKind kind;
        QString text;
    } refused[] = {
        {QStringLiteral("otherhost"), registry_->name(), MessageKind::Warning, QStringLiteral("Вы можете работать с базой только на самом сервере!")},
        {computerName() + QStringLiteral("2"), registry_->name(), MessageKind::Warning, QStringLiteral("Вы можете работать с базой только на самом сервере!")},
        {server(), QStringLiteral("  "), MessageKind::Error, QStringLiteral("Укажите базу данных в параметрах подключения.")},
    };
    for (const auto& r : refused) {
        messages_.clear();
        type("edServer", r.server);
        type("edDatabase", r.database);
        for (const char* b : {"btBackup", "btRestore"}) {
            click(b);
            ASSERT_FALSE(messages_.isEmpty());
            // Both buttons must give the same refusal, with the same kind.
            EXPECT_EQ(messages_.last().kind, r.kind);
            EXPECT_EQ(messages_.last().text, r.text);
        }
        EXPECT_EQ(asked_, 0) << "nothing asked, nothing done";
    }

    messages_.clear();
    // The uppercased computer name with the test port counts as this computer, and localDataSource
    // turns it into "(local),port".
    type("edServer", computerName().toUpper() + QStringLiteral(",") + qEnvironmentVariable("ZEL_TEST_PGPORT"));
    type("edDatabase", registry_->name());
    // The answer has no extension; backupFileName adds ".bkp", which the next check expects.
    backupAnswer_ = folder.filePath(QStringLiteral("copy"));
    click("btBackup");
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0].text, QStringLiteral("Сохранение БД завершено"));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("copy.bkp"))));

    restored_ = uniqueName(QStringLiteral("zr_window"));
    type("edDatabase", restored_);
    archiveAnswer_ = folder.filePath(QStringLiteral("copy.bkp"));
    click("btRestore");
    ASSERT_EQ(messages_.size(), 2);
    EXPECT_EQ(messages_[1].text, QStringLiteral("Восстановление базы данных завершено!"));
    // Equal per-table checksums mean the restored copy holds the same data as the original.
    EXPECT_EQ(tableChecksums(restored_), tableChecksums(registry_->name()));

    // Over it again: the replaced database is kept and named.
    click("btRestore");
    ASSERT_EQ(messages_.size(), 3);
    EXPECT_TRUE(messages_[2].text.startsWith(QStringLiteral("Восстановление базы данных завершено!\nПрежняя база сохранена под именем \"")
                                             + restored_ + QStringLiteral("_old_")))
        << messages_[2].text.toStdString();

    // A file that is no archive: the error, and the database still there.
    QFile junk(folder.filePath(QStringLiteral("junk.bkp")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a dump");
    junk.close();
    archiveAnswer_ = junk.fileName();
    click("btRestore");
    ASSERT_EQ(messages_.size(), 4);
    EXPECT_EQ(messages_[3].kind, MessageKind::Error);
    EXPECT_TRUE(messages_[3].text.startsWith(QStringLiteral("Ошибка восстановления БД: Файл не является архивом")))
        << messages_[3].text.toStdString();
    // The failed restore must leave restored_ with the same data as the original.
    EXPECT_EQ(tableChecksums(restored_), tableChecksums(registry_->name()));
    // The window must still accept input after the error.
    EXPECT_TRUE(window_->isEnabled());
}

}  // namespace
}  // namespace regadmin::testing
