/*
 * Turns an address from a client into the browser's start position, and the chosen element back
 * into an address. StartOfBrowser reads the address through the registry, falling back to a
 * default address of one country, then walks the levels from region to house and keeps the deepest
 * one that has an id. ChosenAddress builds a fresh address from the element's codes and a date.
 * NewElementOfLevel creates the COM object for a level, and DateOf reads a date out of a variant.
 */
#include "browser_start.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"

namespace ZelForm3 {
namespace {

const QString kDefaultCountry = QStringLiteral("c643");

bool ReadAddress(const ZelLib::IAdrReestrPtr& registry, const ZelLib::IAddressPtr& address)
{
    registry.GetAddress(address.get(), zel::VFalse);
    // A read counts as found only when the country has a positive id.
    return address.Country().id_object() > 0;
}

ZelLib::IAddressPtr DefaultAddress(const ZelLib::IAdrReestrPtr& registry)
{
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    // In the identifier's full form, with the registry's service characters.
    address.setAdrId(registry.GetFullAdrId(kDefaultCountry, ZelLib::levCountry));
    // The default address's own read result is not checked; if it finds nothing, the start keeps
    // its defaults, id 0 at the country level.
    ReadAddress(registry, address);
    return address;
}

}  // namespace

BrowserStart StartOfBrowser(const ZelLib::IAdrReestrPtr& registry, ZelLib::IAddressPtr address)
{
    // A null address is replaced without being read.
    if (!address || !ReadAddress(registry, address))
        address = DefaultAddress(registry);
    BrowserStart start;
    if (const int32_t country = address.Country().id_object(); country > 0)
        start.id = country;
    // The levels run from the highest down, so later positive ids overwrite earlier ones and gaps
    // are skipped; for example city 12, street 0 and home 57 give levHome with id 57.
    const std::pair<int, int32_t> levels[] = {
        {ZelLib::levRegion, address.Region().id_object()},         {ZelLib::levArea, address.Area().id_object()},
        {ZelLib::levCity, address.City().id_object()},             {ZelLib::levRajon, address.Rajon().id_object()},
        {ZelLib::levSettlement, address.Settlement().id_object()}, {ZelLib::levStreet, address.Street().id_object()},
        {ZelLib::levHome, address.Home().id_object()},
    };
    for (const auto& [level, id] : levels) {
        if (id > 0) {
            start.level = level;
            start.id = id;
        }
    }
    return start;
}

ZelLib::IAddressPtr ChosenAddress(const ZelLib::IAdrReestrPtr& registry, const ZelLib::IObjectsClassPtr& element,
                                  double dateLikv)
{
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    // A dateLikv of 0 means no liquidation and gives today; otherwise the date is one day earlier,
    // since OLE dates count in days, so 45000.0 becomes 44999.0.
    address.setDateAdr(zel::Variant::fromDate(dateLikv == 0 ? zel::oleToday() : dateLikv - 1));
    // The full identifier of the element's chain holds every code of it, a
    // city district's included, wherever the city stands.
    address.setAdrId(registry.GetFullAdrId(element.CodeUp() + element.CodeAdr(), element.LevelAdr()));
    return address;
}

ZelLib::IObjectsClassPtr NewElementOfLevel(int level)
{
    switch (level) {
    case ZelLib::levCountry: return zel::create<ZelLib::Country>();
    case ZelLib::levRegion: return zel::create<ZelLib::Region>();
    case ZelLib::levArea: return zel::create<ZelLib::Area>();
    case ZelLib::levCity: return zel::create<ZelLib::City>();
    case ZelLib::levRajon: return zel::create<ZelLib::Rajon>();
    case ZelLib::levSettlement: return zel::create<ZelLib::Settlement>();
    case ZelLib::levStreet: return zel::create<ZelLib::Street>();
    case ZelLib::levHome: return zel::create<ZelLib::Home>();
    case ZelLib::levRoom: return zel::create<ZelLib::Room>();
    // A level without its own class gets a plain ObjectsClass with the level set on it.
    default: break;
    }
    ZelLib::IObjectsClassPtr element = zel::create<ZelLib::ObjectsClass>();
    element.setLevelAdr(ZelLib::enLevel(level));
    return element;
}

double DateOf(const zel::Variant& value)
{
    double date = 0;
    // A null or empty value and a failed conversion all give 0, the same as no date.
    if (value.isNull() || value.isEmpty() || value.toDate(&date).failed())
        return 0;
    return date;
}

}  // namespace ZelForm3
