/*
 * Turns the city setting into the code prefix its districts are listed under, and asks the address
 * registry for the district-level elements under that prefix. The rows become District entries
 * whose codes join CodeUp and CodeAdr. An all-districts entry is added to them, and the whole list
 * is sorted by CodeAdr.
 */
#include "district_list.h"

#include "platform/com/class_registry.h"
#include "platform/db/recordset_object.h"

#include <algorithm>

namespace certdesk {

QString CityCodes(const QString& city)
{
    // "i" is no level's letter: it starts the identifier's service tail.
    const QString codes = city.trimmed();
    // Everything from the first 'i' on is dropped. "c643r34t001i004" gives "c643r34t001"; a value
    // with no 'i' comes back trimmed but whole.
    const qsizetype tail = codes.indexOf(u'i');
    return tail < 0 ? codes : codes.left(tail);
}

QList<District> LoadDistricts(const ZelLib::IAdrReestrPtr& reestr, const QString& city)
{
    const ZelLib::IObjectsClassPtr pattern = zel::create<ZelLib::ObjectsClass>();
    pattern.setLevelAdr(ZelLib::levRajon);
    pattern.setCodeUp(CityCodes(city));
    reestr.GetRsElemAdr(pattern.get(), nullptr, zel::VTrue);
    const std::shared_ptr<zel::db::Recordset> rows = zel::db::recordsetOf(reestr.rsElemAdr().get());
    // A single district gives no list, as does a missing or closed recordset.
    if (!rows || !rows->isOpen() || rows->recordCount() < 2)
        return {};
    struct Row {
        QString codeAdr;
        District district;
    };
    // The all-districts entry sorts under the key "d00", so its place comes from comparing that
    // key with the districts' codes. Its own codes stay empty.
    std::vector<Row> list{{QStringLiteral("d00"), {QStringLiteral("Все районы"), {}}}};
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const QString codeAdr = rows->value(QStringLiteral("CodeAdr")).toTextOr().trimmed();
        list.push_back({codeAdr,
                        {rows->value(QStringLiteral("Naim")).toTextOr().trimmed(),
                         rows->value(QStringLiteral("CodeUp")).toTextOr().trimmed() + codeAdr}});
    }
    // stable_sort keeps the registry's order among rows with equal codes.
    std::stable_sort(list.begin(), list.end(), [](const Row& a, const Row& b) { return a.codeAdr < b.codeAdr; });
    QList<District> districts;
    for (const Row& row : list)
        districts.append(row.district);
    return districts;
}

}  // namespace certdesk
