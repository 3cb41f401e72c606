/*
 * Sets a dialog object on the registry, dates both the registry and the dialog to today, reads the
 * address from the registry, then opens the dialog limited to house level and reports whether it
 * returned anything but false.
 */
#include "address_choice.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"

namespace certdesk {

bool chooseAddress(const ZelLib::IAdrReestrPtr& reestr, const ZelLib::IAddressPtr& address, bool styleXP, bool showLikv)
{
    const ZelLib::IZelVisioPtr visio = zel::create<ZelLib::ZelVisio>();
    visio.setAdrReestr(reestr.get());
    visio.setIsStyleXP(zel::toVBool(styleXP));
    const zel::Variant today = zel::Variant::fromDate(zel::oleToday());
    reestr.setDateAdr(today);
    reestr.GetAddress(address.get(), zel::VFalse);
    visio.setDateAdr(today);
    visio.setAddress(address.get());
    visio.setMaxLevel(ZelLib::levHome);
    return visio.DlgAddress(zel::toVBool(showLikv)) != zel::VFalse;
}

}  // namespace certdesk
