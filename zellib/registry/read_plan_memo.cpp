#include "read_plan_memo.h"

namespace ZelLib {
namespace {

template <class Key, class Value>
void Remember(QHash<Key, Value>& memo, const Key& key, const Value& value, qsizetype limit)
{
    if (memo.size() >= limit && !memo.contains(key))
        memo.clear();
    memo.insert(key, value);
}

template <class Key, class Value>
std::optional<Value> Recall(const QHash<Key, Value>& memo, const Key& key)
{
    const auto it = memo.constFind(key);
    return it == memo.cend() ? std::nullopt : std::optional<Value>(*it);
}

}  // namespace

std::optional<ReadPlanMemo::ElementIds> ReadPlanMemo::elementsOf(const QString& adrId) const
{
    return Recall(elements_, adrId);
}

std::optional<ReadPlanMemo::ElementRow> ReadPlanMemo::rowOf(int32_t elementId) const
{
    return Recall(rows_, elementId);
}

void ReadPlanMemo::rememberElements(const QString& adrId, const ElementIds& ids)
{
    Remember(elements_, adrId, ids, kLimit);
}

void ReadPlanMemo::rememberRow(int32_t elementId, const ElementRow& row)
{
    Remember(rows_, elementId, row, kLimit);
}

void ReadPlanMemo::clear()
{
    elements_.clear();
    rows_.clear();
}

}  // namespace ZelLib
