#pragma once
// The code of one level in a letter-form identifier or in a chain of codes
// (CodeUp + CodeAdr), and the codes above it: how every part of the system
// cuts codes out of chains.
#include "address_levels.h"

#include <QStringView>

namespace ZelLib {

// From the first occurrence of the level letter, the level's width; empty
// when the letter is missing.
QStringView CodeOfLevel(QStringView chain, LevelIndex level);
// The codes before that code in the chain; empty when the letter is missing.
QStringView ChainAbove(QStringView chain, LevelIndex level);

}  // namespace ZelLib
