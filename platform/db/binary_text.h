#pragma once
// Binary values (pictures, documents) travel to and from the server as the
// text "\x" followed by hexadecimal digits: how a bytea column is read and how
// a varbinary parameter is written.
#include "platform/com/variant.h"

#include <QByteArray>

namespace zel::db {

// "\x..." for the bytes; Null for none.
Variant binaryValue(const QByteArray& bytes);

// The bytes of a value read from a binary column: Null or empty gives none;
// a text that is not "\x" and pairs of hexadecimal digits is a DbError.
QByteArray binaryBytes(const Variant& value);

}  // namespace zel::db
