#pragma once
// The browser's "Переадресовать", "Реорганизация", "История" and
// "Подчинить": their handlers, registered with the browser.
#include "zelform3/resubordination/move_element.h"

class QWidget;

namespace ZelForm3 {

void InstallReorganisationActions();

// "Подчинить" once the new superior is chosen: the decree window (kept by
// the owner), every check, the duplicate question, then the move with its
// progress and cancel. True when the move was stored.
bool AskAndMove(QWidget* owner, const ZelLib::IAdrReestrPtr& registry, const MovedElement& moved,
                const ChosenSuperior& superior);

}  // namespace ZelForm3
