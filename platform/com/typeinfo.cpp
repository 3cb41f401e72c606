/*
 * Looks up generated type descriptions by linear search. Member lookups walk from an interface up
 * through its base chain and return the first match, so a derived interface's member hides a base
 * member with the same id and kind. The coclass lookups scan the library's list and return its
 * first match.
 */
#include "typeinfo.h"

namespace zel {

const MemberInfo* InterfaceInfo::find(DispId id, InvokeKind kind) const
{
    // The derived interface is searched before its bases, and a null base ends the chain.
    for (const InterfaceInfo* itf = this; itf; itf = itf->base)
        for (const MemberInfo& m : itf->members)
            if (m.id == id && m.kind == kind)
                return &m;
    return nullptr;
}

const MemberInfo* InterfaceInfo::findByName(const QString& name, InvokeKind kind) const
{
    for (const InterfaceInfo* itf = this; itf; itf = itf->base)
        for (const MemberInfo& m : itf->members)
            if (m.kind == kind && name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
                return &m;
    return nullptr;
}

// Any kind counts here, so an id used only by a put still gives true.
bool InterfaceInfo::hasId(DispId id) const
{
    for (const InterfaceInfo* itf = this; itf; itf = itf->base)
        for (const MemberInfo& m : itf->members)
            if (m.id == id)
                return true;
    return false;
}

const CoclassInfo* LibraryInfo::findCoclass(const QString& coclassName) const
{
    // The first coclass whose name matches, ignoring case, wins.
    for (const CoclassInfo* c : coclasses)
        if (coclassName.compare(QLatin1String(c->name), Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

const CoclassInfo* LibraryInfo::findCoclass(const Guid& clsid) const
{
    for (const CoclassInfo* c : coclasses)
        if (c->clsid == clsid)
            return c;
    return nullptr;
}

}  // namespace zel
