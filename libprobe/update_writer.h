#pragma once
// The update statements of a filling run, written on a thread of their own
// one after the other, so that the registry reads the next address while the
// last one is written. Each statement runs alone (its own transaction) on the
// client connection, which nobody else uses while the writer lives.
#include "platform/com/variant.h"
#include "platform/db/connection.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace libprobe {

class UpdateWriter {
public:
    // sql: the statement, run with each queued list of values.
    UpdateWriter(zel::db::Connection& client, QString sql);
    ~UpdateWriter();  // stop(), then the thread ends
    UpdateWriter(const UpdateWriter&) = delete;
    UpdateWriter& operator=(const UpdateWriter&) = delete;

    // Queues one statement's values, waiting while the queue is full; false
    // (nothing queued) once a statement has failed.
    bool push(std::vector<zel::Variant> values);
    // Waits until everything queued is written or a statement has failed.
    void finish();
    // Drops what has not begun and waits for the statement being written.
    void stop();

    int written() const;        // statements done
    bool failed() const;
    QString failure() const;    // the message of the failed statement

private:
    void work();

    static constexpr size_t kQueueSize = 8;

    zel::db::Connection& client_;
    const QString sql_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<zel::Variant>> queue_;
    bool busy_ = false;     // a statement is being written
    bool closing_ = false;  // no more statements will come
    bool failed_ = false;
    QString failure_;
    int written_ = 0;
    std::thread thread_;  // last: starts when everything else is ready
};

}  // namespace libprobe
