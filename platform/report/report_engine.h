#pragma once
// Prepares a report: lays the template's bands out over the data into pages
// of positioned items. Texts that show the page count ("[PAGES]") are filled
// in a second pass over those texts once all pages are laid out, each with
// the page and row it was printed with.
#include "platform/report/prepared_report.h"
#include "platform/report/report_data.h"
#include "platform/report/report_model.h"

namespace zel::report {

// Throws ReportError for a condition that cannot be read; unknown fields,
// variables, sources and pictures print empty and are listed in the
// result's warnings.
PreparedReport prepareReport(const Report& report, const ReportData& data);

}  // namespace zel::report
