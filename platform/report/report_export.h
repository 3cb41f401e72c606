#pragma once
// Writing a prepared report to files. Each writer replaces the file only when
// everything was written; a failure throws ReportError and leaves an earlier
// file of that name as it was.
#include "platform/report/prepared_report.h"

#include <QString>

namespace zel::report {

void exportPdf(const PreparedReport& report, const QString& path, const QString& title = {});
// Text of each page line by line, the texts of one line separated by ";".
void exportCsv(const PreparedReport& report, const QString& path);
// An OpenDocument text with the pages' lines and pictures.
void exportOdt(const PreparedReport& report, const QString& path);

}  // namespace zel::report
