#include "async_call.h"

#include <QSocketNotifier>

namespace zel::db {

AsyncCall::AsyncCall(Connection& connection) : connection_(connection) {}

AsyncCall::~AsyncCall() = default;

void AsyncCall::send(const PipelinedCall& call, Answered answered)
{
    connection_.sendCall(call);
    answered_ = std::move(answered);
    // A connection opened again has another socket.
    const int socket = connection_.socket();
    if (!notifier_ || notifier_->socket() != socket) {
        notifier_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readable(); });
    }
    notifier_->setEnabled(true);
}

void AsyncCall::readable()
{
    if (!connection_.callOut()) {  // the connection was closed under the call
        notifier_->setEnabled(false);
        return;
    }
    std::optional<CallOutcome> answer = connection_.takeAnswer();
    if (!answer)
        return;
    notifier_->setEnabled(false);
    // The function may send the next call.
    const Answered answered = std::move(answered_);
    answered_ = nullptr;
    answered(std::move(*answer));
}

}  // namespace zel::db
