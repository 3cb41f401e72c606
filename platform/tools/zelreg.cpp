// zelreg: registers or unregisters the classes of a server library for the
// current user (or in the file named by ZEL_CLASS_REGISTRY), and lists them.
//
//   zelreg register LIBRARY.so...
//   zelreg unregister LIBRARY.so...
//   zelreg list
#include "platform/com/class_registry.h"

#include <QFileInfo>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

using EntryPoint = void (*)(zel::Status*);

// Prints the message with the tool's prefix and returns 1, so a caller can return the result
// directly.
int fail(const QString& message)
{
    std::fprintf(stderr, "zelreg: %s\n", message.toUtf8().constData());
    return 1;
}

int callEntryPoint(const char* library, const char* entryPoint)
{
    const QString path = QFileInfo(QString::fromLocal8Bit(library)).absoluteFilePath();
    // The path is made absolute because dlopen searches the library paths for a name without a
    // slash. RTLD_NOW resolves every symbol at load time, so a library with missing dependencies
    // fails here.
    void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return fail(QStringLiteral("cannot load %1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
    auto fn = reinterpret_cast<EntryPoint>(dlsym(handle, entryPoint));
    if (!fn)
        return fail(QStringLiteral("%1 is not a class server (no %2)").arg(path, QLatin1String(entryPoint)));
    zel::Status status;
    fn(&status);
    if (status.failed())
        return fail(status.message());
    std::printf("%s: %s\n", entryPoint, path.toUtf8().constData());
    return 0;
}

int list()
{
    std::vector<zel::ClassEntry> entries;
    if (zel::Status s = zel::readRegistrations(&entries); s.failed())
        return fail(s.message());
    // A comment line naming the registry file comes first, then one tab-separated line per class:
    // id, ProgID, library.
    std::printf("# %s\n", zel::registrationFilePath().toUtf8().constData());
    for (const auto& e : entries)
        std::printf("%s\t%s\t%s\n", e.clsid.toString().toUtf8().constData(), e.progId.toUtf8().constData(),
                    e.libraryPath.toUtf8().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "list") == 0)
        return list();
    if (argc >= 3 && (std::strcmp(argv[1], "register") == 0 || std::strcmp(argv[1], "unregister") == 0)) {
        // Only "register" and "unregister" reach this branch, so the first letter is enough to
        // tell them apart.
        const char* entryPoint = argv[1][0] == 'r' ? "ZelRegisterServer" : "ZelUnregisterServer";
        int rc = 0;
        // The results are ORed together, so every library is still tried and the status is 1 if
        // any one of them failed.
        for (int i = 2; i < argc; ++i)
            rc |= callEntryPoint(argv[i], entryPoint);
        return rc;
    }
    std::fprintf(stderr, "usage: zelreg register|unregister LIBRARY.so...\n       zelreg list\n");
    return 2;
}
