#pragma once
// What the recent full reads of addresses found, for sending the calls of the
// next read of the same address together: the element ids an address
// identifier led to, and what each element's row named. It only chooses which
// calls travel in one round trip; every answer still comes from the server
// in that read, and a call the memo did not foresee is made as usual. So a
// memo that is out of date costs a round trip, never a wrong answer.
#include "zellib/model/address_levels.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>

namespace ZelLib {

class ReadPlanMemo {
public:
    // The ids of the registry elements, country ... house, as the address
    // procedure gave them (0 where the registry holds no element).
    using ElementIds = std::array<int32_t, kHome + 1>;
    // What an element's row names: its id, organisations, attribute and level.
    struct ElementRow {
        int32_t id = 0;
        int32_t orgAward = 0;
        int32_t orgLikv = 0;
        int32_t attr = 0;
        int32_t level = 0;
    };

    std::optional<ElementIds> elementsOf(const QString& adrId) const;
    std::optional<ElementRow> rowOf(int32_t elementId) const;
    void rememberElements(const QString& adrId, const ElementIds& ids);
    void rememberRow(int32_t elementId, const ElementRow& row);
    void clear();

private:
    // Each memo holds at most this many entries and starts afresh when full.
    static constexpr qsizetype kLimit = 4096;
    QHash<QString, ElementIds> elements_;
    QHash<int32_t, ElementRow> rows_;
};

}  // namespace ZelLib
