#pragma once
// Moving an element with all its living subordinates under another
// superior. A move never changes an element in place: the element at the
// old place is liquidated by the transfer decree and a copy is created under
// the new superior, awarded by the same decree, with the old element as its
// predecessor; the subordinates follow, with their city districts derived
// from their new superiors'. Called with the element's own place, nothing
// moves and the city districts of the element and its subordinates are
// derived again from their superiors.
//
// The registry moves a subtree in one call (adrMoveElemAdr,
// adrMoveChildren). Elements whose subtree is large (a country, region,
// area or city) move alone, then their subordinates a few per call (a
// settlement alone, streets and districts in groups), so that the progress
// moves and the clerk can stop between calls.
//
// Everything runs inside one RegistryChange: any failure (a refused write, a
// list that could not be read, a decree earlier than an element's award, a
// cancel from the progress callback) ends the move and the caller's change
// rolls all of it back.
#include "zelform3/reorg/decree.h"
#include "zelform3/reorg/registry_change.h"

#include <functional>
#include <vector>

namespace ZelForm3 {

class Resubordination {
public:
    // Told after every call (how many elements moved so far, the element
    // the call moved); may throw ChangeCancelled to stop the move.
    using Progress = std::function<void(int moved, const QString& element)>;
    // Asked about every 100 ms while one call of the move runs (the place
    // to keep windows responsive); true stops the call on the server and
    // the move ends with ChangeCancelled.
    using StopAsked = std::function<bool()>;

    Resubordination(RegistryChange& change, Decree decree, Progress progress = {}, StopAsked stopAsked = {});
    ~Resubordination();
    Resubordination(const Resubordination&) = delete;
    Resubordination& operator=(const Resubordination&) = delete;

    // Moves one element (id, level; its codes as CodeUp + CodeAdr; name: as
    // the clerk knows it, for the progress and refusals) under the superior
    // whose chain is given. Returns the id of the element at the new place
    // (the same id when nothing moved).
    int32_t ResubordinateElement(const QString& oldCode, const QString& newChain, int32_t id, int level,
                                 const QString& name = {});
    // Moves the living elements of one level that stand directly under the
    // superior with the old code.
    void ResubordinateChildren(const QString& oldCode, const QString& newChain, int level);

    int moved() const { return moved_; }

private:
    struct Row {
        int32_t id = 0;
        QString chain;
        QString name;
    };

    void MoveChildren(const QString& oldCode, const QString& newChain, int level, const QString& superiorName);
    // One call moving the living children of a level (those of the ids when
    // some are given) with their subtrees.
    void MoveGroup(const QString& oldCode, const QString& newChain, int level, const std::vector<int32_t>& ids,
                   const QString& what);
    std::vector<Row> LivingChildren(const QString& oldCode, int level, const QString& superiorName);
    void Report(int moved, const QString& element);
    // One call of the move through the change; a call the clerk stopped
    // ends the move as cancelled.
    void Run(const QString& what, const std::function<void()>& call);

    RegistryChange& change_;
    Decree decree_;
    Progress progress_;
    StopAsked stopAsked_;
    bool stopped_ = false;
    int moved_ = 0;
};

}  // namespace ZelForm3
