#pragma once
// What every printout of the desk shares: the templates beside the program,
// the rows of a list as report data, the preview, and the filled workbooks
// saved among the user's documents and opened with the desktop's program.
#include "platform/db/recordset.h"
#include "platform/report/prepared_report.h"
#include "platform/report/report_data.h"
#include "platform/workbook/workbook.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace certdesk::reports {

inline const QString kNoRows = QStringLiteral("Нет записей для вывода в отчет!");
inline const QString kNoSpreadsheet = QStringLiteral("Не могу запустить Microsoft Excel");

// A file that lies beside the program (the report and workbook templates).
QString programFile(const QString& name);
// Where programFile looks instead of the program's folder; "" restores it (tests).
void SetProgramFolder(const QString& folder);

// A value of the data layer as the report engine reads it: dates as dates
// (with the time only when there is one), flags as booleans.
QVariant reportValue(const zel::Variant& value);

// The given records of a list, in that order, with every column but those left out.
std::shared_ptr<zel::report::DataTable> tableOf(const zel::db::Recordset& rows, const std::vector<int>& records,
                                                const QStringList& leftOut = {});

// Reads the template beside the program and lays it out; ReportError when
// the template is missing or damaged (the message names the file).
zel::report::PreparedReport prepareTemplate(const QString& templateName, const zel::report::ReportData& data,
                                            QString* title = nullptr);

// Shows the template in the preview, laid out as the clerk reads it; a
// failure is shown in an error box. The data is used until the preview closes.
void showReport(QWidget* parent, const QString& templateName, const zel::report::ReportData& data);

// A workbook template beside the program (the name without extension).
QString workbookTemplate(const QString& baseName);

// Saves the filled workbook among the user's documents under a new name
// made of `baseName` and the time, then opens it with the desktop's program;
// "Не могу запустить Microsoft Excel" when none opens it (the file stays).
// Returns the file written; a failure to write is thrown as WorkbookError.
QString saveAndOpen(QWidget* parent, const zel::workbook::Workbook& book, const QString& baseName);

// Opens a written file with the desktop's program, or tells that none did.
void openWritten(QWidget* parent, const QString& fileName);

}  // namespace certdesk::reports
