#pragma once
// Moving an element with all its living subordinates under another
// superior. A move never changes an element in place: the element at the
// old place is liquidated by the transfer decree and a copy is created under
// the new superior, awarded by the same decree, with the old element as its
// predecessor; the subordinates follow level by level, depth first. Called
// with the element's own place, nothing moves and the city districts of the
// element and its subordinates are derived again from their superiors.
//
// Everything runs inside one RegistryChange: any failure (a refused write, a
// list that could not be read, a decree earlier than an element's award, a
// cancel from the progress callback) ends the move and the caller's change
// rolls all of it back.
#include "zelform3/reorg/decree.h"
#include "zelform3/reorg/registry_change.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace ZelForm3 {

// A city district as a superior lies in it, with the district it replaced.
struct DistrictLink {
    int32_t id = 0;
    int32_t predecessor = 0;
};

class Resubordination {
public:
    // Told after every element moved (how many so far, which one); may throw
    // ChangeCancelled to stop the move.
    using Progress = std::function<void(int moved, const QString& element)>;

    Resubordination(RegistryChange& change, Decree decree, Progress progress = {});

    // Moves one element (id, level; its codes as CodeUp + CodeAdr) under the
    // superior whose chain is given. Returns the id of the element at the
    // new place (the same id when nothing moved).
    int32_t ResubordinateElement(const QString& oldCode, const QString& newChain, int32_t id, int level);
    // Moves the living elements of one level that stand directly under the
    // superior with the old code.
    void ResubordinateChildren(const QString& oldCode, const QString& newChain, int level);

private:
    struct Row {
        int32_t id = 0;
        QString chain;
        bool living = true;
    };

    const std::vector<DistrictLink>& DistrictsOfSuperior(const QString& chain);
    std::vector<int32_t> DistrictsOf(const ZelLib::IObjectsClassPtr& element, const QString& what);
    bool NeedsOwnDistricts(const QString& oldCode, const QString& newChain);
    QString CodeUnderNewCopy(const QString& chain, const QString& oldCode);
    void RelinkDistricts(const ZelLib::IObjectsClassPtr& element, std::vector<int32_t> own, const QString& oldCode,
                         bool created, const QString& what);
    void MoveChildren(const QString& oldCode, const QString& newChain, int level, const QString& superiorName);
    std::vector<Row> Children(const QString& oldCode, int level, const QString& superiorName);

    RegistryChange& change_;
    ZelLib::IAdrReestrPtr registry_;
    Decree decree_;
    Progress progress_;
    int moved_ = 0;
    std::map<QString, std::vector<DistrictLink>> superiorDistricts_;  // read once per superior
    // The next code of each level under each superior this move created:
    // nobody else sees such a superior, so its codes are counted here from
    // 1, in the width of the level's codes.
    std::map<std::pair<QString, QChar>, int> nextCodes_;
    std::set<QString> createdChains_;
};

// The districts an element keeps under a superior lying in `superior`:
// a house (one district at most) takes the superior's only district, else
// keeps its own when the superior lies in it, else takes the district that
// replaced its own, else none; a settlement or street keeps those of its
// districts the superior lies in, takes the successors of the others where
// the superior lies in them, and drops the rest, and takes the superior's
// only district when it has exactly one.
std::vector<int32_t> DerivedDistricts(int level, const std::vector<int32_t>& own,
                                      const std::vector<DistrictLink>& superior);

}  // namespace ZelForm3
