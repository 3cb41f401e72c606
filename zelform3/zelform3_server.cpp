// The classes that ZelForm3 serves, registered in the process when the library loads.
#include "ZelForm3_stubs.h"

#include "version.h"

#include "platform/com/server.h"

namespace ZelForm3 {
namespace {

zel::ServerModule& module()
{
    static zel::ServerModule m(libraryInfo(), {
        {&Zel_Forms::info(), &zel::createObject<IZel_FormsStub<>>},
        {&Version::info(), &zel::createObject<TVersion>},
    });
    return m;
}

}  // namespace
}  // namespace ZelForm3

ZEL_SERVER_ENTRY_POINTS(ZelForm3::module)
