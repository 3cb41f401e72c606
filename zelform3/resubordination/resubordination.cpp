/*
 * Carries out a move as a series of calls through one RegistryChange. ResubordinateElement moves a
 * single element. For city level and above it moves the element alone, then calls MoveChildren for
 * each of its SubordinateLevels. MoveChildren moves a whole level in one call when the superior is
 * small. Otherwise it lists the living children and moves them one by one, which recurses into the
 * large ones, or in batches. Every call goes through Run. Report adds the moved count to a running
 * total and passes it to progress. The waiting hook set in the constructor marks the move stopped
 * and cancels the call that is running.
 */
#include "resubordination.h"

#include "code_chain.h"

#include "zelform3/browser_start.h"

#include "platform/com/class_registry.h"
#include "platform/com/status.h"

#include <algorithm>

namespace ZelForm3 {
namespace {

// Elements of these levels and above move one subordinate per call.
bool MovesByChildren(int level)
{
    // A lower level number means a higher place in the hierarchy, so this holds for the city and
    // everything above it.
    return level <= ZelLib::levCity;
}

// How many subordinates of such an element move in one call: settlements
// (with their streets and houses) one by one, streets and districts in
// groups, so that a city of 1,500 streets is some 70 calls.
size_t ChildrenPerCall(int level)
{
    return level == ZelLib::levStreet || level == ZelLib::levRajon ? 25 : 1;
}

}  // namespace

Resubordination::Resubordination(RegistryChange& change, Decree decree, Progress progress, StopAsked stopAsked)
    : change_(change), decree_(std::move(decree)), progress_(std::move(progress)), stopAsked_(std::move(stopAsked))
{
    if (stopAsked_) {
        (void)change_.transaction().SetWaitingHook([this] {
            // stopped_ makes sure the running call is cancelled only once, even when stopAsked_
            // keeps returning true.
            if (!stopped_ && stopAsked_()) {
                stopped_ = true;
                (void)change_.transaction().CancelRunningCall();
            }
        });
    }
}

Resubordination::~Resubordination()
{
    // The hook captures this, so it is cleared before the object goes away.
    if (stopAsked_)
        (void)change_.transaction().SetWaitingHook({});
}

void Resubordination::Run(const QString& what, const std::function<void()>& call)
{
    // A call cancelled on the server comes back as a refusal, so after a stop that refusal is
    // reported as a cancel. A call that finished while the stop was asked also ends the move.
    try {
        change_.Call(what, call);
    } catch (const ChangeRefused&) {
        if (stopped_)
            throw ChangeCancelled();
        throw;
    }
    if (stopped_)
        throw ChangeCancelled();
}

int32_t Resubordination::ResubordinateElement(const QString& oldCode, const QString& newChain, int32_t id, int level,
                                              const QString& name)
{
    const QString what = name.isEmpty() ? QStringLiteral("элемент %1").arg(oldCode) : name;
    const bool byChildren = MovesByChildren(level);
    int32_t newId = 0;
    QString newCode;
    int32_t moved = 0;
    Run(what, [&] {
        // For a large element, byChildren is true and !byChildren is false, so the transaction
        // moves only the element and its subordinates follow below.
        zel::check(change_.transaction().MoveElement(id, newChain, decree_.organisation, decree_.number, decree_.date,
                                                     !byChildren, &newId, &newCode, &moved));
    });
    Report(moved, what);
    if (byChildren) {
        // The children go under the element's new full code, which is the new chain plus the code
        // given to the copy.
        const QString nowCode = newChain + newCode;
        for (const int childLevel : SubordinateLevels(level))
            MoveChildren(oldCode, nowCode, childLevel, what);
    }
    return newId;
}

void Resubordination::ResubordinateChildren(const QString& oldCode, const QString& newChain, int level)
{
    // With no name known, the old code stands in for the superior's name in messages.
    MoveChildren(oldCode, newChain, level, oldCode);
}

void Resubordination::MoveChildren(const QString& oldCode, const QString& newChain, int level,
                                   const QString& superiorName)
{
    // Under a superior below city level, the whole level moves in one call; the empty id list
    // stands for every living child.
    if (!MovesByChildren(LevelOfCode(oldCode))) {
        MoveGroup(oldCode, newChain, level, {}, QStringLiteral("подчинённые элемента %1").arg(superiorName));
        return;
    }
    const std::vector<Row> rows = LivingChildren(oldCode, level, superiorName);
    const size_t perCall = ChildrenPerCall(level);
    // A child that is itself city level or above, or a level moved one at a time such as a
    // settlement, goes through ResubordinateElement, which carries its own subtree along.
    if (MovesByChildren(level) || perCall == 1) {
        for (const Row& row : rows)
            ResubordinateElement(row.chain, newChain, row.id, level, row.name);
        return;
    }
    // Streets and districts go in batches of 25, so 1,500 streets take 60 calls. A batch is named
    // by its first and last element.
    for (size_t first = 0; first < rows.size(); first += perCall) {
        const size_t end = std::min(rows.size(), first + perCall);
        std::vector<int32_t> ids;
        for (size_t i = first; i < end; ++i)
            ids.push_back(rows[i].id);
        MoveGroup(oldCode, newChain, level, ids,
                  end - first == 1 ? rows[first].name
                                   : QStringLiteral("%1 … %2").arg(rows[first].name, rows[end - 1].name));
    }
}

void Resubordination::MoveGroup(const QString& oldCode, const QString& newChain, int level,
                                const std::vector<int32_t>& ids, const QString& what)
{
    int32_t moved = 0;
    Run(what, [&] {
        zel::check(change_.transaction().MoveChildren(oldCode, newChain, level, decree_.organisation, decree_.number,
                                                      decree_.date, ids, &moved));
    });
    Report(moved, what);
}

void Resubordination::Report(int moved, const QString& element)
{
    // moved_ is cumulative across all calls, which is what progress receives.
    moved_ += moved;
    if (progress_)
        progress_(moved_, element);
}

std::vector<Resubordination::Row> Resubordination::LivingChildren(const QString& oldCode, int level,
                                                                 const QString& superiorName)
{
    const ZelLib::IAdrReestrPtr& registry = change_.registry();
    const ZelLib::IObjectsClassPtr pattern = NewElementOfLevel(level);
    pattern.setCodeUp(oldCode);
    const ZelLib::IRajonPtr noDistrict = zel::create<ZelLib::Rajon>();
    std::vector<Row> rows;
    change_.Call(QStringLiteral("список подчинённых элемента %1").arg(superiorName), [&] {
        if (level == ZelLib::levStreet)
            registry.GetRsStreet(pattern.get(), noDistrict.get(), zel::VTrue, zel::VTrue, zel::VFalse);
        else
            registry.GetRsElemAdr(pattern.get(), noDistrict.get(), zel::VTrue);
        const ZelData::IRecordsetPtr list = registry.rsElemAdr();
        if (!list || list.RecordCount() == 0)
            return;
        for (list.MoveFirst(); !list.Eof(); list.MoveNext()) {
            // Lists of one superior may hold elements deeper down (a city's
            // streets in its settlements) and liquidated ones: neither moves
            // from here.
            const QString codeUp = list.Collect(QStringLiteral("CodeUp")).toTextOr().trimmed();
            if (codeUp != oldCode || DateOf(list.Collect(QStringLiteral("DateLikv"))) > 0)
                continue;
            // The name with its attributes is preferred, with the bare name as a fallback, and it
            // is quoted with «» for messages.
            QString name = list.Collect(QStringLiteral("NaimWithAttr")).toTextOr().trimmed();
            if (name.isEmpty())
                name = list.Collect(QStringLiteral("Naim")).toTextOr().trimmed();
            // The chain CodeUp + CodeAdr is the child's own old code, which a nested move uses as
            // its oldCode.
            rows.push_back({list.Collect(QStringLiteral("id_elemadr")).toInt32Or(0),
                            codeUp + list.Collect(QStringLiteral("CodeAdr")).toTextOr().trimmed(),
                            QStringLiteral("«%1»").arg(name)});
        }
    });
    return rows;
}

}  // namespace ZelForm3
