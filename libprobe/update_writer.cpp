/*
 * Runs one SQL statement per queued list of values on a single worker thread, with a bounded queue
 * between the caller and the worker. push feeds the queue and blocks at kQueueSize entries; work
 * takes one entry at a time, sets busy_ while executing outside the lock, then counts the write or
 * records the failure; finish and stop wait on the same condition variable. After a failure the
 * queue is dropped, push returns false, and the worker waits until the destructor sets closing_.
 */
#include "update_writer.h"

#include <exception>

namespace libprobe {

UpdateWriter::UpdateWriter(zel::db::Connection& client, QString sql)
    : client_(client), sql_(std::move(sql)), thread_(&UpdateWriter::work, this)
{
}

UpdateWriter::~UpdateWriter()
{
    // stop runs before closing_ is set, so statements still queued are dropped rather than written
    // during destruction.
    stop();
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool UpdateWriter::push(std::vector<zel::Variant> values)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || queue_.size() < kQueueSize; });
    if (failed_)
        return false;
    queue_.push_back(std::move(values));
    changed_.notify_all();
    return true;
}

void UpdateWriter::finish()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || (queue_.empty() && !busy_); });
}

void UpdateWriter::stop()
{
    std::unique_lock lock(mutex_);
    queue_.clear();
    changed_.wait(lock, [&] { return !busy_; });
}

int UpdateWriter::written() const
{
    const std::lock_guard lock(mutex_);
    return written_;
}

bool UpdateWriter::failed() const
{
    const std::lock_guard lock(mutex_);
    return failed_;
}

QString UpdateWriter::failure() const
{
    const std::lock_guard lock(mutex_);
    return failure_;
}

void UpdateWriter::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Wakes for new work or for closing; entries still queued are taken before a closing
        // wakeup ends the loop.
        changed_.wait(lock, [&] { return closing_ || !queue_.empty(); });
        if (queue_.empty())
            return;  // closing
        const std::vector<zel::Variant> values = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // The lock is released during execute, so push, finish and the getters do not wait on the
        // database.
        lock.unlock();
        QString error;
        bool ok = true;
        try {
            client_.execute(sql_, values);
        } catch (const std::exception& e) {
            ok = false;
            error = zel::failureMessage(e);
        }
        lock.lock();
        busy_ = false;
        if (ok) {
            ++written_;
        } else {
            failed_ = true;
            failure_ = error;
            queue_.clear();
        }
        changed_.notify_all();
        if (failed_) {
            // After a failure the thread stays alive until closing_ is set, so join in the
            // destructor still has a thread to end.
            changed_.wait(lock, [&] { return closing_; });
            return;
        }
    }
}

}  // namespace libprobe
