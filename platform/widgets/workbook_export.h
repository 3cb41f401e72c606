#pragma once
// Lists written to spreadsheet workbooks (.xlsx), and opening a file with
// the desktop's default program.
#include "platform/widgets/recordset_model.h"

#include <QString>

class QWidget;

#include <functional>

namespace zel::widgets {

// Writes the shown columns of the grid's list, with their captions as the
// first row, every row in the order shown; dates as dates. Throws
// std::runtime_error when the file cannot be written.
void WriteWorkbook(const QString& fileName, const RecordsetModel& model, const QList<int>& columns);

// The chosen name with ".xlsx" added when the file's own name holds no full
// stop; a full stop in a folder name does not count.
QString WorkbookFileName(const QString& chosen);

class DataGrid;

// The grid's shown columns written to the chosen file (named as
// WorkbookFileName says) and the file opened; a failure to write in an error
// box, and `noProgram` when no program opens the file (it stays written).
void ExportGrid(QWidget* parent, const DataGrid& grid, const QString& chosen, const QString& noProgram);

// Opens the file with the program the desktop uses for its kind, through
// the desktop's opener started with the file name as its one argument. When
// the opener cannot be started or ends with a failure (no program for the
// kind, the program did not start), onFailure runs from the event loop,
// unless context is gone by then.
void OpenWithDefaultProgram(const QString& fileName, QObject* context, std::function<void()> onFailure);

// Replaces the desktop's opener program (tests); an empty name restores it.
// Returns the previous one.
QString SetDocumentOpener(QString program);

}  // namespace zel::widgets
