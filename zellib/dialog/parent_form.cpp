/*
 * Builds a modal picker over the shared element model dmV->ViewElemAdr. It has a header with check
 * boxes and a search box, the grid, a body layout for panels added by subclasses, a read-only
 * comment pane and four buttons. Subclasses hook in through the virtual PrepareShow,
 * ShowLikvChanged, RowMoved and Search and the typing filters, which the signal connections and
 * the event filter call. Printable keys typed in the grid go into the search box, and the search
 * moves the row to the first prefix match. Choosing stores the current id in ChosenId and may
 * replace it with a living successor before accepting.
 */
#include "parent_form.h"

#include "choose_child.h"
#include "platform/widgets/highlight.h"
#include "history_form.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"

#include "zellib/model/mylibcom.h"

#include "platform/com/class_registry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ZelLib {

using zel::widgets::DataGrid;
using zel::widgets::ToggleHighlight;
using zel::widgets::ResetHighlight;
using zel::widgets::ApplyVisualStyle;
using zel::widgets::IsFlatStyle;
using zel::widgets::ConfirmBox;
using zel::widgets::ColumnKind;
using zel::widgets::GridColumn;
using zel::widgets::RecordsetModel;
namespace {

QList<GridColumn> defaultColumns()
{
    return {
        {QStringLiteral("grtParentid_elemAdr"), QStringLiteral("id_elemAdr"), QStringLiteral("id_elemAdr"), 60,
         ColumnKind::Text, false},
        {QStringLiteral("grtParentFullNaim"), QStringLiteral("Наименование"), QStringLiteral("Naim"), 247},
        {QStringLiteral("grtParentAttrNaim"), QStringLiteral("Атрибут"), QStringLiteral("AttrNaim"), 126},
        {QStringLiteral("grtParentDateAward"), QStringLiteral("Дата присвоения"), QStringLiteral("DateAward"), 100,
         ColumnKind::Date, false},
        {QStringLiteral("grtParentDateLikv"), QStringLiteral("Дата ликвидации"), QStringLiteral("DateLikv"), 100,
         ColumnKind::Date, false},
    };
}

// These keys clear the search box before the row moves, so the typed prefix no longer describes a
// row the clerk has left.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A date the registry cannot convert gives 0.
double viewingDateOf(const IAdrReestrPtr& registry)
{
    double date = 0;
    return registry.DateAdr().toDate(&date).succeeded() ? date : 0;
}

}  // namespace

TfrmParent::TfrmParent(QWidget* owner, IObjectsClassPtr element, bool flat, TdmV* dm, IAdrReestrPtr registry)
    : QDialog(owner), Element(std::move(element)), dmV(dm), Registry(std::move(registry))
{
    // A separate object reused as a query pattern, so Element itself is never changed by queries.
    ScratchElement = zel::create<ObjectsClass>();
    setWindowTitle(QStringLiteral("Родительская форма"));
    setMinimumSize(430, 200);
    resize(560, 480);

    paRekv = new QWidget(this);
    auto* header = new QHBoxLayout(paRekv);
    header->setContentsMargins(0, 0, 0, 0);
    checkBoxes_ = new QVBoxLayout;
    cedShowLikv = new QCheckBox(QStringLiteral("Показать ликвидированные"), paRekv);
    // Hidden until setShowLikv turns it on. Subclasses insert their own boxes above it through
    // checkBoxes().
    cedShowLikv->setVisible(false);
    checkBoxes_->addWidget(cedShowLikv);
    checkBoxes_->addStretch();
    header->addLayout(checkBoxes_);
    paFind = new QGroupBox(QStringLiteral("  Выражение для поиска"), paRekv);
    auto* find = new QHBoxLayout(paFind);
    find->setContentsMargins(6, 2, 6, 6);
    SeachTxt = new QLineEdit(paFind);
    find->addWidget(SeachTxt);
    header->addWidget(paFind, 1);

    grParent1 = new DataGrid(&dm->ViewElemAdr, this);
    grParent1->setSortingEnabled(false);
    // The viewing date is read once from the registry's DateAdr here; a later change in the
    // registry does not reach the model.
    dm->ViewElemAdr.setViewingDate(viewingDateOf(Registry));

    lComment = new QLabel(QStringLiteral("Дополнительная информация"), this);
    mmComment = new QPlainTextEdit(this);
    mmComment->setReadOnly(true);
    mmComment->setTabChangesFocus(true);
    mmComment->setFixedHeight(mmComment->fontMetrics().height() * 3 + 10);

    btHistory = new QPushButton(QStringLiteral("История"), this);
    bitOk = new QPushButton(QStringLiteral("Выбрать"), this);
    bitCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btNoFound = new QPushButton(QStringLiteral("Не найдено"), this);
    // Enter chooses wherever the focus stands, also on a check box or on a
    // button just used (the grid and the search box take it themselves).
    for (QPushButton* b : {btHistory, bitOk, bitCancel, btNoFound})
        b->setAutoDefault(false);
    bitOk->setDefault(true);

    paRekv->setObjectName(QStringLiteral("paRekv"));
    cedShowLikv->setObjectName(QStringLiteral("cedShowLikv"));
    paFind->setObjectName(QStringLiteral("paFind"));
    SeachTxt->setObjectName(QStringLiteral("SeachTxt"));
    grParent1->setObjectName(QStringLiteral("grParent1"));
    mmComment->setObjectName(QStringLiteral("mmComment"));
    btHistory->setObjectName(QStringLiteral("btHistory"));
    bitOk->setObjectName(QStringLiteral("bitOk"));
    bitCancel->setObjectName(QStringLiteral("bitCancel"));
    btNoFound->setObjectName(QStringLiteral("btNoFound"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btHistory);
    buttons->addStretch();
    buttons->addWidget(bitOk);
    buttons->addWidget(bitCancel);
    buttons->addWidget(btNoFound);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paRekv);
    layout->addWidget(grParent1, 1);
    body_ = new QVBoxLayout;
    layout->addLayout(body_);
    layout->addWidget(lComment);
    layout->addWidget(mmComment);
    layout->addLayout(buttons);

    // setColumns reads cedShowLikv's state, so it must run after the check box exists.
    setColumns(defaultColumns(), QStringLiteral("grtParentFullNaim"), Qt::AscendingOrder);
    ADOTemp.setColumns({{QStringLiteral("AdrStr"), QStringLiteral("Строка адреса"), QStringLiteral("AdrStr"), 400}});

    connect(cedShowLikv, &QCheckBox::toggled, this, [this] { ShowLikvChanged(); });
    connect(SeachTxt, &QLineEdit::textChanged, this, [this] { Search(); });
    connect(grParent1, &DataGrid::currentRowChanged, this, [this](int row) { RowMoved(row); });
    // A double click chooses only while OK is enabled, which PrepareShow ties to the list being
    // open.
    connect(grParent1, &QAbstractItemView::doubleClicked, this, [this] {
        if (bitOk->isEnabled())
            bitOkClick();
    });
    connect(bitOk, &QPushButton::clicked, this, &TfrmParent::bitOkClick);
    connect(bitCancel, &QPushButton::clicked, this, &QDialog::reject);
    // exec returns mrIgnore (5) for "Не найдено", distinct from Accepted and Rejected.
    connect(btNoFound, &QPushButton::clicked, this, [this] { done(mrIgnore); });
    connect(btHistory, &QPushButton::clicked, this, &TfrmParent::btHistoryClick);
    // Both widgets' events pass through eventFilter first, which handles highlighting, Enter and
    // typing.
    grParent1->installEventFilter(this);
    SeachTxt->installEventFilter(this);

    setTabOrder(SeachTxt, grParent1);
    ApplyVisualStyle(this, flat);
}

TfrmParent::~TfrmParent()
{
    // FormDestroy: the grid's dataset is closed.
    dmV->ViewElemAdr.close();
}

void TfrmParent::setShowLikv(bool show)
{
    cedShowLikv->setVisible(show);
}

bool TfrmParent::showLikv() const
{
    return !cedShowLikv->isHidden();
}

void TfrmParent::tickShowLikv()
{
    cedShowLikv->setChecked(true);
}

QList<GridColumn> TfrmParent::columns() const
{
    return dmV->ViewElemAdr.columns();
}

void TfrmParent::setColumns(QList<GridColumn> columns, const QString& sortedColumn, Qt::SortOrder order)
{
    RecordsetModel& model = dmV->ViewElemAdr;
    // Captured before the columns are replaced, because new columns bring their own visibility;
    // the liquidation column is set back to match the box at the end.
    const bool likvShown = cedShowLikv->isChecked();
    model.setColumns(std::move(columns));
    // For example, "grtParentFullNaim" is found, so the model is sorted on it and header sorting
    // is enabled. An unknown name gives -1 and clears the sort, and then Search finds nothing
    // except at the house level.
    if (const int sorted = model.columnIndex(sortedColumn); sorted >= 0) {
        model.sort(sorted, order);
        grParent1->applyColumns();
        grParent1->setSortingEnabled(true);
    } else {
        grParent1->setSortingEnabled(false);
        model.clearSort();
    }
    grParent1->applyColumns();
    ShowLikvColumn(likvShown);
}

void TfrmParent::locateId(int32_t id)
{
    // An id of 0 or less skips the lookup. An id not in the list also falls back to row 0.
    const int row = id > 0 ? dmV->ViewElemAdr.findId(QStringLiteral("id_elemAdr"), id) : -1;
    grParent1->setCurrentRow(row >= 0 ? row : 0);
}

void TfrmParent::ShowLikvColumn(bool shown)
{
    grParent1->setColumnShown(QStringLiteral("grtParentDateLikv"), shown);
}

IObjectsClassPtr TfrmParent::FreshPattern() const
{
    IObjectsClassPtr pattern = zel::create<ObjectsClass>();
    pattern.setLevelAdr(Element.LevelAdr());
    pattern.setCodeUp(Element.CodeUp());
    // Only the level, the superior's code and the element's code are copied; every other field of
    // the pattern stays as created.
    pattern.setCodeAdr(Element.CodeAdr());
    return pattern;
}

int32_t TfrmParent::CurrentId() const
{
    // A closed list answers 0 without asking the grid for its row.
    if (!dmV->ViewElemAdr.isOpen())
        return 0;
    return dmV->ViewElemAdr.idAt(grParent1->currentRow(), QStringLiteral("id_elemAdr"));
}

void TfrmParent::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events from the window system, such as restoring a minimised window, do not rerun
    // PrepareShow or take the focus.
    if (!event->spontaneous()) {
        PrepareShow();
        SeachTxt->setFocus();
    }
}

void TfrmParent::PrepareShow()
{
    // OK stays disabled for a closed list. The derived pickers call this first and then add their
    // own steps.
    bitOk->setEnabled(dmV->ViewElemAdr.isOpen());
}

// Generic and country pickers: the list again, with or without the
// liquidated elements, staying on the highlighted element.
void TfrmParent::ShowLikvChanged()
{
    const IObjectsClassPtr pattern = FreshPattern();
    // The id is taken before the reload, because after binding the current row belongs to the new
    // rows.
    const int32_t id = CurrentId();
    Registry.GetRsElemAdr(pattern.get(), NeedDistrict.get(), zel::toVBool(cedShowLikv->isChecked()));
    // If the registry returns no recordset, the old rows stay on screen.
    if (const ZelData::IRecordsetPtr rs = Registry.rsElemAdr())
        BindRecordset(dmV->ViewElemAdr, rs.get());
    ShowLikvColumn(cedShowLikv->isChecked());  // the new rows bring the columns' own visibility
    if (id > 0)
        locateId(id);
}

void TfrmParent::RowMoved(int row)
{
    // A negative row clears the pane. Otherwise it shows commentField_, which is "Comment" unless
    // a subclass sets another field, as the street picker sets "Spravka".
    mmComment->setPlainText(row < 0 ? QString() : dmV->ViewElemAdr.text(row, commentField_));
}

void TfrmParent::Search()
{
    RecordsetModel& model = dmV->ViewElemAdr;
    const QString text = SeachTxt->text();
    // Empty text or a closed list leaves the row where it is.
    if (!model.isOpen() || text.isEmpty())
        return;
    QString field;
    // The house level always searches NumHome; other levels search the sorted column's field. For
    // example, sorted by full name the field is "Naim", and typing "Лен" moves to the first row
    // whose Naim starts with it.
    if (Element.LevelAdr() == levHome)
        field = QStringLiteral("NumHome");
    else if (model.sortColumn() >= 0)
        field = model.columns()[model.sortColumn()].field;
    else
        return;
    if (const int row = model.findPrefix(field, text); row >= 0)
        grParent1->setCurrentRow(row);
}

bool TfrmParent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SeachTxt) {
        // Entering and leaving the box; the window's own activation does not count.
        const auto reason = [event] { return static_cast<QFocusEvent*>(event)->reason(); };
        // Focus moves caused by window activation are ignored, so switching windows does not
        // toggle the highlight; losing focus to a popup keeps it.
        if (event->type() == QEvent::FocusIn && reason() != Qt::ActiveWindowFocusReason)
            ToggleHighlight(SeachTxt);
        else if (event->type() == QEvent::FocusOut && reason() != Qt::ActiveWindowFocusReason
                 && reason() != Qt::PopupFocusReason)
            ResetHighlight(SeachTxt);
        else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter in the search box only sends the focus to the grid and is consumed, so it does
            // not choose from the box.
            if (isEnter(key->key())) {
                grParent1->setFocus();
                return true;
            }
            const QString typed = key->text();
            // A single printable character that AcceptTypedChar refuses is swallowed before the
            // line edit sees it.
            if (typed.size() == 1 && typed[0].isPrint() && !AcceptTypedChar(typed[0]))
                return true;
        }
    } else if (watched == grParent1 && event->type() == QEvent::KeyPress) {
        bool handled = false;
        // Only keys that GridKey marks as handled are consumed; the rest reach the grid's own
        // handling.
        GridKey(static_cast<QKeyEvent*>(event), &handled);
        if (handled)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmParent::GridKey(QKeyEvent* event, bool* handled)
{
    const int key = event->key();
    // Up, Down, PageUp and PageDown clear the search and are left unhandled, so the grid moves
    // itself; Home and End are handled below.
    if (isNavigationKey(key))
        SeachTxt->clear();
    if (isEnter(key)) {
        if (bitOk->isEnabled())
            bitOkClick();
        *handled = true;
    } else if (key == Qt::Key_Home || key == Qt::Key_End) {
        // For example, with 40 rows End moves to row 39.
        grParent1->setCurrentRow(key == Qt::Key_Home ? 0 : dmV->ViewElemAdr.rowCount() - 1);
        *handled = true;
    } else if (key == Qt::Key_Backspace) {
        // Setting the shortened text fires textChanged, so Search runs again; once the box is
        // empty the row stays where it is.
        QString text = SeachTxt->text();
        text.chop(1);
        SeachTxt->setText(text);
        *handled = true;
    } else if (const QString typed = event->text();
               typed.size() == 1 && typed[0].isPrint()
               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // A plain printable key is consumed even when GridTakesTyping or AcceptTypedChar refuses
        // it, so the grid's own keyboard search never sees it. An accepted character extends the
        // search text, which runs Search.
        if (GridTakesTyping() && AcceptTypedChar(typed[0]))
            SeachTxt->setText(SeachTxt->text() + typed);
        *handled = true;
    }
}

void TfrmParent::bitOkClick()
{
    // With a closed list ChosenId keeps its earlier value, which is 0 at first.
    if (dmV->ViewElemAdr.isOpen())
        ChosenId = CurrentId();
    // The confirmation is asked only when CheckParent returns a positive value. The dialog is
    // accepted whatever the answer.
    if (Registry.CheckParent(ChosenId) > 0
        && ConfirmBox(this, QStringLiteral("Объект переименован. Перейти к новому наименованию?")))
        ChooseSuccessor();
    accept();
}

// The living successors of the chosen element: taken at once when there is
// one, else chosen by the clerk.
void TfrmParent::ChooseSuccessor()
{
    Registry.GetHistory(ChosenId);
    const ZelData::IRecordsetPtr history = Registry.rsElemAdr();
    CopyRecordset(ADOTemp, history.get());
    if (const auto& rows = ADOTemp.recordset()) {
        // If there is no DateLikv field, the loop does not run and every history row stays.
        const int likv = rows->fieldIndex(QStringLiteral("DateLikv"));
        // Runs backwards so deleting a row does not shift the rows still to visit;
        // setAbsolutePosition takes a one-based position, hence r + 1.
        for (int r = rows->recordCount() - 1; r >= 0 && likv >= 0; --r) {
            double date = 0;
            const zel::Variant& value = rows->at(r, likv);
            // A null, unconvertible or non-positive date counts as living and keeps the row.
            if (!value.isNull() && value.toDate(&date).succeeded() && date > 0) {
                rows->setAbsolutePosition(r + 1);
                rows->deleteCurrent();
            }
        }
        ADOTemp.setRecordset(rows);  // shows what is left
    }
    // For example, three history rows with two liquidated leave one, which is taken without
    // asking; with none or several left, the chooser opens.
    if (ADOTemp.rowCount() == 1) {
        ChosenId = ADOTemp.idAt(0, QStringLiteral("id_elemadr"));
        JumpedToSuccessor = 1;
        return;
    }
    TfrmChooseChild chooser(this, &ADOTemp, IsFlatStyle(this));
    // Cancelling, or accepting with no row selected, leaves ChosenId on the renamed element and
    // JumpedToSuccessor unchanged.
    if (chooser.exec() == QDialog::Accepted && chooser.chosenRow() >= 0) {
        ChosenId = ADOTemp.idAt(chooser.chosenRow(), QStringLiteral("id_elemadr"));
        JumpedToSuccessor = 1;
    }
}

void TfrmParent::btHistoryClick()
{
    // An empty list opens no history.
    if (dmV->ViewElemAdr.rowCount() == 0)
        return;
    try {
        // The registry's row format is set before the history query that the view reads.
        Registry.setfmtStringRS(QStringLiteral("%se2%st2%ho2"));
        const int32_t id = CurrentId();
        Registry.GetHistory(id);
        const ZelData::IRecordsetPtr history = Registry.rsElemAdr();
        TfrmHistory view(this, id, history.get(), IsFlatStyle(this));
        view.exec();
    } catch (const std::exception& e) {
        DebugTrace(QStringLiteral("HistoryClick Error=\"%1\"").arg(zel::failureMessage(e)));
    }
}

}  // namespace ZelLib
