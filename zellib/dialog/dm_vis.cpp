/*
 * Builds one attribute model per address level at construction and provides two helpers that put a
 * registry recordset into a model, either shared or as a local copy.
 */
#include "dm_vis.h"

#include "platform/db/copy_dataset.h"
#include "platform/db/recordset_object.h"

namespace ZelLib {

using zel::widgets::GridColumn;
using zel::widgets::RecordsetModel;

TdmV::TdmV(QObject* parent) : QObject(parent)
{
    // One model for each level from levCountry to levRoom in steps of ten, keyed by the level
    // itself.
    for (int level = levCountry; level <= levRoom; level += 10) {
        auto* model = new RecordsetModel(this);
        // The flat's lookup lists the short name, the others the full one.
        const QString field = level == levRoom ? QStringLiteral("Naim") : QStringLiteral("FullNaim");
        model->setColumns({GridColumn{field, field, field}});
        attrs_[level] = model;
    }
}

RecordsetModel& TdmV::Attr(int level)
{
    // map::at throws std::out_of_range for a level that was not built in the constructor.
    return *attrs_.at(level);
}

void BindRecordset(RecordsetModel& model, ZelData::IRecordset* recordset)
{
    model.setRecordset(zel::db::recordsetOf(recordset));
}

void CopyRecordset(RecordsetModel& model, ZelData::IRecordset* recordset)
{
    // A null recordset returns at once and leaves the model's current rows in place.
    if (!recordset)
        return;
    auto copy = std::make_shared<zel::db::Recordset>();
    zel::db::copyRecordsetToDataSet(recordset, *copy);
    model.setRecordset(std::move(copy));
}

}  // namespace ZelLib
