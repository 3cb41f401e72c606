/*
 * Turns a district identifier into its name with one registry GetAddress call per distinct trimmed
 * identifier, counting each call in calls_ and caching the name.
 */
#include "district_names.h"

#include "platform/com/class_registry.h"

namespace certdesk::reports {

QString DistrictNames::nameOf(const QString& raionAdmCode)
{
    const QString code = raionAdmCode.trimmed();
    // A blank identifier yields "" with no call and no cache entry.
    if (code.isEmpty())
        return {};
    if (const auto known = names_.constFind(code); known != names_.constEnd())
        return *known;
    const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(code);
    address.setFmtString(QStringLiteral("%ra0"));
    address.setCharSepar(QStringLiteral(", "));
    ++calls_;
    reestr_.GetAddress(address.get(), zel::VTrue);
    return names_[code] = address.AdrString();
}

}  // namespace certdesk::reports
