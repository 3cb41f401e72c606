#pragma once
// One connection to the database server. Every call is one round trip: the
// statement and its values go out together and the whole result comes back
// before the call returns. A call that runs longer than its time-out is
// cancelled on the server and fails with "Query timeout expired"; a
// connection that breaks during a call fails the call and is left closed.
//
// Not thread-safe: one call at a time, from the thread that owns the object.
#include "platform/com/variant.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <variant>
#include <vector>

struct pg_conn;

namespace zel::db {

inline constexpr int kDefaultCommandTimeout = 120;  // seconds

// One call of a pipelined batch: a statement the program sends again and
// again (prepared once per connection) with its values in their text form.
struct PipelinedCall {
    QByteArray sql;
    std::vector<std::optional<QByteArray>> values;
    bool operator==(const PipelinedCall&) const = default;
};
// What one call of a batch gave: its rows, or the error it met.
using CallOutcome = std::variant<Recordset, DbError>;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection described by a connection string (connection_string.h),
    // closing an open one first. Throws DbError when it cannot be made.
    void open(const QString& connectionString);
    void close() noexcept;
    bool isOpen() const { return conn_ != nullptr; }
    // Why the connection closed itself (it broke, or a call did not wind down
    // after its time-out), until the next open() or close(); null otherwise.
    // Every later call fails with this error rather than "The connection is closed".
    const DbError* loss() const { return loss_ ? &*loss_ : nullptr; }

    // An explicit transaction on this connection: between begin() and commit()
    // or rollback() every call, batches included, runs in it. A transaction
    // in which a call failed keeps nothing: commit() then rolls it back and
    // throws DbError (DbErrorKind::NotRun) instead of reporting success, as
    // the server would answer a COMMIT with a silent rollback.
    enum class TransactionState { None, Active, Failed };
    TransactionState transactionState() const;
    // RepeatableRead: every call of the transaction sees the database as it
    // was at its first call, and a write to a row that another transaction
    // changed since then fails (SQLSTATE 40001) instead of overwriting it.
    enum class Isolation { ReadCommitted, RepeatableRead };
    void begin(Isolation isolation = Isolation::ReadCommitted);  // DbError when one is open already
    void commit();    // DbError when none is open, or when it failed
    void rollback();  // nothing to do without one

    // Time-out in seconds of the commands run with execute(); 0 = no limit.
    int commandTimeout() const { return commandTimeout_; }
    void setCommandTimeout(int seconds) { commandTimeout_ = seconds; }

    // Runs a statement written by the program with its values bound as $1,
    // $2, ... (the statement casts them: "$1::integer"). Without values the
    // text may hold several statements; the rows are those of the last one.
    Recordset execute(const QString& sql, std::span<const Variant> values = {});

    // The raw call under execute() and the stored-procedure components: the
    // values already in their text form (nullopt = Null), a time-out in
    // seconds (0 = no limit).
    Recordset run(const QByteArray& sql, std::span<const std::optional<QByteArray>> values, int timeoutSeconds);

    // A table or column name as a delimited identifier for a statement of this
    // connection, quoted by the client library for the connection's encoding,
    // so that no name can change what the statement does. Throws DbError for
    // a name the library refuses.
    QString quoteIdentifier(const QString& name);

    // As run(), for a statement the program sends again and again (the
    // stored-procedure components): prepared once per connection, on its
    // first use, then only its values travel and the server plans it no more.
    Recordset runPrepared(const QByteArray& sql, std::span<const std::optional<QByteArray>> values, int timeoutSeconds);

    // Sends every call at once and then reads every answer: one round trip
    // and one transaction for the batch, so that reads that belong together
    // see one state of the database and the server sets up each statement
    // once for all of them. The batch may take timeoutSeconds in all; a call
    // still running then is cancelled and fails with "Query timeout
    // expired". The calls behind a failed one are not run: their outcome is
    // a DbError with the state sqlstate::NotRun.
    std::vector<CallOutcome> runPipelined(std::span<const PipelinedCall> calls, int timeoutSeconds);

    // Answers fetched ahead for a reader that knows its next calls: the calls
    // run together (runPipelined) and their outcomes wait here. A later call
    // of a stored-procedure component with the same statement and values
    // takes its outcome instead of a round trip; each outcome serves once. A
    // call the batch did not run is left to the reader to make itself.
    // A call whose outcome is already waiting (as often as it is given) does
    // not travel again; when every call is waiting, nothing travels.
    // What is not taken is dropped with dropPrefetched() (PrefetchScope).
    void prefetch(std::span<const PipelinedCall> calls, int timeoutSeconds);
    // The waiting outcome of a call, left waiting (null when there is none):
    // for a reader whose next calls depend on it.
    const CallOutcome* peekPrefetched(const PipelinedCall& call) const;
    std::optional<CallOutcome> takePrefetched(const QByteArray& sql, const std::vector<std::optional<QByteArray>>& values);
    void dropPrefetched() { prefetched_.clear(); }

    // Round trips to the server made by every connection of the process, and
    // the statements they carried (for benchmarks).
    static int64_t roundTrips();
    static int64_t statementsSent();

private:
    struct Finish {
        void operator()(pg_conn* conn) const;
    };
    [[noreturn]] void lost(const QString& message, const QString& sqlState);
    void drop() noexcept;  // closes without forgetting the loss
    pg_conn* connected();
    void checkSent(int sent);
    Recordset finish(int timeoutSeconds);
    const QByteArray& preparedName(const QByteArray& sql, int parameterCount);

    std::unique_ptr<pg_conn, Finish> conn_;
    std::unordered_map<QByteArray, QByteArray> prepared_;  // statement -> its name on this connection
    struct Prefetched {
        PipelinedCall call;
        CallOutcome outcome;
    };
    std::vector<Prefetched> prefetched_;
    std::optional<DbError> loss_;
    int commandTimeout_ = kDefaultCommandTimeout;
};

// Drops the answers fetched ahead that were not taken when the reader is done.
class PrefetchScope {
public:
    explicit PrefetchScope(Connection& connection) : connection_(connection) {}
    ~PrefetchScope() { connection_.dropPrefetched(); }
    PrefetchScope(const PrefetchScope&) = delete;
    PrefetchScope& operator=(const PrefetchScope&) = delete;

private:
    Connection& connection_;
};

}  // namespace zel::db
