/*
 * Searches a prepared report's text items forward from a position, and looks up an item by its
 * template object's name.
 */
#include "platform/report/prepared_report.h"

namespace zel::report {

std::optional<TextPosition> PreparedReport::find(const QString& text, TextPosition after, Qt::CaseSensitivity cs) const {
  if (text.isEmpty() || pages.empty()) return std::nullopt;
  const int pageCount = static_cast<int>(pages.size());
  int page = std::clamp(after.page, 0, pageCount - 1);
  int item = after.item + 1;
  // pageCount + 1 passes: the start page, the other pages wrapping around, then the start page
  // again from item 0, so items before the start are reached last.
  for (int visited = 0; visited <= pageCount; ++visited) {
    const auto& items = pages[page].items;
    for (; item < static_cast<int>(items.size()); ++item)
      if (items[item].kind == ObjectKind::Text && items[item].text.contains(text, cs)) return TextPosition{page, item};
    page = (page + 1) % pageCount;
    item = 0;
  }
  return std::nullopt;
}

PreparedItem* PreparedReport::object(int page, const QString& name) {
  if (page < 0 || page >= static_cast<int>(pages.size())) return nullptr;
  // When names repeat, the first item wins.
  for (auto& item : pages[page].items)
    if (item.name == name) return &item;
  return nullptr;
}

}  // namespace zel::report
