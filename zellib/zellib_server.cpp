// The classes that ZelLib serves, registered in the process when the library loads.
#include "ZelLib_stubs.h"

#include "model/version.h"

#include "platform/com/server.h"

namespace ZelLib {
namespace {

zel::ServerModule& module()
{
    static zel::ServerModule m(libraryInfo(), {
        {&AbstractClass::info(), &zel::createObject<IAbstractClassStub<>>},
        {&ObjectsClass::info(), &zel::createObject<IObjectsClassStub<>>},
        {&Country::info(), &zel::createObject<ICountryStub<>>},
        {&Region::info(), &zel::createObject<IRegionStub<>>},
        {&Area::info(), &zel::createObject<IAreaStub<>>},
        {&City::info(), &zel::createObject<ICityStub<>>},
        {&Rajon::info(), &zel::createObject<IRajonStub<>>},
        {&Settlement::info(), &zel::createObject<ISettlementStub<>>},
        {&Street::info(), &zel::createObject<IStreetStub<>>},
        {&Home::info(), &zel::createObject<IHomeStub<>>},
        {&Room::info(), &zel::createObject<IRoomStub<>>},
        {&Attribute::info(), &zel::createObject<IAttributeStub<>>},
        {&IssueOrgan::info(), &zel::createObject<IIssueOrganStub<>>},
        {&Address::info(), &zel::createObject<IAddressStub<>>},
        {&Version::info(), &zel::createObject<TVersion>},
        {&AdrReestr::info(), &zel::createObject<IAdrReestrStub<>>},
        {&ZelVisio::info(), &zel::createObject<IZelVisioStub<>>},
    });
    return m;
}

}  // namespace
}  // namespace ZelLib

ZEL_SERVER_ENTRY_POINTS(ZelLib::module)
