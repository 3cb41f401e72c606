#pragma once
// Printing a prepared report on a printer the user chose.
#include "platform/report/prepared_report.h"

class QPrinter;

namespace zel::report {

// Prints the printer's page range (all pages when none is set). Throws
// ReportError when the printer cannot be started.
void printReport(const PreparedReport& report, QPrinter& printer);

}  // namespace zel::report
