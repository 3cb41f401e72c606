// The registry browser's lists: the elements of the level, the district
// filter, the districts of the current row, the columns and the row colours.
#include "main_form.h"

#include "run_handler.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/copy_dataset.h"
#include "platform/db/recordset_object.h"

#include <QComboBox>
#include <QLabel>

namespace ZelForm3 {
namespace {

const QString kId = QStringLiteral("id_elemAdr");

std::shared_ptr<zel::db::Recordset> RecordsetOf(const zel::ComPtr<ZelData::IRecordset>& object)
{
    return zel::db::recordsetOf(object.get());
}

// Both open with the same fields and the same values row by row.
bool SameRows(const zel::db::Recordset* shown, const zel::db::Recordset* fresh)
{
    if (!shown || !fresh || !shown->isOpen() || !fresh->isOpen() || shown->fields() != fresh->fields()
        || shown->recordCount() != fresh->recordCount())
        return false;
    for (int row = 0; row < fresh->recordCount(); ++row)
        for (int field = 0; field < fresh->fieldCount(); ++field)
            if (!(shown->at(row, field) == fresh->at(row, field)))
                return false;
    return true;
}

// A local copy of a district list with the row "Все районы" (no id) behind
// the districts; none when the list has no district.
std::shared_ptr<zel::db::Recordset> DistrictsWithAll(const zel::ComPtr<ZelData::IRecordset>& districts)
{
    auto copy = std::make_shared<zel::db::Recordset>();
    zel::db::copyRecordsetToDataSet(districts.get(), *copy);
    if (!copy->isOpen() || copy->recordCount() == 0)
        return nullptr;
    copy->append();
    copy->setValue(QStringLiteral("Naim"), QStringLiteral("Все районы"));
    return copy;
}

}  // namespace

void TfrmMain::LoadList(int32_t positionId)
{
    const WaitCursor hourglass;
    registry_.setDateAdr(zel::Variant::fromDate(infoDate_));
    const int level = Level();
    ZelLib::IObjectsClassPtr query = NewElementOfLevel(level);
    ZelLib::IRajonPtr district = zel::create<ZelLib::Rajon>();
    district.setid_object(DistrictFilterRowId());
    if (level == ZelLib::levStreet && !levelPickedByHand_)
        district.setid_object(districtFilterId_);
    if (const PathEntry* superior = Superior()) {
        if (superior->level == ZelLib::levRajon) {
            query.setCodeUp(superior->codeUp);
            district.setid_object(superior->id);
        } else {
            query.setCodeUp(superior->codeUp + superior->codeAdr);
        }
    }
    // Liquidated elements are listed too ("без учета даты").
    if (level == ZelLib::levStreet)
        registry_.GetRsStreet(query.get(), district.get(), zel::VTrue, zel::VTrue,
                              zel::toVBool(!query.CodeUp().contains(u'v')));
    else
        registry_.GetRsElemAdr(query.get(), district.get(), zel::VTrue);
    SetColumns(level);
    ADOLevel1.setRecordset(RecordsetOf(registry_.rsElemAdr()));
    if (const std::shared_ptr<zel::db::Recordset>& rows = ADOLevel1.recordset())
        colourFields_ = {rows->fieldIndex(QStringLiteral("DateLikv")), rows->fieldIndex(QStringLiteral("Act")),
                         rows->fieldIndex(QStringLiteral("TruthLevel"))};

    FillDistrictFilter(district.id_object());
    paRajon->setVisible(level >= ZelLib::levSettlement && ADORajon.rowCount() > 0);
    if (const int row = ADOLevel1.findId(kId, positionId); row >= 0)
        cxvLevel->setCurrentRow(row);
    UpdateCount();
    UpdateLevelButtons();
    cxvLevel->setFocus();
}

void TfrmMain::FillDistrictFilter(int32_t districtId)
{
    const PathEntry* superior = Superior();
    const int level = Level();
    if (!superior || superior->level <= ZelLib::levRajon) {
        ADORajon.close();
        cbRajon->setEnabled(false);
        // The districts of the first city among the superiors.
        const auto superiorsEnd = path_.end() - 1;
        const auto city = std::find_if(path_.begin(), superiorsEnd,
                                       [](const PathEntry& e) { return e.level == ZelLib::levCity && e.id > 0; });
        if (city != superiorsEnd) {
            ZelLib::IObjectsClassPtr pattern = NewElementOfLevel(ZelLib::levRajon);
            pattern.setCodeUp(city->codeUp + city->codeAdr);
            registry_.GetRsElemAdr(pattern.get(), nullptr, zel::VTrue);
            ADORajon.setRecordset(DistrictsWithAll(registry_.rsElemAdr()));
        }
        cbRajon->setEnabled(level >= ZelLib::levSettlement && ADORajon.rowCount() > 0);
    } else {
        ZelLib::IObjectsClassPtr element = NewElementOfLevel(superior->level);
        element.setid_object(superior->id);
        registry_.GetRsRajonEA(element.get());
        ADORajon.setRecordset(DistrictsWithAll(registry_.rsRajonEA()));
        cbRajon->setEnabled(ADORajon.rowCount() > 0);
    }
    // The filter shows the district the list was made for, "Все районы" otherwise.
    int row = districtId > 0 ? ADORajon.findId(kId, districtId) : -1;
    if (row < 0 || level <= ZelLib::levRajon)
        row = ADORajon.rowCount() - 1;
    cbRajon->setCurrentIndex(row);
}

int32_t TfrmMain::DistrictFilterRowId() const
{
    return ADORajon.rowCount() > 0 ? ADORajon.idAt(cbRajon->currentIndex(), kId) : 0;
}

void TfrmMain::DistrictChosen()
{
    if (!loading_)
        return;
    districtFilterId_ = DistrictFilterRowId();
    Top().id = ADOLevel1.idAt(cxvLevel->currentRow(), kId);
    // A district picked here holds for the streets as well.
    levelPickedByHand_ = true;
    LoadList(Top().id);
}

void TfrmMain::SetColumns(int level)
{
    using zel::widgets::ColumnKind;
    using zel::widgets::GridColumn;
    QList<GridColumn> columns;
    if (level == ZelLib::levHome) {
        columns = {{QStringLiteral("Column0"), QStringLiteral("Номер"), QStringLiteral("NumHome"), 50},
                   {QStringLiteral("Column1"), QStringLiteral("Здание"), QStringLiteral("FullBuild"), 50},
                   {QStringLiteral("Column2"), QStringLiteral("Индекс"), QStringLiteral("ZIPCode"), 100}};
    } else {
        columns = {{QStringLiteral("Column0"), QStringLiteral("Название"), QStringLiteral("Naim"), 200},
                   {QStringLiteral("Column1"), QStringLiteral("Атрибут"), QStringLiteral("AttrNaim"), 50}};
        if (level == ZelLib::levCountry)
            columns.append({QStringLiteral("Column2"), QStringLiteral("Полное"), QStringLiteral("FullNaim"), 200});
        else if (level == ZelLib::levRajon)
            columns.append({QStringLiteral("Column2"), QStringLiteral("Краткое"), QStringLiteral("ShortNaim"), 200});
    }
    columns.append({QStringLiteral("DateAward"), QStringLiteral("Присвоен"), QStringLiteral("DateAward"), 80,
                    ColumnKind::Date});
    columns.append({QStringLiteral("DateLikv"), QStringLiteral("Ликвидирован"), QStringLiteral("DateLikv"), 80,
                    ColumnKind::Date});
    ADOLevel1.setColumns(columns);
}

QColor TfrmMain::RowColour(int row) const
{
    // Asked for every cell painted: the fields are found once per list.
    const std::shared_ptr<zel::db::Recordset>& rows = ADOLevel1.recordset();
    if (!rows || row < 0 || row >= ADOLevel1.rowCount())
        return {};
    const int record = ADOLevel1.recordOf(row);
    const auto value = [&](int field) { return field < 0 ? zel::Variant::null() : rows->at(record, field); };
    // A liquidated row is red whatever else it is.
    if (DateOf(value(colourFields_.dateLikv)) != 0)
        return Qt::red;
    const int level = Level();
    if (level == ZelLib::levHome && rowMarked_)
        return rowMarked_(ADOLevel1.idAt(row, kId)) ? QColor(Qt::blue) : QColor();
    if (level >= ZelLib::levSettlement) {
        const zel::Variant act = value(colourFields_.act);
        if (!act.isNull() && act.toInt32Or(1) == 0)
            return Qt::blue;
    }
    if (level == ZelLib::levHome && value(colourFields_.truthLevel).toInt32Or(1) == 0)
        return Qt::darkGreen;
    return {};
}

void TfrmMain::RowMoved()
{
    const PathEntry row = CurrentRow();
    Top().id = row.id;
    Top().level = Level();
    infoDate_ = row.dateLikv == 0 ? zel::oleToday() : row.dateLikv - 1;
    if (!paRajon->isVisible()) {
        districtsWanted_ = 0;
        return;
    }
    // While a key is held the rows pass by faster than their districts can
    // be fetched: those of the row where the moving stops are fetched then.
    const bool held = lastMove_.isValid() && lastMove_.elapsed() < kRowDistrictsDelayMs;
    lastMove_.restart();
    if (held) {
        ClearRowDistricts();
        rowDistrictsTimer_.start();
    } else {
        rowDistrictsTimer_.stop();
        ShowRowDistricts();
    }
}

void TfrmMain::ShowRowDistricts()
{
    const int32_t id = Top().id;
    if (id <= 0) {
        ClearRowDistricts();
        return;
    }
    // Asked for now, shown when the answer comes: the move paints meanwhile.
    districtsWanted_ = id;
    if (!districtsReader_.request(id))
        ShowDistricts(FetchDistricts(id));
}

void TfrmMain::RowDistrictsRead(int32_t id, zel::db::CallOutcome answer)
{
    if (id != districtsWanted_) {
        // For a row already left: dropped. The row now wanted is read next,
        // or, when that read could not go out, read here.
        if (districtsWanted_ > 0 && !districtsReader_.busy())
            ShowDistricts(FetchDistricts(districtsWanted_));
        return;
    }
    if (auto* rows = std::get_if<zel::db::Recordset>(&answer))
        ShowDistricts(std::make_shared<zel::db::Recordset>(std::move(*rows)));
    else
        ShowDistricts(FetchDistricts(id));  // through the service, which tells what fails
}

void TfrmMain::ClearRowDistricts()
{
    districtsWanted_ = 0;
    // Rows passing by with a key held: the districts' grid is emptied once.
    if (ADOr.recordset())
        ADOr.close();
}

std::shared_ptr<zel::db::Recordset> TfrmMain::FetchDistricts(int32_t id)
{
    ZelLib::IObjectsClassPtr element = NewElementOfLevel(Level());
    element.setid_object(id);
    registry_.GetRsRajonEA(element.get());
    return RecordsetOf(registry_.rsRajonEA());
}

void TfrmMain::ShowDistricts(std::shared_ptr<zel::db::Recordset> districts)
{
    districtsWanted_ = 0;
    // Neighbouring rows often lie in the same districts: the shown list is
    // then kept, and with it the districts' grid as painted.
    if (!SameRows(ADOr.recordset().get(), districts.get()))
        ADOr.setRecordset(std::move(districts));
}

void TfrmMain::UpdateCount()
{
    lbCount->setText(QStringLiteral("%1 объект(ов)").arg(ADOLevel1.rowCount()));
}

PathEntry TfrmMain::CurrentRow() const
{
    const int row = cxvLevel->currentRow();
    if (row < 0 || row >= ADOLevel1.rowCount())
        return {0, Level()};
    return {ADOLevel1.idAt(row, kId),
            Level(),
            ADOLevel1.text(row, QStringLiteral("CodeUp")),
            ADOLevel1.text(row, QStringLiteral("CodeAdr")),
            DateOf(ADOLevel1.value(row, QStringLiteral("DateAward"))),
            DateOf(ADOLevel1.value(row, QStringLiteral("DateLikv")))};
}

zel::Variant TfrmMain::CurrentValue(const QString& field) const
{
    const int row = cxvLevel->currentRow();
    return row < 0 ? zel::Variant::null() : ADOLevel1.value(row, field);
}

void TfrmMain::SetRowMarks(std::function<bool(int32_t id)> marked)
{
    rowMarked_ = std::move(marked);
    cxvLevel->viewport()->update();
}

void TfrmMain::ReloadList(int32_t positionId)
{
    LoadList(positionId);
}

}  // namespace ZelForm3
