/*
 * Keeps a library's class list, registers each class object in the process at construction, and
 * answers class-object requests by wrapping the class's creation function in a fresh
 * reference-counted factory. registerServer turns the same list into registration entries bound to
 * the library path. unregisterServer hands that path to unregisterLibrary.
 */
#include "server.h"

#include <atomic>

namespace zel {
namespace {

// A class factory whose CreateInstance forwards to one creation function. It answers only to
// IClassFactory and IUnknown.
class FunctionFactory final : public IClassFactory {
public:
    explicit FunctionFactory(CreateFn create) : create_(create) {}
    Status QueryInterface(const Guid& iid, void** out) override
    {
        // A refused query clears the out pointer before it returns NoInterface.
        if (iid != IClassFactory::IID && iid != IUnknown::IID) {
            *out = nullptr;
            return Status::fail(hr::NoInterface, QStringLiteral("Interface not supported: %1").arg(iid.toString()));
        }
        *out = static_cast<IClassFactory*>(this);
        // Each successful query adds a reference that the caller must release.
        AddRef();
        return Status::ok();
    }
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override
    {
        // The last Release deletes the factory. The destructor is private, so no other path can
        // destroy it.
        const uint32_t left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    Status CreateInstance(const Guid& iid, void** out) override { return create_(iid, out); }

private:
    ~FunctionFactory() = default;
    CreateFn create_;
    std::atomic<uint32_t> refs_{0};
};

QString progIdOf(const LibraryInfo& library, const CoclassInfo& coclass)
{
    // Library name, a dot, then the class name, for example ZelTest.Sample.
    return QLatin1String(library.name) + u'.' + QLatin1String(coclass.name);
}

}  // namespace

ServerModule::ServerModule(const LibraryInfo& library, std::initializer_list<ServerClass> classes)
    : library_(library), classes_(classes)
{
    // Registration runs as the module is built, and the entry-point macro forces that build when
    // the library loads.
    for (const ServerClass& c : classes_)
        registerClassObject(c.coclass->clsid, progIdOf(library_, *c.coclass), c.create);
}

Status ServerModule::getClassObject(const Guid& clsid, const Guid& iid, void** out) const
{
    *out = nullptr;
    for (const ServerClass& c : classes_)
        if (c.coclass->clsid == clsid) {
            // A new factory is made for each request. The caller gets it only through
            // QueryInterface, which adds the caller's reference.
            ComPtr<IClassFactory> factory(new FunctionFactory(c.create));
            return factory->QueryInterface(iid, out);
        }
    return Status::fail(hr::ClassNotAvailable,
                        QStringLiteral("Library %1 does not serve class %2").arg(QLatin1String(library_.name), clsid.toString()));
}

Status ServerModule::registerServer(const QString& libraryPath) const
{
    // Without a path, no entry could name the library to load, so registration is refused with a
    // message naming the library.
    if (libraryPath.isEmpty())
        return Status::fail(hr::Fail, QStringLiteral("Cannot tell the path of library %1").arg(QLatin1String(library_.name)));
    std::vector<ClassEntry> entries;
    for (const ServerClass& c : classes_)
        entries.push_back({c.coclass->clsid, progIdOf(library_, *c.coclass), libraryPath});
    return registerClasses(entries);
}

Status ServerModule::unregisterServer(const QString& libraryPath) const
{
    return unregisterLibrary(libraryPath);
}

}  // namespace zel
