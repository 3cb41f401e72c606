/*
 * Builds the launcher window and runs its two modes: connected, where the registry service reestr_
 * holds a connection and the forms buttons work, and disconnected, where backup and restore of the
 * local server are offered. updateButtons keeps the buttons in line with connected_, and
 * applyDetail shows or hides the parameter groups and sets the fixed size. Settings are read once
 * in the constructor; the connection fields are saved only after a successful connect, and the
 * closing values in closeEvent. Backup and restore both pass through administer, which opens a
 * separate administrator session to the maintenance database before asking for a file.
 */
#include "main_window.h"

#include "regadmin/admin_session.h"
#include "regadmin/backup.h"
#include "regadmin/edit_settings.h"
#include "regadmin/messages.h"
#include "regadmin/restore.h"
#include "regadmin/server_check.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/connection_string_builder.h"
#include "platform/settings/client_login.h"
#include "platform/widgets/look.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace regadmin {
namespace {

// One width for both heights that applyDetail switches between.
constexpr int kWindowWidth = 560;
// Passed unchanged to GetFormatAddress in chooseStartAddress to build the text shown for the start
// address.
const QString kStartAddressMask = QStringLiteral("%co2%re2%ar2%ci2%ra2%se2%st2%ho2");

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Turned off so that none of these buttons becomes a default button that Enter presses.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// While a tool runs: the wait cursor, and the window takes no clicks (it
// still repaints).
class Busy {
public:
    explicit Busy(QWidget* window) : window_(window)
    {
        // Override cursors stack, so each Busy must be matched by exactly one
        // restoreOverrideCursor, which its destructor does.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        window_->setEnabled(false);
    }
    // Because Busy lives on the stack around the task, the window is re-enabled and the cursor
    // restored even when the task throws.
    ~Busy()
    {
        window_->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // Copying is forbidden so that the cursor is restored once per Busy, not once per copy.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    QWidget* window_;
};

}  // namespace

Prompts defaultPrompts()
{
    // Both file dialogs show only .bkp files; the suffix of a name to save is settled later by
    // backupFileName.
    const QString filter = QStringLiteral("*.bkp");
    return {
        [filter](QWidget* parent) { return QFileDialog::getSaveFileName(parent, QString(), QString(), filter); },
        [filter](QWidget* parent) { return QFileDialog::getOpenFileName(parent, QString(), QString(), filter); },
        [] { return zel::create<ZelForm3::Zel_Forms>(); },
    };
}

// The service object is created in the initialiser list, before any widget; the settings are read
// after buildContent because they fill the widgets it makes.
MainWindow::MainWindow(Prompts prompts, QWidget* parent)
    : QWidget(parent), prompts_(std::move(prompts)), reestr_(zel::create<ZelLib::AdrReestr>())
{
    setWindowTitle(QStringLiteral("Адресный реестр"));
    buildContent();

    // Saved values overwrite the defaults set in buildContent, e.g. a stored StyleXP false
    // unchecks the box checked there.
    const EditSettings settings = readEditSettings();
    server_->setText(settings.serverName);
    database_->setText(settings.dbName);
    styleXP_->setChecked(settings.styleXP);
    detailShown_ = settings.isFull;
    startAdrId_ = settings.adrId;
    startAddress_->setText(settings.adrStr);
    // applyDetail sets the fixed size, so the window first gets its height here; updateButtons
    // then disables the forms buttons, since connected_ starts false.
    applyDetail();
    updateButtons();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildContent()
{
    addresses_ = button(QStringLiteral("Адреса"), "btAddresses", this);
    organisations_ = button(QStringLiteral("Организации"), "btOrganisations", this);
    attributes_ = button(QStringLiteral("Атрибуты"), "btAttributes", this);
    about_ = button(QStringLiteral("О программе"), "btAbout", this);
    connect_ = button(QStringLiteral("Подключиться"), "btConnect", this);
    detail_ = button(QStringLiteral("Параметры >>"), "btDetail", this);
    backup_ = button(QStringLiteral("Сохранить БД"), "btBackup", this);
    restore_ = button(QStringLiteral("Восстановить БД"), "btRestore", this);

    connectionGroup_ = new QGroupBox(QStringLiteral("Параметры подключения"), this);
    connectionGroup_->setObjectName(QStringLiteral("gbConnection"));
    server_ = edit("edServer", connectionGroup_);
    database_ = edit("edDatabase", connectionGroup_);
    windowsAuth_ = new QCheckBox(QStringLiteral("Идентификация Windows"), connectionGroup_);
    windowsAuth_->setObjectName(QStringLiteral("cbWindowsAuth"));
    // Windows identification starts on, with login and password disabled until it is unchecked.
    windowsAuth_->setChecked(true);
    login_ = edit("edLogin", connectionGroup_);
    password_ = edit("edPassword", connectionGroup_);
    password_->setEchoMode(QLineEdit::Password);
    auto* connectionForm = new QFormLayout(connectionGroup_);
    connectionForm->addRow(QStringLiteral("Сервер"), server_);
    connectionForm->addRow(QStringLiteral("База данных"), database_);
    connectionForm->addRow(QString(), windowsAuth_);
    connectionForm->addRow(QStringLiteral("Логин"), login_);
    connectionForm->addRow(QStringLiteral("Пароль"), password_);

    lowerGroup_ = new QGroupBox(this);
    lowerGroup_->setObjectName(QStringLiteral("gbParameters"));
    styleXP_ = new QCheckBox(QStringLiteral("Стиль XP"), lowerGroup_);
    styleXP_->setObjectName(QStringLiteral("cbStyleXP"));
    styleXP_->setChecked(true);
    startAddress_ = edit("edStartAddress", lowerGroup_);
    startAddress_->setReadOnly(true);
    startAddressButton_ = new QToolButton(lowerGroup_);
    startAddressButton_->setObjectName(QStringLiteral("btStartAddress"));
    startAddressButton_->setText(QStringLiteral("..."));
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(startAddress_);
    startRow->addWidget(startAddressButton_);
    auto* lowerForm = new QFormLayout(lowerGroup_);
    lowerForm->addRow(QString(), styleXP_);
    lowerForm->addRow(QStringLiteral("Начальный адрес"), startRow);

    auto* formsRow = new QHBoxLayout;
    for (QPushButton* b : {addresses_, organisations_, attributes_, about_})
        formsRow->addWidget(b);
    auto* adminRow = new QHBoxLayout;
    for (QPushButton* b : {connect_, detail_, backup_, restore_})
        adminRow->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formsRow);
    layout->addLayout(adminRow);
    layout->addWidget(connectionGroup_);
    layout->addWidget(lowerGroup_);
    layout->addStretch();

    QObject::connect(connect_, &QPushButton::clicked, this, &MainWindow::toggleConnection);
    QObject::connect(detail_, &QPushButton::clicked, this, &MainWindow::toggleDetail);
    QObject::connect(windowsAuth_, &QCheckBox::toggled, this, [this](bool on) {
        login_->setEnabled(!on);
        password_->setEnabled(!on);
    });
    // setChecked(true) ran before the toggled handler was connected, so that handler never saw it;
    // the fields are disabled here by hand.
    login_->setEnabled(false);
    password_->setEnabled(false);
    // The look follows the box at once; showEvent applies it the first time.
    QObject::connect(styleXP_, &QCheckBox::toggled, this, &MainWindow::applyLook);
    QObject::connect(addresses_, &QPushButton::clicked, this, &MainWindow::showAddresses);
    // Organisations and attributes get the service, the style and the owner window; About needs
    // none of these, hence false.
    QObject::connect(organisations_, &QPushButton::clicked, this,
                     [this] { openForms([](const ZelForm3::IZel_FormsPtr& forms) { forms.Get_Org(); }, true); });
    QObject::connect(attributes_, &QPushButton::clicked, this,
                     [this] { openForms([](const ZelForm3::IZel_FormsPtr& forms) { forms.Get_Atribut(); }, true); });
    QObject::connect(about_, &QPushButton::clicked, this,
                     [this] { openForms([](const ZelForm3::IZel_FormsPtr& forms) { forms.AboutShow(); }, false); });
    QObject::connect(startAddressButton_, &QToolButton::clicked, this, &MainWindow::chooseStartAddress);
    QObject::connect(backup_, &QPushButton::clicked, this, &MainWindow::backup);
    QObject::connect(restore_, &QPushButton::clicked, this, &MainWindow::restore);
}

void MainWindow::setConnectionFields(const QString& server, const QString& database)
{
    if (!server.isNull())
        server_->setText(server);
    if (!database.isNull())
        database_->setText(database);
}

void MainWindow::applyDetail()
{
    // Both groups hide or show together, then the fixed size becomes 560 by 150 when short or 560
    // by 365 with detail.
    connectionGroup_->setVisible(detailShown_);
    lowerGroup_->setVisible(detailShown_);
    detail_->setText(detailShown_ ? QStringLiteral("Параметры <<") : QStringLiteral("Параметры >>"));
    setFixedSize(kWindowWidth, detailShown_ ? kDetailHeight : kShortHeight);
}

void MainWindow::toggleDetail()
{
    detailShown_ = !detailShown_;
    applyDetail();
}

void MainWindow::applyLook()
{
    zel::widgets::ApplyVisualStyle(this, styleXP_->isChecked());
}

void MainWindow::showEvent(QShowEvent* event)
{
    // Applied on each show, so the box state read from the settings is in force before the window
    // first appears.
    applyLook();
    QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The text comes from the read-only field, so the saved AdrStr is whatever chooseStartAddress
    // last displayed, or the loaded value.
    writeClosingSettings(detailShown_, startAdrId_, startAddress_->text());
    QWidget::closeEvent(event);
}

void MainWindow::updateButtons()
{
    // The start address is chosen only while connected because chooseStartAddress reads addresses
    // through reestr_.
    for (QWidget* w : std::initializer_list<QWidget*>{addresses_, organisations_, attributes_, startAddress_, startAddressButton_})
        w->setEnabled(connected_);
    // Backup and restore are offered only while disconnected, the reverse of the forms buttons.
    backup_->setEnabled(!connected_);
    restore_->setEnabled(!connected_);
    connect_->setText(connected_ ? QStringLiteral("Отключиться") : QStringLiteral("Подключиться"));
}

zel::db::ConnectionFields MainWindow::connectionFields(const QString& server, const QString& database) const
{
    zel::db::ConnectionFields fields;
    fields.server = server;
    fields.database = database;
    // With integrated security the login and password stay empty in the fields even when the edits
    // hold text.
    fields.integratedSecurity = windowsAuth_->isChecked();
    if (!fields.integratedSecurity) {
        fields.login = login_->text();
        fields.password = password_->text();
    }
    return fields;
}

void MainWindow::toggleConnection()
{
    if (connected_) {
        try {
            // A failure to close is shown, but the window still counts as disconnected afterwards.
            reestr_.Close();
        } catch (const zel::ComError& e) {
            showMessage(this, MessageKind::Error, e.message(), QStringLiteral("ОШИБКА"));
        }
        connected_ = false;
    } else {
        const QString connectionString = zel::db::buildConnectionString(connectionFields(server_->text(), database_->text()));
        try {
            // Run returns a number; any non-zero value counts as connected.
            connected_ = reestr_.Run(connectionString) != 0;
            // A refused connection is told too, with the service's reason.
            if (!connected_)
                showMessage(this, MessageKind::Error, QStringLiteral("Подключение неудачное: ") + reestr_.Error(),
                            QStringLiteral("ОШИБКА"));
        } catch (const zel::ComError& e) {
            connected_ = false;
            showMessage(this, MessageKind::Error, QStringLiteral("Подключение неудачное: ") + e.message(),
                        QStringLiteral("ОШИБКА"));
        }
        // Saving only after a successful connect keeps a mistyped server or database out of the
        // settings.
        if (connected_)
            writeConnectionSettings(server_->text(), database_->text(), styleXP_->isChecked());
    }
    updateButtons();
}

void MainWindow::openForms(const std::function<void(const ZelForm3::IZel_FormsPtr&)>& action, bool attachService)
{
    try {
        // A fresh forms object is made for each action through prompts_, never kept between
        // clicks.
        const ZelForm3::IZel_FormsPtr forms = prompts_.forms();
        if (attachService) {
            forms.setAdrReestr(reestr_.get());
            forms.setisStyleXP(zel::toVBool(styleXP_->isChecked()));
            // The window's native id is passed as the forms' owner handle.
            forms.setOwnerHandle(int32_t(window()->winId()));
        }
        action(forms);
    } catch (const zel::ComError& e) {
        showMessage(this, MessageKind::Error, QStringLiteral("Ошибка форм ведения реестра: ") + e.message());
    }
}

void MainWindow::showAddresses()
{
    // A start address without a country opens the browser in Russia.
    const QString adrId = startAdrId_ == QStringLiteral("i004") ? QStringLiteral("c643i004") : startAdrId_;
    // Example: a stored id "i004" becomes "c643i004"; any other id passes unchanged. adrId is
    // captured by reference, and the action runs inside openForms before adrId goes out of scope.
    openForms(
        [&](const ZelForm3::IZel_FormsPtr& forms) {
            const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
            address.setAdrId(adrId);
            forms.Form_Show(address.get(), zel::VFalse);
        },
        true);
}

void MainWindow::chooseStartAddress()
{
    try {
        const ZelLib::IZelVisioPtr visio = zel::create<ZelLib::ZelVisio>();
        visio.setAdrReestr(reestr_.get());
        visio.setIsStyleXP(zel::toVBool(styleXP_->isChecked()));
        visio.setOwnerHandle(int32_t(window()->winId()));
        const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
        address.setAdrId(startAdrId_);
        // The address is loaded through the service by its id before the dialog gets it, so the
        // dialog opens on the current start address.
        reestr_.GetAddress(address.get(), zel::VFalse);
        // The dialog is given today's date as an OLE date.
        visio.setDateAdr(zel::Variant::fromDate(zel::oleToday()));
        visio.setAddress(address.get());
        // A cancelled dialog leaves both the shown text and startAdrId_ unchanged.
        if (!visio.DlgAddress(zel::VFalse))
            return;
        const ZelLib::IAddressPtr chosen = visio.Address();
        startAddress_->setText(chosen.GetFormatAddress(kStartAddressMask, QStringLiteral(", "), ZelLib::fmtFull));
        // Text and id change together so that closeEvent saves a matching pair.
        startAdrId_ = chosen.AdrId();
    } catch (const zel::ComError& e) {
        showMessage(this, MessageKind::Error, e.message());
    }
}

std::unique_ptr<AdminSession> MainWindow::openAdminSession()
{
    // Checks run in order: a database name, then the server being this computer, then the
    // connection; each failure is shown and yields null, which administer treats as a stop.
    if (database_->text().trimmed().isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("Укажите базу данных в параметрах подключения."));
        return nullptr;
    }
    if (!isThisComputer(server_->text())) {
        showMessage(this, MessageKind::Warning, QStringLiteral("Вы можете работать с базой только на самом сервере!"));
        return nullptr;
    }
    try {
        // The session connects to the maintenance database, not the registry one, with the server
        // name passed through localDataSource; the login comes from the same fields as the service
        // connection.
        return std::make_unique<AdminSession>(zel::db::buildConnectionString(
            connectionFields(localDataSource(server_->text()), QString::fromLatin1(kMaintenanceDatabase))));
    } catch (const zel::ComError& e) {
        // (the first letter of this message is the Latin O of the original text)
        showMessage(this, MessageKind::Error, QStringLiteral("Oшибка подключения к серверу.\n") + e.message());
        return nullptr;
    }
}

void MainWindow::administer(const std::function<QString(QWidget*)>& chooseFile, const QString& failure,
                            const std::function<QString(AdminSession&, const QString&)>& task)
{
    // The session is opened before the file dialog, so a wrong server or a missing database name
    // is reported before any file is picked.
    const std::unique_ptr<AdminSession> session = openAdminSession();
    if (!session)
        return;
    const QString file = chooseFile(this);
    // An empty name means the dialog was cancelled; nothing is done and no message appears.
    if (file.isEmpty())
        return;
    try {
        QString done;
        {
            // Busy is scoped to the task alone, so the cursor is back and the window enabled
            // before the result box appears.
            const Busy busy(this);
            done = task(*session, file);
        }
        showMessage(this, MessageKind::Information, done);
    } catch (const zel::ComError& e) {
        // The failure prefix names the operation, e.g. "Ошибка сохранения БД: " followed by the
        // thrown message.
        showMessage(this, MessageKind::Error, failure + e.message());
    }
}

void MainWindow::backup()
{
    administer(prompts_.backupFile, QStringLiteral("Ошибка сохранения БД: "), [this](AdminSession& session, const QString& file) {
        // The database name is read from its field when the task runs, and the chosen file gets
        // .bkp appended when it lacks it.
        backupDatabase(session, database_->text(), backupFileName(file));
        return QStringLiteral("Сохранение БД завершено");
    });
}

void MainWindow::restore()
{
    administer(prompts_.archiveFile, QStringLiteral("Ошибка восстановления БД: "), [this](AdminSession& session, const QString& file) {
        // The client login is read from the common settings at each restore, not kept by the
        // window.
        const RestoreOutcome outcome = restoreDatabase(session, database_->text(), file, zel::settings::readClientLogin());
        QString done = QStringLiteral("Восстановление базы данных завершено!");
        // A non-empty keptDatabase adds a second line naming it; the window leaves that database
        // in place for the administrator to drop.
        if (!outcome.keptDatabase.isEmpty())
            done += QStringLiteral("\nПрежняя база сохранена под именем \"%1\"; удалите её, когда она станет не нужна.")
                        .arg(outcome.keptDatabase);
        return done;
    });
}

}  // namespace regadmin
