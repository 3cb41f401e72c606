#pragma once
// The one way this layer reports failures: an exception carrying the message
// (the server's, the client library's or the layer's own) and, when known, the
// five-character SQLSTATE. Being a ComError, it turns into a failed status
// wherever an interface member runs its body through zel::guarded().
#include "platform/com/status.h"

#include <QString>

namespace zel::db {

namespace sqlstate {
inline constexpr char ConnectFailed[] = "08001";     // the connection could not be made
inline constexpr char NotConnected[] = "08003";      // a call on a closed connection
inline constexpr char ConnectionLost[] = "08006";    // the connection broke during a call
inline constexpr char QueryCanceled[] = "57014";     // the call ran into its time-out
inline constexpr char NotRun[] = "25P02";            // a batched call skipped after an earlier one failed
}  // namespace sqlstate

class DbError : public ComError {
public:
    explicit DbError(const QString& message, QString sqlState = {});
    const QString& sqlState() const { return sqlState_; }

private:
    QString sqlState_;
};

}  // namespace zel::db
