#pragma once
// What the address reads and sets of its own elements on its busy paths (the
// identifier put and the text form): the fields themselves, without the copies
// and reference counting of the interface members. Every element of this
// library offers it; operations run the overridable operation of the
// element's actual class and report failure as zel::ComError.
#include "ZelLib_tlb.h"

#include <QString>

namespace ZelLib {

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

}  // namespace ZelLib
