#pragma once
// Filling the address text columns of a client table from the address
// identifiers stored in it: for every distinct identifier (with its external
// string, when that column is chosen) the registry reads the address, and one
// statement sets every mapped column of the rows holding that value to the
// address formatted with the column's template. Each such statement is a
// transaction of its own, so whatever stops the run (the user, a lost
// connection) leaves the rows already done written. The statements are
// written by an UpdateWriter while the next addresses are read; when the run
// stops, the values already read are written before it ends.
//
// Table and column names enter the statements quoted by the client library;
// every value is a bound parameter.
#include "client_tables.h"

#include "ZelLib_tlb.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>

#include <functional>

namespace libprobe {

struct ColumnTemplate {
    QString column;  // a column of the table
    QString mask;    // its format template
};

struct FillJob {
    TableName table;
    QString idColumn;
    QString outColumn;  // empty: no external-string column
    QList<ColumnTemplate> columns;
    // The address's settings for the text form.
    QString defaultAdr;
    QString fmtString;
    QString separator;
};

struct FillResult {
    enum class Outcome { Finished, Stopped, Failed };
    Outcome outcome = Outcome::Finished;
    int done = 0;     // distinct values handled: their rows written, or skipped
    int total = 0;    // distinct values selected
    int skipped = 0;  // values the registry could not read: their rows left as they were
    QString error;    // Failed: what stopped the run; otherwise the registry's last read failure, if any
};

class AddressColumnFiller {
public:
    // Told the values done (written or skipped) before the first value,
    // after each value read and once more when the last is written;
    // answering false stops the run there.
    using Progress = std::function<bool(int done, int total)>;

    AddressColumnFiller(zel::db::Connection& client, ZelLib::IAdrReestrPtr reestr);

    // address: the (cleared) address object the run reads into.
    FillResult run(const ZelLib::IAddressPtr& address, const FillJob& job, const Progress& progress);

private:
    zel::db::Connection& client_;
    ZelLib::IAdrReestrPtr reestr_;
};

}  // namespace libprobe
