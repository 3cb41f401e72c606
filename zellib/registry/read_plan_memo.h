#pragma once
// What the rows of the elements read recently named, by the element's code
// chain (CodeUp + CodeAdr), so that the next full read of an address with
// these elements sends the calls they name with its first batch. It only
// chooses which calls travel together: every answer still comes from the
// server in that read, and what a row names that the memo did not foresee
// travels in the next batch. A memo out of date costs a round trip, never a
// wrong answer.
#include <QHash>
#include <QString>

#include <optional>

namespace ZelLib {

class ReadPlanMemo {
public:
    // What an element's row names: its id, organisations, attribute and level.
    struct ElementRow {
        int32_t id = 0;
        int32_t orgAward = 0;
        int32_t orgLikv = 0;
        int32_t attr = 0;
        int32_t level = 0;
    };

    std::optional<ElementRow> rowOf(const QString& chain) const;
    void remember(const QString& chain, const ElementRow& row);
    void clear() { rows_.clear(); }

private:
    // At most this many entries; the memo starts afresh when full.
    static constexpr qsizetype kLimit = 4096;
    QHash<QString, ElementRow> rows_;
};

}  // namespace ZelLib
