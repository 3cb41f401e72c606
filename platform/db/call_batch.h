#pragma once
// Component calls sent together, one round trip for all of them (see
// Connection::runPipelined), for readers that know several calls in advance:
//
//   CallBatch batch(connection);
//   for (element : elements) { getElem.setValue("@id_elemAdr", element.id); batch.add(getElem); }
//   batch.run();
//   for (i ...) { batch.take(i); ... getElem.returnValue(), getElem.recordset() ... }
//
// A call is queued with the parameter values its component holds at that
// moment. take(i) then gives call i's outcome to its component exactly as
// the component's own open() would have: the rows kept as its recordset, the
// in/out values and the return value read back; or it throws the DbError
// that call met. Taking the calls in order leaves every component as a
// sequence of open() calls would. (An in/out value read back is not sent
// again by a call queued before it was taken.)
#include "platform/db/connection.h"
#include "platform/db/stored_proc.h"

#include <vector>

namespace zel::db {

class CallBatch {
public:
    explicit CallBatch(Connection& connection) : connection_(connection) {}
    CallBatch(const CallBatch&) = delete;
    CallBatch& operator=(const CallBatch&) = delete;

    // Queues a call of the component; returns its index.
    size_t add(StoredProc& proc);
    size_t size() const { return queued_.size(); }

    // Sends the queued calls and reads their answers. The batch may take the
    // longest time-out of its components. Throws DbError only when the batch
    // could not be sent at all.
    void run();

    // Gives call i's outcome to its component (see above).
    void take(size_t call);

private:
    struct Queued {
        StoredProc* proc;
        PipelinedCall call;
    };
    Connection& connection_;
    std::vector<Queued> queued_;
    std::vector<CallOutcome> outcomes_;
};

}  // namespace zel::db
