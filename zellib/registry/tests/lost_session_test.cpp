// A session that ends under the service (the server ends it while idle, or
// it breaks while an address is being read) is reported with the server's
// reason and never read as "nothing there" or as success.
#include "registry_fixture.h"

namespace ZelLib::testing {
namespace {

class LostSessionTest : public RegistryWriteTest {
protected:
    void SetUp() override
    {
        RegistryWriteTest::SetUp();
        if (service)
            service.setIsDebugPrint(zel::VTrue);
    }

    // The server ends the client's sessions, as after an idle time-out or a restart.
    void EndClientSessions()
    {
        admin->sql(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                  "WHERE datname = current_database() AND usename = 'zelClient'"));
    }

    // Reading the element with this id (by its id or by its codes) ends the
    // session that reads it.
    void EndSessionOnReadingElement(int32_t id)
    {
        admin->sql(QStringLiteral(R"(
            ALTER FUNCTION zel.adrGetElemAdr(integer, text, text) RENAME TO adrgetelemadr_kept;
            CREATE FUNCTION zel.adrGetElemAdr(id_elemadr integer DEFAULT NULL, codeup text DEFAULT NULL,
                codeadr text DEFAULT NULL) RETURNS SETOF zel.t_elem LANGUAGE plpgsql SECURITY DEFINER AS $$
            BEGIN
              IF EXISTS (SELECT FROM zel.adrgetelemadr_kept(id_elemadr, codeup, codeadr) x WHERE x."id_elemAdr" = %1) THEN
                PERFORM pg_terminate_backend(pg_backend_pid());
              END IF;
              RETURN QUERY SELECT * FROM zel.adrgetelemadr_kept(id_elemadr, codeup, codeadr);
            END $$;
            GRANT EXECUTE ON FUNCTION zel.adrGetElemAdr(integer, text, text) TO zel_app;)")
                       .arg(id));
    }
};

bool IsServersReason(const QString& error)
{
    return error.contains(QStringLiteral("terminat"));
}

TEST_F(LostSessionTest, ASessionLostWhileAFullReadLoadsItsElementsIsLoggedAndKept)
{
    EndSessionOnReadingElement(11);  // the street
    const LogTail log;
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001s0001h0000003i004"));
    service.GetAddress(address.get(), zel::VFalse);
    EXPECT_TRUE(IsServersReason(service.Error())) << service.Error().toStdString() << "\n" << log.text().toStdString();
    EXPECT_TRUE(log.messages().contains(service.Error())) << log.text().toStdString();
    EXPECT_FALSE(service.Active());
}

TEST_F(LostSessionTest, SaveAddressAfterTheServerEndedTheSessionFailsWithTheServersReason)
{
    const QString adrOut = QStringLiteral("/s127|Новаторов;/h26|8|0|||;");
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001i004"), adrOut);
    EndClientSessions();
    EXPECT_FALSE(service.SaveAddress(address.get(), zel::VTrue));
    EXPECT_TRUE(IsServersReason(service.Error())) << service.Error().toStdString();
    EXPECT_EQ(address.AdrId(), QStringLiteral("c643r34t001i004"));
    EXPECT_EQ(address.AdrOut(), adrOut) << "the typed street and house are kept";
}

TEST_F(LostSessionTest, ADeleteOnALostSessionIsNotReadAsARefusal)
{
    const IObjectsClassPtr element = New<ObjectsClass>();
    element.setid_object(36);
    EndClientSessions();
    EXPECT_FALSE(service.DelElemAdr(element.get()));
    EXPECT_TRUE(IsServersReason(service.Error())) << service.Error().toStdString();
    EXPECT_EQ(admin->count(QStringLiteral("SELECT count(*) FROM adr.elem WHERE id_elemadr = 36")), 1);
}

}  // namespace
}  // namespace ZelLib::testing
