#pragma once
// A value of a local recordset by row and field name.
#include "platform/db/recordset.h"

namespace ZelForm3 {

// Null for a field the recordset does not have.
inline zel::Variant ValueAt(const zel::db::Recordset& rows, int row, const QString& field)
{
    const int index = rows.fieldIndex(field);
    return index < 0 ? zel::Variant::null() : rows.at(row, index);
}

}  // namespace ZelForm3
