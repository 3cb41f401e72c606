#pragma once
#include <QString>

namespace ZelLib {

// Full path of the ZelLib library file.
QString LibraryFileName();

}  // namespace ZelLib
