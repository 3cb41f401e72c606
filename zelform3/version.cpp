/*
 * Builds, on first use, one version reader for the module that contains this function's address.
 */
#include "version.h"

#include "platform/com/class_registry.h"

namespace ZelForm3 {

zel::VersionReader& VersionReaderOfLibrary()
{
    static zel::VersionReader reader(zel::modulePath(reinterpret_cast<const void*>(&VersionReaderOfLibrary)));
    return reader;
}

}  // namespace ZelForm3
