#pragma once
// The registry browser's lists printed into workbook templates: the list of
// streets or settlements (with or without their house numbers) from
// "ListStr2.xlsx" and the list of houses from "ListHouse.xlsx". Each build
// reads the rows the browser shows, asks the registry for what each row
// needs, fills one line per row (per house) and saves the workbook under a
// new name with a time stamp, also when it was stopped or failed midway,
// with what was written.
#include "list_rows.h"

#include "ZelLib_tlb.h"

#include <QString>
#include <QVector>

#include <functional>

namespace ZelForm3 {

struct ListJob {
    ZelLib::IAdrReestrPtr service;
    ZelLib::enLevel level = ZelLib::levNone;  // the level of the browser's list
    int32_t districtId = 0;                   // the browser's district filter; 0 = all districts
    QVector<ListRow> rows;                    // as the clerk sees them: filtered, in order
    QString templateFolder;                   // where the templates lie
    QString outputFolder;                     // where the filled workbook goes
};

struct ListProgress {
    // Before each row: its number from 1 and the number of rows (the gauge).
    std::function<void(int row, int rows)> step;
    // After each row: lets the window process what is pending and answers
    // whether the clerk asked to stop.
    std::function<bool()> stopRequested;
};

struct ListResult {
    QString fileName;  // the saved workbook; empty when none was written
    int lines = 0;
    bool interrupted = false;
    QString error;  // why the build ended early; empty when it did not
};

// The street list (level "Улица", sheet 1) or the settlement list (level
// "Поселок", sheet 2); at any other level nothing is built.
ListResult BuildStreetList(const ListJob& job, bool withHouseNumbers, const ListProgress& progress = {});
// One line per house of each row; a row without houses takes one line.
ListResult BuildHouseList(const ListJob& job, const ListProgress& progress = {});

}  // namespace ZelForm3
