// The second connection a window opens through the service for reads
// without waiting: under the service's role, with the service's own call.
#include "registry_fixture.h"

#include "zellib/registry/registry_read_connection.h"

#include "platform/db/connection.h"

#include <QSettings>

namespace ZelLib::testing {
namespace {

// Read-only fixture for the second connection that a window opens through the service's
// IRegistryReadConnection interface.
class ReadConnectionTest : public RegistryReadTest {
protected:
    // The ids of the districts the element lies in, read on the connection.
    QStringList DistrictsRead(IRegistryReadConnection* reads, zel::db::Connection& connection, int32_t id)
    {
        zel::db::PipelinedCall call;
        // The service builds the statement and its values; the connection here only runs them.
        // zel::check turns a failed build into a test failure.
        zel::check(reads->RajonEACall(id, &call));
        zel::db::Recordset rows = connection.runPrepared(call.sql, call.values, 30);
        QStringList ids;
        // The id_elemAdr column is read from each row as text.
        for (int row = 0; row < rows.recordCount(); ++row)
            ids << rows.at(row, rows.fieldIndex(QStringLiteral("id_elemAdr"))).toTextOr();
        // Sorting makes the comparison independent of the order in which the rows arrive.
        ids.sort();
        return ids;
    }
};

}  // namespace

TEST_F(ReadConnectionTest, TheConnectionReadsWhatTheServiceReads)
{
    // The read connection interface is queried from the service object itself.
    const zel::ComPtr<IRegistryReadConnection> reads = service.query<IRegistryReadConnection>();
    ASSERT_TRUE(reads);
    zel::db::Connection connection;
    zel::check(reads->OpenReadConnection(&connection));
    EXPECT_EQ(DistrictsRead(reads.get(), connection, 11), (QStringList{QStringLiteral("5"), QStringLiteral("6")})) << "Ленина lies in two districts";
    EXPECT_EQ(DistrictsRead(reads.get(), connection, 5), QStringList()) << "a district lies in none";
    const IStreetPtr street = New<Street>();
    street.setid_object(11);
    // A count of 2 on the service's own connection matches the two districts read on the second
    // connection.
    EXPECT_EQ(service.GetRsRajonEA(street.get()), 2) << "the service's own connection is untouched";
}

// Opening must fail with the given message, and leave the connection closed, when the service is
// not connected or the role password is refused.
TEST_F(ReadConnectionTest, NoConnectionWithoutTheServiceOrItsRole)
{
    QSettings settings(QStringLiteral("TVK"), QStringLiteral("ZEL"));
    struct Case {
        const char* name;
        bool serviceConnected;
        QString rolePassword;  // empty: the default
        QString message;
    } cases[] = {
        {"service not connected", false, {}, QStringLiteral("The registry is not connected")},
        {"role refused", true, QStringLiteral("NotThePw"), QStringLiteral("Application role is not activate!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IAdrReestrPtr other = NewService();
        if (c.serviceConnected)
            ASSERT_TRUE(other.Run(ClientConnectionString(database()))) << other.Error().toStdString();
        // An empty role password leaves the settings key unwritten, so the default password is
        // used.
        if (!c.rolePassword.isEmpty())
            settings.setValue(QStringLiteral("ZelLib/AppRolePassword"), c.rolePassword);
        zel::db::Connection connection;
        const zel::Status status = other.query<IRegistryReadConnection>()->OpenReadConnection(&connection);
        // The key is removed right after the open attempt and before any expectation, so a failed
        // check does not leave a wrong password for later cases or tests.
        settings.remove(QStringLiteral("ZelLib/AppRolePassword"));
        EXPECT_TRUE(status.failed());
        EXPECT_EQ(status.message(), c.message);
        EXPECT_FALSE(connection.isOpen());
    }
}

}  // namespace ZelLib::testing
