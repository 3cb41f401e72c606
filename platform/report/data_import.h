#pragma once
// Report data from files, for report_tool and the tests.
//
// JSON: {"variables": {"Name": value, ...},
//        "sources": {"ViewSpr": [{"column": value, ...}, ...], ...},
//        "pictures": {"a_image": "file.png", ...}}   (paths relative to the JSON file)
// CSV: a header line of column names, then rows; ";" separates (or "," when
// the header holds no ";"), quotes as usual, UTF-8.
#include "platform/report/report_data.h"

#include <QString>

namespace zel::report {

// Both throw ReportError for a missing or unreadable file.
void readJsonData(const QString& path, ReportData& data);
std::shared_ptr<DataTable> readCsvTable(const QString& path);

}  // namespace zel::report
