/*
 * Looks up, once per process, which module contains this function's code and keeps its path.
 */
#include "library_file.h"

#include "platform/com/class_registry.h"

namespace ZelLib {

QString LibraryFileName()
{
    static const QString path = zel::modulePath(reinterpret_cast<const void*>(&LibraryFileName));
    return path;
}

}  // namespace ZelLib
