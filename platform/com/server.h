/*
 * Declares the server side of a class library. ServerClass pairs a class description with its
 * creation function, ServerModule holds a library's list of them, and ZEL_SERVER_ENTRY_POINTS
 * exports three C entry points that forward to a single module instance. The macro also calls the
 * module accessor from a namespace-scope initializer, so the module is built, and its classes
 * registered in the process, when the library loads. The register and unregister entry points find
 * the library file from the address of one of their own functions.
 */
#pragma once
// The server side of a library of classes: its class factories, registered in
// the process when the library loads, and its exported entry points
// ZelGetClassObject, ZelRegisterServer and ZelUnregisterServer.
#include "class_registry.h"
#include "object.h"
#include "typeinfo.h"

#include <initializer_list>
#include <vector>

namespace zel {

// One class the server offers: the description that supplies its class id and name, and the
// function that makes a new instance for a requested interface.
struct ServerClass {
    const CoclassInfo* coclass;
    CreateFn create;
};

// Multi-instance creation: every request makes a new object.
template <class T>
Status createObject(const Guid& iid, void** out)
{
    ComPtr<T> object;
    // A failed make is returned unchanged through ZEL_TRY. On success the new object is asked for
    // the caller's interface, so an unsupported interface fails here.
    ZEL_TRY(make(&object));
    return object->QueryInterface(iid, out);
}

class ServerModule {
public:
    ServerModule(const LibraryInfo& library, std::initializer_list<ServerClass> classes);

    const LibraryInfo& library() const { return library_; }
    Status getClassObject(const Guid& clsid, const Guid& iid, void** out) const;
    Status registerServer(const QString& libraryPath) const;
    Status unregisterServer(const QString& libraryPath) const;

private:
    // Held by reference, so the LibraryInfo passed to the constructor must outlive the module.
    const LibraryInfo& library_;
    // Copied from the initializer list. Lookups scan it in order and take the first class whose id
    // matches.
    std::vector<ServerClass> classes_;
};

}  // namespace zel

// Defines the entry points of a server library around its module accessor.
#define ZEL_SERVER_ENTRY_POINTS(moduleAccessor)                                                                  \
    extern "C" __attribute__((visibility("default"))) void ZelGetClassObject(                                  \
        const ::zel::Guid* clsid, const ::zel::Guid* iid, void** out, ::zel::Status* status)                 \
    {                                                                                                          \
        *status = moduleAccessor().getClassObject(*clsid, *iid, out);                                         \
    }                                                                                                          \
    extern "C" __attribute__((visibility("default"))) void ZelRegisterServer(::zel::Status* status)          \
    {                                                                                                          \
        *status = moduleAccessor().registerServer(::zel::modulePath(reinterpret_cast<const void*>(&ZelRegisterServer))); \
    }                                                                                                          \
    extern "C" __attribute__((visibility("default"))) void ZelUnregisterServer(::zel::Status* status)        \
    {                                                                                                          \
        *status = moduleAccessor().unregisterServer(::zel::modulePath(reinterpret_cast<const void*>(&ZelUnregisterServer))); \
    }                                                                                                          \
    namespace {                                                                                                \
    [[maybe_unused]] const bool zel_classes_registered_at_load = (moduleAccessor(), true);                     \
    }
