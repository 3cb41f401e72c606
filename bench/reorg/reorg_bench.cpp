// Speed of moving elements under another superior on a scale-50 demo
// registry (a copy: this writes). Figures:
//   * a street with its houses moved, one transaction per move, back and
//     forth between two cities: seconds per move, service calls' round
//     trips per moved element;
//   * a whole city moved under an area in one transaction, with progress,
//     cancelled after some seconds: its rate (and the whole city's time
//     from it) and how long the rollback takes;
//   * a second clerk's browser lists (the streets of a city, the houses of
//     a street, one every half second) on a connection of its own, idle and
//     while the city moves:
//     their 95th percentile.
//
//   build/bin/reorg_bench --db DB --street ID --cities CHAIN CHAIN --city ID --area CHAIN
//                         --reader-street CHAIN [--runs N] [--cancel-after S] [--from YYYY-MM-DD]
#include "zelform3/resubordination/move_element.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/connection.h"
#include "platform/db/connection_string_builder.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace ZelForm3;

namespace {

QString Env(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

ZelLib::IAdrReestrPtr Connect(const QString& database)
{
    zel::db::ConnectionFields fields;
    fields.server = Env("PGHOST", QStringLiteral("(local)"));
    fields.port = Env("PGPORT", QStringLiteral("5432"));
    fields.database = database;
    fields.login = Env("ZEL_CLIENT_LOGIN", QStringLiteral("zelClient"));
    fields.password = Env("ZEL_CLIENT_PASSWORD", QStringLiteral("Wq4tNo8Ld"));
    ZelLib::IAdrReestrPtr registry = zel::create<ZelLib::AdrReestr>();
    if (!registry.Run(zel::db::buildConnectionString(fields)))
        throw std::runtime_error("cannot connect: " + registry.Error().toStdString());
    return registry;
}

ChosenSuperior Superior(const ZelLib::IAdrReestrPtr& registry, const QString& chain)
{
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(registry.GetFullAdrId(chain, ZelLib::levNone));
    registry.GetAddress(address.get(), zel::VFalse);
    return SuperiorOf(registry, address);
}

double Percentile(std::vector<double> ms, double q)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))];
}

// A second clerk listing the streets of a city and the houses of a street
// on its own connection while `running`; the milliseconds of each list.
class Reader {
public:
    Reader(QString database, QString cityChain, QString streetChain)
        : database_(std::move(database)), city_(std::move(cityChain)), street_(std::move(streetChain))
    {
    }
    std::vector<double> Run(double seconds, const std::atomic<bool>* until = nullptr)
    {
        std::vector<double> ms;
        std::thread worker([&] {
            const ZelLib::IAdrReestrPtr registry = Connect(database_);
            const ZelLib::IRajonPtr noDistrict = zel::create<ZelLib::Rajon>();
            QElapsedTimer total;
            total.start();
            for (int i = 0; until ? !until->load() : total.elapsed() < seconds * 1000; ++i) {
                const ZelLib::IObjectsClassPtr pattern = zel::create<ZelLib::Street>();
                QElapsedTimer one;
                one.start();
                if (i % 2 == 0) {
                    pattern.setCodeUp(city_);
                    registry.GetRsStreet(pattern.get(), noDistrict.get(), zel::VTrue, zel::VTrue, zel::VTrue);
                } else {
                    const ZelLib::IObjectsClassPtr houses = zel::create<ZelLib::Home>();
                    houses.setCodeUp(street_);
                    registry.GetRsElemAdr(houses.get(), noDistrict.get(), zel::VTrue);
                }
                ms.push_back(double(one.nsecsElapsed()) / 1e6);
                // A clerk's pace: a list, a look at it, the next one.
                std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
            }
        });
        worker.join();
        return ms;
    }

private:
    static constexpr int kPauseMs = 500;
    QString database_, city_, street_;
};

struct Args {
    QString db;
    int32_t street = 0;
    QStringList cities;
    int32_t city = 0;
    QString area;
    QString readerStreet;
    int runs = 5;
    double cancelAfter = 120;
    int cityElements = 0;  // how many the whole city has (for the estimate)
    QDate from = QDate(2030, 1, 1);  // decrees from this day on, one day apart
};

Args Parse(const QStringList& a)
{
    Args args;
    for (int i = 1; i < a.size(); ++i) {
        const QString& k = a[i];
        if (k == u"--db") args.db = a[++i];
        else if (k == u"--street") args.street = a[++i].toInt();
        else if (k == u"--cities") { args.cities << a[i + 1] << a[i + 2]; i += 2; }
        else if (k == u"--city") args.city = a[++i].toInt();
        else if (k == u"--area") args.area = a[++i];
        else if (k == u"--reader-street") args.readerStreet = a[++i];
        else if (k == u"--runs") args.runs = a[++i].toInt();
        else if (k == u"--cancel-after") args.cancelAfter = a[++i].toDouble();
        else if (k == u"--city-elements") args.cityElements = a[++i].toInt();
        else if (k == u"--from") args.from = QDate::fromString(a[++i], Qt::ISODate);
    }
    return args;
}

double day = 0;
Decree NextDecree()
{
    day += 1;
    return {0, QStringLiteral("bench"), day};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Args args = Parse(app.arguments());
    day = zel::toOleDate(args.from);
    try {
        const ZelLib::IAdrReestrPtr registry = Connect(args.db);

        // A street with its houses, back and forth between two cities.
        int32_t street = args.street;
        std::vector<double> seconds, tripsPerElement;
        int moved = 0;
        for (int run = 0; run < args.runs; ++run) {
            const Decree decree = NextDecree();
            const MovePlan plan = PlanMove(registry, {street, ZelLib::levStreet}, Superior(registry, args.cities[(run + 1) % 2]), decree);
            const int64_t trips = zel::db::Connection::roundTrips();
            QElapsedTimer timer;
            timer.start();
            street = CarryOutMove(registry, plan, decree, [&](int n, const QString&) { moved = n; });
            seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
            tripsPerElement.push_back(double(zel::db::Connection::roundTrips() - trips) / moved);
        }
        std::printf("street with %d houses: %.2f-%.2f s per move (%d moves), %.3f-%.3f round trips per moved element\n",
                    moved - 1, *std::min_element(seconds.begin(), seconds.end()), *std::max_element(seconds.begin(), seconds.end()),
                    args.runs, *std::min_element(tripsPerElement.begin(), tripsPerElement.end()),
                    *std::max_element(tripsPerElement.begin(), tripsPerElement.end()));
        std::fflush(stdout);

        // A second clerk's lists, idle and during the city's move.
        const ZelLib::IObjectsClassPtr cityElement = zel::create<ZelLib::City>();
        cityElement.setid_object(args.city);
        registry.LoadElemAdr(cityElement.get());
        const QString cityChain = cityElement.CodeUp() + cityElement.CodeAdr();
        Reader reader(args.db, cityChain, args.readerStreet);
        const std::vector<double> idle = reader.Run(15);
        std::printf("second clerk's lists idle: p50 %.1f ms, p95 %.1f ms (%zu lists)\n", Percentile(idle, 0.5),
                    Percentile(idle, 0.95), idle.size());
        std::fflush(stdout);

        // The city under an area, stopped after some seconds: its rate, and
        // how long the rollback takes; the second clerk lists meanwhile.
        std::atomic<bool> done{false};
        std::vector<double> during;
        std::thread readerThread([&] { during = reader.Run(0, &done); });
        const auto stopReader = [&] {
            done = true;
            if (readerThread.joinable())
                readerThread.join();
        };
        const Decree decree = NextDecree();
        QElapsedTimer timer, sinceCancel;
        int cityMoved = 0;
        const int64_t trips = zel::db::Connection::roundTrips();
        int64_t tripsAtCancel = 0;
        double secondsAtCancel = 0;
        try {
            const MovePlan plan = PlanMove(registry, {args.city, ZelLib::levCity}, Superior(registry, args.area), decree);
            timer.start();
            CarryOutMove(registry, plan, decree, [&](int n, const QString&) {
                cityMoved = n;
                if (n % 1000 == 0) {
                    std::printf("  %d elements, %.0f s\n", n, double(timer.elapsed()) / 1000);
                    std::fflush(stdout);
                }
                if (timer.elapsed() > args.cancelAfter * 1000) {
                    secondsAtCancel = double(timer.nsecsElapsed()) / 1e9;
                    tripsAtCancel = zel::db::Connection::roundTrips() - trips;
                    sinceCancel.start();
                    throw ChangeCancelled();
                }
            });
            std::printf("city moved whole in %.1f s (%d elements, %.3f round trips each)\n", double(timer.nsecsElapsed()) / 1e9,
                        cityMoved, double(zel::db::Connection::roundTrips() - trips) / cityMoved);
        } catch (const ChangeCancelled&) {
            const double rollback = double(sinceCancel.nsecsElapsed()) / 1e9;
            std::printf("city: %d of %d elements in %.0f s (%.1f elements/s, %.3f round trips each): whole city about %.0f s; "
                        "cancelled, rolled back in %.2f s\n",
                        cityMoved, args.cityElements, secondsAtCancel, cityMoved / secondsAtCancel,
                        double(tripsAtCancel) / cityMoved, args.cityElements / (cityMoved / secondsAtCancel), rollback);
        } catch (...) {
            stopReader();
            throw;
        }
        stopReader();
        std::printf("second clerk's lists during the move: p50 %.1f ms, p95 %.1f ms (%zu lists), %.2f x idle p95\n",
                    Percentile(during, 0.5), Percentile(during, 0.95), during.size(),
                    Percentile(during, 0.95) / Percentile(idle, 0.95));
    } catch (const ChangeRefused& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
