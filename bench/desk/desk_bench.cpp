// Speed and memory of the desk's main window on a demo desk: from the
// program's start to the login dialog, from "ОК" in it to the window shown,
// "Получить данные" for the whole register and for one month with every row
// painted, a keystroke in the grid's filter row, sorting by a column, and the
// peak memory. Real windows (offscreen); each figure from the call to the
// rows painted. Prints per figure the runs, the 50th and 95th percentile and
// the maximum in milliseconds.
//
// Usage: desk_bench --server S --registry DB --desk DB --month YYYY-MM [--runs N] [--start-only]
//   --start-only  prints only the time from the process start to the login
//                 dialog (one sample per process) and ends there.
#include "certdesk/desk_session.h"
#include "certdesk/main_window.h"

#include "platform/widgets/data_grid.h"
#include "platform/widgets/filter_row.h"
#include "platform/widgets/testing/modal_script.h"
#include "certdesk/testing/register_dates.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace certdesk;
using zel::widgets::testing::Child;

namespace {

struct Options {
    QString server, registry, desk, month;
    int runs = 5;
    bool startOnly = false;
};

void report(const char* what, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double p) { return ms[std::min(ms.size() - 1, size_t(p * double(ms.size() - 1) + 0.5))]; };
    std::printf("%-52s runs %3zu  p50 %7.1f ms  p95 %7.1f ms  max %7.1f ms\n", what, ms.size(), at(0.5), at(0.95),
                ms.back());
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QApplication::processEvents();  // the rows painted
    return double(clock.nsecsElapsed()) / 1e6;
}

// Milliseconds since the process started (from its start time in /proc).
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double started = fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    const double now = uptime.readAll().split(' ').value(0).toDouble();
    return (now - started) * 1000.0;
}

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& name = args[i];
        const QString value = args.value(i + 1);
        if (name == u"--start-only") {
            o.startOnly = true;
            continue;
        }
        ++i;
        if (name == u"--server")
            o.server = value;
        else if (name == u"--registry")
            o.registry = value;
        else if (name == u"--desk")
            o.desk = value;
        else if (name == u"--month")
            o.month = value;
        else if (name == u"--runs")
            o.runs = value.toInt();
    }
    const QDate monthStart = QDate::fromString(o.month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (o.server.isEmpty() || o.registry.isEmpty() || o.desk.isEmpty() || !monthStart.isValid()) {
        std::fputs("usage: desk_bench --server S --registry DB --desk DB --month YYYY-MM [--runs N] [--start-only]\n", stderr);
        return 2;
    }

    std::vector<double> start, login;
    for (int run = 0; run < (o.startOnly ? 1 : o.runs); ++run) {
        // As the program starts: the session (the registry service made by
        // its class id, the settings), the window, then the login dialog.
        auto session = std::make_unique<DeskSession>();
        auto window = std::make_unique<MainWindow>(*session);
        QElapsedTimer clock;
        zel::widgets::testing::ModalScript script;
        script.on(QStringLiteral("Регистрация пользователя"), [&](QDialog* dialog) {
            if (run == 0)
                start.push_back(sinceProcessStart());
            if (o.startOnly) {
                zel::widgets::testing::ClickButton(dialog, QStringLiteral("cancel"));
                return;
            }
            Child<QLineEdit>(dialog, QStringLiteral("user"))->setText(QStringLiteral("admin"));
            Child<QLineEdit>(dialog, QStringLiteral("password"))->setText(QStringLiteral("Adm1nSpr"));
            Child<QLineEdit>(dialog, QStringLiteral("adrServer"))->setText(o.server);
            Child<QLineEdit>(dialog, QStringLiteral("adrDatabase"))->setText(o.registry);
            Child<QLineEdit>(dialog, QStringLiteral("sprServer"))->setText(o.server);
            Child<QLineEdit>(dialog, QStringLiteral("sprDatabase"))->setText(o.desk);
            clock.start();
            zel::widgets::testing::ClickButton(dialog, QStringLiteral("ok"));
        });
        if (!session->login(window.get())) {
            if (o.startOnly) {
                report("start to the login dialog (this process)", start);
                return 0;
            }
            std::fputs("login failed\n", stderr);
            return 1;
        }
        window->start();
        window->show();
        QApplication::processEvents();
        login.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (run + 1 < o.runs)
            continue;

        // The last window stays for the register figures.
        zel::widgets::testing::AnswerMessageBoxes({QMessageBox::Ok, QMessageBox::No});
        MainWindow& w = *window;
        std::vector<double> all, month, keystroke, sorting;
        for (int r = 0; r < o.runs; ++r) {
            certdesk::testing::UntickDatePeriod(&w);
            all.push_back(timed([&] { w.refresh(); }));
        }
        const int rows = w.model()->rowCount();
        const long peak = peakMemoryKb();

        // Keystrokes in the filter row over every row: a name typed and taken back.
        QLineEdit* whom = w.filterRow()->field(w.model()->columnIndex(QStringLiteral("a_whomto")));
        QLineEdit* address = w.filterRow()->field(w.model()->columnIndex(QStringLiteral("a_adrstr")));
        for (int r = 0; r < o.runs; ++r) {
            for (QLineEdit* field : {whom, address}) {
                const QString typed = field == whom ? QStringLiteral("ива") : QStringLiteral("лен 1");
                for (QChar c : typed)
                    keystroke.push_back(timed([&] {
                        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                        QApplication::sendEvent(field, &press);
                    }));
                for (qsizetype i = 0; i < typed.size(); ++i)
                    keystroke.push_back(timed([&] { QTest::keyClick(field, Qt::Key_Backspace); }));
            }
        }

        // Sorting every row by a text column and by the number, both ways.
        QHeaderView* header = w.grid()->horizontalHeader();
        for (int r = 0; r < o.runs; ++r)
            for (const char* column : {"a_whomto", "a_adrstr", "a_regid"})
                for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
                    sorting.push_back(timed([&] { header->setSortIndicator(w.model()->columnIndex(QString::fromLatin1(column)), order); }));

        // One month.
        w.model()->sort(w.model()->columnIndex(QStringLiteral("a_regid")), Qt::DescendingOrder);
        Child<QCheckBox>(&w, QStringLiteral("dateFromOn"))->setChecked(true);
        Child<QCheckBox>(&w, QStringLiteral("dateToOn"))->setChecked(true);
        Child<QDateEdit>(&w, QStringLiteral("dateFrom"))->setDate(monthStart);
        Child<QDateEdit>(&w, QStringLiteral("dateTo"))->setDate(monthStart.addMonths(1).addDays(-1));
        int monthRows = 0;
        for (int r = 0; r < o.runs; ++r) {
            month.push_back(timed([&] { w.refresh(); }));
            monthRows = w.model()->rowCount();
        }

        report("start to the login dialog (first login, this process)", start);
        report("\"ОК\" of the login to the window shown", login);
        std::printf("%-52s %d rows\n", "whole register", rows);
        report("\"Получить данные\": whole register, rows painted", all);
        std::printf("%-52s %d rows\n", "one month", monthRows);
        report("\"Получить данные\": one month", month);
        report("filter row: one keystroke over the whole register", keystroke);
        report("sorting the whole register by a column", sorting);
        std::printf("%-52s %ld MB\n", "peak memory (VmHWM)", peak / 1024);
        window->close();
    }
    return 0;
}
