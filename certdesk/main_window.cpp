/*
 * The main window of the certificate register: a filter panel, a grid of certificates, the note of
 * the current row, and commands kept under their captions in commands_. The constructor builds
 * everything; setCertificateEditor, a successful login and start() must follow, in that order,
 * before the window is shown. refresh() turns the panel into a RegisterFilter, opens it through
 * query_ and hands the recordset to model_. Ticking "Выдана" or "Оплачено" changes only the loaded
 * row and puts its id into pending_. Pending ids are sent with UpdateSpec when the cursor leaves
 * the row, and before refresh, settings, editing, exit or close. A refused check keeps the row
 * current and pending.
 */
#include "main_window.h"

#include "certdesk/about_box.h"
#include "certdesk/address_choice.h"
#include "certdesk/books/books.h"
#include "certdesk/district_list.h"
#include "certdesk/settings_window.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/recordset_object.h"
#include "platform/widgets/button_edit.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/filter_row.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/nullable_date_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace certdesk {
namespace {

// Column names of the flags in the recordset that feed the toggles and the update.
const QString kFinished = QStringLiteral("a_finished");
const QString kPayed = QStringLiteral("a_payed");

// True only when the value converts to a boolean and is non-zero, so Null and text that cannot
// convert both read as false.
bool flagOf(const zel::Variant& value)
{
    zel::VBool flag = 0;
    return value.toBool(&flag).succeeded() && flag != 0;
}

// Empty for Null, Empty, a value that will not convert, or date 0; otherwise the OLE date as
// formatted text.
QString dateTextOf(const zel::Variant& value)
{
    double date = 0;
    if (value.isNull() || value.isEmpty() || value.toDate(&date).failed() || date == 0)
        return {};
    return zel::formatOleDate(date);
}

// nullopt when the edit holds no valid date, so that bound stays open in the filter.
std::optional<QDate> typedDate(const zel::widgets::NullableDateEdit* edit)
{
    const QDate date = edit->date();
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// What each access level may do with a command: enabled, hidden, or the
// consultant's caption. Commands absent here follow their own state.
struct AccessRule {
    // Looked up among commands_ by this exact text.
    const char* caption;
    // Whether the command stays enabled for each level; a false only ever disables.
    bool administrator, operatorLevel, consultant;  // enabled
    // Whether the command is also hidden when the level is the consultant.
    bool hiddenForConsultant;
};
// No consultant column is true, so every listed command is disabled for a consultant. For example,
// "Добавить" stays visible but disabled for a consultant, while "Пользователи" is disabled for an
// operator and also hidden for a consultant.
constexpr AccessRule kAccessRules[] = {
    {"Пользователи", true, false, false, true},
    {"Добавить", true, true, false, false},
    {"Выдана", true, true, false, false},
    {"Оплачено", true, true, false, false},
    {"Адресный реестр", true, true, false, true},
    {"Адреса", true, true, false, true},
    {"Организации", true, true, false, true},
    {"Атрибуты", true, true, false, true},
    {"Сервис", true, true, false, true},
    {"Настройка", true, true, false, true},
    {"Отчеты", true, true, false, true},
    {"Список зданий", true, true, false, true},
    {"Ведомость исполнения", true, true, false, true},
    {"Справочники", true, true, false, true},
};

}  // namespace

// The query uses the certificate connection and oaSp as they are now; openSettings makes a new one
// when they change.
MainWindow::MainWindow(DeskSession& session, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      query_(std::make_unique<RegisterQuery>(session.cert().connection(), session.settings().oaSp))
{
    setWindowTitle(QStringLiteral("Справки"));
    setObjectName(QStringLiteral("MainWindow"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* panel = new QWidget(central);
    buildFilterPanel(panel);
    layout->addWidget(panel);

    // The window owns the model; its layoutChanged signal refreshes the commands and the row
    // count.
    model_ = new RegisterModel(this);
    grid_ = new zel::widgets::DataGrid(model_, central);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setItemDelegate(new RegisterRowDelegate(grid_));
    grid_->setSortingEnabled(true);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    filterRow_ = new zel::widgets::FilterRow(grid_, central);
    layout->addWidget(filterRow_);
    layout->addWidget(grid_, 1);
    // The footer counts the rows the filter row leaves.
    connect(model_, &QAbstractItemModel::layoutChanged, this, &MainWindow::updateCommands);
    footer_ = new QLabel(central);
    footer_->setObjectName(QStringLiteral("footer"));
    layout->addWidget(footer_);
    note_ = new QPlainTextEdit(central);
    note_->setObjectName(QStringLiteral("note"));
    note_->setReadOnly(true);
    note_->setMaximumHeight(60);
    layout->addWidget(note_);

    auto* buttons = new QHBoxLayout;
    auto* print = new QToolButton(central);
    print->setText(QStringLiteral("Печать"));
    print->setPopupMode(QToolButton::InstantPopup);
    auto* printMenu = new QMenu(print);
    for (const char* caption : {"Список справок", "Уведомления", "Приложение", "", "Список в Excel",
                                "Уведомления в Excel", "Выданные справки"}) {
        // An empty caption puts a separator in the menu.
        if (!*caption) {
            printMenu->addSeparator();
            continue;
        }
        QAction* action = printMenu->addAction(QString::fromUtf8(caption));
        action->setEnabled(false);  // the reports come with their own module
        // Registered by caption so that applyAccess can find the action.
        commands_.insert(action->text(), action);
    }
    print->setMenu(printMenu);
    buttons->addWidget(print);
    // Each button only triggers its action, and the action's changed signal copies enabled, text
    // and visibility back onto the button. Access rules and renames made on the action therefore
    // show on the button.
    for (const char* caption : {"Добавить", "Редактировать", "Удалить"}) {
        auto* button = new QPushButton(QString::fromUtf8(caption), central);
        auto* action = new QAction(button->text(), button);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] {
            button->setEnabled(action->isEnabled());
            button->setText(action->text());
            button->setVisible(action->isVisible());
        });
        // The object name is the caption at creation; a later rename, such as "Просмотреть", does
        // not change it.
        button->setObjectName(button->text());
        commands_.insert(button->text(), action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("status"));

    // The certificate editor comes from outside (setCertificateEditor).
    command(QStringLiteral("Добавить"))->setEnabled(false);
    command(QStringLiteral("Редактировать"))->setEnabled(false);
    // Key 0 asks the editor for a new certificate.
    connect(command(QStringLiteral("Добавить")), &QAction::triggered, this, [this] { editCertificate(0); });
    connect(command(QStringLiteral("Редактировать")), &QAction::triggered, this, [this] {
        // Opens the a_id of the current row; with no current row nothing happens.
        if (grid_->currentRow() >= 0)
            editCertificate(model_->idAt(grid_->currentRow(), QStringLiteral("a_id")));
    });
    // A double click has no action that could be disabled, so it checks for an editor itself.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        if (editor_ && grid_->currentRow() >= 0)
            editCertificate(model_->idAt(grid_->currentRow(), QStringLiteral("a_id")));
    });
    connect(command(QStringLiteral("Удалить")), &QAction::triggered, this, &MainWindow::deleteCurrent);

    auto* popup = new QMenu(this);
    // Both toggles are checkable; showCurrent sets their checks from the current row.
    finishedToggle_ = popup->addAction(QStringLiteral("Выдана"));
    payedToggle_ = popup->addAction(QStringLiteral("Оплачено"));
    for (QAction* a : {finishedToggle_, payedToggle_}) {
        a->setCheckable(true);
        commands_.insert(a->text(), a);
    }
    connect(finishedToggle_, &QAction::triggered, this, &MainWindow::toggleFinished);
    connect(payedToggle_, &QAction::triggered, this, &MainWindow::togglePayed);
    // The popup opens only over a current row, at the clicked point mapped from the viewport to
    // the screen.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) {
                if (grid_->currentRow() >= 0)
                    popup->exec(grid_->viewport()->mapToGlobal(at));
            });
    connect(grid_, &zel::widgets::DataGrid::currentRowChanged, this, &MainWindow::rowMoved);
    buildMenus();
    // Runs with the model still empty, so "Редактировать" and "Удалить" start disabled.
    updateCommands();
    resize(1100, 700);
}

// Null for an unknown caption. A caption given twice yields the action inserted last, which is why
// the books' "Организации" is kept under its own key.
QAction* MainWindow::command(const QString& caption) const
{
    return commands_.value(caption, nullptr);
}

void MainWindow::buildFilterPanel(QWidget* panel)
{
    auto* g = new QGridLayout(panel);
    auto named = [panel](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    // Allows zero to ten digits, so an empty field passes the validator.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), panel);
    numFrom_ = named(new QLineEdit(panel), "numFrom");
    numTo_ = named(new QLineEdit(panel), "numTo");
    for (QLineEdit* e : {numFrom_, numTo_}) {
        e->setValidator(digits);
        e->setMaximumWidth(100);
    }
    dateFromOn_ = named(new QCheckBox(panel), "dateFromOn");
    dateToOn_ = named(new QCheckBox(panel), "dateToOn");
    dateFrom_ = named(new QDateEdit(QDate::currentDate(), panel), "dateFrom");
    dateTo_ = named(new QDateEdit(QDate::currentDate(), panel), "dateTo");
    // Both bounds start checked and so apply by default. Unticking a box disables its edit, and
    // refresh then leaves that bound unset.
    for (auto [box, edit] : {std::pair{dateFromOn_, dateFrom_}, std::pair{dateToOn_, dateTo_}}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    }
    // These may be left empty; refresh checks their text before it uses them.
    wentFrom_ = named(new zel::widgets::NullableDateEdit(panel), "wentFrom");
    wentTo_ = named(new zel::widgets::NullableDateEdit(panel), "wentTo");
    for (QLineEdit* e : {wentFrom_, wentTo_})
        e->setMaximumWidth(110);
    annulAll_ = named(new QRadioButton(QStringLiteral("все"), panel), "annulAll");
    annulInForce_ = named(new QRadioButton(QStringLiteral("дейст."), panel), "annulInForce");
    annulAnnulled_ = named(new QRadioButton(QStringLiteral("аннул."), panel), "annulAnnulled");
    annulAll_->setChecked(true);
    whomTo_ = named(new QLineEdit(panel), "whomTo");
    prevAdr_ = named(new QLineEdit(panel), "prevAdr");
    address_ = named(new zel::widgets::ButtonEdit(panel), "address");
    address_->setReadOnly(true);
    // Button 0 opens the address chooser; any other button clears both the shown text and the
    // stored address, so the filter drops it.
    connect(address_, &zel::widgets::ButtonEdit::buttonClicked, this, [this](int button) {
        if (button == 0) {
            chooseFilterAddress();
        } else {
            address_->clear();
            filterAddress_ = {};
        }
    });
    object_ = named(new zel::widgets::ButtonEdit(panel), "object");
    object_->setReadOnly(true);
    // The object filter is only the text, so clearing the text drops it.
    connect(object_, &zel::widgets::ButtonEdit::buttonClicked, this, [this](int button) {
        if (button == 0)
            chooseFilterObject();
        else
            object_->clear();
    });
    district_ = named(new QComboBox(panel), "district");
    kadastr_ = named(new QLineEdit(panel), "kadastr");
    auto* get = named(new QPushButton(QStringLiteral("Получить данные"), panel), "refresh");
    connect(get, &QPushButton::clicked, this, [this] { refresh(); });

    // Lays two to four widgets in one row with no margins, skipping the null ones, and pushes them
    // to the left.
    auto pair = [panel](QWidget* a, QWidget* b, QWidget* c = nullptr, QWidget* d = nullptr) {
        auto* box = new QWidget(panel);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : {a, b, c, d})
            if (w)
                h->addWidget(w);
        h->addStretch();
        return box;
    };
    // row moves on after each fourth-column widget, so each grid row holds one pair of label and
    // field on each side.
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("Рег. №:"), panel), row, 0);
    g->addWidget(pair(numFrom_, new QLabel(QStringLiteral("по"), panel), numTo_), row, 1);
    g->addWidget(new QLabel(QStringLiteral("Кому выдана"), panel), row, 2);
    g->addWidget(whomTo_, row++, 3);
    g->addWidget(new QLabel(QStringLiteral("Дата регистрации"), panel), row, 0);
    g->addWidget(pair(dateFromOn_, dateFrom_, dateToOn_, dateTo_), row, 1);
    g->addWidget(new QLabel(QStringLiteral("Предыдущий адрес"), panel), row, 2);
    g->addWidget(prevAdr_, row++, 3);
    g->addWidget(new QLabel(QStringLiteral("Выданные"), panel), row, 0);
    g->addWidget(pair(wentFrom_, new QLabel(QStringLiteral("по"), panel), wentTo_), row, 1);
    g->addWidget(new QLabel(QStringLiteral("Адрес"), panel), row, 2);
    g->addWidget(address_, row++, 3);
    g->addWidget(pair(annulAll_, annulInForce_, annulAnnulled_), row, 1);
    g->addWidget(new QLabel(QStringLiteral("Объект недвижимости"), panel), row, 2);
    g->addWidget(object_, row++, 3);
    g->addWidget(new QLabel(QStringLiteral("Район"), panel), row, 0);
    g->addWidget(district_, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Кадастровый номер"), panel), row, 2);
    g->addWidget(kadastr_, row++, 3);
    g->addWidget(get, row, 3, Qt::AlignRight);
    g->setColumnStretch(3, 1);
}

void MainWindow::buildMenus()
{
    // Adds a menu item and registers it under its caption.
    auto add = [this](QMenu* menu, const char* caption) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        commands_.insert(action->text(), action);
        return action;
    };
    // Also registers the menu's own action under the title, so access rules can disable or hide a
    // whole menu such as "Сервис".
    auto menu = [this](const char* caption) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(caption));
        commands_.insert(m->title(), m->menuAction());
        return m;
    };
    // Every command of the menus is made and wired here; the certificate
    // editor and the reports hook their entry points into these menus.
    QMenu* registry = menu("Адресный реестр");
    // Opens the registry's address form at the default address from the settings.
    connect(add(registry, "Адреса"), &QAction::triggered, this, [this] {
        openForms([this](const ZelForm3::IZel_FormsPtr& forms) {
            const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
            address.setAdrId(session_.settings().defAdr);
            forms.Form_Show(address.get(), zel::VFalse);
        });
    });
    connect(add(registry, "Организации"), &QAction::triggered, this,
            [this] { openForms([](const ZelForm3::IZel_FormsPtr& forms) { forms.Get_Org(); }); });
    connect(add(registry, "Атрибуты"), &QAction::triggered, this,
            [this] { openForms([](const ZelForm3::IZel_FormsPtr& forms) { forms.Get_Atribut(); }); });

    QMenu* reports = menu("Отчеты");
    for (const char* caption : {"Ведомость исполнения", "Список зданий", "Дизайнер отчетов", "Количество заявок"})
        add(reports, caption)->setEnabled(false);  // the reports module

    QMenu* service = menu("Сервис");
    connect(add(service, "Настройка"), &QAction::triggered, this, &MainWindow::openSettings);
    connect(add(service, "Пользователи"), &QAction::triggered, this, [this] { books::OpenUserBook(bookContext()); });
    connect(add(service, "ИАР"), &QAction::triggered, this, [this] { books::OpenIarBook(bookContext()); });

    QMenu* bookMenu = menu("Справочники");
    // Returns a slot that opens the given list book for maintenance under the given caption.
    const auto listBook = [this](books::ListBook book, const QString& caption) {
        return [this, book, caption] { books::OpenListBook(bookContext(), book, books::BookUse::Maintain, caption); };
    };
    connect(add(bookMenu, "Причин предварительной регистрации"), &QAction::triggered, this,
            listBook(books::ListBook::Reasons, QStringLiteral("Справочник причин предварительной регистрации")));
    connect(add(bookMenu, "Типов справок"), &QAction::triggered, this,
            listBook(books::ListBook::CertificateTypes, QStringLiteral("Типов справок")));
    connect(add(bookMenu, "Объектов недвижимости"), &QAction::triggered, this,
            [this] { books::OpenObjectBook(bookContext(), std::nullopt, books::BookUse::Maintain); });
    // "Организации" of the books: the notice recipients (a name of its own
    // among the commands, the registry's organisations keep theirs).
    QAction* recipients = bookMenu->addAction(QStringLiteral("Организации"));
    commands_.insert(QStringLiteral("Справочники/Организации"), recipients);
    connect(recipients, &QAction::triggered, this,
            [this] { books::OpenOrganisationBook(bookContext(), books::BookUse::Maintain); });
    connect(add(bookMenu, "Типов документов"), &QAction::triggered, this,
            listBook(books::ListBook::DocumentTypes, QStringLiteral("Типов документов")));

    QMenu* help = menu("Помощь");
    connect(add(help, "О программе"), &QAction::triggered, this, [this] { ShowAboutBox(this); });
    // Placed straight on the menu bar, not inside a menu.
    QAction* exit = menuBar()->addAction(QStringLiteral("Выход"));
    commands_.insert(exit->text(), exit);
    connect(exit, &QAction::triggered, this, &MainWindow::exitProgram);

    QToolBar* bar = addToolBar(QStringLiteral("Быстрый доступ"));
    bar->setObjectName(QStringLiteral("quickBar"));
    // The toolbar shows the same actions as the menus, so disabling or hiding one by access also
    // affects its toolbar button.
    for (const char* caption : {"Адреса", "Ведомость исполнения", "Список зданий", "Настройка", "Пользователи"})
        bar->addAction(command(QString::fromUtf8(caption)));
}

// Runs after login, since it needs the employee, the registry and the settings of the session. The
// date bounds are reset to today.
void MainWindow::start()
{
    statusBar()->showMessage(session_.employee().name);
    dateFrom_->setDate(QDate::currentDate());
    dateTo_->setDate(QDate::currentDate());
    applyAccess();
    zel::widgets::ApplyVisualStyle(this, session_.settings().styleXP);
    loadDistricts();
    updateCommands();
}

// Levels other than administrator and consultant use the operator column. Rules only disable and
// hide, and never turn a command back on, so calling this a second time does not undo the first
// call.
void MainWindow::applyAccess()
{
    const int level = session_.employee().access;
    for (const AccessRule& rule : kAccessRules) {
        QAction* action = command(QString::fromUtf8(rule.caption));
        if (!action)
            continue;
        const bool enabled = level == alAdministrator ? rule.administrator
                             : level == alConsultant  ? rule.consultant
                                                      : rule.operatorLevel;
        if (!enabled)
            action->setEnabled(false);
        if (level == alConsultant && rule.hiddenForConsultant)
            action->setVisible(false);
    }
    // The button follows the action's text through its changed signal.
    if (level == alConsultant)
        command(QStringLiteral("Редактировать"))->setText(QStringLiteral("Просмотреть"));
}

// Access is applied after "Добавить" is enabled, so a consultant's "Добавить" is turned off again.
void MainWindow::setCertificateEditor(CertificateEditor editor)
{
    editor_ = std::move(editor);
    command(QStringLiteral("Добавить"))->setEnabled(bool(editor_));
    applyAccess();
    updateCommands();
}

// Pending toggles are flushed first, so the editor sees the stored row. The list is refreshed only
// when the editor reports true.
void MainWindow::editCertificate(int32_t key)
{
    if (!editor_ || !flushPending())
        return;
    if (editor_(this, key))
        refresh();
}

// Editing needs rows and an editor; deleting needs rows and an administrator. This can re-enable
// "Редактировать" for a consultant, where it reads "Просмотреть".
void MainWindow::updateCommands()
{
    const bool rows = model_->rowCount() > 0;
    command(QStringLiteral("Редактировать"))->setEnabled(rows && editor_);
    command(QStringLiteral("Удалить"))->setEnabled(rows && session_.employee().access == alAdministrator);
    footer_->setText(QStringLiteral("%1 объект(ов)").arg(model_->rowCount()));
}

// The combo stays disabled while it is empty or after an error. Each item carries its codes as
// data, which refresh reads through currentData.
void MainWindow::loadDistricts()
{
    district_->clear();
    district_->setEnabled(false);
    try {
        const QList<District> districts = LoadDistricts(session_.reestr(), session_.settings().city);
        for (const District& d : districts)
            district_->addItem(d.naim, d.codes);
        district_->setEnabled(!districts.isEmpty());
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

books::BookContext MainWindow::bookContext()
{
    return {session_.cert().connection(), books::AccessLevel(session_.employee().access), session_.settings().styleXP,
            this};
}

// The text is set only when something was picked; a cancel keeps the old filter text.
void MainWindow::chooseFilterObject()
{
    // Objects and usage goals alike; nothing is deleted from here.
    if (const auto choice = books::OpenObjectBook(bookContext(), std::nullopt, books::BookUse::Pick, true))
        object_->setText(choice->naim);
}

// Nothing happens if a pending toggle is refused or the settings are cancelled.
void MainWindow::openSettings()
{
    // A toggle waiting for its row goes before the settings change anything.
    if (!flushPending())
        return;
    SettingsWindow window(session_, this);
    if (window.exec() != QDialog::Accepted)
        return;
    // The old list is closed before query_ is replaced, since the connection or oaSp may have
    // changed.
    model_->close();
    currentId_ = 0;
    query_ = std::make_unique<RegisterQuery>(session_.cert().connection(), session_.settings().oaSp);
    zel::widgets::ApplyVisualStyle(this, session_.settings().styleXP);
    loadDistricts();
    showCurrent();
    updateCommands();
}

// Starts from the address already chosen, or from a new one set to the default address when its id
// is blank. The field and filterAddress_ change only when the chooser returns true.
void MainWindow::chooseFilterAddress()
{
    try {
        const ZelLib::IAddressPtr address = filterAddress_ ? filterAddress_ : zel::create<ZelLib::Address>();
        if (address.AdrId().trimmed().isEmpty())
            address.setAdrId(session_.settings().defAdr);
        if (chooseAddress(session_.reestr(), address, session_.settings().styleXP, true)) {
            filterAddress_ = address;
            address_->setText(address.GetFormatAddress(session_.settings().adrType, session_.settings().defSepar,
                                                       ZelLib::fmtFull));
        }
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

// Reads the address from the registry as of today and shows it in the filter field.
void MainWindow::setFilterAddress(const QString& adrId)
{
    const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(adrId);
    session_.reestr().setDateAdr(zel::Variant::fromDate(zel::oleToday()));
    session_.reestr().GetAddress(address.get(), zel::VFalse);
    filterAddress_ = address;
    address_->setText(address.GetFormatAddress(session_.settings().adrType, session_.settings().defSepar, ZelLib::fmtFull));
}

// Builds a list separated by "|": the id without its last four characters, then the mask of each
// address in its history. For "c643r34t001s0001h0000002i004" (28 characters) it starts
// "c643r34t001s0001h0000002|". The mask of the address itself is used only when the result comes
// out empty, which happens when the id has four or fewer characters and the history gives no rows.
QString MainWindow::filterAddressText()
{
    if (!filterAddress_)
        return {};
    const QString adrId = filterAddress_.AdrId();
    session_.reestr().GetHistory_By_Address(adrId, zel::VFalse);
    QString text = adrId.left(std::max<qsizetype>(0, adrId.size() - 4)) + u'|';
    // With no recordset, or a closed one, only the trimmed id is used.
    if (const auto rows = zel::db::recordsetOf(session_.reestr().rsElemAdr().get()); rows && rows->isOpen()) {
        const ZelLib::IAddressPtr item = zel::create<ZelLib::Address>();
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            item.setAdrId(rows->value(QStringLiteral("FullAdrId")).toTextOr());
            text += item.AdrIdMask() + u'|';
        }
    }
    // Drops the trailing "|".
    text.chop(1);
    return text.isEmpty() ? filterAddress_.AdrIdMask() : text;
}

// Returns false when a pending toggle is refused, when a bound is bad (the old list stays), or
// when the query fails (the list is left closed).
bool MainWindow::refresh()
{
    if (!flushPending())
        return false;
    RegisterFilter f;
    f.numberFrom = numFrom_->text();
    f.numberTo = numTo_->text();
    // An unticked box leaves its bound unset.
    if (dateFromOn_->isChecked())
        f.dateFrom = dateFrom_->date();
    if (dateToOn_->isChecked())
        f.dateTo = dateTo_->date();
    f.wentFrom = typedDate(wentFrom_);
    f.wentTo = typedDate(wentTo_);
    f.annul = annulInForce_->isChecked()    ? AnnulChoice::InForce
              : annulAnnulled_->isChecked() ? AnnulChoice::Annulled
                                            : AnnulChoice::All;
    f.whomTo = whomTo_->text();
    f.prevAdr = prevAdr_->text();
    f.object = object_->text();
    f.kadastr = kadastr_->text();
    f.mask = session_.settings().adrTypeSpr;
    f.separator = session_.settings().defSepar;
    f.registryConnectionString = session_.registryConnectionString();
    try {
        // A bad bound is told before the list is closed.
        registrationNumberBound(f.numberFrom);
        registrationNumberBound(f.numberTo);
        for (const zel::widgets::NullableDateEdit* went : {wentFrom_, wentTo_})
            if (!went->hasValidText())
                throw FilterError(QStringLiteral("Дата выдачи \"%1\" не является датой").arg(went->text()));
    } catch (const FilterError& e) {
        zel::widgets::ErrorBox(this, e.text);
        return false;
    }
    bool ok = true;
    {
        // The wait cursor lasts only for this block, so the messages after it appear with the
        // normal cursor.
        zel::widgets::WaitCursor wait;
        model_->close();
        // The old rows are gone; setCurrentRow(0) below sets currentId_ again through rowMoved.
        currentId_ = 0;
        try {
            f.address = filterAddressText();
            // The district joins the filter only when one is chosen, converted to a full id at
            // district level.
            if (const QString code = district_->currentData().toString(); !code.isEmpty())
                f.district = session_.reestr().GetFullAdrId(code, ZelLib::levRajon);
            model_->setRecordset(query_->open(f));
            grid_->applyColumns();
            if (model_->rowCount() > 0)
                grid_->setCurrentRow(0);
            grid_->setFocus();
        } catch (const zel::ComError& e) {
            // On failure the list is left closed and the query error is shown with advice to
            // narrow the search.
            ok = false;
            model_->close();
            zel::widgets::ErrorBox(this, e.message() + QStringLiteral(":Запрос выполнить нельзя. Задайте дополнительные параметры поиска"));
        }
    }
    showCurrent();
    updateCommands();
    // Warns only when the query succeeded and returned no rows.
    if (ok && model_->rowCount() == 0)
        QMessageBox::warning(this, QStringLiteral("Предупреждение"),
                             QStringLiteral("По вашему запросу данных нет! Измените параметры поиска."));
    return ok;
}

// restoring_ stops the cursor moves made by this class from being treated as the user leaving a
// row.
void MainWindow::rowMoved(int row)
{
    if (restoring_)
        return;
    const int32_t leaving = currentId_;
    // Flushes only when the id being left has a pending change and the new row holds a different
    // id, so a move that lands on the same certificate sends nothing.
    if (leaving != 0 && pending_.count(leaving) && model_->idAt(row, QStringLiteral("a_id")) != leaving
        && !flushRow(leaving)) {
        // Stopped by a check: the cursor stays on the row, its change stays pending.
        restoring_ = true;
        grid_->setCurrentRow(model_->findId(QStringLiteral("a_id"), leaving));
        restoring_ = false;
        showCurrent();
        return;
    }
    currentId_ = model_->idAt(row, QStringLiteral("a_id"));
    showCurrent();
}

// With no current row, the note is cleared and both toggles are unchecked.
void MainWindow::showCurrent()
{
    const int row = grid_->currentRow();
    note_->setPlainText(row >= 0 ? model_->text(row, QStringLiteral("a_note")) : QString());
    finishedToggle_->setChecked(row >= 0 && flagOf(model_->value(row, kFinished)));
    payedToggle_->setChecked(row >= 0 && flagOf(model_->value(row, kPayed)));
}

void MainWindow::toggleFinished()
{
    toggle(kFinished);
}

void MainWindow::togglePayed()
{
    toggle(kPayed);
}

// Changes only the loaded recordset, not the database; the change is sent later by flushRow.
void MainWindow::toggle(const QString& field)
{
    const int row = grid_->currentRow();
    if (row < 0)
        return;
    const auto rows = model_->recordset();
    // The +1 turns the model's record index into the recordset position, counted from 1 here.
    rows->setAbsolutePosition(model_->recordOf(row) + 1);
    // Null reads as false, so toggling a Null flag sets it to true.
    rows->setValue(field, zel::Variant::fromBool(!flagOf(rows->value(field))));
    // pending_ holds ids, so toggling a row again adds no second entry.
    pending_.insert(model_->idAt(row, QStringLiteral("a_id")));
    model_->rowChanged(row);
    showCurrent();
}

// Returns true when the row is no longer in the model (its id is just dropped) or once the update
// has been tried. A database error is shown but still returns true, with the id already out of
// pending_. Returns false when a check stops the row, and the id then stays pending.
bool MainWindow::flushRow(int32_t id)
{
    const int row = model_->findId(QStringLiteral("a_id"), id);
    if (row < 0) {
        pending_.erase(id);
        return true;
    }
    const bool finished = flagOf(model_->value(row, kFinished));
    const bool payed = flagOf(model_->value(row, kPayed));
    // -1 marks a service attribute that is Null or not a number.
    const int typeReg = model_->value(row, QStringLiteral("a_typereg")).toInt32Or(-1);
    const int whoType = model_->value(row, QStringLiteral("a_whotype")).toInt32Or(-1);
    // A finished certificate needs both service attributes; an unfinished one may lack them.
    if (finished && (typeReg == -1 || whoType == -1)) {
        zel::widgets::ErrorBox(this, QStringLiteral("Для завершенной справки необходимо указать все служебные атрибуты"));
        return false;
    }
    // Declining unticks "Выдана" in the loaded row and keeps the id pending, so a later flush
    // sends the row as not finished.
    if (finished && !payed && !zel::widgets::ConfirmBox(this, QStringLiteral("Справка не оплачена. Выдать справку?"))) {
        const auto rows = model_->recordset();
        rows->setAbsolutePosition(model_->recordOf(row) + 1);
        rows->setValue(kFinished, zel::Variant::fromBool(false));
        model_->rowChanged(row);
        showCurrent();
        return false;
    }
    // Removed before the call, so a failed call does not stay pending.
    pending_.erase(id);
    try {
        zel::db::StoredProc update(session_.cert().connection(), QStringLiteral("UpdateSpec"),
                                   {{"@a_id", "int"}, {"@typereg", "int"}, {"@a_finished", "int"},
                                    {"@a_whotype", "int"}, {"@a_come", "varchar(11)"}, {"@a_went", "varchar(11)"},
                                    {"@a_datereg", "varchar(11)"}, {"@a_payed", "int"}, {"@a_paydate", "varchar(11)"}});
        update.setTimeout(0);
        update.setValue(QStringLiteral("@a_id"), id);
        update.setValue(QStringLiteral("@typereg"), typeReg);
        update.setValue(QStringLiteral("@a_finished"), finished ? 1 : 0);
        update.setValue(QStringLiteral("@a_whotype"), whoType);
        update.setValue(QStringLiteral("@a_payed"), payed ? 1 : 0);
        // Date columns are sent as formatted text, or as Null when empty; "a_went" becomes the
        // parameter "@a_went".
        for (const char* field : {"a_come", "a_went", "a_datereg", "a_paydate"}) {
            const QString text = dateTextOf(model_->value(row, QString::fromLatin1(field)));
            update.setValue(u'@' + QString::fromLatin1(field), text.isEmpty() ? zel::Variant::null() : zel::Variant(text));
        }
        update.execute();
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, QStringLiteral("Исполнение операции прервано по следующей причине\n%1 %2\nДанные не были сохранены")
                                         .arg(QStringLiteral("DbError"), e.message()));
    }
    return true;
}

// Each successful flushRow removes its id, so the loop ends. On the first refusal that row becomes
// current with restoring_ set, so rowMoved does not try it again, and the method returns false.
bool MainWindow::flushPending()
{
    while (!pending_.empty()) {
        const int32_t id = *pending_.begin();
        if (!flushRow(id)) {
            restoring_ = true;
            grid_->setCurrentRow(model_->findId(QStringLiteral("a_id"), id));
            restoring_ = false;
            currentId_ = id;
            showCurrent();
            return false;
        }
    }
    return true;
}

// Only an administrator may delete, after one confirmation, or two when the certificate is
// finished.
void MainWindow::deleteCurrent()
{
    const int row = grid_->currentRow();
    if (row < 0 || session_.employee().access != alAdministrator)
        return;
    if (!zel::widgets::ConfirmBox(this, QStringLiteral("Вы действительно хотите удалить эту справку?")))
        return;
    if (flagOf(model_->value(row, kFinished))
        && !zel::widgets::ConfirmBox(this, QStringLiteral("Данная справка была выдана, вы действительно хотите ее удалить?")))
        return;
    const int32_t id = model_->idAt(row, QStringLiteral("a_id"));
    try {
        zel::db::StoredProc remove(session_.cert().connection(), QStringLiteral("DeleteSpr"), {{"@a_id", "int"}});
        remove.setTimeout(0);
        remove.setValue(QStringLiteral("@a_id"), id);
        remove.execute();
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
        return;
    }
    // Deleted only after the database call succeeds, so a pending toggle for the removed row is
    // dropped and never sent.
    pending_.erase(id);
    const auto rows = model_->recordset();
    rows->setAbsolutePosition(model_->recordOf(row) + 1);
    rows->deleteCurrent();
    currentId_ = 0;
    // The same recordset, minus the deleted record, is handed back so the model rebuilds its rows.
    // The cursor stays at the same index or moves to the last row.
    model_->setRecordset(rows);
    if (model_->rowCount() > 0)
        grid_->setCurrentRow(std::min(row, model_->rowCount() - 1));
    showCurrent();
    updateCommands();
}

// Each call makes a new forms object, set up with the session's registry, style, owner window,
// certificate connection and employee, then runs action on it. COM errors are shown in a box.
void MainWindow::openForms(const std::function<void(const ZelForm3::IZel_FormsPtr&)>& action)
{
    try {
        const ZelForm3::IZel_FormsPtr forms = zel::create<ZelForm3::Zel_Forms>();
        forms.setAdrReestr(session_.reestr().get());
        forms.setisStyleXP(zel::toVBool(session_.settings().styleXP));
        forms.setOwnerHandle(int32_t(window()->winId()));
        forms.setConSpr(session_.cert().connectionString());
        forms.setEmployee(session_.employee().id);
        action(forms);
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

// A refused pending toggle cancels the exit. leaving_ makes closeEvent skip a second flush after
// the certificate database is closed.
void MainWindow::exitProgram()
{
    if (!flushPending())
        return;
    if (const QString failure = session_.cert().close(); !failure.isEmpty())
        zel::widgets::ErrorBox(this, failure);
    leaving_ = true;
    close();
}

// Flushes only when not leaving through exitProgram and while the certificate database is open.
void MainWindow::closeEvent(QCloseEvent* event)
{
    // Pending toggles go before the window does; a stopped one keeps it open.
    if (!leaving_ && session_.cert().isOpen() && !flushPending()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace certdesk
