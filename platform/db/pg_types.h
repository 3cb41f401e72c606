#pragma once
// Type ids of the server's built-in types that this layer reads (pg_type.oid;
// private to the layer).
#include <libpq-fe.h>

namespace zel::db::detail {

enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
};

}  // namespace zel::db::detail
