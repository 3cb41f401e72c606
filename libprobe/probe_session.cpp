/*
 * Creates the registry service once; freshAddress reuses a single address object, clearing it, or
 * creates it on first call.
 */
#include "probe_session.h"

#include "platform/com/class_registry.h"

namespace libprobe {

ProbeSession::ProbeSession() : reestr_(zel::create<ZelLib::AdrReestr>()) {}

const ZelLib::IAddressPtr& ProbeSession::freshAddress()
{
    if (address_)
        address_.Clear();
    else
        address_ = zel::create<ZelLib::Address>();
    return address_;
}

}  // namespace libprobe
