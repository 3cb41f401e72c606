/*
 * Decides the user's rights from the certificate database and writes the journal of edits. One
 * CertificateConnection per process holds the connection, the application role's cookie and three
 * stored procedures bound to that connection. decideRights opens the connection on first use or
 * when the connection string changes, activates the role, and then reads the employee's Access
 * value. Each failure along the way is carried as a RightsFailure and turned into restricted
 * operator rights with the reason. close releases the role before closing, and it runs on every
 * reopen and in the destructor.
 */
#include "certificate_db.h"

#include "platform/db/db_error.h"
#include "platform/settings/certificate_role.h"

namespace ZelForm3 {
namespace {

// A failure of one step of reading the rights, with the text for the user.
struct RightsFailure {
    // Thrown and caught only in this file; it carries the text the user sees in place of the
    // database error.
    QString text;
};

// With Unreachable as the source, all three permission checks give false whatever the access
// level.
UserRights Restricted(const QString& problem)
{
    UserRights rights;
    rights.source = UserRights::Source::Unreachable;
    rights.access = alOperator;
    rights.problem = problem;
    return rights;
}

}  // namespace

bool UserRights::mayDeleteElements() const
{
    // Without a certificate database deletion is allowed; with one, only administrators may
    // delete; an unreachable database allows nothing.
    switch (source) {
    case Source::NoCertificateDb:
        return true;
    case Source::CertificateDb:
        return access == alAdministrator;
    case Source::Unreachable:
        break;
    }
    return false;
}

bool UserRights::mayChangeBooks() const
{
    switch (source) {
    case Source::NoCertificateDb:
        return true;
    case Source::CertificateDb:
        // Administrators and consultants may change the books and operators may not; for example
        // access 2 gives true and 0 gives false.
        return access != alOperator;
    case Source::Unreachable:
        break;
    }
    return false;
}

bool UserRights::mayChangeLiquidated() const
{
    return mayDeleteElements();
}

QString RightsWarning(const UserRights& rights)
{
    // Only Unreachable rights produce a text, with the stored problem placed between its two
    // parts.
    if (rights.source != UserRights::Source::Unreachable)
        return {};
    return QStringLiteral("Права пользователя не получены из базы справок:\n%1\n\n"
                          "Удаление объектов и правка справочников недоступны.")
        .arg(rights.problem);
}

// All three procedures are built on connection_, which is declared before them and so already
// exists when they are made.
CertificateConnection::CertificateConnection()
    : unsetAppRole_(connection_, QStringLiteral("sp_unsetapprole"), {{"@cookie", "varbinary(50)"}}),
      getEmployee_(connection_, QStringLiteral("GetEmployee_by_id"), {{"@id", "int"}}),
      // The identifier is declared wider than the 35 characters of old: an
      // identifier down to a flat in a city of an area has 45, and a cut one
      // would name another address.
      insAdrEdit_(connection_, QStringLiteral("InsAdr_Edit"),
                  {{"@idEmpl", "int"}, {"@Adr_Id", "varchar(50)"}, {"@Date_Edit", "datetime"}, {"@isAdd", "int"}})
{
}

CertificateConnection::~CertificateConnection()
{
    close();
}

UserRights CertificateConnection::decideRights(const QString& connectionString, int32_t employee)
{
    // A blank string means there is no certificate database, which gives default rights with the
    // source NoCertificateDb.
    if (connectionString.trimmed().isEmpty())
        return {};
    try {
        // The connection is reopened when it is closed or was opened with a different string; the
        // same string reuses the open connection and its role.
        if (!isOpen() || openedWith_ != connectionString)
            open(connectionString);
        try {
            getEmployee_.setValue(QStringLiteral("@id"), employee);
            getEmployee_.open();
        } catch (const zel::db::DbError& e) {
            // After a failed read the connection is closed, so the next call opens it again.
            close();
            throw RightsFailure{QStringLiteral("уровень доступа не прочитан: %1").arg(e.message())};
        }
        const std::shared_ptr<zel::db::Recordset> rows = getEmployee_.recordset();
        getEmployee_.close();
        if (!rows || rows->recordCount() == 0)
            throw RightsFailure{QStringLiteral("пользователь с кодом %1 не найден").arg(employee)};
        const zel::Variant access = rows->value(QStringLiteral("Access"));
        if (access.isNull())
            throw RightsFailure{QStringLiteral("у пользователя с кодом %1 не указан уровень доступа").arg(employee)};
        UserRights rights;
        rights.source = UserRights::Source::CertificateDb;
        // An Access value that cannot be read as a number counts as operator.
        rights.access = access.toInt32Or(alOperator);
        return rights;
    } catch (const RightsFailure& failure) {
        return Restricted(failure.text);
    }
}

void CertificateConnection::open(const QString& connectionString)
{
    // Any earlier connection is closed first, which also releases its role.
    close();
    try {
        connection_.open(connectionString);
    } catch (const zel::db::DbError& e) {
        throw RightsFailure{QStringLiteral("нет связи с базой справок: %1").arg(e.message())};
    }
    try {
        cookie_ = zel::settings::ActivateCertificateRole(connection_);
    } catch (const zel::db::DbError&) {
        // The server's reason stays out: it may quote the role.
        connection_.close();
        throw RightsFailure{QStringLiteral("роль приложения базы справок не принята")};
    }
    // openedWith_ is set only after both steps succeed, so a failed attempt never matches the next
    // connection string.
    openedWith_ = connectionString;
}

void CertificateConnection::recordEdit(int32_t employee, const QString& adrId, double date, int isAdd)
{
    insAdrEdit_.setValue(QStringLiteral("@idEmpl"), employee);
    insAdrEdit_.setValue(QStringLiteral("@Adr_Id"), adrId);
    // The date is an OLE date number, stored as a date value for the datetime parameter.
    insAdrEdit_.setValue(QStringLiteral("@Date_Edit"), zel::Variant::fromDate(date));
    insAdrEdit_.setValue(QStringLiteral("@isAdd"), isAdd);
    insAdrEdit_.execute();
}

void CertificateConnection::close() noexcept
{
    // The role is unset only when the connection is open and a cookie is held; any exception is
    // swallowed so that close keeps its noexcept promise.
    if (connection_.isOpen() && !cookie_.isNull() && !cookie_.isEmpty()) {
        try {
            unsetAppRole_.setValue(QStringLiteral("@cookie"), cookie_);
            unsetAppRole_.execute();
        } catch (const std::exception&) {
            // Closing the connection ends the role as well.
        }
    }
    cookie_ = zel::Variant::null();
    openedWith_.clear();
    connection_.close();
}

CertificateConnection& CertificateDb()
{
    // The object is made on the first call and is never deleted, so its destructor does not run at
    // exit.
    static CertificateConnection* connection = new CertificateConnection;  // see Glob()
    return *connection;
}

}  // namespace ZelForm3
