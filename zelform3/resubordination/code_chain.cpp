#include "code_chain.h"

#include "ZelLib_tlb.h"

#include <map>

namespace ZelForm3 {

int LevelOfCode(const QString& code)
{
    static const std::pair<QChar, int> letters[] = {
        {u'h', 80}, {u's', 70}, {u'v', 60}, {u'd', 50}, {u't', 40}, {u'a', 30}, {u'r', 20}, {u'c', 10},
    };
    for (const auto& [letter, level] : letters) {
        if (code.contains(letter))
            return level;
    }
    return 0;
}

bool SuperiorAllowed(int elementLevel, int superiorLevel)
{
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
    static const std::map<int, std::vector<int>> children = {
        {20, {30, 40}}, {30, {40, 60}}, {40, {50, 60, 70}}, {60, {70, 80}}, {70, {80}},
    };
    static const std::vector<int> none;
    const auto found = children.find(level);
    return found == children.end() ? none : found->second;
}

bool InCity(const QString& chain)
{
    return chain.contains(u't');
}

std::pair<QString, QString> SplitLastCode(const QString& chain)
{
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        if (chain[i].isLetter())
            return {chain.left(i), chain.mid(i)};
    }
    return {QString(), chain};
}

}  // namespace ZelForm3
