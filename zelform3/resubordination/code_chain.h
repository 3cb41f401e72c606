#pragma once
// Code chains (the codes of an element's superiors and its own, as CodeUp +
// CodeAdr) and the levels that may stand under which in a move.
#include <QString>

#include <vector>

namespace ZelForm3 {

// The level of a chain or identifier by the deepest level whose code it
// holds: 80 "h", 70 "s", 60 "v", 50 "d", 40 "t", 30 "a", 20 "r", 10 "c",
// else 0.
int LevelOfCode(const QString& code);

// Whether an element of one level may be moved under a superior of another.
bool SuperiorAllowed(int elementLevel, int superiorLevel);

// The levels of the subordinates that move with an element, in order.
const std::vector<int>& SubordinateLevels(int level);

}  // namespace ZelForm3
