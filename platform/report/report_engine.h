#pragma once
// Prepares a report: lays the template's bands out over the data into pages
// of positioned items. Texts that show the page count ("[PAGES]") are filled
// in a second pass over those texts once all pages are laid out, each with
// the page and row it was printed with.
#include "platform/report/prepared_report.h"
#include "platform/report/report_data.h"
#include "platform/report/report_model.h"

#include <chrono>
#include <memory>

namespace zel::report {

// Throws ReportError for a condition that cannot be read; unknown fields,
// variables, sources and pictures print empty and are listed in the
// result's warnings.
PreparedReport prepareReport(const Report& report, const ReportData& data);

class LayoutEngine;

// A report laid out as far as it is asked to: the preview shows the first
// page of a long list while the rest is laid out between the window's
// events. The pages come out exactly as prepareReport lays them; until the
// last one is laid out, texts with the page count show no count and the
// warnings are not listed. The variable callback is called from the calls
// below, on the caller's thread. Every call may throw what prepareReport throws.
class ReportLayout {
 public:
  ReportLayout(Report report, ReportData data);  // lays out nothing yet
  explicit ReportLayout(PreparedReport prepared);  // already complete
  ~ReportLayout();
  ReportLayout(const ReportLayout&) = delete;
  ReportLayout& operator=(const ReportLayout&) = delete;

  bool finished() const;
  // Pages that nothing is added to any more (all of them once finished).
  int finishedPages() const;
  // The pages so far (the last one may still grow); the whole report once finished.
  const PreparedReport& prepared() const;

  // Lays out until `pages` pages are finished, or everything is.
  void layOutPages(int pages);
  // Lays out for about this long (at least one band or row).
  void layOutFor(std::chrono::milliseconds budget);
  void finish();

 private:
  Report report_;
  ReportData data_;
  PreparedReport prepared_;
  std::unique_ptr<LayoutEngine> engine_;
};

}  // namespace zel::report
