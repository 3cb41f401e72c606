/*
 * Sets up the process, the settings and the databases that the libprobe tests share.
 * prepareProcess and clearSettings prepare the process and its stored settings. Registry owns a
 * scratch database and derives the client's and the superuser's connection strings from it. Admin
 * runs statements over one connection opened in its constructor. formatted has a connected service
 * fill an address and returns the text it formats.
 */
#include "probe_test_support.h"

#include "platform/com/class_registry.h"
#include "platform/db/connection_string_builder.h"
#include "platform/db/connection_string_items.h"
#include "platform/settings/testing/test_folder.h"

#include <QApplication>
#include <QSettings>

namespace libprobe::testing {

void prepareProcess()
{
    // The TestFolder temporary is built and discarded at once, so only its constructor's side
    // effects matter.
    zel::testing::TestFolder();
    // These are static because QApplication keeps argc and argv for its whole life; locals would
    // dangle after the return.
    static int argc = 1;
    static char name[] = "libprobe_tests";
    static char* argv[] = {name, nullptr};
    // Only one QApplication may exist per process, so each test's call reuses the first one; it is
    // never deleted.
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

void clearSettings()
{
    // clear() removes every key of that organization/application scope: first the scope holding
    // ConnectAdr, then the one holding the shared client login.
    QSettings(QStringLiteral("TVK"), QStringLiteral("RorAzazuz3")).clear();
    QSettings(QStringLiteral("TVK"), QStringLiteral("ZEL")).clear();
}

Registry::Registry() : database_(QStringLiteral("zel_registry_fixture")) {}

QString Registry::clientConnectionString() const
{
    return database_.connectionString(QString::fromLatin1(kClientLogin), QString::fromLatin1(kClientPassword));
}

QString Registry::clientConnectionStringWithoutPassword() const
{
    zel::db::ConnectionFields fields;
    // Unset variables give empty host and port fields.
    fields.server = qEnvironmentVariable("ZEL_TEST_PGHOST");
    fields.port = qEnvironmentVariable("ZEL_TEST_PGPORT");
    fields.database = database_.name();
    fields.login = QString::fromLatin1(kClientLogin);
    zel::db::ConnectionStringItems items(zel::db::buildConnectionString(fields));
    // Any password item is dropped, so the result matches a stored setting.
    items.removePassword();
    return items.text();
}

QString Registry::adminConnectionString() const
{
    return database_.connectionString();
}

ZelLib::IAdrReestrPtr Registry::connectedService() const
{
    const ZelLib::IAdrReestrPtr service = zel::create<ZelLib::AdrReestr>();
    // EXPECT rather than ASSERT: a failed Run records the service's error but still returns the
    // service.
    EXPECT_TRUE(service.Run(clientConnectionString())) << service.Error().toStdString();
    return service;
}

Admin::Admin(const QString& connectionString)
{
    connection_.open(connectionString);
}

void Admin::sql(const QString& statement)
{
    connection_.execute(statement);
}

zel::db::Recordset Admin::rows(const QString& query)
{
    return connection_.execute(query);
}

zel::Variant Admin::value(const QString& query)
{
    const zel::db::Recordset result = connection_.execute(query);
    // An empty result yields Null instead of reading row 0.
    return result.recordCount() > 0 ? result.at(0, 0) : zel::Variant::null();
}

QString formatted(const ZelLib::IAdrReestrPtr& service, const QString& adrId, const QString& mask,
                  const QString& separator, const QString& adrOut)
{
    const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(adrId);
    address.setAdrOut(adrOut);
    EXPECT_TRUE(service.GetAddress(address.get(), zel::VFalse)) << service.Error().toStdString();
    return address.GetFormatAddress(mask, separator, ZelLib::fmtDefault);
}

}  // namespace libprobe::testing
