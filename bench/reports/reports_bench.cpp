// Speed of the desk's printouts on the demo desk, through the main window
// as the clerk uses it (offscreen): the register list to its preview (1,000
// and 10,000 rows), the notices of 500 rows to their preview (the
// organisation picked in the book), "Выданные справки" of 10,000 rows to the
// written workbook, the buildings of a street with their certificates to the
// shown window, the statement of a year to its preview.
//
// Usage: bench_reports --registry DB --certificates DB --street ADRID [--runs N]
//                      [--cases list,notices,issued,buildings,statement]
// The server is the local one of PGHOST (socket folder) and PGPORT.
#include "certdesk/desk_session.h"
#include "certdesk/main_window.h"
#include "certdesk/reports/building_list.h"
#include "certdesk/reports/desk_reports.h"
#include "certdesk/reports/statement.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/report/preview_window.h"
#include "platform/widgets/testing/modal_script.h"
#include "platform/widgets/workbook_export.h"
#include "certdesk/testing/register_dates.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using zel::widgets::testing::Child;
using zel::widgets::testing::ClickButton;
using zel::widgets::testing::ModalScript;

// The preview dialog's title, by which the modal scripts recognise it.
const QString kPreview = QStringLiteral("Предварительный просмотр");

// The first three fields of /proc/loadavg, the 1, 5 and 15 minute averages, printed next to each
// result so slow runs can be set against the machine's load; if the file cannot be read the text
// is empty.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// Sorts its own copy, so the range is front to back and the median is the element at size/2: index
// 1 of 3 runs, the upper middle (index 2) of 4. MISSED is printed when that median exceeds the
// target; at least one run is needed.
void report(const char* what, std::vector<double> seconds, double target)
{
    std::sort(seconds.begin(), seconds.end());
    std::printf("%-52s %6.2f - %6.2f s (median %6.2f, %zu runs; target <= %g s)%s   load %s\n", what, seconds.front(),
                seconds.back(), seconds[seconds.size() / 2], seconds.size(), target,
                seconds[seconds.size() / 2] <= target ? "" : "  MISSED", qPrintable(loadAverage()));
    std::fflush(stdout);
}

// The rest of a preview's pages are laid out while the first is read: no target.
void reportWhole(const char* what, const std::vector<double>& seconds)
{
    std::printf("%-52s %6.2f - %6.2f s (laid out while the first page is read)\n", what,
                *std::min_element(seconds.begin(), seconds.end()), *std::max_element(seconds.begin(), seconds.end()));
    std::fflush(stdout);
}

// The window is declared after the session it is built on, so it is destroyed first.
struct Bench {
    certdesk::DeskSession session;
    std::unique_ptr<certdesk::MainWindow> window;

    bool login(const QString& registry, const QString& certificates)
    {
        window = std::make_unique<certdesk::MainWindow>(session);
        certdesk::reports::AttachReports(*window, session);
        // The server field is "(local)," followed by the port from PGPORT.
        const QString server = QStringLiteral("(local),") + qEnvironmentVariable("PGPORT");
        // The script answers the login dialog opened inside session.login below: it fills the
        // user, both servers and both databases, then presses ok; it must stay alive until login
        // returns.
        ModalScript script;
        script.on(QStringLiteral("Регистрация пользователя"), [&](QDialog* dialog) {
            Child<QLineEdit>(dialog, QStringLiteral("user"))->setText(QStringLiteral("admin"));
            Child<QLineEdit>(dialog, QStringLiteral("password"))->setText(QStringLiteral("Adm1nSpr"));
            Child<QLineEdit>(dialog, QStringLiteral("adrServer"))->setText(server);
            Child<QLineEdit>(dialog, QStringLiteral("adrDatabase"))->setText(registry);
            Child<QLineEdit>(dialog, QStringLiteral("sprServer"))->setText(server);
            Child<QLineEdit>(dialog, QStringLiteral("sprDatabase"))->setText(certificates);
            ClickButton(dialog, QStringLiteral("ok"));
        });
        // A failed login makes main print an error and exit with 1.
        if (!session.login(window.get()))
            return false;
        window->start();
        window->show();
        certdesk::testing::UntickDatePeriod(window.get());
        return true;
    }

    // The register of the numbers 1..rows.
    void list(int rows)
    {
        // The number range selects the register rows, and refresh queries the list again with it.
        Child<QLineEdit>(window.get(), QStringLiteral("numFrom"))->setText(QStringLiteral("1"));
        Child<QLineEdit>(window.get(), QStringLiteral("numTo"))->setText(QString::number(rows));
        window->refresh();
    }

    // Seconds from the command to the preview shown (its first page); to
    // every page laid out in `whole`.
    std::vector<double> whole;
    // The timer starts just before the command is triggered; the preview opens modally inside
    // trigger, where the handler takes the first-page time, lays out the remaining pages for
    // whole, then rejects the dialog so trigger returns. If no preview appears, -1 is returned and
    // whole is unchanged. before lets a case answer other dialogs that come before the preview.
    double toPreview(const char* command, const std::function<void(ModalScript&)>& before = {})
    {
        QElapsedTimer timer;
        double seconds = -1;
        ModalScript script;
        if (before)
            before(script);
        script.on(kPreview, [&](QDialog* preview) {
            seconds = double(timer.nsecsElapsed()) / 1e9;
            qobject_cast<zel::report::PreviewWindow*>(preview)->report();  // the rest of the pages
            whole.push_back(double(timer.nsecsElapsed()) / 1e9);
            preview->reject();
        });
        timer.start();
        window->command(QString::fromUtf8(command))->trigger();
        return seconds;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Names the Unix command true as the document opener; it exits at once, so written workbooks
    // are not opened in a viewer during the runs.
    zel::widgets::SetDocumentOpener(QStringLiteral("true"));
    QString registry, certificates, street;
    QStringList cases{"list", "notices", "issued", "buildings", "statement"};
    int runs = 3;
    // Options are read in pairs; unknown ones are skipped, and a last option without a value is
    // ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (option == "--registry")
            registry = value;
        else if (option == "--certificates")
            certificates = value;
        else if (option == "--street")
            street = value;
        else if (option == "--runs")
            runs = value.toInt();
        else if (option == "--cases")
            cases = value.split(u',');
    }
    // PGHOST is copied into ZEL_PGHOST before the session logs in.
    qputenv("ZEL_PGHOST", qgetenv("PGHOST"));
    Bench bench;
    if (!bench.login(registry, certificates)) {
        std::fprintf(stderr, "Cannot log in\n");
        return 1;
    }
    std::printf("load average at start: %s\n", qPrintable(loadAverage()));

    // Each row count has its own target; whole is cleared per count, so the all-pages line covers
    // only that count's runs.
    for (const auto& [rows, target] : {std::pair{1000, 3.0}, std::pair{10000, 20.0}}) {
        if (!cases.contains("list"))
            break;
        bench.list(rows);
        std::vector<double> seconds;
        bench.whole.clear();
        for (int run = 0; run < runs; ++run)
            seconds.push_back(bench.toPreview("Список справок"));
        report(qPrintable(QStringLiteral("\"Список справок\", %1 rows, to the preview").arg(rows)), seconds, target);
        reportWhole(qPrintable(QStringLiteral("\"Список справок\", %1 rows, all pages laid out").arg(rows)), bench.whole);
    }

    if (cases.contains("notices")) {
        bench.list(500);
        std::vector<double> notices;
        for (int run = 0; run < runs; ++run) {
            bench.window->refresh();  // the notices query the list again
            // The organisation book opens before the preview; its handler right-clicks the centre
            // of the first cell and presses btChoose, so the book's time is inside the
            // measurement.
            notices.push_back(bench.toPreview("Уведомления", [](ModalScript& script) {
                script.on(QStringLiteral("Справочник организаций"), [](QDialog* book) {
                    auto* grid = Child<QAbstractItemView>(book, QStringLiteral("grid"));
                    const QPoint first = grid->visualRect(grid->model()->index(0, 0)).center();
                    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, first);
                    ClickButton(book, QStringLiteral("btChoose"));
                });
            }));
        }
        report("\"Уведомления\", 500 rows, to the preview (book included)", notices, 2.0);
    }

    if (cases.contains("issued")) {
        // The command returns only after the workbook is written, so the time from trigger to
        // return is the whole export.
        bench.list(10000);
        std::vector<double> issued;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            bench.window->command(QStringLiteral("Выданные справки"))->trigger();
            issued.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
        report("\"Выданные справки\", 10,000 rows, workbook written", issued, 5.0);
    }

    if (cases.contains("buildings")) {
        std::vector<double> buildings;
        int houses = 0;
        // Each run reads the street's buildings dated today and shows their window; processEvents
        // lets the show be handled before the timer is read, and houses keeps the last run's
        // count.
        for (int run = 0; run < runs; ++run) {
            const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
            address.setAdrId(street);
            address.setDateAdr(zel::Variant::fromDate(zel::oleToday()));
            QElapsedTimer timer;
            timer.start();
            certdesk::reports::BuildingList list = certdesk::reports::readBuildings(
                {bench.session.reestr(), bench.session.cert().connection(), bench.session.settings().adrType,
                 bench.session.settings().defSepar},
                address);
            houses = list.rows->recordCount();
            // The window is a local, destroyed at the end of each run before the next read.
            certdesk::reports::BuildingListWindow shown(std::move(list), true, bench.window.get());
            shown.show();
            QCoreApplication::processEvents();
            buildings.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
        report(qPrintable(QStringLiteral("\"Список зданий\", %1 houses, window shown").arg(houses)), buildings, 1.0);
    }

    // The statement case comes last, so leaving it out simply ends the program.
    if (!cases.contains("statement"))
        return 0;

    // The statement's data alone: the procedure's call and its rows as report data.
    std::vector<double> data;
    int certificates2025 = 0;
    // Measures only reading the statement's data for a year, without the dialog or the preview.
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const certdesk::reports::Statement statement = certdesk::reports::readStatement(
            bench.session.cert().connection(), {QDate(2025, 1, 1), QDate(2025, 12, 31)},
            bench.session.registryConnectionString());
        certificates2025 = statement.rows->rowCount();
        data.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    report(qPrintable(QStringLiteral("Statement of 2025, %1 certificates: SprRepDone1 to the data").arg(certificates2025)),
           data, 1.0);

    std::vector<double> statement, wholeStatement;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        double seconds = -1;
        ModalScript script;
        // The timer starts inside the dates dialog just before ok is pressed, so filling in the
        // dates is not counted; the preview handler then measures from ok to the first page and to
        // all pages.
        script
            .on(QStringLiteral("Ведомость исполнения"),
                [&](QDialog* dialog) {
                    Child<QDateEdit>(dialog, QStringLiteral("from"))->setDate(QDate(2025, 1, 1));
                    Child<QDateEdit>(dialog, QStringLiteral("to"))->setDate(QDate(2025, 12, 31));
                    timer.start();
                    ClickButton(dialog, QStringLiteral("ok"));
                })
            .on(kPreview, [&](QDialog* preview) {
                seconds = double(timer.nsecsElapsed()) / 1e9;
                qobject_cast<zel::report::PreviewWindow*>(preview)->report();  // the rest of the pages
                wholeStatement.push_back(double(timer.nsecsElapsed()) / 1e9);
                preview->reject();
            });
        bench.window->command(QStringLiteral("Ведомость исполнения"))->trigger();
        // A run whose preview never appeared is recorded as -1.
        statement.push_back(seconds);
    }
    report("Statement of 2025, OK to the preview (first page shown)", statement, 1.0);
    reportWhole("Statement of 2025, OK to all pages laid out", wholeStatement);
    return 0;
}
