/*
 * Gives each address level a number from 10 to 80 by the deepest code a chain holds, and says
 * which levels may stand under which when an element moves.
 */
#include "code_chain.h"

#include "zellib/model/chain_codes.h"

#include <map>

namespace ZelForm3 {

int LevelOfCode(const QString& code)
{
    // The loop runs from the deepest index upward, so the first level whose code is non-empty is
    // the deepest one. Index 3, for example, gives (3 + 1) * 10 = 40; a code with no part found
    // gives 0.
    for (int index = ZelLib::kHome; index >= ZelLib::kCountry; --index) {
        if (!ZelLib::CodeOfLevel(code, ZelLib::LevelIndex(index)).isEmpty())
            return (index + 1) * 10;
    }
    return 0;
}

bool SuperiorAllowed(int elementLevel, int superiorLevel)
{
    // The key is the moved element's level and the value is the superior levels it may take. A 60
    // may go under 40 or 30, while 10 and 0 have no entry and are always refused.
    static const std::map<int, std::vector<int>> allowed = {
        {20, {10}}, {30, {20}}, {40, {10, 20, 30}}, {50, {40}}, {60, {40, 30}}, {70, {40, 60}}, {80, {70, 60}},
    };
    const auto found = allowed.find(elementLevel);
    if (found == allowed.end())
        return false;
    for (const int level : found->second) {
        if (level == superiorLevel)
            return true;
    }
    return false;
}

const std::vector<int>& SubordinateLevels(int level)
{
    // The static empty vector keeps the returned reference valid for levels with no entry. The
    // listed order is the order MoveChildren is called in, so 40 gives 50, then 60, then 70.
    static const std::map<int, std::vector<int>> children = {
        {20, {30, 40}}, {30, {40, 60}}, {40, {50, 60, 70}}, {60, {70, 80}}, {70, {80}},
    };
    static const std::vector<int> none;
    const auto found = children.find(level);
    return found == children.end() ? none : found->second;
}

}  // namespace ZelForm3
