/*
 * Gathers a page's non-blank text items, and its non-null pictures when asked, into rows by their
 * top edges, then orders each row by left edge.
 */
#include "platform/report/page_rows.h"

#include <algorithm>

namespace zel::report {

std::vector<PageRow> pageRows(const PreparedPage& page, bool withPictures) {
  constexpr double kSameLine = 1.0;  // mm
  std::vector<const PreparedItem*> items;
  for (const auto& item : page.items)
    if ((item.kind == ObjectKind::Text && !item.text.trimmed().isEmpty()) ||
        (withPictures && item.kind == ObjectKind::Picture && !item.picture.isNull()))
      items.push_back(&item);
  std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
  std::vector<PageRow> rows;
  double rowTop = 0;
  for (const PreparedItem* item : items) {
    // The distance is measured from the row's first item, not from the previous one: tops 0, 0.6
    // and 1.2 mm give the rows {0, 0.6} and {1.2}.
    if (rows.empty() || item->rect.top() - rowTop > kSameLine) {
      rows.emplace_back();
      rowTop = item->rect.top();
    }
    rows.back().push_back(item);
  }
  for (auto& row : rows) std::stable_sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
  return rows;
}

}  // namespace zel::report
