// Speed of the registry service on one connection to the demo registry: the
// full and the fast GetAddress of a house-with-flat address, in reads per
// second, the procedure calls one full read makes and the round trips they
// travel in (both counted by the client).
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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdio>
#include <functional>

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

QString Quoted(const QString& value)
{
    return u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString ServerPart(const Options& options)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Port=%2;Initial Catalog=%3")
        .arg(Quoted(Env("PGHOST", QStringLiteral("(local)"))), Quoted(Env("PGPORT", QStringLiteral("5432"))),
             Quoted(options.database));
}

QString ClientConnectionString(const Options& options)
{
    return ServerPart(options) + QStringLiteral(";User ID=%1;Password=%2")
                                     .arg(Quoted(Env("ZEL_CLIENT_LOGIN", QStringLiteral("zelClient"))),
                                          Quoted(Env("ZEL_CLIENT_PASSWORD", QStringLiteral("Wq4tNo8Ld"))));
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

// A house of the registry reached by descending from the countries along the
// first element of each level that has elements under it, streets preferred,
// and taken from the middle of its street; its full identifier with flat 12,
// or empty.
QString HouseWithFlat(const IAdrReestrPtr& service)
{
    static constexpr struct {
        int32_t bit;
        enLevel level;
    } kPreferred[] = {{2, levHome},  {4, levStreet}, {32, levCity},      {8, levSettlement},
                      {64, levArea}, {128, levRegion}, {256, levCountry}};
    QString chain;
    for (;;) {
        const int32_t mask = service.CheckLevelAdr(chain);
        const auto next = std::find_if(std::begin(kPreferred), std::end(kPreferred),
                                       [&](const auto& p) { return (mask & p.bit) != 0; });
        if (next == std::end(kPreferred))
            return {};
        const IObjectsClassPtr pattern = zel::create<ObjectsClass>();
        pattern.setLevelAdr(next->level);
        pattern.setCodeUp(chain);
        if (service.GetRsElemAdr(pattern.get(), nullptr, zel::VFalse) < 1)
            return {};
        const ZelData::IRecordsetPtr rows = service.rsElemAdr();
        if (next->level == levHome) {
            rows.Move(rows.RecordCount() / 2);
            chain += rows.Collect(QStringLiteral("CodeAdr")).toTextOr();
            break;
        }
        while (!rows.Eof() && service.CheckLevelAdr(chain + rows.Collect(QStringLiteral("CodeAdr")).toTextOr()) == 0)
            rows.MoveNext();
        if (rows.Eof())
            return {};
        chain += rows.Collect(QStringLiteral("CodeAdr")).toTextOr();
    }
    QString adrId = service.GetFullAdrId(chain, levHome);
    return adrId.insert(adrId.lastIndexOf(u'i'), QStringLiteral("f00012"));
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

// Reads as often as it can for the given time; reads per second.
double ReadsPerSecond(const IAdrReestrPtr& service, const QString& adrId, bool fast, double seconds, int* reads)
{
    const IAddressPtr address = NewAddress(adrId);
    QElapsedTimer timer;
    timer.start();
    *reads = 0;
    while (timer.nsecsElapsed() < qint64(seconds * 1e9)) {
        for (int i = 0; i < 50; ++i) {
            address.setAdrId(adrId);
            address.setAdrOut(QStringLiteral("/f166;"));
            if (!service.GetAddress(address.get(), zel::toVBool(fast)))
                throw zel::ComError(QStringLiteral("GetAddress failed: ") + service.Error());
        }
        *reads += 50;
    }
    return *reads / (timer.nsecsElapsed() / 1e9);
}

struct PerFullRead {
    double calls = 0;
    double roundTrips = 0;
};

// Procedure calls and round trips of one full read, as the client sent them.
PerFullRead CallsPerFullRead(const IAdrReestrPtr& service, const QString& adrId)
{
    constexpr int kReads = 500;
    const IAddressPtr address = NewAddress(adrId);
    const int64_t callsBefore = zel::db::Connection::statementsSent();
    const int64_t tripsBefore = zel::db::Connection::roundTrips();
    for (int i = 0; i < kReads; ++i) {
        address.setAdrId(adrId);
        address.setAdrOut(QStringLiteral("/f166;"));
        service.GetAddress(address.get(), zel::VFalse);
    }
    return {double(zel::db::Connection::statementsSent() - callsBefore) / kReads,
            double(zel::db::Connection::roundTrips() - tripsBefore) / kReads};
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
        const QString adrId = HouseWithFlat(service);
        if (adrId.isEmpty()) {
            std::fprintf(stderr, "No house in registry %s\n", qPrintable(options.database));
            return 1;
        }
        const IAddressPtr sample = NewAddress(adrId);
        service.GetAddress(sample.get(), zel::VFalse);
        std::printf("registry %s, one connection; address %s\n  %s\n", qPrintable(options.database),
                    qPrintable(adrId), qPrintable(sample.AdrString()));

        int reads = 0;
        ReadsPerSecond(service, adrId, false, options.seconds / 5, &reads);  // warm-up
        const double full = ReadsPerSecond(service, adrId, false, options.seconds, &reads);
        std::printf("full GetAddress: %8.0f reads/s (%d reads, %.3f ms each; target 1000/s)\n", full, reads,
                    1000.0 / full);
        const double fast = ReadsPerSecond(service, adrId, true, options.seconds, &reads);
        std::printf("fast GetAddress: %8.0f reads/s (%d reads, %.3f ms each; target 10000/s)\n", fast, reads,
                    1000.0 / fast);
        const PerFullRead per = CallsPerFullRead(service, adrId);
        std::printf("per full read: %.2f procedure calls in %.2f round trips\n", per.calls,
                    per.roundTrips);
        return 0;
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
