#pragma once
// The answers a full read of an address fetched in the batches it planned
// itself, by component and the id each call was made for. The loading of the
// read's objects takes its rows from here; a call that has no answer here
// (not planned, or not run because an earlier call of its batch failed, or
// its batch could not be sent) is made on its own as usual. Lives for one
// read: every answer comes from the server during that read.
#include "platform/db/connection.h"
#include "platform/db/stored_proc.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace ZelLib {

class ReadAnswers {
public:
    // The call of the component for the id travels with the next batch,
    // unless it is answered or planned already.
    void plan(zel::db::StoredProc& proc, const QString& idParameter, int32_t id);

    // Sends the calls given and then the planned ones in one round trip
    // (none when there is nothing to send); answers those given, in their
    // order, and keeps the others' answers. A DbError when the batch could
    // not be sent (nothing is kept then).
    std::vector<zel::db::CallOutcome> run(zel::db::Connection& connection, std::vector<zel::db::PipelinedCall> first,
                                          int timeoutSeconds);

    // Keeps an answer the read got otherwise (an element found by its codes)
    // as the answer of the component's call for the id.
    void keep(const zel::db::StoredProc& proc, int32_t id, const zel::db::CallOutcome& answer);

    // Opens the component with the answer of its call for the id, as a call
    // of its own would (a failed call's error is thrown); false when there is
    // no answer.
    bool open(zel::db::StoredProc& proc, int32_t id) const;

private:
    using Key = std::pair<const zel::db::StoredProc*, int32_t>;
    QHash<Key, zel::db::CallOutcome> answers_;
    std::vector<std::pair<Key, zel::db::PipelinedCall>> planned_;
};

}  // namespace ZelLib
