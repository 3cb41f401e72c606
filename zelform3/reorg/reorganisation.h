#pragma once
// Readdressing, union and separation without their windows: the checks made
// before anything is written, then one change of the registry.
//
// Readdressing: the old house is liquidated by the decree (motive
// readdressing) and the new house gets the decree as its award decree and
// the old house as its predecessor.
// Separation: the one old element is liquidated (motive separation); each
// new element gets the award decree, the old element as its predecessor and
// a separation link.
// Union: every old element is liquidated (motive union) with a union link to
// the one new element, which gets the award decree.
#include "decree.h"
#include "registry_change.h"

#include <vector>

namespace ZelForm3 {

// Texts of the reorganisation dialog's checks.
extern const QString kNoData;             // "Нет необходимых данных!"
extern const QString kSeparateOnlyOne;    // more than one element to separate
extern const QString kUniteIntoOnlyOne;   // more than one element to unite into

enum class Reorganisation { Union, Separation };

void Readdress(const ZelLib::IAdrReestrPtr& registry, int32_t oldHouseId, int32_t newHouseId, const Decree& decree);

// oldIds: the elements that go; newIds: those that come (0 = a row without a
// registry element).
void Reorganise(const ZelLib::IAdrReestrPtr& registry, Reorganisation kind, const std::vector<int32_t>& oldIds,
                const std::vector<int32_t>& newIds, const Decree& decree);

}  // namespace ZelForm3
