/*
 * Holds element rows by code chain; when full, a new chain empties the whole memo before it is
 * inserted, while an existing chain is simply overwritten.
 */
#include "read_plan_memo.h"

namespace ZelLib {

std::optional<ReadPlanMemo::ElementRow> ReadPlanMemo::rowOf(const QString& chain) const
{
    const auto it = rows_.constFind(chain);
    return it == rows_.cend() ? std::nullopt : std::optional<ElementRow>(*it);
}

void ReadPlanMemo::remember(const QString& chain, const ElementRow& row)
{
    if (rows_.size() >= kLimit && !rows_.contains(chain))
        rows_.clear();
    rows_.insert(chain, row);
}

}  // namespace ZelLib
