/*
 * Queues component calls, together with their current parameter values, then sends them all in one
 * pipelined round trip. run gathers the outcomes, and take hands one back to its component so that
 * it matches that component's own open(). take must follow run, because outcomes_ is filled only
 * there.
 */
#include "call_batch.h"

#include <algorithm>

namespace zel::db {

size_t CallBatch::add(StoredProc& proc)
{
    // The SQL and the values to send are copied now, so later changes to the component do not
    // change this call.
    queued_.push_back({&proc, {proc.sql_, proc.sendValues()}});
    return queued_.size() - 1;
}

void CallBatch::run()
{
    std::vector<PipelinedCall> calls;
    calls.reserve(queued_.size());
    int timeout = 0;
    bool unlimited = false;  // a component without a time-out lets the batch take as long as it needs
    for (const Queued& q : queued_) {
        calls.push_back(q.call);
        // The longest time-out wins, but any component with zero makes the batch unlimited: 30 and
        // 60 give 60, while 30 and 0 give 0.
        timeout = std::max(timeout, q.proc->timeout());
        unlimited = unlimited || q.proc->timeout() == 0;
    }
    // Each run replaces the outcomes from any earlier run.
    outcomes_ = connection_.runPipelined(calls, unlimited ? 0 : timeout);
}

void CallBatch::take(size_t call)
{
    // at() throws std::out_of_range for a bad index, and for any index before run.
    StoredProc& proc = *queued_.at(call).proc;
    // The component is closed before the outcome is checked, so it is left closed even when its
    // call failed.
    proc.close();
    CallOutcome& outcome = outcomes_.at(call);
    if (const DbError* error = std::get_if<DbError>(&outcome))
        throw *error;
    // The rows go through readBack, which reads back the in/out values and the return value, and
    // are then kept as the component's recordset.
    proc.recordset_ = std::make_shared<Recordset>(proc.readBack(std::move(std::get<Recordset>(outcome))));
}

}  // namespace zel::db
