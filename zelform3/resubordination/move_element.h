#pragma once
// "Подчинить" without its windows: the checks made before anything is
// written, and the move itself as one change of the registry.
#include "resubordination.h"

namespace ZelForm3 {

// The element the clerk moves, as the list showed it.
struct MovedElement {
    int32_t id = 0;
    int level = 0;
};

// What was decided before the transaction: the element as the clerk saw it,
// the new superior taken from the registry (its chain from its own codes,
// never from the dialog's identifier, which may carry a city district), and
// whether an equal element stands there already.
struct MovePlan {
    ZelLib::IObjectsClassPtr element;
    QString seen;  // the element's properties when the clerk decided
    int32_t superiorId = 0;
    int superiorLevel = 0;
    QString superiorChain;
    bool duplicate = false;
};

// The new superior of an address the clerk chose: its deepest registry
// element (the city district only when nothing below it is chosen). Refused
// when the address holds typed parts or no registry element.
struct ChosenSuperior {
    int32_t id = 0;
    int level = 0;
    QString chain;
    ZelLib::IObjectsClassPtr element;
};
ChosenSuperior SuperiorOf(const ZelLib::IAdrReestrPtr& registry, const ZelLib::IAddressPtr& chosen);

// Every check of a move, before any question: the decree's date, the
// superior's level, that it is alive and not the element's own superior,
// the element alive and awarded no later than the decree. Throws
// ChangeRefused with the reason; reads only.
MovePlan PlanMove(const ZelLib::IAdrReestrPtr& registry, const MovedElement& moved, const ChosenSuperior& superior,
                  const Decree& decree);

// The move as one transaction: the element and the superior read again and
// compared with what the clerk saw, then moved with all its subordinates,
// then committed. Returns the element's new id. Throws ChangeRefused (or
// ChangeCancelled from the progress or when a stop was asked) with nothing
// stored.
int32_t CarryOutMove(const ZelLib::IAdrReestrPtr& registry, const MovePlan& plan, const Decree& decree,
                     Resubordination::Progress progress = {}, Resubordination::StopAsked stopAsked = {});

}  // namespace ZelForm3
