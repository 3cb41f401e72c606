/*
 * Runs SQL over a libpq connection held in non-blocking mode, so that every wait goes through
 * poll() with a deadline and, for single calls, a periodic waiting hook. A call is sent with one
 * of the PQsend functions, then collect() flushes it and gathers its results: the first error and
 * the last other result. Statements sent with runPrepared(), runPipelined() or sendCall() are
 * first prepared and described in one pipelined round trip, and cached per session in prepared_. A
 * timeout leads to a server cancel with a grace period. A connection that breaks is dropped, and
 * its error is kept in loss_ so that later calls throw it.
 */
#include "connection.h"

#include "connection_string.h"
#include "db_error.h"
#include "pg_result.h"
#include "pg_binary.h"
#include "pg_text.h"
#include "pg_types.h"

#include "platform/trace/trace.h"

#include <libpq-fe.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <vector>

namespace zel::db {
namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// How long a cancelled call may take to wind down before the connection is given up.
constexpr std::chrono::seconds kCancelGrace{10};

// A limit of zero or less gives no deadline, so the waits below block until the socket is ready.
// For example, 30 gives now plus 30 s.
Deadline deadlineAfter(int seconds)
{
    if (seconds <= 0)
        return std::nullopt;
    return Clock::now() + std::chrono::seconds(seconds);
}

// Done means the wait ended normally, TimedOut means the deadline passed first, and Broken means
// the socket or libpq reported a failure.
enum class Outcome { Done, TimedOut, Broken };

// How often the waiting hook of a connection is called while a call waits.
constexpr int kWaitingHookMs = 100;

// The waiting hook of the connection whose call this thread waits for.
thread_local const std::function<void()>* t_waiting = nullptr;

// Waits until the socket is ready for the events; false at the deadline.
Outcome waitSocket(PGconn* conn, short events, const Deadline& deadline)
{
    // A negative socket means libpq has no live connection to wait on.
    const int fd = PQsocket(conn);
    if (fd < 0)
        return Outcome::Broken;
    // This is read once per wait, so a hook installed or changed during the wait does not take
    // effect until the next wait.
    const bool hooked = t_waiting && *t_waiting;
    for (;;) {
        int timeoutMs = -1;
        if (deadline) {
            // The remaining time is rounded up to whole milliseconds, so 0.4 ms left still polls
            // for 1 ms rather than ending early. The time is checked again on each pass, so a poll
            // that wakes early or is interrupted never overshoots the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0)
                return Outcome::TimedOut;
            // Long waits are split into polls of at most a minute; the loop then re-checks the
            // deadline.
            timeoutMs = int(std::min<long long>(left, 60'000));
        }
        // With a hook the poll lasts at most 100 ms. For example, with 250 ms left it polls for
        // 100 ms, calls the hook, and loops again.
        if (hooked)
            timeoutMs = timeoutMs < 0 ? kWaitingHookMs : std::min(timeoutMs, kWaitingHookMs);
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, timeoutMs);
        // Any ready descriptor counts as done, including error or hang-up events; the caller's
        // PQconsumeInput or PQflush then finds out whether the socket still works.
        if (n > 0)
            return Outcome::Done;
        // A signal interrupting poll() is not a failure; the loop simply polls again with the time
        // recomputed.
        if (n < 0 && errno != EINTR)
            return Outcome::Broken;
        if (n == 0 && hooked)
            (*t_waiting)();
    }
}

// While a connection's call waits: its hook is the one called, and its flag
// says so. A call made from inside the hook on another connection waits
// without it.
class WaitingScope {
public:
    // The previous pointer is saved so that nested scopes restore it in reverse order. Setting the
    // flag makes connected() refuse calls on this connection made from inside its own hook.
    WaitingScope(const std::function<void()>& hook, bool& waiting) : before_(t_waiting), waiting_(waiting)
    {
        t_waiting = &hook;
        waiting_ = true;
    }
    ~WaitingScope()
    {
        t_waiting = before_;
        waiting_ = false;
    }
    WaitingScope(const WaitingScope&) = delete;
    WaitingScope& operator=(const WaitingScope&) = delete;

private:
    const std::function<void()>* before_;
    bool& waiting_;
};

// Reads input until the next result can be taken without waiting.
Outcome awaitResult(PGconn* conn, const Deadline& deadline)
{
    // PQisBusy turning false is libpq's promise that the following PQgetResult will not block on
    // the non-blocking connection.
    while (PQisBusy(conn)) {
        if (Outcome o = waitSocket(conn, POLLIN, deadline); o != Outcome::Done)
            return o;
        if (!PQconsumeInput(conn))
            return Outcome::Broken;
    }
    return Outcome::Done;
}

// Sends what is queued.
Outcome flushAll(PGconn* conn, const Deadline& deadline)
{
    for (;;) {
        // PQflush returns 1 while data is still queued, 0 once everything is sent, and -1 on
        // failure.
        const int flushed = PQflush(conn);
        if (flushed == 0)
            return Outcome::Done;
        if (flushed < 0)
            return Outcome::Broken;
        // It waits for readability too and consumes input, so that a server that is busy writing
        // back while its own receive buffer fills keeps taking the rest of the request.
        if (Outcome o = waitSocket(conn, POLLIN | POLLOUT, deadline); o != Outcome::Done)
            return o;
        if (!PQconsumeInput(conn))
            return Outcome::Broken;
    }
}

// Sends what is queued and reads every result of the call: the first error
// result, otherwise the last result with rows.
Outcome collect(PGconn* conn, const Deadline& deadline, detail::ResultPtr* kept, detail::ResultPtr* error)
{
    if (Outcome o = flushAll(conn, deadline); o != Outcome::Done)
        return o;
    for (;;) {
        if (Outcome o = awaitResult(conn, deadline); o != Outcome::Done)
            return o;
        detail::ResultPtr result(PQgetResult(conn));
        // A null result ends the results of one call. In pipeline mode, each queued call's results
        // end with their own null.
        if (!result)
            return Outcome::Done;
        // Only the first error is kept. Later non-error results overwrite kept, so with several
        // statements the rows of the last one remain.
        if (detail::isError(result.get())) {
            if (!*error)
                *error = std::move(result);
        } else {
            *kept = std::move(result);
        }
    }
}

// These counters are process-wide and shared by every connection; relaxed ordering is enough
// because they are only ever summed and read.
std::atomic<int64_t> g_roundTrips{0};
std::atomic<int64_t> g_statements{0};

// Reads the synchronisation point that closes one call of a pipeline.
Outcome readSync(PGconn* conn, const Deadline& deadline)
{
    if (Outcome o = awaitResult(conn, deadline); o != Outcome::Done)
        return o;
    detail::ResultPtr sync(PQgetResult(conn));
    // Anything other than the sync marker here means the pipeline is out of step, and it is
    // treated as a broken connection.
    return sync && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC ? Outcome::Done : Outcome::Broken;
}

void traceNotice(void*, const char* message)
{
    // The server's notices reach this as libpq's notice processor; trimming drops the trailing
    // newline.
    zel::trace(QString::fromUtf8(message).trimmed());
}

QString connectionMessage(PGconn* conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// Why the connection broke: the server's own reason when it sent one (a
// session ended by the server), else what the client library saw.
QString lossMessage(PGconn* conn, const PGresult* error)
{
    const QString message = error ? detail::errorMessage(error) : connectionMessage(conn);
    // A break with no text from either source still yields a readable message.
    return message.isEmpty() ? QStringLiteral("The connection to the server was lost") : message;
}

// The values of one call as the client library takes them; a length is
// read only for a value in binary form.
struct WireValues {
    // The pointers point into the caller's byte arrays, so the span passed in must outlive this
    // object. A null value becomes a null pointer, which libpq sends as SQL NULL.
    explicit WireValues(std::span<const std::optional<QByteArray>> values)
    {
        pointers.reserve(values.size());
        lengths.reserve(values.size());
        for (const auto& v : values) {
            pointers.push_back(v ? v->constData() : nullptr);
            lengths.push_back(v ? int(v->size()) : 0);
        }
    }
    int count() const { return int(pointers.size()); }
    std::vector<const char*> pointers;
    std::vector<int> lengths;
};

// The forms of a statement's parameters and result, from its description.
void readForms(const PGresult* description, std::vector<int>* parameterFormats, int* resultFormat)
{
    // Only bytea parameters are sent in binary (format 1); every other parameter stays text for
    // the server to parse.
    parameterFormats->assign(size_t(PQnparams(description)), 0);
    for (int i = 0; i < PQnparams(description); ++i)
        (*parameterFormats)[size_t(i)] = PQparamtype(description, i) == detail::ByteaOid ? 1 : 0;
    bool bytes = false;
    bool readable = true;
    for (int c = 0; c < PQnfields(description); ++c) {
        bytes = bytes || PQftype(description, c) == detail::ByteaOid;
        readable = readable && detail::readsBinary(PQftype(description, c));
    }
    // The other columns come in binary form too; with one of a type not read
    // that way the result stays text and its bytes are read from hexadecimal.
    *resultFormat = bytes && readable ? 1 : 0;
}

}  // namespace

void Connection::Finish::operator()(pg_conn* conn) const
{
    // This is the unique_ptr deleter, so the server session ends wherever conn_ or a local
    // connection is released, including on the exceptions in open().
    PQfinish(conn);
}

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::open(const QString& connectionString)
{
    // Closing first also clears loss_ and the cached prepared statements, which belonged to the
    // previous session.
    close();
    const LibpqParameters parameters = libpqParameters(connectionString);
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : parameters) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    // libpq reads the keyword and value arrays up to a null entry. The strings point into
    // parameters, which lives until the end of this function.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname = 0: the database name is a name, never a list of settings.
    std::unique_ptr<pg_conn, Finish> conn(PQconnectdbParams(keys.data(), values.data(), 0));
    // PQconnectdbParams returns null only when it cannot allocate; any other failure arrives as a
    // connection with a bad status.
    if (!conn)
        throw DbError(QStringLiteral("Out of memory while connecting"), QString::fromLatin1(sqlstate::ConnectFailed));
    // Until conn_ is assigned, the local unique_ptr owns the connection, so each throw below also
    // closes it.
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw DbError(connectionMessage(conn.get()), QString::fromLatin1(sqlstate::ConnectFailed));
    // A login comes in with its password, the operating-system user without
    // one: a server that lets a login in unasked (peer, trust) or a password
    // found outside the string does not count.
    const bool withPassword =
        std::any_of(parameters.begin(), parameters.end(), [](const auto& p) { return p.first == "password"; });
    // Both mismatches fail. With a password in the string, a server that did not ask for it is
    // refused; without one, a server that did ask is refused.
    if (bool(PQconnectionUsedPassword(conn.get())) != withPassword)
        throw DbError(withPassword ? QStringLiteral("The server let the login in without its password; only integrated security connects without one")
                                   : QStringLiteral("The server asked for a password, but the connection string asks for integrated security"),
                      QStringLiteral("28000"));
    PQsetNoticeProcessor(conn.get(), traceNotice, nullptr);
    // Non-blocking mode is what lets every send and read below go through waitSocket() with its
    // deadline and hook, instead of blocking inside libpq.
    if (PQsetnonblocking(conn.get(), 1) != 0)
        throw DbError(connectionMessage(conn.get()), QString::fromLatin1(sqlstate::ConnectFailed));
    {
        const std::lock_guard lock(cancelMutex_);
        // The cancel object is created under the lock because cancelRunningCall() may read cancel_
        // from another thread at the same time.
        cancel_.reset(PQgetCancel(conn.get()));
    }
    // The connection is stored only after every check has passed, so a failed open() leaves the
    // object closed.
    conn_ = std::move(conn);
}

void Connection::FreeCancel::operator()(pg_cancel* cancel) const
{
    PQfreeCancel(cancel);
}

// The lock keeps drop() from freeing cancel_ while a cancel request is being sent.
void Connection::cancelRunningCall() noexcept
{
    const std::lock_guard lock(cancelMutex_);
    if (!cancel_)
        return;
    char buffer[256];
    (void)PQcancel(cancel_.get(), buffer, sizeof buffer);
}

void Connection::close() noexcept
{
    // Unlike drop(), this also forgets why an earlier connection broke, so the next call reports a
    // plain closed connection.
    loss_.reset();
    drop();
}

void Connection::drop() noexcept
{
    {
        const std::lock_guard lock(cancelMutex_);
        // The cancel object is released under its lock before the connection, so another thread
        // never cancels through a session that is gone.
        cancel_.reset();
    }
    conn_.reset();
    // Prepared statements live in the server session, so the names must be forgotten with it.
    // Numbering then starts again at zel_1.
    prepared_.clear();
    callOut_ = false;
}

int64_t Connection::roundTrips()
{
    // This is a total for the whole process, not for this connection.
    return g_roundTrips.load(std::memory_order_relaxed);
}

int64_t Connection::statementsSent()
{
    return g_statements.load(std::memory_order_relaxed);
}

Connection::TransactionState Connection::transactionState() const
{
    if (!conn_)
        return TransactionState::None;
    // Only an open or failed transaction block maps to a state. Idle, a command in progress and an
    // unknown status all read as None.
    switch (PQtransactionStatus(conn_.get())) {
    case PQTRANS_INTRANS: return TransactionState::Active;
    case PQTRANS_INERROR: return TransactionState::Failed;
    default: return TransactionState::None;
    }
}

void Connection::begin(Isolation isolation)
{
    // connected() comes first, so a closed, lost or busy connection reports that rather than a
    // transaction error.
    connected();
    if (transactionState() != TransactionState::None)
        throw DbError(QStringLiteral("A transaction is open on this connection already"), QStringLiteral("25001"));
    run(isolation == Isolation::RepeatableRead ? "BEGIN ISOLATION LEVEL REPEATABLE READ" : "BEGIN", {}, commandTimeout_);
}

void Connection::commit()
{
    connected();
    switch (transactionState()) {
    case TransactionState::None:
        throw DbError(QStringLiteral("No transaction is open on this connection"), QStringLiteral("25P01"));
    case TransactionState::Failed:
        // The transaction is rolled back before throwing, so the session is out of the failed
        // block and ready for a new begin().
        run("ROLLBACK", {}, commandTimeout_);
        throw DbError(QStringLiteral("The transaction failed and was rolled back: none of its changes is stored"),
                      QString::fromLatin1(sqlstate::NotRun));
    case TransactionState::Active:
        run("COMMIT", {}, commandTimeout_);
        break;
    }
}

void Connection::rollback()
{
    // With no connection the state reads None, so this does nothing. Otherwise run() applies the
    // usual connected() checks.
    if (transactionState() != TransactionState::None)
        run("ROLLBACK", {}, commandTimeout_);
}

Recordset Connection::execute(const QString& sql, std::span<const Variant> values)
{
    std::vector<std::optional<QByteArray>> sent;
    std::vector<unsigned int> binaryTypes;
    sent.reserve(values.size());
    binaryTypes.reserve(values.size());
    for (const Variant& v : values) {
        const bool bytes = v.type() == VarType::Bytes;
        // A byte array travels raw with the bytea type and binary format. Every other variant goes
        // as text with InvalidOid, leaving the server to infer the type from the statement's
        // casts.
        sent.push_back(bytes ? std::optional(v.bytes()) : detail::textOfVariant(v));
        binaryTypes.push_back(bytes ? detail::ByteaOid : InvalidOid);
    }
    return send(sql.toUtf8(), sent, binaryTypes, commandTimeout_);
}

QString Connection::quoteIdentifier(const QString& name)
{
    // A connection is needed because libpq escapes identifiers according to the session's
    // encoding.
    PGconn* conn = connected();
    const QByteArray bytes = name.toUtf8();
    // PQescapeIdentifier allocates with libpq's allocator, so PQfreemem is the deleter; a null
    // result carries the reason in the connection's error message.
    std::unique_ptr<char, decltype(&PQfreemem)> quoted(PQescapeIdentifier(conn, bytes.constData(), size_t(bytes.size())),
                                                       &PQfreemem);
    if (!quoted)
        throw DbError(connectionMessage(conn));
    return QString::fromUtf8(quoted.get());
}

pg_conn* Connection::connected()
{
    // The order matters. A re-entrant call from the hook is refused first, then a recorded loss is
    // rethrown in place of the generic closed error, and finally a pending sendCall() blocks every
    // other call.
    if (waiting_)
        throw DbError(QStringLiteral("Another call is running on this connection"));
    if (!conn_ && loss_)
        throw *loss_;
    if (!conn_)
        throw DbError(QStringLiteral("The connection is closed"), QString::fromLatin1(sqlstate::NotConnected));
    if (callOut_)
        throw DbError(QStringLiteral("A call sent earlier still waits for its answer on this connection"),
                      QString::fromLatin1(sqlstate::NotRun));
    return conn_.get();
}

void Connection::checkSent(int sent)
{
    // libpq's send functions return 1 on success and 0 on failure.
    if (sent)
        return;
    // A dead connection is dropped and remembered through lost(), which never returns. Any other
    // send failure throws with the connection still open.
    if (PQstatus(conn_.get()) == CONNECTION_BAD)
        lost(lossMessage(conn_.get(), nullptr), QString::fromLatin1(sqlstate::ConnectionLost));
    throw DbError(connectionMessage(conn_.get()));
}

Recordset Connection::run(const QByteArray& sql, std::span<const std::optional<QByteArray>> values, int timeoutSeconds)
{
    return send(sql, values, {}, timeoutSeconds);
}

Recordset Connection::send(const QByteArray& sql, std::span<const std::optional<QByteArray>> values,
                           std::span<const unsigned int> binaryTypes, int timeoutSeconds)
{
    PGconn* conn = connected();
    const WireValues wire(values);
    // The type and format arrays always match the values' length. Entries not covered by
    // binaryTypes, which is all of them for run(), stay text with InvalidOid.
    std::vector<Oid> types(values.size(), InvalidOid);
    std::vector<int> formats(values.size(), 0);
    for (size_t i = 0; i < binaryTypes.size() && i < values.size(); ++i) {
        types[i] = binaryTypes[i];
        formats[i] = binaryTypes[i] != InvalidOid ? 1 : 0;
    }
    // Without values the simple-query protocol is used, which accepts several statements in one
    // text. With values the extended protocol is used, which allows exactly one statement.
    checkSent(values.empty() ? PQsendQuery(conn, sql.constData())
                             : PQsendQueryParams(conn, sql.constData(), wire.count(), types.data(), wire.pointers.data(),
                                                 wire.lengths.data(), formats.data(), 0));
    g_statements.fetch_add(1, std::memory_order_relaxed);
    return finish(timeoutSeconds);
}

const Connection::PreparedStatement& Connection::prepared(const QByteArray& sql, int parameterCount)
{
    // A cached statement is returned before connected() is checked, so each caller checks the
    // connection itself afterwards.
    if (auto it = prepared_.find(sql); it != prepared_.end())
        return it->second;
    PGconn* conn = connected();
    // The name comes from the cache size plus one. For example, with two statements cached, the
    // next one is zel_3. The names are unique within one session because the cache is cleared
    // whenever the session ends.
    PreparedStatement statement{"zel_" + QByteArray::number(qulonglong(prepared_.size() + 1)), {}, 0};
    // Prepared and described in one round trip.
    if (!PQenterPipelineMode(conn))
        throw DbError(connectionMessage(conn));
    checkSent(PQsendPrepare(conn, statement.name.constData(), sql.constData(), parameterCount, nullptr));
    checkSent(PQsendDescribePrepared(conn, statement.name.constData()));
    checkSent(PQpipelineSync(conn));
    g_roundTrips.fetch_add(1, std::memory_order_relaxed);
    // Preparing always uses the default timeout, whatever limit the caller gave for the call
    // itself.
    const Deadline deadline = deadlineAfter(kDefaultCommandTimeout);
    detail::ResultPtr prepareDone, prepareError, description, describeError;
    // The results arrive in the order the requests were sent: the prepare's results, then the
    // description's, then the sync marker. Each stage runs only if the previous one finished.
    Outcome outcome = collect(conn, deadline, &prepareDone, &prepareError);
    if (outcome == Outcome::Done)
        outcome = collect(conn, deadline, &description, &describeError);
    if (outcome == Outcome::Done)
        outcome = readSync(conn, deadline);
    if (outcome == Outcome::TimedOut) {
        // A timed-out prepare leaves the pipeline in an unknown state, so the session is given up
        // rather than cancelled.
        drop();
        loss_.emplace(QStringLiteral("Query timeout expired"), QString::fromLatin1(sqlstate::QueryCanceled));
        throw *loss_;
    }
    // Leaving pipeline mode fails if results are still pending, which here also means the session
    // is out of step.
    if (outcome != Outcome::Done || !PQexitPipelineMode(conn) || PQstatus(conn) == CONNECTION_BAD)
        lost(lossMessage(conn, prepareError.get()), QString::fromLatin1(sqlstate::ConnectionLost));
    if (prepareError)
        throw DbError(detail::errorMessage(prepareError.get()), detail::errorState(prepareError.get()));
    if (describeError)
        throw DbError(detail::errorMessage(describeError.get()), detail::errorState(describeError.get()));
    if (!description)
        throw DbError(QStringLiteral("The server did not describe the prepared statement"));
    readForms(description.get(), &statement.parameterFormats, &statement.resultFormat);
    // If the description lists fewer parameters than the caller passes values, the rest are sent
    // as text, so the formats array is never shorter than the values passed to libpq.
    if (statement.parameterFormats.size() < size_t(parameterCount))
        statement.parameterFormats.resize(size_t(parameterCount), 0);
    // unordered_map keeps references to its elements valid across rehashing, so the returned
    // reference lasts until the cache is cleared.
    return prepared_.emplace(sql, std::move(statement)).first->second;
}

Recordset Connection::runPrepared(const QByteArray& sql, std::span<const std::optional<QByteArray>> values, int timeoutSeconds)
{
    // The statement is prepared, or found in the cache, before the send; connected() inside the
    // send call still rejects a lost or busy connection.
    const PreparedStatement& statement = prepared(sql, int(values.size()));
    const WireValues wire(values);
    checkSent(PQsendQueryPrepared(connected(), statement.name.constData(), wire.count(), wire.pointers.data(),
                                  wire.lengths.data(), statement.parameterFormats.data(), statement.resultFormat));
    g_statements.fetch_add(1, std::memory_order_relaxed);
    return finish(timeoutSeconds);
}

std::vector<CallOutcome> Connection::runPipelined(std::span<const PipelinedCall> calls, int timeoutSeconds)
{
    if (calls.empty())
        return {};
    std::vector<const PreparedStatement*> statements;
    statements.reserve(calls.size());
    // Every statement is prepared before this batch's pipeline is opened, because prepared()
    // enters and leaves pipeline mode itself. A cache miss costs an extra round trip of its own.
    for (const PipelinedCall& call : calls)
        statements.push_back(&prepared(call.sql, int(call.values.size())));

    PGconn* conn = connected();
    if (!PQenterPipelineMode(conn))
        throw DbError(connectionMessage(conn));
    for (size_t i = 0; i < calls.size(); ++i) {
        const WireValues wire(calls[i].values);
        checkSent(PQsendQueryPrepared(conn, statements[i]->name.constData(), wire.count(), wire.pointers.data(),
                                      wire.lengths.data(), statements[i]->parameterFormats.data(), statements[i]->resultFormat));
    }
    checkSent(PQpipelineSync(conn));

    g_roundTrips.fetch_add(1, std::memory_order_relaxed);
    g_statements.fetch_add(int64_t(calls.size()), std::memory_order_relaxed);
    std::vector<CallOutcome> outcomes;
    outcomes.reserve(calls.size());
    Deadline deadline = deadlineAfter(timeoutSeconds);
    bool cancelled = false;
    // Each call's results end with a null result, and after the last call comes the sync marker,
    // which is read only when that call completed.
    for (size_t i = 0; i < calls.size(); ++i) {
        detail::ResultPtr kept;
        detail::ResultPtr error;
        Outcome outcome = collect(conn, deadline, &kept, &error);
        // A cancel is sent at most once per batch. The rest of the batch then gets kCancelGrace; a
        // second timeout, or a cancel that could not be sent, ends the batch as failed.
        if (outcome == Outcome::TimedOut && !cancelled) {
            // Stop the running call on the server; the rest of the batch is read within a grace period.
            char buffer[256];
            std::unique_ptr<PGcancel, decltype(&PQfreeCancel)> cancel(PQgetCancel(conn), &PQfreeCancel);
            cancelled = cancel && PQcancel(cancel.get(), buffer, sizeof buffer);
            deadline = Clock::now() + kCancelGrace;
            if (cancelled)
                outcome = collect(conn, deadline, &kept, &error);
        }
        if (outcome == Outcome::Done && i + 1 == calls.size())
            outcome = readSync(conn, deadline);
        if (outcome != Outcome::Done) {
            // The connection does not answer: the calls not read fail with it.
            QString reason = lossMessage(conn, error.get());
            for (const CallOutcome& earlier : outcomes)  // the server's word on why it ended, when a call got it
                if (const auto* e = std::get_if<DbError>(&earlier); e && e->kind() == DbErrorKind::ConnectionLost)
                    reason = e->message();
            const DbError failure = outcome == Outcome::TimedOut
                                        ? DbError(QStringLiteral("Query timeout expired"), QString::fromLatin1(sqlstate::QueryCanceled))
                                        : DbError(reason, QString::fromLatin1(sqlstate::ConnectionLost));
            // Every call not yet read gets the same failure, so the vector always holds one
            // outcome per call.
            drop();
            loss_.emplace(failure);
            while (outcomes.size() < calls.size())
                outcomes.emplace_back(failure);
            return outcomes;
        }
        // The server skips the calls behind a failed one in the same sync block and reports them
        // as aborted; they were never run.
        if (error && PQresultStatus(error.get()) == PGRES_PIPELINE_ABORTED) {
            outcomes.emplace_back(DbError(QStringLiteral("Not run: an earlier call of the batch failed"),
                                          QString::fromLatin1(sqlstate::NotRun)));
        } else if (error) {
            const QString state = detail::errorState(error.get());
            // A cancellation counts as a timeout only when this batch sent the cancel. A cancel
            // from elsewhere keeps the server's message.
            outcomes.emplace_back(errorKindOf(state) == DbErrorKind::Cancelled && cancelled
                                      ? DbError(QStringLiteral("Query timeout expired"), state)
                                      : DbError(detail::errorMessage(error.get()), state));
        } else {
            outcomes.emplace_back(kept ? detail::readResult(kept.get()) : Recordset(QList<Field>{}));
        }
    }
    // Leaving pipeline mode fails when results are still unread, so the connection is given up as
    // out of step.
    if (!PQexitPipelineMode(conn))
        lost(lossMessage(conn, nullptr), QString::fromLatin1(sqlstate::ConnectionLost));
    return outcomes;
}

void Connection::sendCall(const PipelinedCall& call)
{
    const PreparedStatement& statement = prepared(call.sql, int(call.values.size()));
    PGconn* conn = connected();
    const WireValues wire(call.values);
    checkSent(PQsendQueryPrepared(conn, statement.name.constData(), wire.count(), wire.pointers.data(),
                                  wire.lengths.data(), statement.parameterFormats.data(), statement.resultFormat));
    g_statements.fetch_add(1, std::memory_order_relaxed);
    // The send is counted as a round trip now, since takeAnswer() adds nothing to the counters.
    g_roundTrips.fetch_add(1, std::memory_order_relaxed);
    if (flushAll(conn, deadlineAfter(kDefaultCommandTimeout)) != Outcome::Done)
        lost(lossMessage(conn, nullptr), QString::fromLatin1(sqlstate::ConnectionLost));
    // This is set only after a successful flush; from here on, connected() refuses every other
    // call until takeAnswer() takes the answer.
    callOut_ = true;
}

std::optional<CallOutcome> Connection::takeAnswer()
{
    if (!callOut_)
        return std::nullopt;
    PGconn* conn = conn_.get();
    // This does not wait: a failed consume (a broken socket) falls through, so that collect()
    // reports it as a loss.
    if (PQconsumeInput(conn) && PQisBusy(conn))
        return std::nullopt;
    // The flag is cleared before reading, so a failed read leaves the connection unblocked (or
    // dropped) and never stuck waiting for an answer.
    callOut_ = false;
    // The answer is in (or the connection broke): reading it waits no more.
    detail::ResultPtr kept;
    detail::ResultPtr error;
    const Outcome outcome = collect(conn, deadlineAfter(kDefaultCommandTimeout), &kept, &error);
    if (outcome != Outcome::Done || PQstatus(conn) == CONNECTION_BAD) {
        DbError failure(lossMessage(conn, error.get()), QString::fromLatin1(sqlstate::ConnectionLost));
        drop();
        loss_.emplace(failure);
        return failure;
    }
    if (error)
        return DbError(detail::errorMessage(error.get()), detail::errorState(error.get()));
    // A call with no result at all yields an empty recordset.
    return kept ? detail::readResult(kept.get()) : Recordset(QList<Field>{});
}

int Connection::socket() const
{
    // The descriptor lets the caller poll for sendCall() answers alongside its other event
    // sources.
    return conn_ ? PQsocket(conn_.get()) : -1;
}

Recordset Connection::finish(int timeoutSeconds)
{
    g_roundTrips.fetch_add(1, std::memory_order_relaxed);
    PGconn* conn = conn_.get();
    detail::ResultPtr kept;
    detail::ResultPtr error;
    Outcome outcome;
    {
        // The scope covers only the main wait, so the hook never runs during the cancel grace
        // period, and waiting_ is false again before anything is thrown.
        const WaitingScope hook(waitingHook_, waiting_);
        outcome = collect(conn, deadlineAfter(timeoutSeconds), &kept, &error);
    }
    if (outcome == Outcome::TimedOut) {
        // Stop the statement on the server and wait for it to wind down; a
        // connection that does not answer in time is given up.
        char buffer[256];
        std::unique_ptr<PGcancel, decltype(&PQfreeCancel)> cancel(PQgetCancel(conn), &PQfreeCancel);
        detail::ResultPtr ignoredRows;
        detail::ResultPtr ignoredError;
        DbError timedOut(QStringLiteral("Query timeout expired"), QString::fromLatin1(sqlstate::QueryCanceled));
        // The session is kept only if the cancel went out and the call ended within the grace
        // period. For example, with a 30 s timeout, a statement still running at 30 s is cancelled
        // and gets up to 10 s more. Otherwise the session is dropped, and the timeout becomes the
        // loss.
        if (!cancel || !PQcancel(cancel.get(), buffer, sizeof buffer)
            || collect(conn, Clock::now() + kCancelGrace, &ignoredRows, &ignoredError) != Outcome::Done
            || PQstatus(conn) == CONNECTION_BAD) {
            drop();
            loss_.emplace(timedOut);
        }
        throw timedOut;
    }
    // A bad status after normal results still counts as a loss, so the next call does not use a
    // dead session.
    if (outcome == Outcome::Broken || PQstatus(conn) == CONNECTION_BAD)
        lost(lossMessage(conn, error.get()), QString::fromLatin1(sqlstate::ConnectionLost));
    if (error)
        throw DbError(detail::errorMessage(error.get()), detail::errorState(error.get()));
    // A statement that returns nothing, or an empty text, gives an empty recordset.
    if (!kept)
        return Recordset(QList<Field>{});
    return detail::readResult(kept.get());
}

void Connection::lost(const QString& message, const QString& sqlState)
{
    // Dropping first and then recording means that every later call rethrows this same error
    // through connected().
    drop();
    loss_.emplace(message, sqlState);
    throw *loss_;
}

}  // namespace zel::db
