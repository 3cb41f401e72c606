// The classes that ZelLib serves, registered in the process when the library loads.
#include "ZelLib_stubs.h"

#include "model/address.h"
#include "model/element_kinds.h"
#include "model/home.h"
#include "model/registry_objects.h"
#include "model/street.h"
#include "model/version.h"
#include "registry/adr_reestr_impl.h"
#include "dialog/zel_vis_impl.h"

#include "platform/com/server.h"

namespace ZelLib {
namespace {

// Built once, on the first call, as a function-local static. It pairs each class's info with the
// factory for its T implementation, so creating any of these classes by id reaches the matching
// constructor.
zel::ServerModule& module()
{
    static zel::ServerModule m(libraryInfo(), {
        {&AbstractClass::info(), &zel::createObject<TAbstractClass>},
        {&ObjectsClass::info(), &zel::createObject<TObjectsClass>},
        {&Country::info(), &zel::createObject<TCountry>},
        {&Region::info(), &zel::createObject<TRegion>},
        {&Area::info(), &zel::createObject<TArea>},
        {&City::info(), &zel::createObject<TCity>},
        {&Rajon::info(), &zel::createObject<TRajon>},
        {&Settlement::info(), &zel::createObject<TSettlement>},
        {&Street::info(), &zel::createObject<TStreet>},
        {&Home::info(), &zel::createObject<THome>},
        {&Room::info(), &zel::createObject<TRoom>},
        {&Attribute::info(), &zel::createObject<TAttribute>},
        {&IssueOrgan::info(), &zel::createObject<TIssueOrgan>},
        {&Address::info(), &zel::createObject<TAddress>},
        {&Version::info(), &zel::createObject<TVersion>},
        {&AdrReestr::info(), &zel::createObject<TAdrReestr>},
        {&ZelVisio::info(), &zel::createObject<TZelVisio>},
    });
    return m;
}

}  // namespace
}  // namespace ZelLib

// Exports the library's server entry points and hands them module, so the registration table is
// built the first time they use it.
ZEL_SERVER_ENTRY_POINTS(ZelLib::module)
