#pragma once
// A call whose answer the window does not wait for: it is sent on a
// connection kept for such calls, the event loop goes on (the window paints,
// keys are read), and the answer is handed to a function from the event
// loop once the server's reply has come. One call at a time.
//
//   AsyncCall districts(readConnection);
//   districts.send(proc.pendingCall(), [](CallOutcome answer) { ... });
#include "platform/db/connection.h"

#include <functional>
#include <memory>

class QSocketNotifier;

namespace zel::db {

class AsyncCall {
public:
    using Answered = std::function<void(CallOutcome answer)>;

    explicit AsyncCall(Connection& connection);
    ~AsyncCall();
    AsyncCall(const AsyncCall&) = delete;
    AsyncCall& operator=(const AsyncCall&) = delete;

    // Sends the call; answered gets its rows or its error later. Throws
    // DbError when it cannot be sent (connection closed or broken, a call
    // still out).
    void send(const PipelinedCall& call, Answered answered);
    bool pending() const { return connection_.callOut(); }

private:
    void readable();

    Connection& connection_;
    std::unique_ptr<QSocketNotifier> notifier_;
    Answered answered_;
};

}  // namespace zel::db
