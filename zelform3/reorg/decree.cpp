/*
 * Writes a Decree into an element's award or liquidation fields, and turns an element into text: a
 * quoted name for messages and a '|'-joined snapshot that is compared to detect changes.
 */
#include "decree.h"

#include "platform/com/variant.h"

#include <QStringList>

namespace ZelForm3 {

void SetLiquidation(const ZelLib::IObjectsClassPtr& element, const Decree& decree)
{
    // Organisation 0 and date 0 are written as they are, without being treated as missing.
    element.OrgLikv().setid_object(decree.organisation);
    element.setNumLikv(decree.number);
    element.setDateLikv(zel::Variant::fromDate(decree.date));
}

void SetAward(const ZelLib::IObjectsClassPtr& element, const Decree& decree)
{
    element.OrgAward().setid_object(decree.organisation);
    element.setNumAward(decree.number);
    element.setDateAward(zel::Variant::fromDate(decree.date));
}

QString ElementName(const ZelLib::IObjectsClassPtr& element)
{
    // Falls back to the plain Naim when NaimWithAttr is blank or only spaces.
    QString name = element.NaimWithAttr().trimmed();
    if (name.isEmpty())
        name = element.Naim().trimmed();
    return QStringLiteral("«%1»").arg(name);
}

QString ElementState(const ZelLib::IObjectsClassPtr& element)
{
    // Null or empty dates become empty text, so two missing dates compare equal.
    const auto date = [](const zel::Variant& v) { return v.isNull() || v.isEmpty() ? QString() : v.toTextOr(); };
    // Twelve fields in a fixed order; changing the order or the set changes which states count as
    // equal.
    return QStringList{element.CodeUp(), element.CodeAdr(), element.Naim(),
                       QString::number(element.Attr().id_object()), QString::number(element.id_parent()),
                       date(element.DateAward()), element.NumAward(), QString::number(element.OrgAward().id_object()),
                       date(element.DateLikv()), element.NumLikv(), QString::number(element.OrgLikv().id_object()),
                       QString::number(int(element.MotiveLikv()))}
        .join(QLatin1Char('|'));
}

}  // namespace ZelForm3
