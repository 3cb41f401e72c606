/*
 * Builds the main window, wires its buttons and pages to handlers, and runs each handler against
 * the registry and the current address object held by ProbeSession. The constructor needs its
 * order: widgets are built before signals are connected to them, and the connection is attempted
 * before the enabled state is computed from it. Most handlers run inside guarded, so an exception
 * becomes an error box instead of leaving the slot. The connection string and the auto-connect
 * flag are read in startConnection and written back only while connected, on Exit or on closing.
 * While the filling runs, every control except the filling page is disabled, and closing waits for
 * the filling to stop.
 */
#include "main_window.h"

#include "fill_page.h"
#include "find_elem_page.h"
#include "messages.h"
#include "new_address_page.h"
#include "probe_settings.h"
#include "results_window.h"
#include "search_page.h"
#include "settings_page.h"
#include "state_window.h"
#include "version_page.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/trace/trace.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace libprobe {
namespace {

// Written into the new-address page by a double click on the external-string field.
const QString kSampleAdrId = QStringLiteral("c643f00074i004");
const QString kSampleAdrOut =
    QStringLiteral("/r58|Вологодская;/t20|Культурный;/s126|Садовая;/h26|23|0||0|;/z123456;/f166;");
// The external string of an address that came whole from the registry.
const QString kRegistryOnlyAdrOut = QStringLiteral("/f166;");
// The fixed first argument of FindAddress in onFindAddress; the search page does not change it.
const QString kFindAddressCodeUp = QStringLiteral("c643r34t001");

// Frames of the edit fields and grids: flat lines, or the style's own
// three-dimensional ones.
const QString kFlatLook = QStringLiteral(
    "QLineEdit, QDateEdit, QComboBox, QTableView, QPlainTextEdit { border: 1px solid palette(mid); }");

}  // namespace

MainWindow::MainWindow(const std::optional<QString>& commandLineConnection, ConnectionEditor editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Адрес (версия 3)"));
    buildLayout();
    connectSignals();

    // Connects before the first tab is chosen and before updateConnectedState, so that the buttons
    // reflect whatever this attempt achieved.
    startConnection(commandLineConnection);
    pages_->setCurrentIndex(0);
    versionPage_->showLibraryVersion();
    // The toggled signal fires only on change, so the look for the checkbox's initial state is
    // applied here once.
    applyLook(settingsPage_->flat->isChecked());
    updateConnectedState();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildLayout()
{
    connectButton_ = new QPushButton(QStringLiteral("Подключиться"), this);
    disconnectButton_ = new QPushButton(QStringLiteral("Отключиться"), this);
    pages_ = new QTabWidget(this);
    newAddressPage_ = new NewAddressPage(pages_);
    settingsPage_ = new SettingsPage(pages_);
    searchPage_ = new SearchPage(pages_);
    findElemPage_ = new FindElemPage(pages_);
    // The lambda reads the default address, format string and separator each time it is called, so
    // the filling uses the values as edited at that moment, not as they were at construction.
    fillPage_ = new FillPage(
        session_,
        [this] { return TextForm{defaultAdr_->text(), settingsPage_->fmtString->text(), settingsPage_->charSepar->text()}; },
        editor_, pages_);
    versionPage_ = new VersionPage(pages_);
    // Starts at today's date; dateField hands it to the registry as an OLE date on each load.
    date_ = new QDateEdit(QDate::currentDate(), this);
    dialogButton_ = new QPushButton(QStringLiteral("Диалог адреса"), this);
    loadButton_ = new QToolButton(this);
    stateButton_ = new QPushButton(QStringLiteral("Состояние объекта"), this);
    saveButton_ = new QPushButton(QStringLiteral("Сохранить адрес"), this);
    exitButton_ = new QPushButton(QStringLiteral("Выход"), this);
    defaultAdr_ = new QLineEdit(QStringLiteral("c643r34"), this);
    addressText_ = new QLineEdit(this);
    findByStringButton_ = new QPushButton(QStringLiteral("Найти"), this);
    mask_ = new QLineEdit(this);

    connectButton_->setObjectName(QStringLiteral("btnConnect"));
    disconnectButton_->setObjectName(QStringLiteral("btnDisconnect"));
    pages_->setObjectName(QStringLiteral("pcPages"));
    date_->setObjectName(QStringLiteral("deDateAdr"));
    dialogButton_->setObjectName(QStringLiteral("btnDialog"));
    loadButton_->setObjectName(QStringLiteral("btnLoad"));
    stateButton_->setObjectName(QStringLiteral("btnState"));
    saveButton_->setObjectName(QStringLiteral("btnSave"));
    exitButton_->setObjectName(QStringLiteral("btnExit"));
    defaultAdr_->setObjectName(QStringLiteral("edDefaultAdr"));
    addressText_->setObjectName(QStringLiteral("edAddress"));
    findByStringButton_->setObjectName(QStringLiteral("btnFindByString"));
    mask_->setObjectName(QStringLiteral("edMask"));

    pages_->addTab(newAddressPage_, QStringLiteral("Новый Адрес"));
    pages_->addTab(settingsPage_, QStringLiteral("Настройка"));
    pages_->addTab(searchPage_, QStringLiteral("Поиск"));
    pages_->addTab(findElemPage_, QStringLiteral("FindElemAdr"));
    pages_->addTab(fillPage_, QStringLiteral("Адреса"));
    pages_->addTab(versionPage_, QStringLiteral("Версия"));

    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date_->setCalendarPopup(true);

    // The button only opens the menu (InstantPopup); "Полная загрузка" runs onLoad(false) and
    // "Быстрая загрузка" runs onLoad(true).
    auto* loadMenu = new QMenu(loadButton_);
    QAction* fullLoad = loadMenu->addAction(QStringLiteral("Полная загрузка"));
    QAction* fastLoad = loadMenu->addAction(QStringLiteral("Быстрая загрузка"));
    fullLoad->setObjectName(QStringLiteral("actFullLoad"));
    fastLoad->setObjectName(QStringLiteral("actFastLoad"));
    connect(fullLoad, &QAction::triggered, this, [this] { onLoad(false); });
    connect(fastLoad, &QAction::triggered, this, [this] { onLoad(true); });
    loadButton_->setText(QStringLiteral("Загрузить адрес"));
    loadButton_->setMenu(loadMenu);
    loadButton_->setPopupMode(QToolButton::InstantPopup);
    loadButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    loadButton_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* top = new QHBoxLayout;
    top->addWidget(connectButton_);
    top->addWidget(disconnectButton_);
    top->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Дата для информации"), this));
    right->addWidget(date_);
    for (QWidget* button : std::initializer_list<QWidget*>{dialogButton_, loadButton_, stateButton_, saveButton_})
        right->addWidget(button);
    right->addStretch();
    right->addWidget(exitButton_);

    auto* bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Адрес, элементы которого не выводятся на печать"), this), 0, 0, 1, 2);
    bottom->addWidget(defaultAdr_, 1, 0, 1, 2);
    bottom->addWidget(new QLabel(QStringLiteral("Адрес"), this), 2, 0, 1, 2);
    bottom->addWidget(addressText_, 3, 0);
    bottom->addWidget(findByStringButton_, 3, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Маска для поиска"), this), 4, 0, 1, 2);
    bottom->addWidget(mask_, 5, 0, 1, 2);

    auto* middle = new QHBoxLayout;
    middle->addWidget(pages_, 1);
    middle->addLayout(right);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(680, 600);
}

void MainWindow::connectSignals()
{
    connect(connectButton_, &QPushButton::clicked, this, &MainWindow::onConnect);
    connect(disconnectButton_, &QPushButton::clicked, this, &MainWindow::onDisconnect);
    connect(exitButton_, &QPushButton::clicked, this, &MainWindow::onExit);
    connect(dialogButton_, &QPushButton::clicked, this, &MainWindow::onDialog);
    connect(stateButton_, &QPushButton::clicked, this, &MainWindow::onState);
    connect(saveButton_, &QPushButton::clicked, this, &MainWindow::onSave);
    connect(findByStringButton_, &QPushButton::clicked, this, &MainWindow::onFindByString);
    connect(settingsPage_->refresh, &QPushButton::clicked, this, &MainWindow::onRefresh);
    connect(settingsPage_->flat, &QCheckBox::toggled, this, &MainWindow::applyLook);
    // Forwarded to the registry inside guarded, so an error from the library shows a box instead
    // of escaping the slot.
    connect(settingsPage_->debugPrint, &QCheckBox::toggled, this, [this](bool on) {
        guarded(this, [&] { session_.reestr().setIsDebugPrint(zel::toVBool(on)); });
    });
    connect(searchPage_->findStreet, &QPushButton::clicked, this, &MainWindow::onFindAddress);
    connect(findElemPage_->find, &QPushButton::clicked, this, &MainWindow::onFindElemAdr);
    connect(newAddressPage_->adrId, &DoubleClickLineEdit::doubleClicked, this, &MainWindow::onAdrIdDoubleClicked);
    connect(newAddressPage_->adrOut, &DoubleClickLineEdit::doubleClicked, this, &MainWindow::onAdrOutDoubleClicked);
    connect(fillPage_, &FillPage::runningChanged, this, &MainWindow::onFillRunningChanged);
}

// The automatic connection, or the one named on the command line.
void MainWindow::startConnection(const std::optional<QString>& commandLineConnection)
{
    // The stored connection string is the default. A command-line string replaces it, gets the
    // client password added, and sets writeAutoConnect_ to false so the stored IsAutoConnect is
    // not overwritten.
    const ProbeSettings settings = readProbeSettings();
    connectString_ = settings.connectAdr;
    if (commandLineConnection) {
        writeAutoConnect_ = false;
        connectString_ = withClientPassword(*commandLineConnection, zel::settings::readClientLogin());
        guarded(this, [&] {
            // With a command-line connection a failed Run is shown as an error box, unlike the
            // automatic connection below.
            if (!session_.reestr().Run(connectString_))
                showMessage(this, MessageKind::Error, session_.reestr().Error());
        });
        return;
    }
    // No automatic connection unless the setting asks for it; autoConnected_ then stays false.
    if (!settings.isAutoConnect)
        return;
    try {
        // A failure of the automatic connection is only traced and autoConnected_ stays false; the
        // window still opens.
        autoConnected_ = session_.reestr().Run(connectString_) != 0;
    } catch (const zel::ComError& e) {
        zel::trace(QStringLiteral("libprobe: automatic connection: ") + e.message());
    }
}

void MainWindow::updateConnectedState()
{
    // Only the dialog and load buttons and the filling page depend on the connection here; the
    // state and save buttons check for an address themselves.
    const bool connected = session_.connected();
    dialogButton_->setEnabled(connected);
    loadButton_->setEnabled(connected);
    fillPage_->setRegistryConnected(connected);
}

void MainWindow::applyLook(bool flat)
{
    // An empty style sheet gives the style's own three-dimensional frames back.
    setStyleSheet(flat ? kFlatLook : QString());
}

zel::Variant MainWindow::dateField() const
{
    return zel::Variant::fromDate(zel::toOleDate(date_->date()));
}

void MainWindow::onConnect()
{
    // A cancelled editor returns nothing and the string is kept. An edited string is kept even
    // when Run fails, so the next Connect offers it again.
    const std::optional<QString> edited = editor_(this, connectString_);
    if (!edited)
        return;
    connectString_ = *edited;
    guarded(this, [&] {
        if (!session_.reestr().Run(connectString_))
            showMessage(this, MessageKind::Error, session_.reestr().Error());
    });
    updateConnectedState();
}

void MainWindow::onDisconnect()
{
    // The enabled state is recomputed even if Close threw, since guarded has already shown the
    // error.
    guarded(this, [&] { session_.reestr().Close(); });
    updateConnectedState();
}

void MainWindow::onExit()
{
    // The settings are kept as on closing the window while connected.
    writeSettingsIfConnected();
    // Closes only after the settings were written, because writeSettingsIfConnected writes nothing
    // once disconnected. The closeEvent that close() triggers then finds the session disconnected
    // and writes nothing a second time.
    guarded(this, [&] { session_.reestr().Close(); });
    close();
}

void MainWindow::onLoad(bool fast)
{
    guarded(this, [&] {
        // freshAddress clears the current address or creates the first one, so nothing of an
        // earlier load carries over.
        const ZelLib::IAddressPtr& address = session_.freshAddress();
        // A fast load sets the default address, format and separator before GetAddress and reads
        // the result from AdrString. A full load formats afterwards through refresh, which also
        // applies the attribute settings.
        if (fast) {
            address.setDefaultAdr(defaultAdr_->text());
            address.setFmtString(settingsPage_->fmtString->text());
            address.setCharSepar(settingsPage_->charSepar->text());
        }
        session_.reestr().setDateAdr(dateField());
        address.setServiceChar(QStringLiteral("00"));
        // A blank or whitespace-only identifier stops here: the date and service characters are
        // already set, but the address stays cleared and the fields keep their text.
        if (newAddressPage_->adrId->text().trimmed().isEmpty())
            return;
        address.setAdrId(newAddressPage_->adrId->text());
        address.setAdrOut(newAddressPage_->adrOut->text());
        session_.reestr().GetAddress(address.get(), zel::toVBool(fast));
        if (fast)
            addressText_->setText(address.AdrString());
        else
            refresh();
        // The mask field shows the identifier mask of the loaded address, after either kind of
        // load.
        mask_->setText(address.AdrIdMask());
    });
}

void MainWindow::onRefresh()
{
    guarded(this, [&] { refresh(); });
}

// Returns silently when no address has been created yet; otherwise every formatting setting of the
// pages is applied before GetFormatAddress2 builds the text. Callers wrap it in guarded.
void MainWindow::refresh()
{
    const ZelLib::IAddressPtr& address = session_.address();
    if (!address)
        return;
    address.setDefaultAdr(defaultAdr_->text());
    address.setShowModeAttribute(settingsPage_->showModeAttribute());
    address.setCharSeparAttribute(settingsPage_->charSeparAttribute->text());
    address.setFmtString(settingsPage_->fmtString->text());
    address.setCharSepar(settingsPage_->charSepar->text());
    addressText_->setText(address.GetFormatAddress2(settingsPage_->formatType()));
}

void MainWindow::onDialog()
{
    guarded(this, [&] {
        // The dialog starts from the address as loaded from the page's identifier and external
        // string.
        const ZelLib::IAddressPtr& address = session_.freshAddress();
        address.setServiceChar(QStringLiteral("00"));
        address.setAdrId(newAddressPage_->adrId->text());
        address.setAdrOut(newAddressPage_->adrOut->text());
        session_.reestr().GetAddress(address.get(), zel::VFalse);

        // The dialog gets the registry, the loaded address, the maximum level, the top-level
        // window as owner and the flat-look choice.
        const ZelLib::IZelVisioPtr visio = zel::create<ZelLib::ZelVisio>();
        visio.setAdrReestr(session_.reestr().get());
        visio.setAddress(address.get());
        visio.setMaxLevel(settingsPage_->maxLevel());
        visio.setOwnerHandle(int32_t(window()->winId()));
        visio.setIsStyleXP(zel::toVBool(settingsPage_->flat->isChecked()));
        // When DlgAddress returns false the page fields and the address text keep their values.
        if (!visio.DlgAddress(zel::toVBool(settingsPage_->showLikv->isChecked())))
            return;
        // The identifier and external string chosen in the dialog are written back to the page,
        // then the address is formatted with the current settings.
        newAddressPage_->adrId->setText(address.AdrId());
        newAddressPage_->adrOut->setText(address.AdrOut());
        address.setDefaultAdr(defaultAdr_->text());
        address.setFmtString(settingsPage_->fmtString->text());
        address.setCharSepar(settingsPage_->charSepar->text());
        addressText_->setText(address.GetFormatAddress2(settingsPage_->formatType()));
        mask_->setText(address.AdrIdMask());
    });
}

void MainWindow::onState()
{
    // Checked outside guarded: with no address only an information box is shown.
    const ZelLib::IAddressPtr& address = session_.address();
    if (!address) {
        showMessage(this, MessageKind::Information, QStringLiteral("Нет активного объекта!"));
        return;
    }
    guarded(this, [&] {
        // Created once and kept in a QPointer, so it is reused, refilled and raised on later
        // clicks, and rebuilt if it has been destroyed.
        if (!stateWindow_)
            stateWindow_ = new StateWindow(this);
        stateWindow_->setDump(address.DumpProperties());
        stateWindow_->show();
        stateWindow_->raise();
    });
}

void MainWindow::onSave()
{
    const ZelLib::IAddressPtr& address = session_.address();
    if (!address) {
        showMessage(this, MessageKind::Information, QStringLiteral("Нет активного объекта!"));
        return;
    }
    guarded(this, [&] {
        const QString adrOut = address.AdrOut();
        // An empty external string, or kRegistryOnlyAdrOut, means the object came from the
        // database, so it is not saved.
        if (adrOut.isEmpty() || adrOut == kRegistryOnlyAdrOut) {
            showMessage(this, MessageKind::Information, QStringLiteral("Объект выбран из базы данных!"));
            return;
        }
        // SaveAddress's result chooses between the information box and the warning.
        if (session_.reestr().SaveAddress(address.get(), zel::VTrue))
            showMessage(this, MessageKind::Information, QStringLiteral("Адрес сохранен!"));
        else
            showMessage(this, MessageKind::Warning, QStringLiteral("Адрес не сохранен!"));
    });
}

void MainWindow::onFindAddress()
{
    guarded(this, [&] {
        // The street, the entry checkbox and the house come from the search page.
        showResults(session_.reestr().FindAddress(kFindAddressCodeUp, searchPage_->street->text(),
                                                  zel::toVBool(searchPage_->streetEntry->isChecked()),
                                                  searchPage_->house->text()));
    });
}

void MainWindow::onFindByString()
{
    guarded(this, [&] {
        // Searches the text in the address field, at the level chosen on the search page, with the
        // liquidated-objects choice.
        showResults(session_.reestr().FindAddressByString(addressText_->text(), searchPage_->freeTextLevel(),
                                                          zel::toVBool(searchPage_->withLikv->isChecked()), zel::VFalse));
    });
}

void MainWindow::onFindElemAdr()
{
    guarded(this, [&] {
        // The pattern holds the trimmed code and name and the chosen level; a count of zero or
        // less ends with a message, otherwise the registry's rsElemAdr recordset is shown.
        const ZelLib::IObjectsClassPtr pattern = zel::create<ZelLib::ObjectsClass>();
        pattern.setCodeUp(findElemPage_->codeUp->text().trimmed());
        pattern.setLevelAdr(findElemPage_->level());
        pattern.setNaim(findElemPage_->naim->text().trimmed());
        const int32_t count = session_.reestr().FindElemAdr(pattern.get(), nullptr,
                                                             zel::toVBool(findElemPage_->entry->isChecked()), zel::VFalse);
        if (count <= 0) {
            showMessage(this, MessageKind::Information, QStringLiteral("По Вашему запросу записей не найдено!"));
            return;
        }
        showResults(session_.reestr().rsElemAdr());
    });
}

void MainWindow::showResults(const ZelData::IRecordsetPtr& recordset)
{
    // A null recordset gets the same "nothing found" message as a zero count in onFindElemAdr.
    if (!recordset) {
        showMessage(this, MessageKind::Information, QStringLiteral("По Вашему запросу записей не найдено!"));
        return;
    }
    // Modal on the stack; the window is destroyed when exec returns.
    ResultsWindow results(recordset, this);
    results.exec();
}

void MainWindow::onAdrIdDoubleClicked()
{
    // Round-trips the page fields through a fresh address and shows the values as the address
    // object reports them back. An empty identifier leaves the fields alone, but the address has
    // already been cleared.
    guarded(this, [&] {
        const ZelLib::IAddressPtr& address = session_.freshAddress();
        if (newAddressPage_->adrId->text().isEmpty())
            return;
        address.setAdrId(newAddressPage_->adrId->text());
        address.setAdrOut(newAddressPage_->adrOut->text());
        newAddressPage_->adrId->setText(address.AdrId());
        newAddressPage_->adrOut->setText(address.AdrOut());
    });
}

void MainWindow::onAdrOutDoubleClicked()
{
    newAddressPage_->adrId->setText(kSampleAdrId);
    newAddressPage_->adrOut->setText(kSampleAdrOut);
}

// While the filling runs only its stop button answers.
void MainWindow::onFillRunningChanged(bool running)
{
    // Every control outside the pages is disabled, and every tab except the filling page.
    for (QWidget* widget : std::initializer_list<QWidget*>{connectButton_, disconnectButton_, date_, dialogButton_,
                                                          loadButton_, stateButton_, saveButton_, exitButton_,
                                                          defaultAdr_, addressText_, findByStringButton_, mask_})
        widget->setEnabled(!running);
    for (int page = 0; page < pages_->count(); ++page)
        pages_->setTabEnabled(page, !running || pages_->widget(page) == fillPage_);
    if (!running) {
        // The loop above enabled the dialog and load buttons unconditionally, so their
        // connection-dependent state is recomputed here.
        updateConnectedState();
        // A close requested during the filling runs from the event loop, after this slot returns,
        // and closeEvent then finds the filling stopped.
        if (closePending_)
            QTimer::singleShot(0, this, &QWidget::close);
    }
}

void MainWindow::writeSettingsIfConnected()
{
    // Nothing is stored unless connected. IsAutoConnect gets autoConnected_: a failed automatic
    // connection followed by a manual one stores false, so it stays true only after a successful
    // automatic connection at start.
    if (!session_.connected())
        return;
    if (writeAutoConnect_)
        writeIsAutoConnect(autoConnected_);
    writeConnectAdr(connectString_);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A running filling is asked to stop and the close is ignored; closePending_ makes
    // onFillRunningChanged(false) close the window afterwards.
    if (fillPage_->isRunning()) {
        closePending_ = true;
        fillPage_->requestStop();
        event->ignore();
        return;
    }
    writeSettingsIfConnected();
    // The state window is closed together with the main one.
    if (stateWindow_)
        stateWindow_->close();
    event->accept();
}

}  // namespace libprobe
