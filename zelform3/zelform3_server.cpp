// The classes that ZelForm3 serves, registered in the process when the library loads.
#include "version.h"
#include "zel_forms_impl.h"

#include "platform/com/server.h"

namespace ZelForm3 {
namespace {

zel::ServerModule& module()
{
    static zel::ServerModule m(libraryInfo(), {
        {&Zel_Forms::info(), &zel::createObject<TZel_Forms>},
        {&Version::info(), &zel::createObject<TVersion>},
    });
    return m;
}

}  // namespace
}  // namespace ZelForm3

ZEL_SERVER_ENTRY_POINTS(ZelForm3::module)
