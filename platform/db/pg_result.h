#pragma once
// Results of the client library (private to the layer): the owning handle,
// the error they carry and their rows as a Recordset.
#include "platform/db/recordset.h"

#include <libpq-fe.h>

#include <memory>

namespace zel::db::detail {

struct ClearResult {
    void operator()(PGresult* result) const { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ClearResult>;

bool isError(const PGresult* result);
// The server's message (with its detail on a second line) and SQLSTATE.
QString errorMessage(const PGresult* result);
QString errorState(const PGresult* result);

// Columns typed by the server's type of each column (see the .cpp), values
// converted from their text or binary form (pg_binary.h); a bytea column
// gives byte arrays either way. Positioned on the first row. A result without rows (a command)
// gives an open recordset without fields.
Recordset readResult(const PGresult* result);

}  // namespace zel::db::detail
