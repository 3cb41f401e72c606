/*
 * Shared printout helpers: templates are found beside the program, or in the folder
 * SetProgramFolder set, and list rows become report tables through reportValue. A report is either
 * laid out once by prepareTemplate, which passes errors to the caller, or shown in a modal preview
 * by showReport, which catches them. Workbooks are saved under a time-stamped name among the
 * documents and then handed to openWritten. The one piece of shared state is the function-local
 * folder string, which every programFile call reads.
 */
#include "report_output.h"

#include "platform/com/ole_date.h"
#include "platform/files/file_names.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_error.h"
#include "platform/report/report_file.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/workbook_export.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

namespace certdesk::reports {

namespace {

// A function-local static, so the string is built on first use; empty means the application's own
// directory.
QString& programFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

QString programFile(const QString& name)
{
    const QString& folder = programFolder();
    // For example, with no folder set, "a.xlsx" resolves to applicationDirPath()/a.xlsx; after
    // SetProgramFolder("/t") it resolves to /t/a.xlsx.
    return QDir(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder).filePath(name);
}

void SetProgramFolder(const QString& folder)
{
    programFolder() = folder;
}

QVariant reportValue(const zel::Variant& value)
{
    switch (value.type()) {
    case zel::VarType::Empty:
    case zel::VarType::Null:
        return {};
    // Every integer width is widened to qlonglong, so the engine sees a single integer type.
    case zel::VarType::I2:
    case zel::VarType::I4:
    case zel::VarType::I8:
        return QVariant(qlonglong(value.integer()));
    case zel::VarType::R8:
        return value.real();
    case zel::VarType::Bool:
        return value.integer() != 0;
    case zel::VarType::Date: {
        // A zero date value counts as no date and reaches the report as an empty QVariant.
        if (value.real() == 0)
            return {};
        const QDateTime at = zel::fromOleDate(value.real());
        // A value with no fractional day converts to midnight and is passed as a bare QDate; any
        // time of day keeps the full QDateTime.
        return at.time() == QTime(0, 0) ? QVariant(at.date()) : QVariant(at);
    }
    default:
        // Text and every other kind fall back to the value's text form.
        return value.toTextOr();
    }
}

std::shared_ptr<zel::report::DataTable> tableOf(const zel::db::Recordset& rows, const std::vector<int>& records,
                                                const QStringList& leftOut)
{
    // Columns are picked once, before the rows: left-out names and repeats are skipped
    // case-insensitively, so the first of two same-named columns wins.
    QStringList names;
    std::vector<int> fields;
    for (int f = 0; f < rows.fieldCount(); ++f) {
        const QString& name = rows.fields()[f].name;
        if (leftOut.contains(name, Qt::CaseInsensitive) || names.contains(name, Qt::CaseInsensitive))
            continue;
        names << name;
        fields.push_back(f);
    }
    auto table = std::make_shared<zel::report::DataTable>(names);
    // Rows follow `records` exactly, so a record listed twice appears twice, and an empty vector
    // gives a table with columns but no rows.
    for (const int record : records) {
        std::vector<QVariant> row;
        row.reserve(fields.size());
        for (const int f : fields)
            row.push_back(reportValue(rows.at(record, f)));
        table->addRow(std::move(row));
    }
    return table;
}

zel::report::PreparedReport prepareTemplate(const QString& templateName, const zel::report::ReportData& data,
                                            QString* title)
{
    // There is no try here, so a ReportError from loading or layout reaches the caller.
    const zel::report::Report report = zel::report::loadTemplate(programFile(templateName));
    if (title)
        *title = report.title;
    return zel::report::prepareReport(report, data);
}

void showReport(QWidget* parent, const QString& templateName, const zel::report::ReportData& data)
{
    try {
        zel::report::Report report = zel::report::loadTemplate(programFile(templateName));
        // The title is copied before `report` is moved into the layout.
        const QString title = report.title;
        // The first page shows at once; a long list is laid out while it is read.
        zel::report::PreviewWindow preview(std::make_unique<zel::report::ReportLayout>(std::move(report), data), title,
                                           parent);
        // Modal: exec() returns only when the preview closes, so `data` must live until then.
        preview.exec();
    } catch (const zel::report::ReportError& e) {
        zel::widgets::ErrorBox(parent, e.message());
    }
}

QString workbookTemplate(const QString& baseName)
{
    return programFile(baseName + QStringLiteral(".xlsx"));
}

QString saveAndOpen(QWidget* parent, const zel::workbook::Workbook& book, const QString& baseName)
{
    const QString fileName =
        zel::files::timeStampedFileName(zel::files::documentsFolder(), baseName, QDateTime::currentDateTime());
    // A failed write throws out of this function before anything is opened.
    book.saveAs(fileName);
    openWritten(parent, fileName);
    return fileName;
}

void openWritten(QWidget* parent, const QString& fileName)
{
    // The opener reports back later; the window it answers to may be gone by then.
    zel::widgets::OpenWithDefaultProgram(fileName, parent, [parent] { zel::widgets::ErrorBox(parent, kNoSpreadsheet); });
}

}  // namespace certdesk::reports
