// Speed of the registry browser and the books on one connection to a demo
// registry: from the list call to the rows painted, for the houses of a
// street, the districts of a city and the streets of the largest city;
// "Далее >>" and "<< Назад"; moving one row with its districts fetched
// (what the move repaints, and for comparison the whole list repainted); and
// opening each book. Real windows on the offscreen platform; each figure is
// the 50th and 95th percentile and the maximum of the runs, in milliseconds,
// and the 95th percentile of the program's own CPU time.
//
//   build/bin/forms_bench [--db zel_demo50] [--runs 40]
//
// The server comes from PGHOST and PGPORT, the client login from
// ZEL_CLIENT_LOGIN and ZEL_CLIENT_PASSWORD; the classes of ZelLib from the
// registration file (bench/forms/run.sh registers them).
#include "zelform3/atribut.h"
#include "zelform3/main_form.h"
#include "zelform3/org.h"

#include "platform/com/class_registry.h"
#include "platform/db/connection_string_builder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace ZelForm3;

namespace {

struct Options {
    QString database = QStringLiteral("zel_demo50");
    int runs = 40;
};

QString Env(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// The CPU time of this thread, in milliseconds: what the program itself
// spends, without the server's part and without waiting for a core on a
// busy machine.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Times {
    std::vector<double> wall;  // milliseconds from the call to the rows painted
    std::vector<double> cpu;   // of them, this thread's CPU time
    void add(const Times& other)
    {
        wall.insert(wall.end(), other.wall.begin(), other.wall.end());
        cpu.insert(cpu.end(), other.cpu.begin(), other.cpu.end());
    }
};

// Each run of the step; prepare runs before each, untimed.
Times Measure(int runs, const std::function<void()>& step, const std::function<void()>& prepare = {})
{
    Times times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        const double cpu = ThreadCpuMs();
        timer.start();
        step();
        times.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        times.cpu.push_back(ThreadCpuMs() - cpu);
    }
    return times;
}

double Percentile(std::vector<double> ms, double q)
{
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))];
}

// A target of 0: a figure for comparison only.
void Report(const char* what, const Times& times, double target)
{
    const double p95 = Percentile(times.wall, 0.95);
    std::printf("%-50s p50 %7.2f  p95 %7.2f  max %7.2f ms  cpu p95 %6.2f ms  ", what, Percentile(times.wall, 0.5), p95,
                Percentile(times.wall, 1.0), Percentile(times.cpu, 0.95));
    if (target > 0)
        std::printf("(target p95 < %g)%s\n", target, p95 < target ? "" : "  MISSED");
    else
        std::printf("(for comparison)\n");
}

// The rows painted, as the user sees them: a new list is painted whole.
void Paint(TfrmMain& browser)
{
    browser.grid()->viewport()->repaint();
}

// What the screen gets after a step that changes a part of the window: the
// layouts and the paints the step asked for, done at once (as the event
// loop does next).
void PaintWhatChanged()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void PickLevel(TfrmMain& browser, int level)
{
    browser.findChild<QComboBox*>(QStringLiteral("cbLevel"))->setCurrentIndex(level / 10 - 1);
}

void Click(QWidget* window, const char* name)
{
    window->findChild<QAbstractButton*>(QLatin1String(name))->click();
}

// The city with the most streets, by its identifier.
QString LargestCity(const ZelLib::IAdrReestrPtr& registry, int* streets)
{
    ZelLib::IObjectsClassPtr cities = zel::create<ZelLib::ObjectsClass>();
    cities.setLevelAdr(ZelLib::levCity);
    cities.setCodeUp(QStringLiteral("c643r34"));
    registry.GetRsElemAdr(cities.get(), nullptr, zel::VFalse);
    QStringList chains;
    for (const ZelData::IRecordsetPtr rows = registry.rsElemAdr(); !rows.Eof(); rows.MoveNext())
        chains << rows.Collect(QStringLiteral("CodeUp")).toTextOr() + rows.Collect(QStringLiteral("CodeAdr")).toTextOr();
    QString best;
    *streets = 0;
    for (const QString& chain : chains) {
        ZelLib::IObjectsClassPtr pattern = zel::create<ZelLib::Street>();
        pattern.setCodeUp(chain);
        const int count = registry.GetRsStreet(pattern.get(), nullptr, zel::VFalse, zel::VTrue, zel::VTrue);
        if (count > *streets) {
            *streets = count;
            best = chain;
        }
    }
    return registry.GetFullAdrId(best, ZelLib::levCity);
}

int Run(const Options& options)
{
    zel::db::ConnectionFields fields;
    fields.server = Env("PGHOST", QStringLiteral("(local)"));
    fields.port = Env("PGPORT", QStringLiteral("5432"));
    fields.database = options.database;
    fields.login = Env("ZEL_CLIENT_LOGIN", QStringLiteral("zelClient"));
    fields.password = Env("ZEL_CLIENT_PASSWORD", QStringLiteral("Wq4tNo8Ld"));
    const ZelLib::IAdrReestrPtr registry = zel::create<ZelLib::AdrReestr>();
    if (!registry.Run(zel::db::buildConnectionString(fields))) {
        std::fprintf(stderr, "Cannot connect: %s\n", qPrintable(registry.Error()));
        return 1;
    }
    int streets = 0;
    ZelLib::IAddressPtr city = zel::create<ZelLib::Address>();
    city.setAdrId(LargestCity(registry, &streets));
    std::printf("database %s, city %s with %d streets, %d runs each\n", qPrintable(options.database),
                qPrintable(city.AdrId()), streets, options.runs);

    TfrmMain browser(registry, false);
    browser.OpenAt(StartOfBrowser(registry, city));  // the districts of the city
    browser.show();
    QApplication::processEvents();
    const int runs = options.runs;

    Report("districts of the city", Measure(runs, [&] {
               browser.ReloadList(0);
               Paint(browser);
           }),
           50);
    Report("streets of the city", Measure(runs, [&] {
               PickLevel(browser, ZelLib::levStreet);
               Paint(browser);
           }, [&] { PickLevel(browser, ZelLib::levRajon); }),
           100);
    PickLevel(browser, ZelLib::levStreet);
    // Down to the houses of a street and back, street after street.
    int row = 0;
    const auto nextStreet = [&] { browser.grid()->setCurrentIndex(browser.grid()->model()->index(row++ * 7 % streets, 0)); };
    Times next, back, houses;
    for (int i = 0; i < runs; ++i) {
        nextStreet();
        next.add(Measure(1, [&] {
            Click(&browser, "btNext");
            Paint(browser);
        }));
        houses.add(Measure(1, [&] {
            browser.ReloadList(0);
            Paint(browser);
        }));
        back.add(Measure(1, [&] {
            Click(&browser, "btBack");
            Paint(browser);
        }));
    }
    Report("houses of a street", houses, 50);
    Report("\"Далее >>\" to the houses of a street", next, 100);
    Report("\"<< Назад\" to the streets of the city", back, 100);
    // One row down the streets: after a pause the districts of the new row
    // are asked for at once and shown when the server's answer comes; with a
    // key held they wait for the moving to stop. The screen gets what the
    // move changed: the two rows and their marks in the row indicator while
    // the answer is on its way, then the districts; the figure ends when
    // they are painted.
    browser.grid()->setCurrentIndex(browser.grid()->model()->index(0, 0));
    const auto move = [&] {
        const QModelIndex current = browser.grid()->currentIndex();
        browser.grid()->setCurrentIndex(current.sibling(current.row() + 1, current.column()));
    };
    const auto moveAndShow = [&] {
        move();
        PaintWhatChanged();
        while (browser.RowDistrictsPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        PaintWhatChanged();
    };
    const auto pause = [] { QTest::qWait(200); };
    const auto keyHeld = [] { QTest::qWait(30); };
    Report("moving one row after a pause (districts fetched)", Measure(runs, moveAndShow, pause), 5);
    Report("moving one row, a key held (districts wait)", Measure(runs, [&] {
               move();
               PaintWhatChanged();
           }, keyHeld),
           5);
    Report("  the same without painting", Measure(runs, move, keyHeld), 5);
    Report("  after a pause, the whole list repainted", Measure(runs, [&] {
               moveAndShow();
               Paint(browser);
           }, pause),
           0);
    browser.hide();

    Report("opening the book of attributes", Measure(runs, [&] {
               TfrmAtribut book(registry);
               book.show();
               book.grid()->viewport()->repaint();
           }),
           50);
    Report("opening the book of organisations", Measure(runs, [&] {
               TfrmOrg book(registry);
               book.show();
               book.grid()->viewport()->repaint();
           }),
           50);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString key = QString::fromLocal8Bit(argv[i]);
        if (key == QStringLiteral("--db"))
            options.database = QString::fromLocal8Bit(argv[i + 1]);
        else if (key == QStringLiteral("--runs"))
            options.runs = std::max(1, QString::fromLocal8Bit(argv[i + 1]).toInt());
    }
    try {
        return Run(options);
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
