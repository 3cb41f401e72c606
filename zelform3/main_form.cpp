// The registry browser: the window, the level box and its rules, the
// buttons and the one place where actions start.
#include "main_form.h"

#include "glob_var.h"
#include "level_rules.h"
#include "row_colours.h"
#include "run_handler.h"

#include "platform/com/ole_date.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ZelForm3 {

using zel::widgets::ErrorBox;
using zel::widgets::InfoBox;

// The districts reader answers through a callback that goes to RowDistrictsRead inside RunHandler,
// like the other handlers of the window. Without an owner, OwnerWindow() becomes the parent.
TfrmMain::TfrmMain(ZelLib::IAdrReestrPtr registry, bool isSelect, QWidget* owner)
    : QDialog(owner ? owner : OwnerWindow()),
      registry_(std::move(registry)),
      isSelect_(isSelect),
      districtsReader_(registry_, [this](int32_t id, zel::db::CallOutcome answer) {
          // The answer is moved on, so RowDistrictsRead owns the recordset it may show.
          RunHandler(this, [&] { RowDistrictsRead(id, std::move(answer)); });
      })
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Адресный Реестр"));
    BuildWindow();
    // Rights are decided once, before the buttons that depend on them are shown or hidden.
    // showEvent later turns them into a warning for the user.
    rights_ = CertificateDb().decideRights(Glob().conSpr, Glob().employee);
    // Picking shows only what picking needs; maintaining has no "Выбор".
    btDelete->setVisible(!isSelect_ && rights_.mayDeleteElements());
    for (QWidget* button : {static_cast<QWidget*>(btRename), static_cast<QWidget*>(btReaddress),
                            static_cast<QWidget*>(btHistory), static_cast<QWidget*>(btPrint)})
        button->setVisible(!isSelect_);
    if (!isSelect_) {
        btOk->hide();
        // In maintaining mode this button is the only way out, and it closes through the
        // overridden reject.
        btCancel->setText(QStringLiteral("Выход"));
    }
    // Lists are read as of this date: showEvent and LoadList pass it to setDateAdr. RowMoved
    // resets it from the current row's liquidation date.
    infoDate_ = zel::oleToday();
    // path_ must never be empty, because Top() reads its last entry. This blank entry stands until
    // OpenAt replaces the path.
    path_.push_back({});
    rowDistrictsTimer_.setSingleShot(true);
    // The timer is restarted by each fast move and fires once, 150 ms after the last one. This way
    // only the row where moving stops gets its districts fetched.
    rowDistrictsTimer_.setInterval(kRowDistrictsDelayMs);
    connect(&rowDistrictsTimer_, &QTimer::timeout, this, [this] { RunHandler(this, [&] { ShowRowDistricts(); }); });
    // focusChanged is application-wide; FocusMoved ignores widgets outside this window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

TfrmMain::~TfrmMain() = default;

// autoDefault is off so a focused button does not become the default by itself. FocusMoved chooses
// the default instead.
QPushButton* TfrmMain::AddButton(QLayout* row, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

void TfrmMain::BuildWindow()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 4);
    outer->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 1);

    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->setWordWrap(true);
    QFont bold = lbName->font();
    bold.setBold(true);
    lbName->setFont(bold);
    left->addWidget(lbName);

    auto* levelRow = new QHBoxLayout;
    left->addLayout(levelRow);
    levelRow->addWidget(new QLabel(QStringLiteral("Уровень"), this));
    cbLevel = new QComboBox(this);
    cbLevel->setObjectName(QStringLiteral("cbLevel"));
    // The box index is not a level: LevelOfItem and ItemOfLevel map between the two.
    for (int item = 0; item < kLevelItems; ++item)
        cbLevel->addItem(LevelItemText(item));
    levelRow->addWidget(cbLevel);
    levelRow->addStretch(1);
    // This is connected after the items are added, so filling the box does not run LevelChanged.
    connect(cbLevel, &QComboBox::currentIndexChanged, this, [this] { RunHandler(this, [&] { LevelChanged(); }); });

    paRajon = new QWidget(this);
    paRajon->setObjectName(QStringLiteral("paRajon"));
    auto* rajonRow = new QHBoxLayout(paRajon);
    rajonRow->setContentsMargins(0, 0, 0, 0);
    auto* filterColumn = new QVBoxLayout;
    filterColumn->addWidget(new QLabel(QStringLiteral("Фильтровать по району"), paRajon));
    cbRajon = new QComboBox(paRajon);
    cbRajon->setObjectName(QStringLiteral("cbRajon"));
    // The combo shows the ADORajon rows. Its current index is the row DistrictFilterRowId reads
    // the id from.
    cbRajon->setModel(&ADORajon);
    filterColumn->addWidget(cbRajon);
    filterColumn->addStretch(1);
    rajonRow->addLayout(filterColumn, 1);
    // The "\r\n" splits the caption over two lines.
    rajonRow->addWidget(new QLabel(QStringLiteral("Расположен \r\nв районе(ах)"), paRajon));
    dxDBGrid1 = new zel::widgets::DataGrid(&ADOr, paRajon);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    // The height fits three rows plus 4 pixels of frame, so the grid never takes focus or grows
    // with the list.
    dxDBGrid1->setFixedHeight(dxDBGrid1->verticalHeader()->defaultSectionSize() * 3 + 4);
    dxDBGrid1->horizontalHeader()->hide();
    dxDBGrid1->setFocusPolicy(Qt::NoFocus);
    rajonRow->addWidget(dxDBGrid1, 1);
    // Both district models show only the Naim column, 150 pixels wide.
    ADOr.setColumns({{QStringLiteral("Naim"), QStringLiteral("Район"), QStringLiteral("Naim"), 150}});
    ADORajon.setColumns({{QStringLiteral("Naim"), QStringLiteral("Район"), QStringLiteral("Naim"), 150}});
    left->addWidget(paRajon);
    // Stays hidden until LoadList finds districts for a level at settlement or below.
    paRajon->hide();
    // activated comes only from the user's pick, so FillDistrictFilter can set the index without
    // reloading the list.
    connect(cbRajon, &QComboBox::activated, this, [this] { RunHandler(this, [&] { DistrictChosen(); }); });

    auto* searchRow = new QHBoxLayout;
    left->addLayout(searchRow);
    edName1 = new QLineEdit(this);
    edName1->setObjectName(QStringLiteral("edName1"));
    edName1->setPlaceholderText(QStringLiteral("Начало названия"));
    searchRow->addWidget(edName1, 1);
    btFind = AddButton(searchRow, QStringLiteral("btFind"), QStringLiteral("Поиск"));
    // Each keystroke searches from the start of the list. Clearing the text leaves the position as
    // it is.
    connect(edName1, &QLineEdit::textChanged, this, [this] { Search(); });
    connect(btFind, &QPushButton::clicked, this, [this] { Search(); });

    cxvLevel = new zel::widgets::DataGrid(&ADOLevel1, this);
    cxvLevel->setObjectName(QStringLiteral("cxvLevel"));
    // The delegate asks RowColour for every row it paints.
    cxvLevel->setItemDelegate(new RowColourDelegate([this](int row) { return RowColour(row); }, cxvLevel));
    // The filter sees Enter and Ctrl+Z before the grid does; see eventFilter.
    cxvLevel->installEventFilter(this);
    left->addWidget(cxvLevel, 1);
    connect(cxvLevel, &zel::widgets::DataGrid::currentRowChanged, this, [this] { RunHandler(this, [&] { RowMoved(); }); });
    connect(cxvLevel, &QAbstractItemView::doubleClicked, this, [this] {
        // Choose runs its own RunHandler, so only GoNext is wrapped here.
        if (isSelect_)
            Choose();
        else
            RunHandler(this, [&] { GoNext(); });
    });
    lbCount = new QLabel(this);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    left->addWidget(lbCount);

    auto* buttons = new QVBoxLayout;
    body->addLayout(buttons);
    btBack = new QToolButton(this);
    btBack->setObjectName(QStringLiteral("btBack"));
    btBack->setText(QStringLiteral("<< Назад"));
    // The button part goes back one step; its arrow opens mnBack.
    btBack->setPopupMode(QToolButton::MenuButtonPopup);
    btBack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mnBack = new QMenu(btBack);
    btBack->setMenu(mnBack);
    buttons->addWidget(btBack);
    connect(btBack, &QToolButton::clicked, this, [this] { RunHandler(this, [&] { GoBack(); }); });
    btNext = AddButton(buttons, QStringLiteral("btNext"), QStringLiteral("Далее >>"));
    connect(btNext, &QPushButton::clicked, this, [this] { RunHandler(this, [&] { GoNext(); }); });
    buttons->addSpacing(8);

    // Each button made here sends its BrowserAction to StartAction, which finds the handler when
    // it is pressed, not when the button is made.
    const auto actionButton = [&](const char* name, const QString& text, BrowserAction action) {
        QPushButton* button = AddButton(buttons, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, this, [this, action] { StartAction(action); });
        return button;
    };
    btAdd = actionButton("btAdd", QStringLiteral("Добавить"), BrowserAction::Add);
    btEdit = actionButton("btEdit", QStringLiteral("Редактировать"), BrowserAction::Edit);
    btRename = actionButton("btRename", QStringLiteral("Переименовать"), BrowserAction::Rename);
    btReaddress = actionButton("btReaddress", QStringLiteral("Переадресовать"), BrowserAction::Readdress);
    btReorganize = actionButton("btReorganize", QStringLiteral("Реорганизация"), BrowserAction::Reorganize);
    btHistory = actionButton("btHistory", QStringLiteral("История"), BrowserAction::History);
    btSubordinate = actionButton("btSubordinate", QStringLiteral("Подчинить"), BrowserAction::Subordinate);
    // Delete is handled in this file rather than through an action handler.
    btDelete = AddButton(buttons, QStringLiteral("btDelete"), QStringLiteral("Удалить"));
    connect(btDelete, &QPushButton::clicked, this, [this] { Delete(); });

    btPrint = new QToolButton(this);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btPrint->setText(QStringLiteral("Печать"));
    // InstantPopup opens the print menu on a press. Its item captions are set by
    // UpdateLevelButtons.
    btPrint->setPopupMode(QToolButton::InstantPopup);
    btPrint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pmPrint = new QMenu(btPrint);
    const auto printItem = [&](const char* name, const QString& text) {
        QAction* item = pmPrint->addAction(text);
        item->setObjectName(QLatin1String(name));
        return item;
    };
    mnShortInf = printItem("mnShortInf", QStringLiteral("Краткой информации"));
    mnFullInf = printItem("mnFullInf", QString());  // captions follow the level
    mnFullInfWithHome = printItem("mnFullInfWithHome", QString());
    pmFullInfHome = printItem("pmFullInfHome", QStringLiteral("Перечень домов"));
    connect(mnShortInf, &QAction::triggered, this, [this] { PrintShortList(); });
    connect(mnFullInf, &QAction::triggered, this, [this] { PrintList(PrintedList::Elements); });
    connect(mnFullInfWithHome, &QAction::triggered, this, [this] { PrintList(PrintedList::ElementsWithHouses); });
    connect(pmFullInfHome, &QAction::triggered, this, [this] { PrintList(PrintedList::Houses); });
    connect(btPrint, &QToolButton::clicked, this, [this] { PrintPressed(); });
    btPrint->setMenu(pmPrint);
    buttons->addWidget(btPrint);
    buttons->addStretch(1);

    btOk = AddButton(buttons, QStringLiteral("btOk"), QStringLiteral("Выбор"));
    connect(btOk, &QPushButton::clicked, this, [this] { Choose(); });
    btCancel = AddButton(buttons, QStringLiteral("btCancel"), QStringLiteral("Отмена"));
    // reject is overridden, so "Отмена" and "Выход" wait for a list being printed.
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    sbLevel = new QLabel(this);
    sbLevel->setObjectName(QStringLiteral("sbLevel"));
    sbAvailable = new QLabel(this);
    sbAvailable->setObjectName(QStringLiteral("sbAvailable"));
    StatusBar->addWidget(sbLevel);
    StatusBar->addWidget(sbAvailable, 1);
    pbMain = new QProgressBar(this);
    pbMain->setObjectName(QStringLiteral("pbMain"));
    pbMain->setTextVisible(false);
    // The progress bar is shown only while something reports progress.
    pbMain->hide();
    StatusBar->addPermanentWidget(pbMain, 1);
    outer->addWidget(StatusBar);

    resize(760, 560);
}

// Replaces the whole path, so it must be called before the first show, which reads Top(). For
// example, start {id 42, level L} gives the path [{42, L}, {0, L+10}]: the list opens one entry
// deeper, with the element as its superior. A house start, or id 0, gives a single entry.
void TfrmMain::OpenAt(const BrowserStart& start)
{
    path_.assign(1, PathEntry(start.id, start.level));
    if (start.id > 0 && start.level != ZelLib::levHome)
        path_.push_back(PathEntry(0, start.level + 10));
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Setup runs only on the first show made by the program. Spontaneous shows, such as restoring
    // a minimized window, skip it.
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    RunHandler(this, [&] {
        zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
        registry_.setDateAdr(zel::Variant::fromDate(infoDate_));
        // SetLevel runs the level rules while loading_ is still false, so nothing loads yet. The
        // list loads once, below, positioned on Top().id.
        SetLevel(Top().level);
        // The filter stays disabled until LoadList fills it.
        cbRajon->setEnabled(false);
        RebuildPath();
        loading_ = true;
        LoadList(Top().id);
        edName1->setFocus();
    });
    if (const QString warning = RightsWarning(rights_); !warning.isEmpty())
        QTimer::singleShot(0, this, [this, warning] { InfoBox(this, warning); });
}

int TfrmMain::Level() const
{
    return LevelOfItem(cbLevel->currentIndex());
}

// Levels with no box item are ignored. When the item is already current, setCurrentIndex would
// emit nothing, so LevelChanged is called directly to keep the rules and the load running.
void TfrmMain::SetLevel(int level)
{
    const int item = ItemOfLevel(level);
    if (item < 0)
        return;
    if (cbLevel->currentIndex() == item) {
        LevelChanged();
        return;
    }
    cbLevel->setCurrentIndex(item);  // runs LevelChanged
}

void TfrmMain::LevelChanged()
{
    // This is set on every run, including those started by SetLevel. While it is true, LoadList
    // takes a street list's district from the filter row instead of districtFilterId_.
    levelPickedByHand_ = true;
    if (const PathEntry* superior = Superior()) {
        // The level may be replaced by one allowed under the superior. The blocker stops that
        // correction from running LevelChanged again; any error is shown after the box is set.
        const LevelChoice choice = ChooseLevelUnder(superior->level, Level());
        if (choice.level != Level()) {
            const QSignalBlocker quiet(cbLevel);
            cbLevel->setCurrentIndex(ItemOfLevel(choice.level));
        }
        if (!choice.error.isEmpty())
            ErrorBox(this, choice.error);
    }
    UpdateLevelButtons();
    // The list loads without a position to seek. The top entry then takes the id of the row now
    // current, or 0 when there is none, and the new level.
    if (loading_) {
        LoadList(0);
        Top().id = ADOLevel1.idAt(cxvLevel->currentRow(), QStringLiteral("id_elemAdr"));
        Top().level = Level();
    }
}

void TfrmMain::UpdateLevelButtons()
{
    const int level = Level();
    const bool hasRows = ADOLevel1.rowCount() > 0;
    // The district filter is for settlement level and below. It stays disabled while loading when
    // the filter holds a single row.
    cbRajon->setEnabled(level >= ZelLib::levSettlement && ADORajon.rowCount() > 0 &&
                        !(loading_ && ADORajon.rowCount() == 1));
    btReaddress->setEnabled(level == ZelLib::levHome);
    btSubordinate->setEnabled(level != ZelLib::levCountry && level != ZelLib::levRajon);
    // Adding is refused only at the country level with no superior, i.e. a path of one entry.
    btAdd->setEnabled(!(path_.size() == 1 && level == ZelLib::levCountry));
    btEdit->setEnabled(hasRows);
    btRename->setEnabled(hasRows);
    const QString word = PrintListWord(level);
    mnFullInf->setText(QStringLiteral("Перечень %1").arg(word));
    mnFullInfWithHome->setText(QStringLiteral("Перечень %1 с номерами домов").arg(word));
    // A level with no list word gets no full-list items.
    mnFullInf->setEnabled(!word.isEmpty());
    mnFullInfWithHome->setEnabled(!word.isEmpty());
}

void TfrmMain::StartAction(BrowserAction action)
{
    // A null handler means the action is not available yet; the user is told so instead.
    const BrowserActionHandler* handler = BrowserActionHandlerOf(action);
    if (!handler) {
        InfoBox(this, QStringLiteral("Операция пока недоступна."));
        return;
    }
    RunHandler(this, [&] { (*handler)(*this); });
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cxvLevel && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Enter counts. Returning true keeps the grid from handling the key as well.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (isSelect_)
                Choose();
            else
                RunHandler(this, [&] { GoNext(); });
            return true;
        }
        // Ctrl+Z starts house marking only in the house list and only in maintaining mode. Other
        // keys pass on to QDialog.
        if (key->key() == Qt::Key_Z && key->modifiers() == Qt::ControlModifier && Level() == ZelLib::levHome &&
            !isSelect_) {
            StartAction(BrowserAction::MarkHouses);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMain::FocusMoved(QWidget* now)
{
    if (!now || now->window() != this)
        return;
    // The default button follows focus: Enter in the search field presses "Поиск", and in the grid
    // it presses "Выбор" or "Редактировать". Other widgets leave the default as it was.
    if (now == edName1 || now == btFind) {
        btFind->setDefault(true);
    } else if (now == cxvLevel) {
        (isSelect_ ? btOk : btEdit)->setDefault(true);
    }
}

void TfrmMain::Search()
{
    const QString text = edName1->text();
    if (text.isEmpty())
        return;
    // Houses are found by their number, the other levels by name. With no matching row the
    // position stays.
    const QString field = Level() == ZelLib::levHome ? QStringLiteral("NumHome") : QStringLiteral("Naim");
    if (const int row = ADOLevel1.findPrefix(field, text); row >= 0)
        cxvLevel->setCurrentRow(row);
}

void TfrmMain::Choose()
{
    RunHandler(this, [&] {
        if (ADOLevel1.rowCount() == 0) {
            InfoBox(this, QStringLiteral("Нет данных!"));
            return;
        }
        // The element is built at the list's level, with the row's id, and loaded from the
        // registry before the dialog is accepted. The liquidation date is kept beside it for
        // ChosenDateLikv.
        const PathEntry row = CurrentRow();
        ZelLib::IObjectsClassPtr element = NewElementOfLevel(Level());
        element.setid_object(row.id);
        registry_.LoadElemAdr(element.get());
        chosen_ = element;
        chosenDateLikv_ = row.dateLikv;
        accept();
    });
}

void TfrmMain::Delete()
{
    RunHandler(this, [&] {
        if (ADOLevel1.rowCount() == 0)
            return;
        const PathEntry row = CurrentRow();
        // Children are looked up by codeUp + codeAdr, the same concatenation LoadList uses as the
        // CodeUp of a superior's children.
        if (registry_.CheckChildren(row.codeUp + row.codeAdr)) {
            InfoBox(this, QStringLiteral("Объект удалить нельзя, потому что есть объекты, ссылающиеся на него!"));
            return;
        }
        if (!zel::widgets::ConfirmBox(this, QStringLiteral("Вы действительно хотите удалить объект?")))
            return;
        ZelLib::IObjectsClassPtr element = NewElementOfLevel(Level());
        element.setid_object(row.id);
        // After a successful delete the list reloads with no id to seek.
        if (registry_.DelElemAdr(element.get()))
            ReloadList(0);
        else
            InfoBox(this, QStringLiteral("Объект удалить нельзя!"));
    });
}

}  // namespace ZelForm3
