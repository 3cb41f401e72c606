#pragma once
// Shared pieces of the model tests: objects made by class id as a client makes
// them, and a catcher of the debugger output.
#include "ZelLib_tlb.h"

#include "platform/com/class_registry.h"
#include "platform/trace/trace.h"

#include <QStringList>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ZelLib::testing {

// Every text sent to the debugger output while it lives.
class TraceCatcher {
public:
    TraceCatcher()
    {
        previous_ = zel::setTraceSink([this](const QString& text) { texts_ << text; });
    }
    ~TraceCatcher() { zel::setTraceSink(previous_); }
    const QStringList& texts() const { return texts_; }
    void clear() { texts_.clear(); }

private:
    QStringList texts_;
    zel::TraceSink previous_;
};

// The element interface of any element made by class id.
inline IObjectsClassPtr NewElement(const zel::Guid& clsid)
{
    zel::ComPtr<IObjectsClass> element;
    zel::check(zel::createInstance(clsid, &element));
    return element;
}

inline IAbstractClassPtr NewRegistryObject(const zel::Guid& clsid)
{
    zel::ComPtr<IAbstractClass> object;
    zel::check(zel::createInstance(clsid, &object));
    return object;
}

// A settled attribute word: short form, full form and placement.
inline void SetAttribute(const IObjectsClassPtr& element, const QString& naim, const QString& fullNaim, enShowMode mode)
{
    const IAttributePtr attr = element.Attr();
    attr.setNaim(naim);
    attr.setFullNaim(fullNaim);
    attr.setShowMode(mode);
}

}  // namespace ZelLib::testing
