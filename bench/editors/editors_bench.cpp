// Speed of what the element editors store, on a copy of a demo registry (it
// writes): saving an edited house (the lost-update check, the element, its
// district, in one transaction); marking every house of a street of about
// 500 houses and writing their postal code (and, for comparison, the same
// written one call per house); renaming that street with the
// transfer of its houses. Each figure is the minimum, median and maximum of
// the runs in milliseconds.
//
//   build/bin/editors_bench --db COPY [--runs 20] [--renames 3]
//
// The server comes from PGHOST and PGPORT (the superuser of the socket finds
// the street), the client login from ZEL_CLIENT_LOGIN and
// ZEL_CLIENT_PASSWORD; the classes of ZelLib from the registration file
// (bench/editors/run.sh registers them).
#include "zelform3/browser_start.h"
#include "zelform3/editors/recordset_values.h"
#include "zelform3/editors/editor_rules.h"
#include "zelform3/editors/element_saving.h"
#include "zelform3/editors/house_marking.h"
#include "zelform3/registry_transaction_scope.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/connection.h"
#include "platform/db/connection_string_builder.h"
#include "platform/db/copy_dataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace ZelForm3;

namespace {

QString Env(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

void Report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-62s runs %3zu  min %8.1f  median %8.1f  max %8.1f ms\n", what, ms.size(), ms.front(),
                ms[ms.size() / 2], ms.back());
}

double Timed(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

ZelLib::IObjectsClassPtr Loaded(const ZelLib::IAdrReestrPtr& registry, int level, int32_t id)
{
    ZelLib::IObjectsClassPtr element = NewElementOfLevel(level);
    element.setid_object(id);
    registry.LoadElemAdr(element.get());
    return element;
}

// The house list of the street as the browser shows it.
zel::db::Recordset HousesOf(const ZelLib::IAdrReestrPtr& registry, int32_t streetId)
{
    ZelLib::IObjectsClassPtr pattern = NewElementOfLevel(ZelLib::levHome);
    const ZelLib::IObjectsClassPtr street = Loaded(registry, ZelLib::levStreet, streetId);
    pattern.setCodeUp(street.CodeUp() + street.CodeAdr());
    const ZelLib::IRajonPtr none = zel::create<ZelLib::Rajon>();
    registry.GetRsElemAdr(pattern.get(), none.get(), zel::VTrue);
    zel::db::Recordset rows;
    zel::db::copyRecordsetToDataSet(registry.rsElemAdr().get(), rows);
    return rows;
}

int Run(const QString& database, int runs, int renames)
{
    zel::db::ConnectionFields fields;
    fields.server = Env("PGHOST", QStringLiteral("(local)"));
    fields.port = Env("PGPORT", QStringLiteral("5432"));
    fields.database = database;
    fields.integratedSecurity = true;
    zel::db::Connection admin;
    admin.open(zel::db::buildConnectionString(fields));
    fields.integratedSecurity = false;
    fields.login = Env("ZEL_CLIENT_LOGIN", QStringLiteral("zelClient"));
    fields.password = Env("ZEL_CLIENT_PASSWORD", QStringLiteral("Wq4tNo8Ld"));
    ZelLib::IAdrReestrPtr registry = zel::create<ZelLib::AdrReestr>();
    if (!registry.Run(zel::db::buildConnectionString(fields))) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(registry.Error()));
        return 1;
    }
    // A living street of a city with close to 500 living houses.
    const zel::db::Recordset found = admin.execute(QStringLiteral(
        "SELECT s.id_elemadr, count(*) FROM adr.elem h JOIN adr.elem s ON s.codeup || s.codeadr = h.codeup "
        "WHERE h.id_level = 80 AND h.date_likv IS NULL AND s.id_level = 70 AND s.date_likv IS NULL "
        "AND s.codeup LIKE '%t%' GROUP BY s.id_elemadr ORDER BY abs(count(*) - 500) LIMIT 1"));
    int32_t streetId = found.value(0).toInt32Or(0);
    std::printf("street %d with %d living houses\n", streetId, found.value(1).toInt32Or(0));

    // Saving an edited house of the street.
    const int32_t houseId = admin.execute(QStringLiteral("SELECT h.id_elemadr FROM adr.elem h JOIN adr.elem s "
                                                         "ON s.codeup || s.codeadr = h.codeup WHERE s.id_elemadr = %1 "
                                                         "AND h.date_likv IS NULL LIMIT 1")
                                              .arg(streetId))
                                    .value(0)
                                    .toInt32Or(0);
    std::vector<double> edits;
    for (int run = 0; run < runs; ++run) {
        const ZelLib::IObjectsClassPtr house = Loaded(registry, ZelLib::levHome, houseId);
        ElementSave save;
        save.mode = EditMode::Edit;
        save.storedId = houseId;
        save.storedSnapshot = ElementSnapshot(house);
        house.setComment(QStringLiteral("правка %1").arg(run));
        save.element = house;
        edits.push_back(Timed([&] { SaveElement(registry, save); }));
    }
    Report("saving an edited house (from OK to commit)", edits);

    // Marking every house of the street and writing the postal code.
    std::vector<double> marks;
    for (int run = 0; run < runs; ++run) {
        marks.push_back(Timed([&] {
            const zel::db::Recordset rows = HousesOf(registry, streetId);
            QStringList numbers;
            for (int row = 0; row < rows.recordCount(); ++row)
                numbers << ValueAt(rows, row, QStringLiteral("NumHome")).toTextOr();
            std::set<int32_t> marked;
            for (const int row : RowsToMark(numbers, HouseMarking::All))
                marked.insert(ValueAt(rows, row, QStringLiteral("id_elemAdr")).toInt32Or(0));
            WritePostalCode(registry, marked, QStringLiteral("4%1").arg(10000 + run, 5, 10, QLatin1Char('0')));
        }));
    }
    Report("marking \"Все\" on the street and writing the postal code", marks);
    // For comparison: the postal code alone written one call per house, as
    // the tool did before.
    const zel::db::Recordset houses = HousesOf(registry, streetId);
    std::vector<double> oneByOne;
    for (int run = 0; run < runs; ++run) {
        oneByOne.push_back(Timed([&] {
            RegistryTransactionScope transaction(registry);
            for (int row = 0; row < houses.recordCount(); ++row)
                registry.UpdHomeZIP(ValueAt(houses, row, QStringLiteral("id_elemAdr")).toInt32Or(0),
                                    QStringLiteral("4%1").arg(20000 + run, 5, 10, QLatin1Char('0')));
            transaction.Commit();
        }));
    }
    Report("the postal code alone, one call per house (comparison)", oneByOne);

    // Renaming the street with its houses moved; each run renames the street
    // the run before made.
    std::vector<double> renamesMs;
    for (int run = 0; run < renames; ++run) {
        ZelLib::IObjectsClassPtr street = Loaded(registry, ZelLib::levStreet, streetId);
        ElementSave save;
        save.mode = EditMode::Rename;
        save.storedId = streetId;
        save.storedSnapshot = ElementSnapshot(street);
        save.oldChain = street.CodeUp() + street.CodeAdr();
        registry.GetRsRajonEA(street.get());
        zel::db::Recordset districts;
        zel::db::copyRecordsetToDataSet(registry.rsRajonEA().get(), districts);
        std::vector<int32_t> ids;
        for (int row = 0; row < districts.recordCount(); ++row)
            ids.push_back(ValueAt(districts, row, QStringLiteral("id_elemAdr")).toInt32Or(0));
        save.districts = ids;
        save.transferChildren = true;
        street.setid_parent(streetId);
        street.setNaim(street.Naim() + QStringLiteral(" (%1)").arg(run + 1));
        street.setDateAward(zel::Variant::fromDate(zel::oleToday()));
        street.setNumAward(QStringLiteral("%1").arg(run + 1));
        street.setDateLikv(zel::Variant::null());
        save.element = street;
        renamesMs.push_back(Timed([&] { SaveElement(registry, save); }));
        streetId = street.id_object();
    }
    Report("renaming the street, its houses moved (one transaction)", renamesMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString database;
    int runs = 20;
    int renames = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--db"))
            database = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--renames"))
            renames = args[i + 1].toInt();
    }
    if (database.isEmpty() || runs < 1 || renames < 1) {
        std::fprintf(stderr, "usage: editors_bench --db COPY [--runs N] [--renames N]\n");
        return 2;
    }
    try {
        return Run(database, runs, renames);
    } catch (const zel::ComError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
