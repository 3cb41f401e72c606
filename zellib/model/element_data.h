#pragma once
// Direct access of this library's objects to the objects they own, on the busy
// paths (the identifier put and the text form): the fields themselves, without
// the copies and reference counting of the interface members. Operations run
// the overridable operation of the object's actual class and report failure
// as zel::ComError.
#include "ZelLib_tlb.h"

#include <QString>

namespace ZelLib {

// An element, as its address sees it.
class ElementData {
public:
    virtual const QString& naim() const = 0;
    virtual enLevel levelAdr() const = 0;
    virtual IAttribute* attr() const = 0;
    virtual const QString& codeAdr() const = 0;
    virtual const QString& codeUp() const = 0;
    // Prefix and exchange text of streets and settlements; null for other kinds.
    virtual const QString* prefix() const { return nullptr; }
    virtual const QString* exchStr() const { return nullptr; }

    virtual void setCodeAdr(QStringView value) = 0;  // Set_CodeAdr of the actual class
    virtual void setCodeUp(QStringView value) = 0;
    virtual void clear() = 0;                           // Clear of the actual class

protected:
    ~ElementData() = default;
};

// An attribute or organisation, as the element that owns it sees it.
class OwnedObjectData {
public:
    virtual void clear() = 0;  // Clear of the actual class

protected:
    ~OwnedObjectData() = default;
};

}  // namespace ZelLib
