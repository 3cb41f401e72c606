#pragma once
// The decree under which elements are liquidated, created or moved:
// issuing organisation (0 = none), number and date (0 = none).
#include "ZelLib_tlb.h"

#include <QString>

namespace ZelForm3 {

struct Decree {
    int32_t organisation = 0;
    QString number;
    double date = 0;
};

// The decree as the element's liquidation decree, or as its award decree.
void SetLiquidation(const ZelLib::IObjectsClassPtr& element, const Decree& decree);
void SetAward(const ZelLib::IObjectsClassPtr& element, const Decree& decree);

// How an element is named to the clerk in messages: «ул. Ленина».
QString ElementName(const ZelLib::IObjectsClassPtr& element);

// What a clerk decides on when changing an element (codes, name, attribute,
// decrees, predecessor), as one text: the same text read again inside the
// change means nobody changed the element meanwhile.
QString ElementState(const ZelLib::IObjectsClassPtr& element);

}  // namespace ZelForm3
