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

#include <functional>

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <variant>
#include <vector>

struct pg_conn;
struct pg_cancel;

namespace zel::db {

inline constexpr int kDefaultCommandTimeout = 120;  // seconds

// One call of a pipelined batch: a statement the program sends again and
// again (prepared once per connection) with its values as they are sent (the
// text form; the bytes themselves for a parameter the statement casts to bytea).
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
    // $2, ... (the statement casts them: "$1::integer"). A byte array travels
    // in binary form as a bytea. Without values the text may hold several
    // statements; the rows are those of the last one.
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
    // Binary values travel as their bytes, not as text twice their size: the
    // preparation (one round trip) also asks the server for the statement's
    // types; a value for a parameter of type bytea goes in binary form, and a
    // result with a bytea column comes in binary form (pg_binary.h).
    Recordset runPrepared(const QByteArray& sql, std::span<const std::optional<QByteArray>> values, int timeoutSeconds);

    // Sends every call at once and then reads every answer: one round trip
    // and one transaction for the batch, so that reads that belong together
    // see one state of the database and the server sets up each statement
    // once for all of them. The batch may take timeoutSeconds in all; a call
    // still running then is cancelled and fails with "Query timeout
    // expired". The calls behind a failed one are not run: their outcome is
    // a DbError with the state sqlstate::NotRun.
    std::vector<CallOutcome> runPipelined(std::span<const PipelinedCall> calls, int timeoutSeconds);

    // A call whose answer the program does not wait for (async_call.h):
    // sendCall() sends it (its statement prepared once per connection, as
    // for runPrepared()) and returns; once the socket has brought the answer,
    // takeAnswer() hands it over: the rows, or the error the call met (a
    // connection that broke is left closed, as with run()). nullopt while the
    // answer is still on its way. While a call is out every other call on the
    // connection fails with DbErrorKind::NotRun.
    void sendCall(const PipelinedCall& call);
    bool callOut() const { return callOut_; }
    std::optional<CallOutcome> takeAnswer();
    int socket() const;  // -1 when closed

    // Called about every 100 ms on the calling thread while a single call
    // waits for its answer (not for batches), e.g. to keep a window
    // responsive and let the user stop the call with cancelRunningCall().
    // A call on this connection made from inside the hook fails at once;
    // the hook must not throw.
    void setWaitingHook(std::function<void()> hook) { waitingHook_ = std::move(hook); }

    // Asks the server to stop the call running now: it then fails as
    // cancelled (SQLSTATE 57014). Safe from another thread than the one
    // making the call; without a connection or a running call nothing
    // happens (the server ignores a cancel request while it waits for a
    // statement).
    void cancelRunningCall() noexcept;

    // Round trips to the server made by every connection of the process, and
    // the statements they carried (for benchmarks).
    static int64_t roundTrips();
    static int64_t statementsSent();

private:
    struct Finish {
        void operator()(pg_conn* conn) const;
    };
    struct FreeCancel {
        void operator()(pg_cancel* cancel) const;
    };
    [[noreturn]] void lost(const QString& message, const QString& sqlState);
    void drop() noexcept;  // closes without forgetting the loss
    pg_conn* connected();
    void checkSent(int sent);
    Recordset finish(int timeoutSeconds);
    // A statement prepared on this connection: its name and the form (0 text,
    // 1 binary) of each parameter and of its result.
    struct PreparedStatement {
        QByteArray name;
        std::vector<int> parameterFormats;
        int resultFormat = 0;
    };
    const PreparedStatement& prepared(const QByteArray& sql, int parameterCount);
    Recordset send(const QByteArray& sql, std::span<const std::optional<QByteArray>> values,
                   std::span<const unsigned int> binaryTypes, int timeoutSeconds);

    std::unique_ptr<pg_conn, Finish> conn_;
    std::function<void()> waitingHook_;
    bool waiting_ = false;    // a call waits for its answer (the hook may run)
    std::mutex cancelMutex_;  // guards cancel_, which another thread may use
    std::unique_ptr<pg_cancel, FreeCancel> cancel_;
    std::unordered_map<QByteArray, PreparedStatement> prepared_;  // statement -> how it is sent on this connection
    std::optional<DbError> loss_;
    int commandTimeout_ = kDefaultCommandTimeout;
    bool callOut_ = false;  // sent with sendCall(), its answer not taken yet
};

}  // namespace zel::db
