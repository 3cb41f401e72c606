/*
 * Three steps of a move that run in order: SuperiorOf, then PlanMove, then CarryOutMove.
 * SuperiorOf turns the clerk's address into the deepest registry element, read afresh. PlanMove
 * checks the move against fresh reads and records the element's state and whether a copy would be
 * a duplicate; it writes nothing. CarryOutMove runs inside one RegistryChange: it reads the
 * element and the superior again, refuses if either differs from the plan, then hands the move to
 * Resubordination and commits.
 */
#include "move_element.h"

#include "code_chain.h"

#include "zelform3/browser_start.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"

namespace ZelForm3 {
namespace {

const QString kWrongLevel = QStringLiteral("Не верно выбран новый уровень адреса!");

// Builds an empty element of the level, sets its id and has the registry fill it. Each call gives
// a new object read now, not the caller's one.
ZelLib::IObjectsClassPtr Loaded(const ZelLib::IAdrReestrPtr& registry, int32_t id, int level)
{
    const ZelLib::IObjectsClassPtr element = NewElementOfLevel(level);
    element.setid_object(id);
    registry.LoadElemAdr(element.get());
    return element;
}

}  // namespace

ChosenSuperior SuperiorOf(const ZelLib::IAdrReestrPtr& registry, const ZelLib::IAddressPtr& chosen)
{
    // Any text the registry does not cover means a typed part, and this refuses the address before
    // its elements are looked at.
    if (!chosen.AdrOut().trimmed().isEmpty())
        throw ChangeRefused(kWrongLevel + QStringLiteral("\nВ выбранном адресе есть части, которых нет в реестре."));
    // The order runs from the house up to the country, so the first element with a positive id is
    // the deepest one. The city district is taken only when no house, street or settlement is
    // chosen.
    const std::vector<ZelLib::IObjectsClassPtr> elements = {
        chosen.Home(), chosen.Street(), chosen.Settlement(), chosen.Rajon(), chosen.City(),
        chosen.Area(),  chosen.Region(), chosen.Country()};
    for (const ZelLib::IObjectsClassPtr& element : elements) {
        if (element && element.id_object() > 0) {
            ChosenSuperior superior;
            superior.element = Loaded(registry, element.id_object(), element.LevelAdr());
            superior.id = superior.element.id_object();
            superior.level = superior.element.LevelAdr();
            // The chain is built from the loaded element's own codes, not from the address.
            superior.chain = superior.element.CodeUp() + superior.element.CodeAdr();
            return superior;
        }
    }
    throw ChangeRefused(kWrongLevel);
}

MovePlan PlanMove(const ZelLib::IAdrReestrPtr& registry, const MovedElement& moved, const ChosenSuperior& superior,
                  const Decree& decree)
{
    // The level check comes first. A street (70) chosen under an area (30) is refused, because 70
    // allows only 40 and 60.
    if (!SuperiorAllowed(moved.level, superior.level))
        throw ChangeRefused(kWrongLevel);
    if (decree.date <= 0)
        throw ChangeRefused(QStringLiteral("Не указана дата постановления о переподчинении."));
    MovePlan plan;
    plan.element = Loaded(registry, moved.id, moved.level);
    // This snapshot is compared in CarryOutMove with a fresh read, to notice a change made by
    // another user in between.
    plan.seen = ElementState(plan.element);
    plan.superiorId = superior.id;
    plan.superiorLevel = superior.level;
    plan.superiorChain = superior.chain;
    const QString name = ElementName(plan.element);
    if (const double likv = DateOf(superior.element.DateLikv()); likv > 0)
        throw ChangeRefused(QStringLiteral("Новый вышестоящий элемент %1 ликвидирован %2.")
                                .arg(ElementName(superior.element), zel::formatOleDate(likv)));
    if (DateOf(plan.element.DateLikv()) > 0)
        throw ChangeRefused(QStringLiteral("Элемент %1 ликвидирован, переподчинить его нельзя.").arg(name));
    if (plan.element.CodeUp() == superior.chain)
        throw ChangeRefused(QStringLiteral("Элемент %1 уже подчинён элементу %2.").arg(name, ElementName(superior.element)));
    // If the superior's chain begins with the element's full code, the superior lies inside the
    // element's own subtree.
    if (superior.chain.startsWith(plan.element.CodeUp() + plan.element.CodeAdr()))
        throw ChangeRefused(QStringLiteral("Элемент %1 нельзя подчинить его собственному подчинённому.").arg(name));
    // The comparison is strict, so a decree dated on the award day passes.
    if (const double award = DateOf(plan.element.DateAward()); award > decree.date)
        throw ChangeRefused(QStringLiteral("%1: дата постановления %2 раньше даты присвоения элемента %3")
                                .arg(name, zel::formatOleDate(decree.date), zel::formatOleDate(award)));
    // Would the copy be a duplicate under the new superior?
    const ZelLib::IObjectsClassPtr copy = Loaded(registry, moved.id, moved.level);
    // The copy drops its id and own code and takes the new chain and the decree date. A false
    // answer from CheckObject is only recorded as duplicate; PlanMove does not refuse on it.
    copy.setid_object(0);
    copy.setCodeUp(superior.chain);
    copy.setCodeAdr(QString());
    copy.setDateAward(zel::Variant::fromDate(decree.date));
    plan.duplicate = !registry.CheckObject(copy.get());
    return plan;
}

int32_t CarryOutMove(const ZelLib::IAdrReestrPtr& registry, const MovePlan& plan, const Decree& decree,
                     Resubordination::Progress progress, Resubordination::StopAsked stopAsked)
{
    // Commit is reached only when no step below has thrown.
    RegistryChange change(registry);
    const int32_t id = plan.element.id_object();
    const int level = plan.element.LevelAdr();
    const QString name = ElementName(plan.element);
    change.Call(name, [&] {
        const ZelLib::IObjectsClassPtr now = Loaded(registry, id, level);
        // The state is taken inside the change, so the comparison sees the registry as the
        // transaction sees it.
        if (ElementState(now) != plan.seen)
            throw ChangeRefused(QStringLiteral("%1: элемент только что изменил другой пользователь; обновите список и повторите.")
                                    .arg(name));
        const ZelLib::IObjectsClassPtr superior = Loaded(registry, plan.superiorId, plan.superiorLevel);
        // The superior is refused if it has been liquidated since the plan or its chain no longer
        // matches the one the move will use.
        if (DateOf(superior.DateLikv()) > 0 || superior.CodeUp() + superior.CodeAdr() != plan.superiorChain)
            throw ChangeRefused(QStringLiteral("%1: новый вышестоящий элемент только что изменил другой пользователь.")
                                    .arg(ElementName(superior)));
    });
    // The engine lives until the function returns, so its stop hook stays on the transaction
    // through the commit.
    Resubordination engine(change, decree, std::move(progress), std::move(stopAsked));
    const int32_t newId = engine.ResubordinateElement(plan.element.CodeUp() + plan.element.CodeAdr(), plan.superiorChain,
                                                      id, level, name);
    change.Commit();
    return newId;
}

}  // namespace ZelForm3
