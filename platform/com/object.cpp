/*
 * Keeps the process-wide count of live objects and holds the non-template parts of Dispatchable's
 * dispatch: finding a member by dispatch id and call kind, and finding a dispatch id by name.
 */
#include "object.h"

namespace zel {
namespace {
std::atomic<int64_t> g_liveObjects{0};
}

int64_t liveObjectCount()
{
    return g_liveObjects.load();
}

namespace detail {

void objectCreated()
{
    // Relaxed order is enough here because the count is only read as a total and orders no other
    // memory.
    g_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

void objectDestroyed()
{
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

Status invoke(const InterfaceInfo& info, IDispatch* self, DispId id, InvokeKind kind, std::span<const Variant> args,
              Variant* result)
{
    const MemberInfo* member = info.find(id, kind);
    if (!member) {
        // A property may also be read by a method-style call without arguments, as automation allows.
        if (kind == InvokeKind::Method)
            member = info.find(id, InvokeKind::PropertyGet);
        if (!member)
            return Status::fail(hr::MemberNotFound,
                                info.hasId(id) ? QStringLiteral("Member %1 of %2 cannot be called that way").arg(id).arg(QLatin1String(info.name))
                                               : QStringLiteral("Unknown dispatch id %1 in %2").arg(id).arg(QLatin1String(info.name)));
    }
    Variant ignored;
    // A null result pointer gets a local Variant, so member invokers can always write a result.
    return member->invoke(self, args, result ? result : &ignored);
}

Status idOfName(const InterfaceInfo& info, const QString& name, DispId* id)
{
    // Kinds are tried in this order, so a name used by both a method and a property resolves to
    // the method's id.
    for (InvokeKind kind : {InvokeKind::Method, InvokeKind::PropertyGet, InvokeKind::PropertyPut}) {
        if (const MemberInfo* m = info.findByName(name, kind)) {
            *id = m->id;
            return Status::ok();
        }
    }
    return Status::fail(hr::UnknownName, QStringLiteral("Unknown name '%1' in %2").arg(name, QLatin1String(info.name)));
}

}  // namespace detail
}  // namespace zel
