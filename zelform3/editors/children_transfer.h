#pragma once
// The subordinate elements of a renamed element move to the element with the
// new name: every living child, level by level and down to the houses, is
// liquidated by the renaming decree and created again under the new element
// with that decree as its award decree and the old child as its previous
// element. With the new chain equal to the old one nothing moves and only the
// city districts of the children are derived again (after an element's
// district list changed). The registry does it, one call per child level
// (the moves of re-subordination, adrMoveChildren); runs inside the caller's
// transaction and asks nothing.
#include "zelform3/reorg/decree.h"

#include "ZelLib_tlb.h"

#include <QString>

namespace ZelForm3 {

// The element whose children move: its old code chain (CodeUp + CodeAdr),
// its level and its code chain now.
struct TransferredSuperior {
    QString oldChain;
    int level = 0;
    QString newChain;
};

// Moves (or, with equal chains, re-derives the districts of) the living
// children of the superior at each of its child levels. Returns the number
// of elements moved. Throws zel::ComError with the database's reason.
int TransferChildren(const ZelLib::IAdrReestrPtr& registry, const TransferredSuperior& superior, const Decree& decree);

}  // namespace ZelForm3
