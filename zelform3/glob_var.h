#pragma once
// What every Zel_Forms object and every form of this library share in one
// process: the registry service, the look, the certificate database named by
// the client and the user in it, the owner window.
#include "ZelForm3_tlb.h"

#include <QString>

class QWidget;

namespace ZelForm3 {

struct GlobalState {
    ZelLib::IAdrReestrPtr registry;  // set by Run or AdrReestr
    bool styleXP = false;            // flat look of every form
    bool winAut = false;             // kept and returned only
    QString conSpr;                  // connection string of the certificate database; empty: none
    int32_t employee = 0;            // the user's key in the certificate database
    int32_t ownerHandle = 0;         // window the library's windows belong to; 0: none
};

GlobalState& Glob();

// Each Zel_Forms object counts itself in while it lives; when the last one
// goes, the state lets go of the client's registry service and closes the
// certificate connection.
void ObjectCreated();
void ObjectReleased();

// The top-level window of the owner handle, or null when there is none.
QWidget* OwnerWindow();

}  // namespace ZelForm3
