/*
 * Dialog for uniting or separating registry elements: two one-column tables hold the elements to
 * liquidate and the new ones, and each row keeps a registry id and an address id in its item's
 * data roles. A row's ellipsis button opens the registry's address picker, and TakeAddress writes
 * the chosen address into that row. On OK, accept gathers the ids of both tables in row order and
 * passes them to Reorganise with the combo box's operation and the decree. A refusal is shown and
 * the dialog stays open.
 */
#include "union_ea.h"

#include "zelform3/glob_var.h"

#include "zellib/model/chain_codes.h"

#include "platform/com/class_registry.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ZelForm3 {
namespace {

// Data roles of a row's name item: AddRow and TakeAddress write them, and Rows and ChooseRow read
// them.
constexpr int kIdRole = Qt::UserRole;
constexpr int kAdrIdRole = Qt::UserRole + 1;

// The base address in the form of the window's top line.
QString BaseText(const ZelLib::IAdrReestrPtr& registry, const QString& adrId)
{
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(adrId);
    registry.GetAddress(address.get(), zel::VFalse);
    // Full address with '/' between the parts, for the caption at the top of the window.
    address.setFmtString(QStringLiteral("%co2%re2%ar2%ci2%ra2%se2%st2%ho2"));
    address.setCharSepar(QStringLiteral("/"));
    return address.GetFormatAddress2(ZelLib::fmtFull);
}

}  // namespace

TfrmUnionEA::TfrmUnionEA(const ZelLib::IAdrReestrPtr& registry, const QString& baseAdrId, QWidget* owner)
    : QDialog(owner), registry_(registry), baseAdrId_(baseAdrId)
{
    setObjectName(QStringLiteral("frmUnionEA"));
    setWindowTitle(QStringLiteral("Слияние/разделение"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    lbBase_ = new QLabel(this);
    lbBase_->setObjectName(QStringLiteral("lbBase"));
    lbBase_->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    lbBase_->setWordWrap(true);
    layout->addWidget(lbBase_);
    auto* operRow = new QHBoxLayout;
    operRow->addWidget(new QLabel(QStringLiteral("Вид операции"), this));
    cbOper_ = new QComboBox(this);
    cbOper_->setObjectName(QStringLiteral("cbOper"));
    cbOper_->addItems({QStringLiteral("Слияние"), QStringLiteral("Разделение")});
    operRow->addWidget(cbOper_);
    operRow->addStretch(1);
    layout->addLayout(operRow);
    // Both tables exist before ListPanel runs, since ListPanel reaches them through Table and sets
    // their headers and behaviour.
    adoOldEA_ = new QTableWidget(0, 1, this);
    adoOldEA_->setObjectName(QStringLiteral("adoOldEA"));
    adoNewEA_ = new QTableWidget(0, 1, this);
    adoNewEA_->setObjectName(QStringLiteral("adoNewEA"));
    layout->addWidget(ListPanel(List::Old, QStringLiteral("Ликвидируемые элементы")), 1);
    layout->addWidget(ListPanel(List::New, QStringLiteral("Новые элементы")), 1);
    box_ = new DecreeBox(registry, QStringLiteral(" Постановление о реорганизации "), this);
    layout->addWidget(box_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    auto* btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
    // OK goes to the overridden accept, which closes the dialog only once the reorganisation is
    // stored.
    connect(btOk, &QPushButton::clicked, this, &TfrmUnionEA::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    lbBase_->setText(BaseText(registry, baseAdrId));
    zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
}

QTableWidget* TfrmUnionEA::Table(List list) const
{
    return list == List::Old ? adoOldEA_ : adoNewEA_;
}

QWidget* TfrmUnionEA::ListPanel(List list, const QString& caption)
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(caption, panel));
    head->addStretch(1);
    // The navigator: inserting and deleting (without a question).
    const auto navigatorButton = [&](const QString& text, const QString& tip, auto action) {
        auto* button = new QToolButton(panel);
        button->setText(text);
        button->setToolTip(tip);
        head->addWidget(button);
        connect(button, &QToolButton::clicked, this, action);
    };
    navigatorButton(QStringLiteral("+"), QStringLiteral("Вставить"), [this, list] { AddRow(list); });
    // currentRow is -1 when no row is current; RemoveRow ignores that and any other index outside
    // the table.
    navigatorButton(QStringLiteral("−"), QStringLiteral("Удалить"), [this, list] { RemoveRow(list, Table(list)->currentRow()); });
    column->addLayout(head);
    QTableWidget* table = Table(list);
    table->setHorizontalHeaderLabels({QStringLiteral("Наименование элемента адреса")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // No editing in place: a row's text changes only through the address picker.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    column->addWidget(table);
    return panel;
}

// Appends the row at the end and keeps its id and address id in the item. A widget with a
// right-aligned ellipsis button is laid over the name cell, and the new row becomes current so "−"
// removes it.
void TfrmUnionEA::AddRow(List list, const Row& row)
{
    QTableWidget* table = Table(list);
    const int at = table->rowCount();
    table->insertRow(at);
    auto* item = new QTableWidgetItem(row.name);
    item->setData(kIdRole, row.id);
    item->setData(kAdrIdRole, row.adrId);
    table->setItem(at, 0, item);
    // The name cell's ellipsis button.
    auto* cell = new QWidget(table);
    auto* cellRow = new QHBoxLayout(cell);
    cellRow->setContentsMargins(0, 0, 0, 0);
    cellRow->addStretch(1);
    auto* ellipsis = new QToolButton(cell);
    ellipsis->setText(QStringLiteral("…"));
    ellipsis->setObjectName(QStringLiteral("btEllipsis"));
    cellRow->addWidget(ellipsis);
    table->setCellWidget(at, 0, cell);
    // The item is captured, not the row index: table->row(item) is asked at click time, so the
    // button still finds its row after rows above it were removed.
    connect(ellipsis, &QToolButton::clicked, this, [this, list, table, item] { ChooseRow(list, table->row(item)); });
    table->setCurrentCell(at, 0);
}

void TfrmUnionEA::RemoveRow(List list, int row)
{
    if (row >= 0 && row < Table(list)->rowCount())
        Table(list)->removeRow(row);
}

// Reads each row's id, text and address id from its name item. A row with no id stored gives 0
// from toInt, and Reorganise refuses 0 as a row without a registry element.
std::vector<TfrmUnionEA::Row> TfrmUnionEA::Rows(List list) const
{
    std::vector<Row> rows;
    const QTableWidget* table = Table(list);
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem* item = table->item(r, 0);
        rows.push_back({item->data(kIdRole).toInt(), item->text(), item->data(kAdrIdRole).toString()});
    }
    return rows;
}

void TfrmUnionEA::ChooseRow(List list, int row)
{
    // row is -1 when table->row no longer finds the item.
    if (row < 0)
        return;
    const QTableWidgetItem* item = Table(list)->item(row, 0);
    const QString adrId = item->data(kAdrIdRole).toString();
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    // A row with no address yet opens the picker at the base address.
    address.setAdrId(adrId.isEmpty() ? baseAdrId_ : adrId);
    registry_.GetAddress(address.get(), zel::VFalse);
    ZelLib::IZelVisioPtr dialog = zel::create<ZelLib::ZelVisio>();
    dialog.setAdrReestr(registry_.get());
    dialog.setAddress(address.get());
    dialog.setMaxLevel(ZelLib::levHome);
    dialog.setOwnerHandle(Glob().ownerHandle);
    dialog.setIsStyleXP(zel::VTrue);
    if (dialog.DlgAddress(zel::VTrue))
        TakeAddress(list, row, dialog.Address());
}

bool TfrmUnionEA::TakeAddress(List list, int row, const ZelLib::IAddressPtr& address)
{
    // Typed parts are no registry elements: a row naming one would act on
    // the deepest registered element above it instead.
    if (!address.AdrOut().trimmed().isEmpty()) {
        zel::widgets::ErrorBox(this, QStringLiteral("В адресе есть части, которых нет в реестре: в реорганизации "
                                                    "участвуют только элементы реестра."));
        return false;
    }
    address.setFmtString(QStringLiteral("%co2%re2%ar2%ci2%ra2%se2%st2%ho2"));
    address.setCharSepar(QStringLiteral(", "));
    // The default address is the base address's chain above the street level, or the base address
    // itself when ChainAbove returns nothing.
    const QStringView aboveStreet = ZelLib::ChainAbove(baseAdrId_, ZelLib::kStreet);
    address.setDefaultAdr(aboveStreet.isEmpty() ? baseAdrId_ : aboveStreet.toString());
    int32_t id = 0;
    // Levels run from country down to home, and each later registered part overwrites the id, so
    // id ends as the deepest registered element. For example, a registered city and street with no
    // house give the street's id, and no registered part leaves 0.
    for (const ZelLib::IObjectsClassPtr& element :
         {ZelLib::IObjectsClassPtr(address.Country()), ZelLib::IObjectsClassPtr(address.Region()),
          ZelLib::IObjectsClassPtr(address.Area()), ZelLib::IObjectsClassPtr(address.City()),
          ZelLib::IObjectsClassPtr(address.Rajon()), ZelLib::IObjectsClassPtr(address.Settlement()),
          ZelLib::IObjectsClassPtr(address.Street()), ZelLib::IObjectsClassPtr(address.Home())}) {
        if (element && element.id_object() >= 1)
            id = element.id_object();
    }
    QTableWidgetItem* item = Table(list)->item(row, 0);
    item->setData(kAdrIdRole, address.AdrId());
    item->setData(kIdRole, id);
    item->setText(address.GetFormatAddress2(ZelLib::fmtDefault));
    return true;
}

Reorganisation TfrmUnionEA::Kind() const
{
    // Index 1 is the second item, separation, as added in the constructor; any other index,
    // including -1 with no selection, means union.
    return cbOper_->currentIndex() == 1 ? Reorganisation::Separation : Reorganisation::Union;
}

void TfrmUnionEA::SetKind(Reorganisation kind)
{
    cbOper_->setCurrentIndex(kind == Reorganisation::Separation ? 1 : 0);
}

void TfrmUnionEA::accept()
{
    // Ids keep table order. Both lists go to Reorganise whatever the kind, and Reorganise refuses
    // wrong counts, such as a union into two elements.
    std::vector<int32_t> olds, news;
    for (const Row& row : Rows(List::Old))
        olds.push_back(row.id);
    for (const Row& row : Rows(List::New))
        news.push_back(row.id);
    try {
        Reorganise(registry_, Kind(), olds, news, decree());
    } catch (const ChangeRefused& refused) {
        zel::widgets::ErrorBox(this, refused.message());
        return;
    }
    QDialog::accept();
}

}  // namespace ZelForm3
