#pragma once
// The Version object of ZelLib: the version block of the library file.
#include "ZelLib_tlb.h"

#include "platform/version/version_object.h"

namespace ZelLib {

zel::VersionReader& VersionReaderOfLibrary();
using TVersion = zel::VersionObject<IVersion, &VersionReaderOfLibrary>;

}  // namespace ZelLib
