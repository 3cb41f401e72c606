#pragma once
// Values in the server's binary form (private to the layer). A result that
// carries a bytea column is asked for in binary form, so that its bytes come
// as they are instead of as hexadecimal text twice their size; its other
// columns must then be of a type read here too.
#include "platform/com/variant.h"

#include <libpq-fe.h>

#include <QString>

namespace zel::db::detail {

// Whether a column of the type can be read from its binary form.
bool readsBinary(Oid type);

// The value of a column of such a type, as the text form of the same value
// would give it. DbError for a date or timestamp no date-time number can hold
// (infinity, before Christ), naming the column.
Variant binaryValue(Oid type, const QString& column, const char* raw, int length);

}  // namespace zel::db::detail
