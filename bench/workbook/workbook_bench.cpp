// Filling a street list template: the time of 10,000 and of 40,000 lines of
// twelve columns each (opening, filling, saving), and the process's peak
// memory. One line count per run, so the peak belongs to it.
//
// Usage: workbook_bench <template.xlsx> <lines> [output folder]
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>

using namespace zel::workbook;

// One line count per run: the count comes from the command line, and the peak memory read at the
// end belongs to that count alone.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <template.xlsx> <lines> [output folder]\n", argv[0]);
        return 2;
    }
    const QString templatePath = QString::fromLocal8Bit(argv[1]);
    // atoi gives 0 for text that is not a number, so the loop runs no times and only the template
    // is opened and saved.
    const int lines = std::atoi(argv[2]);
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QDir::tempPath();
    // The file name carries the count, e.g. 10000 gives workbook_bench_10000.xlsx, in the system
    // temp folder when no folder is given.
    const QString output = folder + QStringLiteral("/workbook_bench_%1.xlsx").arg(lines);
    const CellStyle text{CellStyle::Number::Text, false, {}};

    QElapsedTimer timer;
    // The timer starts before the template is opened, so the seconds cover opening, filling and
    // saving together.
    timer.start();
    try {
        Workbook book(templatePath);
        Sheet& sheet = book.sheet(1);
        sheet.beginLines(11);
        // One Line object serves every row; clear() runs at the top of each pass before the twelve
        // columns are set.
        Line line;
        for (int n = 1; n <= lines; ++n) {
            line.clear();
            // The number wraps at 10,000 and is padded to four digits: n = 7 gives 0007, n = 10000
            // gives 0000.
            line.set(1, QStringLiteral("c643r34t001s%1").arg(n % 10000, 4, 10, QChar('0')));
            line.set(2, QStringLiteral("%1.").arg(n), text);
            line.set(3, QStringLiteral("ул."));
            line.set(4, QStringLiteral("Краснознаменская %1-я").arg(n));
            line.set(5, QStringLiteral("Центральный, Ворошиловский"));
            line.set(6, QStringLiteral("Волгоград, ул. Краснознаменская %1-я").arg(n));
            line.set(7, QStringLiteral("Администрация города от 12.03.1998 № 245-п"));
            line.set(8, QStringLiteral("справка № %1").arg(n * 7));
            // Column 9 is filled only when n is a multiple of 5 and column 11 only for multiples
            // of 50; other rows get empty strings there.
            line.set(9, n % 5 ? QString() : QStringLiteral("ул. Пролетарская (до 1991)"));
            line.set(10, QString());
            line.set(11, n % 50 ? QString() : QStringLiteral("01.02.2005"));
            line.set(12, QStringLiteral("1, 2, 3 корп. 1, 5, 7, 9а, 11, 13, 15 стр. 2"));
            sheet.appendLine(line);
        }
        book.saveAs(output);
    } catch (const WorkbookError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes; the file size is
    // divided as an integer, rounding down.
    std::printf("lines=%d seconds=%.3f peak_mb=%.1f file_kb=%lld\n", lines, seconds, usage.ru_maxrss / 1024.0,
                QFileInfo(output).size() / 1024);
    // Reached only when saving succeeded; a WorkbookError returns 1 above and leaves any written
    // file in place.
    QFile::remove(output);
    return 0;
}
