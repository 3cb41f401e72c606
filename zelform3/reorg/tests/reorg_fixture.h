#pragma once
// The registry changes of the maintenance forms against a throw-away copy of
// the test registry: a second clerk on a connection of its own, the tables
// as text for comparing the database before and after.
#include "zelform3/tests/forms_fixture.h"

#include "zelform3/reorg/decree.h"

#include "platform/com/ole_date.h"

#include <QDate>

namespace ZelForm3::testing {

inline Decree DecreeOf(const QDate& day, const QString& number = QStringLiteral("77"), int32_t organisation = 1)
{
    return {organisation, number, zel::toOleDate(day)};
}

class ReorgTest : public FormsTest {
protected:
    // A new copy of the test registry, changed by the SQL given (as its
    // owner), with the service connected to it.
    void FreshDatabase(const QString& setup = {})
    {
        forms = nullptr;
        registry = nullptr;
        CloseSql();
        database = std::make_unique<zel::db::testing::ScratchDatabase>(QStringLiteral("zel_registry_fixture"));
        if (!setup.isEmpty())
            Sql(setup);
        registry = zel::create<ZelLib::AdrReestr>();
        ASSERT_TRUE(registry.Run(database->connectionString(QStringLiteral("zelClient"), QStringLiteral("Wq4tNo8Ld"))))
            << registry.Error().toStdString();
    }

    // Every table a change of the registry may touch, as text.
    QString Tables()
    {
        return SqlText(QStringLiteral(
            "SELECT concat_ws(E'\\n',"
            " (SELECT string_agg(t::text, E'\\n' ORDER BY t.id_elemadr) FROM adr.elem t),"
            " (SELECT string_agg(t::text, E'\\n' ORDER BY t::text) FROM adr.elem_rajon t),"
            " (SELECT string_agg(t::text, E'\\n' ORDER BY t::text) FROM adr.elem_link t),"
            " (SELECT string_agg(t::text, E'\\n' ORDER BY t::text) FROM adr.home t),"
            " (SELECT string_agg(t::text, E'\\n' ORDER BY t::text) FROM adr.street t))"));
    }

    // A second clerk: a registry service of its own on the same database.
    ZelLib::IAdrReestrPtr SecondClerk()
    {
        ZelLib::IAdrReestrPtr other = zel::create<ZelLib::AdrReestr>();
        EXPECT_TRUE(other.Run(database->connectionString(QStringLiteral("zelClient"), QStringLiteral("Wq4tNo8Ld"))));
        return other;
    }

    QString Living(const QString& where)
    {
        return SqlText(QStringLiteral("SELECT string_agg(id_elemadr::text, ',' ORDER BY id_elemadr) FROM adr.elem e "
                                      "WHERE date_likv IS NULL AND ") + where);
    }
};

}  // namespace ZelForm3::testing
