/*
 * Turns the flags and texts of a street or house into the parameters that the writing procedures
 * share. The trimmed exchange text decides both what @ExchStr carries and whether @exch is set. A
 * house's litera and building are sent only when their type is set, each type shifted down by one.
 */
#include "element_params.h"

#include "zellib/model/mylibcom.h"

namespace ZelLib {

// The flag is inverted: an actual element sends 0, one no longer actual sends 1.
int32_t ActOf(bool isActual)
{
    return isActual ? 0 : 1;
}

QString ExchangeText(IStreet* street)
{
    return TrimBlanks(IStreetPtr(street).ExchStr());
}

void SendStreetIdentity(zel::db::StoredProc& proc, IStreet* street)
{
    const IStreetPtr s(street);
    const QString exchange = ExchangeText(street);
    proc.setValue(QStringLiteral("@Act"), ActOf(s.isActual() != 0));
    // Because the text is trimmed first, an exchange text of blanks alone counts as none and sends
    // 0.
    proc.setValue(QStringLiteral("@exch"), exchange.isEmpty() ? 0 : 1);
    proc.setValue(QStringLiteral("@ExchStr"), exchange);
    proc.setValue(QStringLiteral("@Prefix"), s.Prefix());
}

void SendHomeIdentity(zel::db::StoredProc& proc, IHome* home)
{
    const IHomePtr h(home);
    proc.setValue(QStringLiteral("@Act"), ActOf(h.isActual() != 0));
    if (h.LiteraType() != ltNone) {
        // The enum is shifted so the first type after ltNone becomes 0; with ltNone neither
        // parameter is set, and the component keeps whatever it held.
        proc.setValue(QStringLiteral("@LiteraType"), int32_t(h.LiteraType()) - 1);
        proc.setValue(QStringLiteral("@Litera"), h.Litera());
    }
    if (h.BuildType() != blNone) {
        proc.setValue(QStringLiteral("@BuildType"), int32_t(h.BuildType()) - 1);
        proc.setValue(QStringLiteral("@Building"), h.Building());
    }
}

}  // namespace ZelLib
