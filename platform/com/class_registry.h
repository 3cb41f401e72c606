#pragma once
// Making objects by class id: the one way objects are made.
//
// A server library registers its class factories in the process when it is
// loaded. A class not yet known in the process is looked up in the class
// registration file (per user: $XDG_DATA_HOME/zel/classes.reg; the variable
// ZEL_CLASS_REGISTRY names another file), its library is loaded once and asked
// for the class factory through its entry point ZelGetClassObject.
#include "com_ptr.h"
#include "guid.h"
#include "status.h"

#include <QString>

#include <vector>

namespace zel {

using CreateFn = Status (*)(const Guid& iid, void** out);

struct ClassEntry {
    Guid clsid;
    QString progId;  // "Library.Coclass"
    QString libraryPath;
};

Status createInstance(const Guid& clsid, const Guid& iid, void** out);

template <class I>
Status createInstance(const Guid& clsid, ComPtr<I>* out)
{
    void* raw = nullptr;
    out->reset();
    ZEL_TRY(createInstance(clsid, I::IID, &raw));
    *out = ComPtr<I>::adopt(static_cast<I*>(raw));
    return Status::ok();
}

// Creates by "{class id}", by prog id ("ZelLib.Version") or by a coclass name
// that only one registered library serves ("Version" when unambiguous).
Status createInstanceByName(const QString& name, ComPtr<IDispatch>* out);
Status resolveClassName(const QString& name, Guid* clsid);

// Coclass descriptions generated from the type library carry CLSID and the
// smart pointer of their default interface.
template <class Coclass>
typename Coclass::Ptr create()
{
    ComPtr<typename Coclass::Interface> object;
    check(createInstance(Coclass::CLSID, &object));
    return typename Coclass::Ptr(std::move(object));
}

// The in-process class table, filled by server libraries as they load.
void registerClassObject(const Guid& clsid, const QString& progId, CreateFn create);

// The registration file.
QString registrationFilePath();
Status readRegistrations(std::vector<ClassEntry>* entries);  // a missing file is an empty list
Status writeRegistrations(const std::vector<ClassEntry>& entries);
Status registerClasses(const std::vector<ClassEntry>& entries);  // replaces entries of the same class ids
Status unregisterLibrary(const QString& libraryPath);

// Absolute path of the shared object (or program) that contains the address.
QString modulePath(const void* addressInModule);

}  // namespace zel
