/*
 * Carries out readdressing, union and separation, each as a single registry change. Each operation
 * checks its arguments, reads every element outside the transaction and checks dates and levels.
 * It then opens a RegistryChange and reads each element again to catch edits by others.
 * Liquidation, award and links are written through Call, then committed. A ChangeRefused thrown on
 * the way leaves the RegistryChange destructor to roll back whatever was written.
 */
#include "reorganisation.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"

#include "zelform3/browser_start.h"

#include <set>

namespace ZelForm3 {

const QString kNoData = QStringLiteral("Нет необходимых данных!");
const QString kSeparateOnlyOne =
    QStringLiteral("Вы не можете разделить сразу несколько объектов!") + QStringLiteral("\n\r") + QStringLiteral("Оставьте один объект!");
const QString kUniteIntoOnlyOne = QStringLiteral("Вы не можете сделать слияние в несколько объектов!") +
                                  QStringLiteral("\n\r") + QStringLiteral("Оставьте один объект!");

namespace {

// An element as the clerk chose it, read before the change and read again
// inside it: a difference means another clerk changed it meanwhile.
struct Seen {
    ZelLib::IObjectsClassPtr element;
    // The element's state as ElementState renders it; comparing two of these texts is the only
    // test for a change made by someone else.
    QString properties;
    QString name;
};

Seen Read(const ZelLib::IAdrReestrPtr& registry, int32_t id)
{
    ZelLib::IObjectsClassPtr probe = zel::create<ZelLib::ObjectsClass>();
    probe.setid_object(id);
    // Two loads: the first, into a generic object, only yields the level, which picks the element
    // class for the second, full load.
    const int level = registry.LoadElemAdr(probe.get());
    ZelLib::IObjectsClassPtr element = NewElementOfLevel(level);
    element.setid_object(id);
    registry.LoadElemAdr(element.get());
    return {element, ElementState(element), ElementName(element)};
}

void ReadAgain(RegistryChange& change, const Seen& seen)
{
    // Run through Call, so a load that fails, or that the service only records as error text, ends
    // the change. The ChangeRefused thrown for a difference passes through Call unchanged.
    change.Call(seen.name, [&] {
        const ZelLib::IObjectsClassPtr now = NewElementOfLevel(seen.element.LevelAdr());
        now.setid_object(seen.element.id_object());
        change.registry().LoadElemAdr(now.get());
        if (ElementState(now) != seen.properties)
            throw ChangeRefused(QStringLiteral("%1: элемент только что изменил другой пользователь; обновите список и повторите.")
                                    .arg(seen.name));
    });
}

void RequireAlive(const Seen& seen)
{
    if (const double likv = DateOf(seen.element.DateLikv()); likv > 0)
        throw ChangeRefused(QStringLiteral("Элемент %1 уже ликвидирован (%2).").arg(seen.name, zel::formatOleDate(likv)));
}

void RequireAwardedBy(const Seen& seen, const Decree& decree)
{
    // An award on the decree's own day passes; only an award strictly later is refused. For
    // example, an award on 01.03.2015 with a decree of 01.04.2016 passes.
    if (const double award = DateOf(seen.element.DateAward()); award > decree.date)
        throw ChangeRefused(QStringLiteral("%1: дата постановления %2 раньше даты присвоения элемента %3")
                                .arg(seen.name, zel::formatOleDate(decree.date), zel::formatOleDate(award)));
}

void RequireDate(const Decree& decree)
{
    if (decree.date <= 0)
        throw ChangeRefused(QStringLiteral("Не указана дата постановления."));
}

}  // namespace

void Readdress(const ZelLib::IAdrReestrPtr& registry, int32_t oldHouseId, int32_t newHouseId, const Decree& decree)
{
    RequireDate(decree);
    // Ids are checked before any read, so a row without a registry element (id 0) never reaches
    // the service.
    if (oldHouseId <= 0 || newHouseId <= 0)
        throw ChangeRefused(QStringLiteral("Переадресовать можно только дома"));
    if (oldHouseId == newHouseId)
        throw ChangeRefused(QStringLiteral("Новый адрес совпадает со старым: дом нельзя переадресовать на самого себя."));
    const Seen oldHouse = Read(registry, oldHouseId);
    const Seen newHouse = Read(registry, newHouseId);
    if (oldHouse.element.LevelAdr() != ZelLib::levHome || newHouse.element.LevelAdr() != ZelLib::levHome)
        throw ChangeRefused(QStringLiteral("Переадресовать можно только дома"));
    // Both houses must still be alive, but only the old house must have been awarded no later than
    // the decree.
    RequireAlive(oldHouse);
    RequireAlive(newHouse);
    RequireAwardedBy(oldHouse, decree);

    // The transaction starts only after every check, so a refusal above writes nothing and opens
    // nothing.
    RegistryChange change(registry);
    ReadAgain(change, oldHouse);
    ReadAgain(change, newHouse);
    // The old house is saved first with its liquidation. The new house is then saved with its
    // award and the old house's id as its parent.
    oldHouse.element.setMotiveLikv(ZelLib::mlReaddressObject);
    SetLiquidation(oldHouse.element, decree);
    change.Call(oldHouse.name, [&] { registry.SaveElemAdr(oldHouse.element.get()); });
    SetAward(newHouse.element, decree);
    newHouse.element.setid_parent(oldHouseId);
    change.Call(newHouse.name, [&] { registry.SaveElemAdr(newHouse.element.get()); });
    change.Commit();
}

void Reorganise(const ZelLib::IAdrReestrPtr& registry, Reorganisation kind, const std::vector<int32_t>& oldIds,
                const std::vector<int32_t>& newIds, const Decree& decree)
{
    if (oldIds.empty() || newIds.empty())
        throw ChangeRefused(kNoData);
    if (kind == Reorganisation::Separation && oldIds.size() > 1)
        throw ChangeRefused(kSeparateOnlyOne);
    if (kind == Reorganisation::Union && newIds.size() > 1)
        throw ChangeRefused(kUniteIntoOnlyOne);
    RequireDate(decree);
    // One set spans both lists, so an id repeated within one list and an id present in both lists
    // are refused alike.
    std::set<int32_t> distinct;
    for (const std::vector<int32_t>* ids : {&oldIds, &newIds}) {
        for (const int32_t id : *ids) {
            if (id <= 0)
                throw ChangeRefused(QStringLiteral("В списке есть строка без элемента реестра: выберите в ней элемент из реестра."));
            if (!distinct.insert(id).second)
                throw ChangeRefused(QStringLiteral("Один и тот же элемент указан в списках дважды."));
        }
    }
    std::vector<Seen> olds, news;
    for (const int32_t id : oldIds)
        olds.push_back(Read(registry, id));
    for (const int32_t id : newIds)
        news.push_back(Read(registry, id));
    // The level of the first old element, which every other element must match; the list cannot be
    // empty, since empty lists were refused above.
    const int level = olds.front().element.LevelAdr();
    for (const std::vector<Seen>* list : {&olds, &news}) {
        for (const Seen& seen : *list) {
            if (seen.element.LevelAdr() != level)
                throw ChangeRefused(QStringLiteral("Элементы %1 и %2 разного уровня: в слиянии и разделении участвуют элементы одного уровня.")
                                        .arg(olds.front().name, seen.name));
        }
    }
    // Dates are checked on the old elements only; the new ones take their award from the decree
    // below.
    for (const Seen& seen : olds) {
        RequireAlive(seen);
        RequireAwardedBy(seen, decree);
    }

    RegistryChange change(registry);
    for (const std::vector<Seen>* list : {&olds, &news}) {
        for (const Seen& seen : *list)
            ReadAgain(change, seen);
    }
    const auto save = [&](const Seen& seen) { change.Call(seen.name, [&] { registry.SaveElemAdr(seen.element.get()); }); };
    const auto link = [&](const Seen& from, const Seen& to) {
        change.Call(from.name, [&] { registry.UpdUnionEA(from.element.get(), to.element.get()); });
    };
    // Separation: the single old element is liquidated and saved first. Then each new element gets
    // its award and parent, a link from the old one, and is saved. With two new elements, that
    // makes five Call steps after the rereads.
    if (kind == Reorganisation::Separation) {
        const Seen& old = olds.front();
        old.element.setMotiveLikv(ZelLib::mlSeparateObject);
        SetLiquidation(old.element, decree);
        save(old);
        for (const Seen& created : news) {
            SetAward(created.element, decree);
            created.element.setid_parent(old.element.id_object());
            link(old, created);
            save(created);
        }
    } else {
        // Union: each old element is liquidated, saved and linked to the one new element, which is
        // awarded and saved last.
        const Seen& united = news.front();
        for (const Seen& old : olds) {
            old.element.setMotiveLikv(ZelLib::mlUnionObject);
            SetLiquidation(old.element, decree);
            save(old);
            link(old, united);
        }
        SetAward(united.element, decree);
        save(united);
    }
    change.Commit();
}

}  // namespace ZelForm3
