#pragma once
// The one way this layer reports failures: an exception carrying the message
// (the server's, the client library's or the layer's own), the five-character
// SQLSTATE when known, and the kind of failure read from it. Callers decide
// by the kind, never by comparing states. Being a ComError, it turns into a
// failed status wherever an interface member runs its body through
// zel::guarded().
#include "platform/com/status.h"

#include <QString>
#include <QStringView>

namespace zel::db {

namespace sqlstate {
inline constexpr char ConnectFailed[] = "08001";     // the connection could not be made
inline constexpr char NotConnected[] = "08003";      // a call on a closed connection
inline constexpr char ConnectionLost[] = "08006";    // the connection broke during a call
inline constexpr char QueryCanceled[] = "57014";     // the call ran into its time-out
inline constexpr char NotRun[] = "25P02";            // a call skipped after an earlier one of its transaction failed
inline constexpr char TooLarge[] = "54000";          // a value over the size a parameter may carry
}  // namespace sqlstate

enum class DbErrorKind {
    Other,
    ConnectFailed,   // 08001, 08004: the connection could not be made
    NotConnected,    // 08003: the connection was closed before the call
    ConnectionLost,  // the other 08xxx, 57P01-57P03: the connection broke or the server ended the session
    Cancelled,       // 57014: time-out or cancelled
    NotRun,          // 25P02: skipped because an earlier call of the batch or transaction failed
    Privilege,       // 42501: application role not active or no right
    Authentication,  // 28xxx: login or password refused
    Unique,          // 23505
    ForeignKey,      // 23503
    Check,           // 23514
    BadParameter,    // 22xxx: a value the server cannot take
    Serialisation,   // 40001, 40P01: serialisation failure or deadlock; the transaction may be retried
    TooLarge,        // 54xxx: a value or statement over a limit
};

// The one table of SQLSTATEs: an exact state first, then its class (the first two characters).
DbErrorKind errorKindOf(QStringView sqlState);

class DbError : public ComError {
public:
    explicit DbError(const QString& message, QString sqlState = {});
    const QString& sqlState() const { return sqlState_; }
    DbErrorKind kind() const { return kind_; }
    // The connection is gone or was never there: no call on it can succeed.
    bool connectionGone() const
    {
        return kind_ == DbErrorKind::ConnectionLost || kind_ == DbErrorKind::NotConnected || kind_ == DbErrorKind::ConnectFailed;
    }

private:
    QString sqlState_;
    DbErrorKind kind_;
};

}  // namespace zel::db
