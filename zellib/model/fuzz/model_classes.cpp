/*
 * Registers the model's classes so that zel::create of Address, and the objects it creates, find
 * the ZelLib implementations: each class's info is mapped to a factory for the class that
 * implements it. TextOf converts the fuzzer's raw bytes into a QString that the targets split.
 */
#include "model_classes.h"

#include "zellib/model/address.h"
#include "zellib/model/element_kinds.h"
#include "zellib/model/home.h"
#include "zellib/model/registry_objects.h"
#include "zellib/model/street.h"

#include "platform/com/server.h"

namespace ZelLib::fuzz {

void RegisterModelClasses()
{
    // Because the module is a function-local static, it is built only on the first call and then
    // lives until the process ends.
    static const zel::ServerModule module(libraryInfo(), {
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
    });
}

QString TextOf(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace ZelLib::fuzz
