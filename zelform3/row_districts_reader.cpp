#include "row_districts_reader.h"

#include <utility>

namespace ZelForm3 {

RowDistrictsReader::RowDistrictsReader(ZelLib::IAdrReestrPtr registry, Answered answered)
    : reads_(registry ? registry.query<ZelLib::IRegistryReadConnection>() : nullptr), answered_(std::move(answered))
{
}

bool RowDistrictsReader::request(int32_t id)
{
    if (unavailable_ || !reads_)
        return false;
    if (call_.pending()) {
        next_ = id;
        return true;
    }
    try {
        if (!connection_.isOpen())
            zel::check(reads_->OpenReadConnection(&connection_));
        send(id);
        return true;
    } catch (const zel::ComError&) {
        // The service's own connection reads them from now on, and says what fails.
        unavailable_ = true;
        connection_.close();
        return false;
    }
}

void RowDistrictsReader::send(int32_t id)
{
    zel::db::PipelinedCall call;
    zel::check(reads_->RajonEACall(id, &call));
    call_.send(call, [this, id](zel::db::CallOutcome outcome) { answer(id, std::move(outcome)); });
}

void RowDistrictsReader::answer(int32_t id, zel::db::CallOutcome outcome)
{
    if (!connection_.isOpen())
        unavailable_ = true;  // it broke
    // The row now wanted goes out before this answer is handed over.
    if (const int32_t next = std::exchange(next_, 0); next > 0 && next != id)
        request(next);
    answered_(id, std::move(outcome));
}

}  // namespace ZelForm3
