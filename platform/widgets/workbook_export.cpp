/*
 * Writes chosen columns of a RecordsetModel to an .xlsx workbook through libxlsxwriter, and opens
 * files with an external opener process. ExportGrid ties these together: it names the file,
 * collects the grid's visible columns and writes them. A write failure goes to an error box;
 * otherwise the opener starts, and its failure is reported later from the event loop. The opener
 * program lives in one static string that SetDocumentOpener swaps; an empty string means the
 * desktop default.
 */
#include "workbook_export.h"

#include "data_grid.h"
#include "message_boxes.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <xlsxwriter.h>

#include <stdexcept>

namespace zel::widgets {

namespace {

const QString kDesktopOpener = QStringLiteral("xdg-open");

QString& opener()
{
    static QString current;
    return current;
}

// Turns a libxlsxwriter error code into a runtime_error holding the file name and the library's
// message, the text that ExportGrid shows in its error box.
std::runtime_error failure(const QString& fileName, lxw_error error)
{
    return std::runtime_error(QStringLiteral("Файл %1 не записан: %2")
                                  .arg(fileName, QString::fromUtf8(lxw_strerror(error)))
                                  .toStdString());
}

}  // namespace

void WriteWorkbook(const QString& fileName, const RecordsetModel& model, const QList<int>& columns)
{
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* workbook = workbook_new(path.constData());
    if (!workbook)
        throw failure(fileName, LXW_ERROR_CREATING_XLSX_FILE);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd.mm.yyyy");

    // Row 0 holds the bold captions. The grid width divided by 7 becomes the sheet column width,
    // so a width of 90 becomes about 12.9.
    for (int c = 0; c < columns.size(); ++c) {
        const GridColumn& column = model.columns()[columns[c]];
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), column.width / 7.0, nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), column.caption.toUtf8().constData(), bold);
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        // Data rows start at sheet row 1, below the captions.
        const auto r = lxw_row_t(row + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const GridColumn& column = model.columns()[columns[c]];
            const zel::Variant value = model.value(row, column.field);
            double day = 0;
            // A null or empty value leaves the cell unwritten instead of writing an empty string.
            if (value.isNull() || value.isEmpty())
                continue;
            // Date columns are written as day numbers with a dd.mm.yyyy format, so the spreadsheet
            // sees real dates. A failed conversion, or a day number not above 0, falls back to the
            // grid's display text.
            if ((column.kind == ColumnKind::Date || column.kind == ColumnKind::DateTime)
                && value.toDate(&day).succeeded() && day > 0)
                worksheet_write_number(sheet, r, lxw_col_t(c), day, date);
            else
                worksheet_write_string(sheet, r, lxw_col_t(c),
                                       model.data(model.index(row, columns[c])).toString().toUtf8().constData(),
                                       nullptr);
        }
    }
    // libxlsxwriter writes the file when the workbook is closed, so write errors are reported
    // here.
    if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR)
        throw failure(fileName, error);
}

QString WorkbookFileName(const QString& chosen)
{
    // Only the last path element is checked: a/b.c/list gets .xlsx added, while list.csv stays as
    // it is.
    return QFileInfo(chosen).fileName().contains(u'.') ? chosen : chosen + QStringLiteral(".xlsx");
}

void ExportGrid(QWidget* parent, const DataGrid& grid, const QString& chosen, const QString& noProgram)
{
    const QString fileName = WorkbookFileName(chosen);
    QList<int> shown;
    for (int c = 0; c < grid.recordsetModel()->columnCount(); ++c)
        if (!grid.isColumnHidden(c))
            shown.append(c);
    try {
        WriteWorkbook(fileName, *grid.recordsetModel(), shown);
    } catch (const std::runtime_error& e) {
        ErrorBox(parent, QString::fromUtf8(e.what()));
        return;
    }
    OpenWithDefaultProgram(fileName, parent, [parent, noProgram] { ErrorBox(parent, noProgram); });
}

void OpenWithDefaultProgram(const QString& fileName, QObject* context, std::function<void()> onFailure)
{
    // Not owned by the context: closing the window does not end the program
    // the opener may still be running.
    auto* process = new QProcess;
    process->setProgram(opener().isEmpty() ? kDesktopOpener : opener());
    process->setArguments({fileName});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The process deletes itself when it finishes. If it never starts, finished is not emitted, so
    // the errorOccurred handler deletes it instead.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::finished, context,
                     [onFailure](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             onFailure();
                     });
    QObject::connect(process, &QProcess::errorOccurred, context, [process, onFailure](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            process->deleteLater();
            onFailure();
        }
    });
    process->start();
}

QString SetDocumentOpener(QString program)
{
    // The swap puts the new name in place and leaves the old one in program to be returned.
    std::swap(opener(), program);
    return program;
}

}  // namespace zel::widgets
