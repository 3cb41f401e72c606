#pragma once
// Lists written to spreadsheet workbooks (.xlsx), and opening a file with
// the desktop's default program.
#include "recordset_model.h"

#include <QString>

#include <functional>

namespace ZelLib {

// Writes the shown columns of the grid's list, with their captions as the
// first row, every row in the order shown; dates as dates. Throws
// std::runtime_error when the file cannot be written.
void WriteWorkbook(const QString& fileName, const RecordsetModel& model, const QList<int>& columns);

// Opens the file with the program the desktop uses for its kind, through
// the desktop's opener started with the file name as its one argument. When
// the opener cannot be started or ends with a failure (no program for the
// kind, the program did not start), onFailure runs from the event loop,
// unless context is gone by then.
void OpenWithDefaultProgram(const QString& fileName, QObject* context, std::function<void()> onFailure);

// Replaces the desktop's opener program (tests); an empty name restores it.
// Returns the previous one.
QString SetDocumentOpener(QString program);

}  // namespace ZelLib
