#pragma once
// The city districts of the browser's current row, read on a connection of
// the window's own without waiting: the list paints the move while the
// server answers, and the answer comes from the event loop. One read is out
// at a time; a row asked for meanwhile is read next, the rows asked for
// before it are not read at all.
#include "ZelLib_tlb.h"
#include "zellib/registry/registry_read_connection.h"

#include "platform/db/async_call.h"

#include <functional>

namespace ZelForm3 {

class RowDistrictsReader {
public:
    using Answered = std::function<void(int32_t id, zel::db::CallOutcome answer)>;

    RowDistrictsReader(ZelLib::IAdrReestrPtr registry, Answered answered);

    // Asks for the districts of the element; false when they cannot be read
    // this way (the service gives no second connection, or it broke): the
    // caller then reads them through the service.
    bool request(int32_t id);
    // A read is out or waits for one.
    bool busy() const { return call_.pending(); }

private:
    void send(int32_t id);
    void answer(int32_t id, zel::db::CallOutcome answer);

    zel::ComPtr<ZelLib::IRegistryReadConnection> reads_;
    zel::db::Connection connection_;
    zel::db::AsyncCall call_{connection_};
    Answered answered_;
    int32_t next_ = 0;          // asked for while a read was out
    bool unavailable_ = false;  // for this window, once opening or a read failed
};

}  // namespace ZelForm3
