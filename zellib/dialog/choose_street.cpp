/*
 * Extends the generic picker with a "Поселковые улицы" check box, a prefix column and a three-row
 * district grid under the list that follows the highlighted street. The district grid is refilled
 * by ViewElemAdrAfterScroll only while afterScrollAttached_ is set. RowMoved and Search check that
 * flag. PrepareShow sets it only when no district was preset and the list is open. ShowLikvChanged
 * and done clear it while they rebuild or close. Both check boxes reload the streets through the
 * registry's street query instead of the generic element query.
 */
#include "choose_street.h"

#include "platform/widgets/look.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QVBoxLayout>

namespace ZelLib {

using zel::widgets::DataGrid;
using zel::widgets::ApplyVisualStyle;
using zel::widgets::ColumnKind;
using zel::widgets::GridColumn;

TfrmStreet::TfrmStreet(QWidget* owner, IObjectsClassPtr element, bool flat, TdmV* dm, IAdrReestrPtr registry)
    : TfrmParent(owner, std::move(element), flat, dm, std::move(registry))
{
    setWindowTitle(QStringLiteral("Выбор улицы"));
    cedAllCity = new QCheckBox(QStringLiteral("Поселковые улицы"), paRekv);
    cedAllCity->setObjectName(QStringLiteral("cedAllCity"));
    checkBoxes()->insertWidget(0, cedAllCity);

    // The liquidation date column is switched to date and time before the prefix column is put
    // first, and the list keeps the parent's sort by full name.
    QList<GridColumn> cols = columns();
    for (GridColumn& c : cols)
        if (c.name == QLatin1String("grtParentDateLikv"))
            c.kind = ColumnKind::DateTime;
    cols.prepend({QStringLiteral("grtParentprefix"), QStringLiteral("Префикс"), QStringLiteral("prefix"), 55});
    setColumns(cols, QStringLiteral("grtParentFullNaim"), Qt::AscendingOrder);
    commentField_ = QStringLiteral("Spravka");

    paRajon = new QGroupBox(QStringLiteral("   Район(ы)"), this);
    auto* districts = new QVBoxLayout(paRajon);
    districts->setContentsMargins(4, 2, 4, 4);
    dm->ViewRajonEA.setColumns({{QStringLiteral("Naim"), QStringLiteral("Naim"), QStringLiteral("Naim"), 200}});
    paRajon->setObjectName(QStringLiteral("paRajon"));
    grDistrictEA = new DataGrid(&dm->ViewRajonEA, paRajon);
    grDistrictEA->setObjectName(QStringLiteral("grDistrictEA"));
    grDistrictEA->horizontalHeader()->hide();
    grDistrictEA->verticalHeader()->hide();
    grDistrictEA->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Three default row heights plus 4 pixels for the frame, so exactly three districts are
    // visible and the rest scroll.
    grDistrictEA->setFixedHeight(grDistrictEA->verticalHeader()->defaultSectionSize() * 3 + 4);
    grDistrictEA->setFocusPolicy(Qt::ClickFocus);
    districts->addWidget(grDistrictEA);
    body()->addWidget(paRajon);

    // Both boxes lead to the same ShowLikvChanged, so each reload sends the current state of both
    // filters in one query.
    connect(cedAllCity, &QCheckBox::toggled, this, [this] { ShowLikvChanged(); });
    ApplyVisualStyle(this, flat);
}

// Only the district model is closed here; the base destructor closes the element list afterwards.
TfrmStreet::~TfrmStreet()
{
    dmV->ViewRajonEA.close();
}

bool TfrmStreet::districtsShown() const
{
    return !paRajon->isHidden();
}

void TfrmStreet::PrepareShow()
{
    TfrmParent::PrepareShow();
    // A preset district with a nonzero id hides the district panel and stops the following.
    // Without one, the districts are shown for the current row only when the element list is open.
    if (NeedDistrict && NeedDistrict.id_object() != 0) {
        paRajon->hide();
        afterScrollAttached_ = false;
    } else if (dmV->ViewElemAdr.isOpen()) {
        afterScrollAttached_ = true;
        ViewElemAdrAfterScroll();
    }
}

// Both filters: the streets again, of the city or also of its settlements,
// with or without the liquidated ones, staying on the highlighted street.
void TfrmStreet::ShowLikvChanged()
{
    const IObjectsClassPtr pattern = FreshPattern();
    const int32_t id = CurrentId();
    Registry.GetRsStreet(pattern.get(), NeedDistrict.get(), zel::VFalse, zel::toVBool(cedShowLikv->isChecked()),
                         zel::toVBool(cedAllCity->isChecked()));
    // Following stays off while the recordset is swapped and the old row is located, so those row
    // changes send no district queries. It is switched back on only when the dialog is visible,
    // with one refresh for the row where the list landed.
    afterScrollAttached_ = false;
    const ZelData::IRecordsetPtr rs = Registry.rsElemAdr();
    BindRecordset(dmV->ViewElemAdr, rs.get());
    ShowLikvColumn(cedShowLikv->isChecked());  // the new rows bring the columns' own visibility
    if (id > 0)
        locateId(id);
    if (isVisible()) {
        afterScrollAttached_ = true;
        ViewElemAdrAfterScroll();
    }
}

void TfrmStreet::RowMoved(int row)
{
    TfrmParent::RowMoved(row);
    if (afterScrollAttached_)
        ViewElemAdrAfterScroll();
}

void TfrmStreet::Search()
{
    // The parent search may move the row, which would refresh through RowMoved. Suspending the
    // flag and refreshing once afterwards gives exactly one district query per search.
    const bool attached = std::exchange(afterScrollAttached_, false);
    TfrmParent::Search();
    afterScrollAttached_ = attached;
    if (attached)
        ViewElemAdrAfterScroll();
}

void TfrmStreet::done(int result)
{
    // Cleared before closing, so row changes during the close send no district queries.
    afterScrollAttached_ = false;  // FormClose
    TfrmParent::done(result);
}

// The city districts of the highlighted street.
void TfrmStreet::ViewElemAdrAfterScroll()
{
    // ScratchElement serves as the query pattern, carrying only the highlighted street's id. That
    // id is 0 when the list is closed.
    ScratchElement.setid_object(CurrentId());
    Registry.GetRsRajonEA(ScratchElement.get());
    const ZelData::IRecordsetPtr rs = Registry.rsRajonEA();
    BindRecordset(dmV->ViewRajonEA, rs.get());
}

}  // namespace ZelLib
