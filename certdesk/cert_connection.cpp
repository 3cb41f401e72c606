/*
 * Keeps the certificate database connection together with the application role activated on it.
 * open closes whatever was open, connects, activates the role and keeps the cookie that activation
 * returns. close releases the role with that cookie before closing. employee asks GetEmployee on
 * the same connection for the row of a login and password. The connection string is held only
 * after an open has fully succeeded.
 */
#include "cert_connection.h"

#include "platform/db/stored_proc.h"
#include "platform/settings/certificate_role.h"

namespace certdesk {

CertConnection::~CertConnection()
{
    // The destructor ignores the release failure text that close returns.
    close();
}

void CertConnection::open(const QString& connectionString)
{
    close();
    connection_.open(connectionString);
    connection_.setCommandTimeout(0);
    try {
        // The cookie returned here is what close needs later to release the role.
        cookie_ = zel::settings::ActivateCertificateRole(connection_);
    } catch (const zel::db::DbError& e) {
        // The server's reason stays out: it may quote the role.
        connection_.close();
        throw zel::db::DbError(QStringLiteral("Роль приложения базы справок не принята: проверьте имя и пароль роли "
                                              "в настройках (Certificates/AppRoleName, Certificates/AppRolePassword)"),
                               e.sqlState());
    }
    // Set only once the role is active. A failed open leaves it empty, because close cleared it.
    connectionString_ = connectionString;
}

QString CertConnection::close() noexcept
{
    QString failure;
    // The role is released only when the connection is open and a non-empty cookie is held. The
    // steps after this block run in every case, so after close the object is closed even when the
    // release failed.
    if (connection_.isOpen() && !cookie_.isNull() && !cookie_.isEmpty()) {
        try {
            zel::db::StoredProc unset(connection_, QStringLiteral("sp_unsetapprole"), {{"@cookie", "varbinary(50)"}});
            unset.setValue(QStringLiteral("@cookie"), cookie_);
            unset.execute();
        } catch (const zel::db::DbError& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    }
    cookie_ = zel::Variant();
    connection_.close();
    connectionString_.clear();
    return failure;
}

std::optional<Employee> CertConnection::employee(const QString& login, const QString& password)
{
    // Declared wider than the column so that an over-long text is refused, not cut.
    zel::db::StoredProc getEmployee(connection_, QStringLiteral("GetEmployee"),
                                    {{"@login", "varchar(101)"}, {"@pass", "varchar(101)"}});
    getEmployee.setTimeout(0);
    getEmployee.setValue(QStringLiteral("@login"), login);
    getEmployee.setValue(QStringLiteral("@pass"), password);
    getEmployee.open();
    const auto& rows = getEmployee.recordset();
    // No recordset, or a recordset with no row, means the login and password were refused.
    if (!rows || rows->recordCount() == 0)
        return std::nullopt;
    // Only the row that is current after open is read. A null Access falls back to operator and a
    // null id to 0.
    return Employee{rows->value(QStringLiteral("Access")).toInt32Or(alOperator),
                    rows->value(QStringLiteral("EmployeeId")).toInt32Or(0),
                    rows->value(QStringLiteral("Naim")).toTextOr()};
}

}  // namespace certdesk
