// Speed of the registry service on one connection to the demo registry: the
// full and the fast GetAddress of a house-with-flat address read again and
// again, and the full GetAddress of house after house of a town's streets,
// each read once; in reads per second, with the procedure calls a read makes
// and the round trips they travel in (both counted by the client).
//
//   scripts/pg-cluster.sh start DIR
//   scripts/registry-db.sh --dir DIR create zel_demo --demo
//   eval "$(scripts/pg-cluster.sh env DIR)"
//   build/bin/registry_bench [--db zel_demo] [--seconds 5]
//
// The client login and its password come from ZEL_CLIENT_LOGIN and
// ZEL_CLIENT_PASSWORD (defaults as the registry scripts). ZelLib is
// registered from the folder of this program, as a client has it registered.
#include "ZelLib_tlb.h"

#include "platform/com/class_registry.h"
#include "platform/db/connection.h"
#include "platform/db/connection_string_builder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using namespace ZelLib;

struct Options {
    QString database = QStringLiteral("zel_demo");
    double seconds = 5;
};

QString Env(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

QString ClientConnectionString(const Options& options)
{
    zel::db::ConnectionFields fields;
    fields.server = Env("PGHOST", QStringLiteral("(local)"));
    fields.port = Env("PGPORT", QStringLiteral("5432"));
    fields.database = options.database;
    fields.login = Env("ZEL_CLIENT_LOGIN", QStringLiteral("zelClient"));
    fields.password = Env("ZEL_CLIENT_PASSWORD", QStringLiteral("Wq4tNo8Ld"));
    return zel::db::buildConnectionString(fields);
}

bool RegisterZelLib(const QTemporaryDir& folder)
{
    qputenv("ZEL_CLASS_REGISTRY", folder.filePath(QStringLiteral("classes.reg")).toLocal8Bit());
    const QString path = QFileInfo(zel::modulePath(reinterpret_cast<const void*>(&RegisterZelLib))).absolutePath() +
                         QStringLiteral("/libZelLib.so");
    void* library = dlopen(path.toLocal8Bit().constData(), RTLD_NOW);
    const auto registerServer =
        library ? reinterpret_cast<void (*)(zel::Status*)>(dlsym(library, "ZelRegisterServer")) : nullptr;
    zel::Status status = zel::Status::fail(QString::fromLocal8Bit(dlerror()));
    if (registerServer)
        registerServer(&status);
    if (status.succeeded())
        return true;
    std::fprintf(stderr, "Cannot register %s: %s\n", qPrintable(path), qPrintable(status.message()));
    return false;
}

// A column of the list of the elements of a level under a chain, in list order.
QStringList ColumnUnder(const IAdrReestrPtr& service, const QString& chain, enLevel level, const QString& column)
{
    const IObjectsClassPtr pattern = zel::create<ObjectsClass>();
    pattern.setLevelAdr(level);
    pattern.setCodeUp(chain);
    QStringList values;
    if (service.GetRsElemAdr(pattern.get(), nullptr, zel::VFalse) < 1)
        return values;
    const ZelData::IRecordsetPtr rows = service.rsElemAdr();
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        values.push_back(rows.Collect(column).toTextOr());
    return values;
}

// The codes of the elements of a level under a chain, in list order.
QStringList CodesUnder(const IAdrReestrPtr& service, const QString& chain, enLevel level)
{
    return ColumnUnder(service, chain, level, QStringLiteral("CodeAdr"));
}

// The chain under which the first streets of the registry lie, reached by
// descending from the countries along the first element of each level that
// has elements under it; empty when there is none.
std::optional<QString> StreetParent(const IAdrReestrPtr& service)
{
    static constexpr struct {
        int32_t bit;
        enLevel level;
    } kPreferred[] = {{32, levCity}, {8, levSettlement}, {64, levArea}, {128, levRegion}, {256, levCountry}};
    QString chain;
    for (;;) {
        const int32_t mask = service.CheckLevelAdr(chain);
        if ((mask & 4) != 0)
            return chain;
        const auto next = std::find_if(std::begin(kPreferred), std::end(kPreferred),
                                       [&](const auto& p) { return (mask & p.bit) != 0; });
        if (next == std::end(kPreferred))
            return std::nullopt;
        const QStringList codes = CodesUnder(service, chain, next->level);
        const auto inhabited = std::find_if(codes.begin(), codes.end(),
                                            [&](const QString& code) { return service.CheckLevelAdr(chain + code) != 0; });
        if (inhabited == codes.end())
            return std::nullopt;
        chain += *inhabited;
    }
}

// Full identifiers with flat 12 of the houses of the streets under the
// chain, street by street, up to the number wanted.
QStringList HousesWithFlat(const IAdrReestrPtr& service, const QString& chain, qsizetype wanted)
{
    QStringList houses;
    for (const QString& street : CodesUnder(service, chain, levStreet)) {
        for (QString adrId : ColumnUnder(service, chain + street, levHome, QStringLiteral("AdrId"))) {
            houses.push_back(adrId.insert(adrId.lastIndexOf(u'i'), QStringLiteral("f00012")));
            if (houses.size() == wanted)
                return houses;
        }
    }
    return houses;
}

IAddressPtr NewAddress(const QString& adrId)
{
    const IAddressPtr address = zel::create<Address>();
    address.setAdrId(adrId);
    address.setAdrOut(QStringLiteral("/f166;"));
    address.setFmtString(QStringLiteral("%zip%ci2%se2%st2%ho2%rm2"));
    address.setCharSepar(QStringLiteral(", "));
    return address;
}

struct Measured {
    double readsPerSecond = 0;
    int reads = 0;
    double roundTripsPerRead = 0;
    double callsPerRead = 0;
};

// Reads the addresses in turn, as often as it can for the given time but
// each at most once when `once` (fewer reads then when the list ends first).
Measured Reads(const IAdrReestrPtr& service, const QStringList& adrIds, bool fast, double seconds, bool once)
{
    const IAddressPtr address = NewAddress(adrIds.front());
    const int64_t tripsBefore = zel::db::Connection::roundTrips();
    const int64_t callsBefore = zel::db::Connection::statementsSent();
    QElapsedTimer timer;
    timer.start();
    Measured m;
    while (timer.nsecsElapsed() < qint64(seconds * 1e9) && !(once && m.reads == adrIds.size())) {
        address.setAdrId(adrIds[m.reads % adrIds.size()]);
        address.setAdrOut(QStringLiteral("/f166;"));
        if (!service.GetAddress(address.get(), zel::toVBool(fast)))
            throw zel::ComError(QStringLiteral("GetAddress failed: ") + service.Error());
        ++m.reads;
    }
    m.readsPerSecond = m.reads / (timer.nsecsElapsed() / 1e9);
    m.roundTripsPerRead = double(zel::db::Connection::roundTrips() - tripsBefore) / m.reads;
    m.callsPerRead = double(zel::db::Connection::statementsSent() - callsBefore) / m.reads;
    return m;
}

void Print(const char* what, const Measured& m, int target)
{
    std::printf("%-34s %6.0f reads/s (%d reads, %.3f ms each; %.2f calls in %.2f round trips each; target %d/s)\n",
                what, m.readsPerSecond, m.reads, 1000.0 / m.readsPerSecond, m.callsPerRead, m.roundTripsPerRead,
                target);
}

Options ParseOptions(const QStringList& args)
{
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--db")
            options.database = args[i + 1];
        else if (args[i] == u"--seconds")
            options.seconds = args[i + 1].toDouble();
    }
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options = ParseOptions(app.arguments());
    const QTemporaryDir registrationFolder;
    if (!RegisterZelLib(registrationFolder))
        return 1;
    try {
        const IAdrReestrPtr service = zel::create<AdrReestr>();
        if (!service.Run(ClientConnectionString(options))) {
            std::fprintf(stderr, "Cannot connect to %s: %s\n", qPrintable(options.database),
                         qPrintable(service.Error()));
            return 1;
        }
        const std::optional<QString> streets = StreetParent(service);
        const QStringList houses =
            streets ? HousesWithFlat(service, *streets, qsizetype(options.seconds * 4000)) : QStringList();
        if (houses.isEmpty()) {
            std::fprintf(stderr, "No house in registry %s\n", qPrintable(options.database));
            return 1;
        }
        const QStringList one{houses.front()};
        const IAddressPtr sample = NewAddress(one.front());
        service.GetAddress(sample.get(), zel::VFalse);
        std::printf("registry %s, one connection; address %s\n  %s\n", qPrintable(options.database),
                    qPrintable(one.front()), qPrintable(sample.AdrString()));

        Reads(service, one, false, options.seconds / 5, false);  // warm-up
        Print("full GetAddress, same address:", Reads(service, one, false, options.seconds, false), 1000);
        Print("fast GetAddress, same address:", Reads(service, one, true, options.seconds, false), 10000);
        // Every house once, none read before but the first: the street's
        // elements are known from the read of its first house, the house's not.
        Print("full GetAddress, house after house:", Reads(service, houses.mid(1), false, options.seconds, true), 1000);
        return 0;
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
