#pragma once
// The text items of a page gathered into lines (items whose tops lie
// together), each line ordered from left to right; what the text exports walk.
#include "platform/report/prepared_report.h"

#include <vector>

namespace zel::report {

using PageRow = std::vector<const PreparedItem*>;
std::vector<PageRow> pageRows(const PreparedPage& page, bool withPictures = false);

}  // namespace zel::report
