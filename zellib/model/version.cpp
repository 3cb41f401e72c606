/*
 * One version reader for the library file, made on first call, then shared.
 */
#include "version.h"

#include "library_file.h"

namespace ZelLib {

zel::VersionReader& VersionReaderOfLibrary()
{
    static zel::VersionReader reader(LibraryFileName());
    return reader;
}

}  // namespace ZelLib
