#pragma once
// In-memory copies of lists: the dialogs and forms copy a recordset they get
// from the registry service into a dataset of their own and then change the
// copy locally.
#include "platform/db/recordset.h"

#include "ZelData_tlb.h"

#include <QString>

#include <functional>

namespace zel::db {

// Makes target an open copy of source: the same fields (name, type, size)
// and rows, positioned on the first row; what target held before is dropped.
// The source's current row does not move. A null source leaves target as it
// is. When the target cannot be made from the source's fields (a name that
// repeats, or an empty one), the user is told "Ошибка создания RecordSet"
// through the message hook and the DbError is thrown on.
void copyDataSet(const Recordset* source, Recordset& target);

// The same for a recordset object (null: nothing happens). Objects of
// another implementation than this layer's are refused with DbError.
void copyRecordsetToDataSet(ZelData::IRecordset* recordset, Recordset& target);

// Where messages for the user go. This layer has no windows: by default they
// go to the trace channel; a program with windows installs a message box.
// Returns the previous hook; an empty function restores the default.
using UserMessageHook = std::function<void(const QString& message)>;
UserMessageHook setUserMessageHook(UserMessageHook hook);

}  // namespace zel::db
