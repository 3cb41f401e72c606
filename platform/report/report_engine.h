#pragma once
// Prepares a report: lays the template's bands out over the data into pages
// of positioned items. When a text asks for the page count ("[PAGES]") the
// layout runs twice, the second time with the count of the first.
#include "platform/report/prepared_report.h"
#include "platform/report/report_data.h"
#include "platform/report/report_model.h"

namespace zel::report {

// Throws ReportError for a condition that cannot be read; unknown fields,
// variables, sources and pictures print empty and are listed in the
// result's warnings.
PreparedReport prepareReport(const Report& report, const ReportData& data);

}  // namespace zel::report
