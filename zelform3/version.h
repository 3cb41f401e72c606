#pragma once
// The Version object of ZelForm3: the version block of the library file.
#include "ZelForm3_tlb.h"

#include "platform/version/version_object.h"

namespace ZelForm3 {

zel::VersionReader& VersionReaderOfLibrary();
using TVersion = zel::VersionObject<IVersion, &VersionReaderOfLibrary>;

}  // namespace ZelForm3
