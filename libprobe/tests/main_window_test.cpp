// The window against the test cluster, driven through its widgets as a user
// would, offscreen; messages are taken instead of shown.
#include "probe_test_support.h"

#include "libprobe/fill_page.h"
#include "libprobe/main_window.h"
#include "libprobe/mapping_model.h"
#include "libprobe/messages.h"
#include "libprobe/results_window.h"
#include "libprobe/state_window.h"

#include "platform/com/ole_date.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace libprobe::testing {
namespace {

using zel::db::testing::ScratchDatabase;

// The same fixture identifier as in the column-filling tests; its texts come from the registry.
const QString kLenina1 = QStringLiteral("c643r34t001s0001h0000001i004");

struct Message {
    MessageKind kind;
    QString text;
    // Compared member by member, so lists of messages must match in kind, text and order.
    friend bool operator==(const Message&, const Message&) = default;
};

// Lets gtest print a Message as its kind number and text when an expectation fails.
void PrintTo(const Message& m, std::ostream* os)
{
    *os << int(m.kind) << ": " << m.text.toStdString();
}

// The same string naming a database that does not exist.
QString toMissingDatabase(QString connectionString)
{
    // Replaces only the exact "Initial Catalog=zel_test" item; a string without it comes back
    // unchanged and would not name a missing database.
    return connectionString.replace(QStringLiteral("Initial Catalog=zel_test"), QStringLiteral("Initial Catalog=no_such_zel_test"));
}

class ProbeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        prepareProcess();
        // Stored settings are cleared before each window, so no test starts from values another
        // test left.
        clearSettings();
        registry_ = std::make_unique<Registry>();
        // Every message is recorded instead of shown; TearDown clears the hook again.
        setMessageHook([this](MessageKind kind, const QString& text) { messages_.append({kind, text}); });
    }

    void TearDown() override
    {
        // The window goes first, while the hook still points into this fixture.
        window_.reset();
        setMessageHook({});
    }

    // A window; the connection editor answers with the given string (none: cancelled).
    MainWindow& open(const std::optional<QString>& commandLine = std::nullopt, std::optional<QString> editorAnswer = std::nullopt)
    {
        // The editor callback records each string it is shown, so tests can check what was
        // offered, and answers editorAnswer.
        window_ = std::make_unique<MainWindow>(
            commandLine, [this, editorAnswer](QWidget*, const QString& shown) {
                editorShown_.append(shown);
                return editorAnswer;
            });
        window_->show();
        return *window_;
    }

    MainWindow& openConnected()
    {
        // The client string as the command line makes the window connect while it is built.
        MainWindow& window = open(registry_->clientConnectionStringWithoutPassword());
        EXPECT_TRUE(window.session().connected());
        return window;
    }

    template <class W>
    W* child(const char* name) const
    {
        // Looked up by object name; a failed lookup names the object in its message.
        W* widget = window_->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char* button) const { child<QAbstractButton>(button)->click(); }
    void trigger(const char* action) const { child<QAction>(action)->trigger(); }
    void setText(const char* edit, const QString& text) const { child<QLineEdit>(edit)->setText(text); }
    QString text(const char* edit) const { return child<QLineEdit>(edit)->text(); }

    static QVariant stored(const char* key)
    {
        // The same organisation and application as probe_settings, so tests read and seed what the
        // window stores.
        return QSettings(QStringLiteral("TVK"), QStringLiteral("RorAzazuz3")).value(QString::fromLatin1(key));
    }
    static void store(const char* key, const QVariant& value)
    {
        QSettings(QStringLiteral("TVK"), QStringLiteral("RorAzazuz3")).setValue(QString::fromLatin1(key), value);
    }

    std::unique_ptr<Registry> registry_;
    std::unique_ptr<MainWindow> window_;
    QList<Message> messages_;
    QStringList editorShown_;
};

// --- Loading -------------------------------------------------------------

TEST_F(ProbeWindow, LoadingWithAnEmptyIdentifierOnlySetsTheRegistryDateAndServiceChar)
{
    MainWindow& window = openConnected();
    const QDate date(2020, 5, 1);
    // Set before both loads; each must hand this date to the registry, checked in OLE date form.
    child<QDateEdit>("deDateAdr")->setDate(date);
    for (const char* load : {"actFullLoad", "actFastLoad"}) {
        SCOPED_TRACE(load);
        // Blanks only, so the identifier counts as empty.
        setText("edAdrId", QStringLiteral("   "));
        // The external string and both output fields are filled first, to show that an
        // empty-identifier load takes none of them and overwrites neither.
        setText("edAdrOut", QStringLiteral("/s126|Новая;"));
        setText("edAddress", QStringLiteral("as it was"));
        setText("edMask", QStringLiteral("as it was"));
        trigger(load);
        const ZelLib::IAddressPtr& address = window.session().address();
        ASSERT_TRUE(address);
        EXPECT_EQ(address.AdrId(), QString());
        EXPECT_EQ(address.AdrOut(), QString());  // the field is not taken
        EXPECT_EQ(address.ServiceChar(), QStringLiteral("00"));
        EXPECT_EQ(address.AdrString(), QString());
        double registryDate = 0;
        // DateAdr must convert to a date, and its OLE value is compared exactly.
        ASSERT_TRUE(window.session().reestr().DateAdr().toDate(&registryDate).succeeded());
        EXPECT_EQ(registryDate, zel::toOleDate(date));
        EXPECT_EQ(text("edAddress"), QStringLiteral("as it was"));
        EXPECT_EQ(text("edMask"), QStringLiteral("as it was"));
    }
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ProbeWindow, FullLoadingFormatsWithTheSettingsAndFastLoadingShowsTheRegistrysText)
{
    openConnected();
    setText("edAdrId", kLenina1);
    trigger("actFullLoad");
    EXPECT_EQ(text("edAddress"), QStringLiteral("400001, г. Заречный, ул. Ленина, д. 1"));  // "c643r34" left out
    EXPECT_EQ(text("edMask"), QStringLiteral("c643r34t001s0001h0000001%"));

    // Cleared first, so the fast load's text is known to come from this load.
    setText("edAddress", QString());
    trigger("actFastLoad");
    EXPECT_EQ(text("edAddress"), QStringLiteral("400001, Россия, Волгоградская обл., г. Заречный, ул. Ленина, д. 1"));

    // "Обновить" formats the current address again with the changed settings.
    setText("edFmtString", QStringLiteral("%st1%ho1"));
    setText("edCharSepar", QStringLiteral(" - "));
    // A full load formats with the template and separator typed into the settings page.
    trigger("actFullLoad");
    EXPECT_EQ(text("edAddress"), QStringLiteral("улица Ленина - дом 1"));
    setText("edFmtString", QStringLiteral("%ci2%st2"));
    // Обновить re-formats the loaded address with the new template; the separator typed before
    // still applies.
    click("btnRefresh");
    EXPECT_EQ(text("edAddress"), QStringLiteral("г. Заречный - ул. Ленина"));
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ProbeWindow, LoadingIsOnlyOfferedWhileConnected)
{
    // No command line and no stored automatic connection: the window opens unconnected.
    open();
    EXPECT_FALSE(child<QWidget>("btnLoad")->isEnabled());
    EXPECT_FALSE(child<QWidget>("btnDialog")->isEnabled());
    EXPECT_FALSE(child<QWidget>("btnChooseDatabase")->isEnabled());
    window_.reset();
    openConnected();
    EXPECT_TRUE(child<QWidget>("btnLoad")->isEnabled());
    EXPECT_TRUE(child<QWidget>("btnChooseDatabase")->isEnabled());
    // Disconnecting turns all three buttons off again.
    click("btnDisconnect");
    EXPECT_FALSE(window_->session().connected());
    EXPECT_FALSE(child<QWidget>("btnLoad")->isEnabled());
    EXPECT_FALSE(child<QWidget>("btnDialog")->isEnabled());
    EXPECT_FALSE(child<QWidget>("btnChooseDatabase")->isEnabled());
}

TEST_F(ProbeWindow, DoubleClicksShowTheIdentifierAsTheAddressHoldsItOrTheSample)
{
    open();
    setText("edAdrId", QStringLiteral("c643i125"));
    // A double click replaces the typed identifier with the form the address holds, not the text
    // as typed.
    QTest::mouseDClick(child<QLineEdit>("edAdrId"), Qt::LeftButton);
    EXPECT_EQ(text("edAdrId"), QStringLiteral("c643i004"));

    // A double click on the external-string field fills both fields with a sample pair.
    QTest::mouseDClick(child<QLineEdit>("edAdrOut"), Qt::LeftButton);
    EXPECT_EQ(text("edAdrId"), QStringLiteral("c643f00074i004"));
    EXPECT_EQ(text("edAdrOut"),
              QStringLiteral("/r58|Вологодская;/t20|Культурный;/s126|Садовая;/h26|23|0||0|;/z123456;/f166;"));
}

// --- Object state and saving ----------------------------------------------

TEST_F(ProbeWindow, WithoutACurrentAddressStateAndSaveSayThereIsNone)
{
    open();
    click("btnState");
    // Both buttons answer with the same message and nothing more.
    click("btnSave");
    const Message none{MessageKind::Information, QStringLiteral("Нет активного объекта!")};
    EXPECT_EQ(messages_, QList<Message>({none, none}));
}

TEST_F(ProbeWindow, TheStateWindowShowsTheDumpOfTheCurrentAddressOnce)
{
    openConnected();
    setText("edAdrId", kLenina1);
    trigger("actFullLoad");
    click("btnState");
    // The second click opens no second window: exactly one StateWindow is a child of the main
    // window.
    click("btnState");
    const QList<StateWindow*> windows = window_->findChildren<StateWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("Состояние объекта Address"));
    const QString dump = windows[0]->findChild<QPlainTextEdit*>()->toPlainText();
    // The dump lists the loaded identifier on a line of its own.
    EXPECT_TRUE(dump.contains(QStringLiteral("AdrID      = [c643r34t001s0001h0000001i004]"))) << dump.toStdString();
    EXPECT_TRUE(windows[0]->findChild<QPlainTextEdit*>()->isReadOnly());
}

struct SaveCase {
    const char* description;
    QString adrId;
    QString adrOut;
    QString message;
    int newElements;
};

TEST_F(ProbeWindow, SavingRefusesAddressesFromTheDatabaseAndSavesTypedOnes)
{
    const SaveCase cases[] = {
        {"external string /f166;", QStringLiteral("c643r34t001i004"), QStringLiteral("/f166;"),
         QStringLiteral("Объект выбран из базы данных!"), 0},
        {"no external string", kLenina1, QString(), QStringLiteral("Объект выбран из базы данных!"), 0},
        {"a typed street", QStringLiteral("c643r34t001i004"), QStringLiteral("/s126|Тестовая;/f166;"),
         QStringLiteral("Адрес сохранен!"), 1},
    };
    openConnected();
    Admin admin(registry_->adminConnectionString());
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.description);
        messages_.clear();
        // Counted before each case, so the difference is the elements that case's save added: one
        // for the typed street, none for the refused ones.
        const int before = admin.value(QStringLiteral("SELECT count(*) FROM adr.elem")).toInt32Or(-1);
        setText("edAdrId", c.adrId);
        setText("edAdrOut", c.adrOut);
        // Each case loads fully before saving, so the save sees that case's address.
        trigger("actFullLoad");
        click("btnSave");
        EXPECT_EQ(messages_, QList<Message>({{MessageKind::Information, c.message}}));
        EXPECT_EQ(admin.value(QStringLiteral("SELECT count(*) FROM adr.elem")).toInt32Or(-1), before + c.newElements);
    }
}

// --- Settings ---------------------------------------------------------------

struct AutoConnectCase {
    const char* description;
    bool storedAutoConnect;
    bool storedStringWorks;
    bool commandLine;      // --connect with the working string
    bool manualConnect;    // "Подключиться" with the working string
    const char* closeWith; // "window" or "btnExit"
    QVariant expectedAutoConnect;  // invalid: not written
};

TEST_F(ProbeWindow, IsAutoConnectIsWrittenBackAsTheSuccessOfThisRunsAutomaticConnection)
{
    // Trace of the expectation: a stored true whose automatic connection works is written back
    // true; a manual connection after a failed or absent automatic one ends with false; closing
    // unconnected leaves a stored true; with --connect the stored value stays as it was.
    const AutoConnectCase cases[] = {
        {"automatic connection succeeds", true, true, false, false, "window", true},
        {"automatic connection succeeds, closed by Выход", true, true, false, false, "btnExit", true},
        {"automatic connection fails, manual one made", true, false, false, true, "window", false},
        {"no automatic connection, manual one made", false, true, false, true, "window", false},
        {"automatic connection fails, closed unconnected", true, false, false, false, "window", true},
        {"--connect leaves it alone", true, false, true, false, "window", true},
        {"--connect leaves it alone when off", false, true, true, false, "btnExit", false},
    };
    const QString working = registry_->clientConnectionStringWithoutPassword();
    const QString broken = toMissingDatabase(working);
    // The manual answer carries a password, so the stored string must come back without it.
    const QString typed = working + QStringLiteral(";Password=") + QString::fromLatin1(kClientPassword);
    for (const AutoConnectCase& c : cases) {
        SCOPED_TRACE(c.description);
        // Each case starts from cleared settings and its own seeded pair.
        clearSettings();
        store("IsAutoConnect", c.storedAutoConnect);
        store("ConnectAdr", c.storedStringWorks ? working : broken);
        MainWindow& window = open(c.commandLine ? std::optional<QString>(working) : std::nullopt,
                                  c.manualConnect ? std::optional<QString>(typed) : std::nullopt);
        if (c.manualConnect)
            click("btnConnect");
        const bool connected = window.session().connected();
        // Connected when the stored string works and automatic connection is on, or when --connect
        // or a manual connection is used.
        EXPECT_EQ(connected, (c.storedStringWorks && c.storedAutoConnect) || c.commandLine || c.manualConnect);
        // Both ways of closing must leave the same settings behind.
        if (std::string_view(c.closeWith) == "btnExit")
            click("btnExit");
        else
            window.close();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(stored("IsAutoConnect").toBool(), c.expectedAutoConnect.toBool());
        // The string is kept, never with its password.
        const QString kept = stored("ConnectAdr").toString();
        EXPECT_FALSE(kept.contains(QStringLiteral("Password"), Qt::CaseInsensitive)) << kept.toStdString();
        // The working string is kept after any connection, with its password removed; otherwise
        // the stored one stays as it was.
        EXPECT_EQ(kept, connected ? working : (c.storedStringWorks ? working : broken));
        // A new window per case, so each reads the settings just seeded.
        window_.reset();
    }
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(ProbeWindow, ConnectingShowsTheStringForEditingAndTheServicesErrorWhenRefused)
{
    // This string names a login other than the client's, so no password is added and the editor is
    // shown it unchanged.
    store("ConnectAdr", QStringLiteral("Data Source=(local);Initial Catalog=VezU_dudovu;User ID=someone"));
    const QString refused = registry_->clientConnectionStringWithoutPassword() + QStringLiteral(";Password=wrong");
    MainWindow& window = open(std::nullopt, refused);
    click("btnConnect");
    EXPECT_EQ(editorShown_, QStringList({QStringLiteral("Data Source=(local);Initial Catalog=VezU_dudovu;User ID=someone")}));
    EXPECT_FALSE(window.session().connected());
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0].kind, MessageKind::Error);
    // The message text is the registry's own Error() after the refused connection.
    EXPECT_EQ(messages_[0].text, window.session().reestr().Error());
    EXPECT_FALSE(messages_[0].text.isEmpty());
    // The next edit starts from the string last used.
    click("btnConnect");
    // The second edit starts from the refused string, wrong password included, not from the stored
    // one.
    EXPECT_EQ(editorShown_.value(1), refused);
}

TEST_F(ProbeWindow, AConnectionFromTheCommandLineThatFailsIsReported)
{
    // A command line naming a missing database yields one error message, taken from the registry.
    MainWindow& window = open(toMissingDatabase(registry_->clientConnectionStringWithoutPassword()));
    EXPECT_FALSE(window.session().connected());
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0].kind, MessageKind::Error);
    EXPECT_EQ(messages_[0].text, window.session().reestr().Error());
    // The registry's error names the missing database.
    EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("no_such_zel_test"))) << messages_[0].text.toStdString();
}

TEST_F(ProbeWindow, TheDefaultStringIsTheClientLoginsOnTheLocalServer)
{
    // The client login is seeded under application ZEL of the same organisation, not the bench's
    // own; the password holds a semicolon.
    QSettings(QStringLiteral("TVK"), QStringLiteral("ZEL")).setValue(QStringLiteral("Client/Login"), QStringLiteral("clerk"));
    QSettings(QStringLiteral("TVK"), QStringLiteral("ZEL")).setValue(QStringLiteral("Client/Password"), QStringLiteral("p;w"));
    open();
    click("btnConnect");
    // Built from those settings; the password with its semicolon appears quoted, as "p;w".
    EXPECT_EQ(editorShown_, QStringList({QStringLiteral("Provider=SQLOLEDB.1;Password=\"p;w\";Persist Security Info=True;"
                                                        "User ID=clerk;Initial Catalog=VezU_dudovu;Data Source=(local)")}));
}

// --- Searches ---------------------------------------------------------------

// Runs an action that opens the modal results window; answers its row
// count (-1 when none was shown) and closes it.
int rowsShownBy(const std::function<void()>& action)
{
    int rows = -1;
    // A zero timer fires once the modal dialog's own event loop runs inside action(); it reads the
    // row count and rejects the dialog so that action returns. When no modal dialog is up, rows
    // stays -1.
    QTimer::singleShot(0, [&] {
        if (auto* results = qobject_cast<ResultsWindow*>(QApplication::activeModalWidget())) {
            rows = results->rowCount();
            EXPECT_EQ(results->windowTitle(), QStringLiteral("Найденные комбинации"));
            results->reject();
        }
    });
    action();
    return rows;
}

TEST_F(ProbeWindow, TheElementSearchShowsItsRowsOrSaysThereAreNone)
{
    openConnected();
    // Padded with blanks, the name still finds its two rows.
    setText("edNaim", QStringLiteral("  Продольная "));
    EXPECT_EQ(rowsShownBy([&] { click("btnFindElemAdr"); }), 2);  // 1-я and 2-я Продольная

    setText("edNaim", QStringLiteral("Нет такой"));
    click("btnFindElemAdr");
    // No rows: an information message instead of the results window.
    EXPECT_EQ(messages_, QList<Message>({{MessageKind::Information, QStringLiteral("По Вашему запросу записей не найдено!")}}));
}

TEST_F(ProbeWindow, TheStreetAndFreeTextSearchesShowTheReturnedRows)
{
    openConnected();
    struct Search {
        const char* button;
        const char* field;
        QString text;
    };
    // The street search takes edStreet, and the free-text one takes the address field below the
    // pages.
    for (const Search& search : {Search{"btnFindAddress", "edStreet", QStringLiteral("Ленина")},
                                 Search{"btnFindByString", "edAddress", QStringLiteral("Ленина 5")}}) {
        SCOPED_TRACE(search.button);
        setText(search.field, search.text);
        EXPECT_GT(rowsShownBy([&] { click(search.button); }), 0);
    }
    EXPECT_TRUE(messages_.isEmpty());
}

// --- The address-column filling page -----------------------------------------

class FillPageTest : public ProbeWindow {
protected:
    void SetUp() override
    {
        ProbeWindow::SetUp();
        // The base SetUp may have skipped the test when no cluster is at hand; nothing more is
        // prepared then.
        if (IsSkipped())
            return;
        clientDb_ = std::make_unique<ScratchDatabase>();
        Admin admin(clientDb_->connectionString());
        // Two tables and three rows: Ленина 1 twice and Мира once, with quoted mixed-case column
        // names.
        admin.sql(QStringLiteral("CREATE TABLE clients (n serial, \"AdrId\" text, \"AdrOut\" text, a text, b text, c text);"
                                 "INSERT INTO clients (\"AdrId\") VALUES ('%1'), ('c643r34t001s0004i004'), ('%1')").arg(kLenina1));
        admin.sql(QStringLiteral("CREATE TABLE other (x int)"));
        // The editor answers with the scratch database's string, so btnChooseDatabase opens it.
        open(registry_->clientConnectionStringWithoutPassword(), clientDb_->connectionString());
        click("btnChooseDatabase");
    }

    FillPage* page() const { return window_->findChild<FillPage*>(); }

    QStringList filled()
    {
        QStringList texts;
        const zel::db::Recordset rows = Admin(clientDb_->connectionString())
                                            .rows(QStringLiteral("SELECT concat_ws('|', a, b, c) FROM clients ORDER BY n"));
        for (int row = 0; row < rows.recordCount(); ++row)
            texts << rows.at(row, 0).text();
        return texts;
    }

    std::unique_ptr<ScratchDatabase> clientDb_;
};

TEST_F(FillPageTest, FillsTheMappedColumnsThroughTheWindow)
{
    // The first string offered was the built-in default for the client database, not the registry
    // string.
    EXPECT_EQ(editorShown_.value(0), QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                                                    "Initial Catalog=Velmora;Data Source=(local)"));
    QComboBox* tables = child<QComboBox>("cbTable");
    // Both tables of the scratch database are listed.
    ASSERT_EQ(tables->count(), 2);
    tables->setCurrentIndex(tables->findText(QStringLiteral("clients")));
    // Choosing clients preselects the identifier and external-string columns by their names.
    EXPECT_EQ(child<QComboBox>("cbAdrIdField")->currentText(), QStringLiteral("AdrId"));
    EXPECT_EQ(child<QComboBox>("cbAdrOutField")->currentText(), QStringLiteral("AdrOut"));

    QPushButton* start = child<QPushButton>("btnStartFill");
    EXPECT_FALSE(start->isEnabled());  // no mapping rows yet
    page()->mapping()->appendRow({QStringLiteral("a"), QStringLiteral("%st2%ho2")});
    page()->mapping()->appendRow({QStringLiteral("b"), QStringLiteral("%zip%ci2")});
    page()->mapping()->appendRow({QStringLiteral("c"), QStringLiteral("%st1")});
    EXPECT_TRUE(start->isEnabled());
    // An empty default address, so the texts keep every level, as in the first column-filling
    // test.
    setText("edDefaultAdr", QString());
    start->click();

    EXPECT_EQ(messages_, QList<Message>({{MessageKind::Information, QStringLiteral("Формирование адресной строки закончена!")}}));
    const QString lenina = QStringLiteral("ул. Ленина, д. 1|400001, г. Заречный|улица Ленина");
    EXPECT_EQ(filled(), QStringList({lenina, QStringLiteral("пр-кт Мира|г. Заречный|проспект Мира"), lenina}));
    EXPECT_EQ(start->text(), QStringLiteral("Начать формирование"));
    // After the run, the progress bar is hidden and the button text restored.
    EXPECT_FALSE(child<QProgressBar>("pbFill")->isVisible());
    // 2 of 2: the count is of distinct identifiers, not of the three rows.
    EXPECT_EQ(child<QLabel>("lbFillCounter")->text(), QStringLiteral("Запись 2 из 2"));
    EXPECT_TRUE(child<QWidget>("btnLoad")->isEnabled());
}

TEST_F(FillPageTest, PressingTheButtonAgainStopsTheRun)
{
    child<QComboBox>("cbTable")->setCurrentIndex(child<QComboBox>("cbTable")->findText(QStringLiteral("clients")));
    page()->mapping()->appendRow({QStringLiteral("a"), QStringLiteral("%st2")});
    QPushButton* start = child<QPushButton>("btnStartFill");
    bool othersLocked = false;
    // The zero timer fires while the run is under way: the button reads "Отмена", the other
    // actions are locked, and the second click stops the run before any row is written.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(start->text(), QStringLiteral("Отмена"));
        othersLocked = !child<QWidget>("btnLoad")->isEnabled() && !child<QWidget>("btnChooseDatabase")->isEnabled();
        start->click();
    });
    start->click();
    EXPECT_TRUE(othersLocked);
    EXPECT_EQ(messages_,
              QList<Message>({{MessageKind::Information, QStringLiteral("Формирование адресной строки прервано пользователем!")}}));
    // concat_ws skips Nulls, so a row whose three columns stayed Null reads as an empty string.
    EXPECT_EQ(filled(), QStringList({QString(), QString(), QString()}));
    EXPECT_EQ(start->text(), QStringLiteral("Начать формирование"));
}

TEST_F(FillPageTest, AnIdentifierThatCannotBeReadLeavesItsRowsAndIsCounted)
{
    // A fourth row with an unreadable identifier and preset texts; it is counted in the message
    // and left as it was.
    Admin(clientDb_->connectionString())
        .sql(QStringLiteral("INSERT INTO clients (\"AdrId\", a, b, c) VALUES ('no identifier', 'x', 'y', 'z')"));
    child<QComboBox>("cbTable")->setCurrentIndex(child<QComboBox>("cbTable")->findText(QStringLiteral("clients")));
    page()->mapping()->appendRow({QStringLiteral("a"), QStringLiteral("%st2")});
    page()->mapping()->appendRow({QStringLiteral("b"), QStringLiteral("%ci2")});
    page()->mapping()->appendRow({QStringLiteral("c"), QStringLiteral("%st1")});
    click("btnStartFill");
    EXPECT_EQ(messages_, QList<Message>({{MessageKind::Information,
                                          QStringLiteral("Формирование адресной строки закончена!\n"
                                                         "Не прочитано в реестре значений: 1, их строки не изменены.")}}));
    // value(3) is that fourth row, by n.
    EXPECT_EQ(filled().value(3), QStringLiteral("x|y|z"));
}

TEST_F(FillPageTest, TheStartButtonStaysWhereItIsWhileTheRunGoesAndColumnNamesAreReadWhole)
{
    // A column name with a blank, to check that the grid shows it whole.
    Admin(clientDb_->connectionString()).sql(QStringLiteral("ALTER TABLE clients ADD \"Адрес короткий\" text"));
    child<QTabWidget>("pcPages")->setCurrentWidget(page());
    // Choosing the database again reads the new column.
    click("btnChooseDatabase");
    child<QComboBox>("cbTable")->setCurrentIndex(child<QComboBox>("cbTable")->findText(QStringLiteral("clients")));
    QTableView* grid = child<QTableView>("gridMapping");
    // The first mapping column is at least as wide as the whole name plus a margin.
    EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(QStringLiteral("Адрес короткий")) + 20);
    page()->mapping()->appendRow({QStringLiteral("Адрес короткий"), QStringLiteral("%st2")});
    QPushButton* start = child<QPushButton>("btnStartFill");
    // Pending layout is done before the idle position is taken.
    QApplication::processEvents();
    const QRect idle(start->mapTo(window_.get(), QPoint()), start->size());
    QRect running;
    QTimer::singleShot(0, [&] {
        // Measured after the running state has been laid out; then the second click stops the run.
        QApplication::processEvents();
        running = QRect(start->mapTo(window_.get(), QPoint()), start->size());
        start->click();
    });
    start->click();
    // The start button keeps its place and size while the run goes.
    EXPECT_EQ(running, idle);
}

TEST_F(FillPageTest, MappingRowsWithoutAColumnAreNotEnough)
{
    child<QComboBox>("cbTable")->setCurrentIndex(child<QComboBox>("cbTable")->findText(QStringLiteral("clients")));
    // A mapping row with no column is not enough: the run is refused with a message.
    page()->mapping()->appendRow({QString(), QStringLiteral("%st2")});
    click("btnStartFill");
    EXPECT_EQ(messages_, QList<Message>({{MessageKind::Information, QStringLiteral("Неопределенны поля адресных элементов.")}}));
}

TEST_F(FillPageTest, AClientDatabaseThatCannotBeOpenedIsReported)
{
    messages_.clear();
    window_.reset();
    // A client-database string that cannot be opened: one error message starting "Ошибка - \"",
    // and no tables are listed.
    open(registry_->clientConnectionStringWithoutPassword(), QStringLiteral("Data Source=/nonexistent;Initial Catalog=x"));
    click("btnChooseDatabase");
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0].kind, MessageKind::Error);
    EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("Ошибка - \""))) << messages_[0].text.toStdString();
    EXPECT_EQ(child<QComboBox>("cbTable")->count(), 0);
}

}  // namespace
}  // namespace libprobe::testing
