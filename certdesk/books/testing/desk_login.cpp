/*
 * Logs in on a connection as the desk does, in two steps: ActivateAppRole runs sp_setapprole with
 * an unencrypted password and a cookie request, and GetEmployee then opens the procedure's
 * recordset and reads the first row's key and access. The role must be set first.
 */
#include "desk_login.h"

#include "platform/db/stored_proc.h"

#include <algorithm>

namespace certdesk::books::testing {

void ActivateAppRole(zel::db::Connection& connection, const QString& role, const QString& password)
{
    zel::db::StoredProc setAppRole(connection, QStringLiteral("sp_setapprole"),
                                   {{"@name1", "varchar(10)"},
                                    {"@name2", QStringLiteral("varchar(%1)").arg(std::max<qsizetype>(1, password.size()))},
                                    {"@encrypt", "varchar(10)"},
                                    {"@fCreateCookie", "bit"},
                                    {"@cookie", "varbinary(50)", zel::db::ParamDirection::InputOutput}});
    setAppRole.setValue(QStringLiteral("@name1"), role);
    setAppRole.setValue(QStringLiteral("@name2"), password);
    setAppRole.setValue(QStringLiteral("@encrypt"), QStringLiteral("none"));
    setAppRole.setValue(QStringLiteral("@fCreateCookie"), zel::Variant::fromBool(true));
    setAppRole.execute();
}

std::optional<Employee> GetEmployee(zel::db::Connection& connection, const QString& login, const QString& password)
{
    zel::db::StoredProc get(connection, QStringLiteral("GetEmployee"), {{"@login", "varchar(101)"}, {"@pass", "varchar(101)"}});
    get.setValue(QStringLiteral("@login"), login);
    get.setValue(QStringLiteral("@pass"), password);
    get.open();
    const auto& rows = get.recordset();
    // No rows means the login was refused; missing or null fields in a returned row read as 0.
    if (rows->recordCount() == 0)
        return std::nullopt;
    return Employee{rows->value(QStringLiteral("EmployeeId")).toInt32Or(0), rows->value(QStringLiteral("Access")).toInt32Or(0)};
}

}  // namespace certdesk::books::testing
