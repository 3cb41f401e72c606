#pragma once
// The data module of one address dialog: the attribute list of each level,
// the pickers' element list and the street picker's district list. None of
// them runs a query: each shows a recordset that the registry service
// returned, or a local copy of one.
#include "platform/widgets/recordset_model.h"

#include "ZelData_tlb.h"
#include "ZelLib_tlb.h"

#include <QObject>

#include <map>

namespace ZelLib {

class TdmV : public QObject {
    Q_OBJECT
public:
    explicit TdmV(QObject* parent = nullptr);

    // AttrCountry … AttrRoom: the attribute list of a level (10 … 90).
    zel::widgets::RecordsetModel& Attr(int level);
    zel::widgets::RecordsetModel ViewElemAdr;  // dsElemAdr
    zel::widgets::RecordsetModel ViewRajonEA;  // dsRajonEA

private:
    std::map<int, zel::widgets::RecordsetModel*> attrs_;
};

// Shows the service's recordset in the model, without copying it; no
// recordset closes the model.
void BindRecordset(zel::widgets::RecordsetModel& model, ZelData::IRecordset* recordset);
// Makes the model show a local copy of the recordset that may be changed
// (rows deleted) without touching the service's; no recordset leaves the
// model as it was.
void CopyRecordset(zel::widgets::RecordsetModel& model, ZelData::IRecordset* recordset);

}  // namespace ZelLib
