// Connecting: the connection, the application role, the version check,
// and disconnecting with the role released.
#include "adr_reestr_impl.h"
#include "field_values.h"
#include "registry_settings.h"

#include "zellib/model/mylibcom.h"
#include "zellib/model/version.h"

#include "platform/db/connection_string.h"

namespace ZelLib {
namespace {
// This fixed text is kept in place of the server's reason when the role is refused.
const QString kRoleNotActive = QStringLiteral("Application role is not activate!");
// This is used as the database version when it cannot be read, so the library version is compared
// with it instead.
const QString kVersionWhenUnknown = QStringLiteral("1.1.0");
}  // namespace

// Run reconnects only when the registry is closed or the string differs, so the same string on an
// open connection does nothing. The result says whether the registry is connected afterwards, and
// failures inside Connect end up in Error.
zel::Status TAdrReestr::Run(const QString& AdrConnectString, zel::VBool* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.Run"));
        if (!(Connected() && connectString_ == AdrConnectString))
            Connect(AdrConnectString);
        *result = zel::toVBool(Connected());
    });
}

zel::Status TAdrReestr::Close(zel::VBool* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.Close"));
        Disconnect();
        *result = zel::toVBool(!Connected());
    });
}

// The steps run in this order. The old role is released first. A failed open returns with
// connectString_ unchanged. ActivateAppRole may close the connection, so the version is checked
// only while it is still open. The string is kept even when the role fails.
void TAdrReestr::Connect(const QString& connectString)
{
    Disconnect();
    if (!OpenConnection(connectString))
        return;
    ActivateAppRole();
    connectString_ = connectString;
    if (Connected())
        CheckVersion();
}

// Only zel::ComError is caught and kept. Any other exception leaves this method, and the
// connection string is logged through connectionStringForLog.
bool TAdrReestr::OpenConnection(const QString& connectString)
{
    try {
        dm_.ZelConnect.open(connectString);
        return true;
    } catch (const zel::ComError& e) {
        Log(QStringLiteral("Error connect to server! BEGIN =================="));
        Log(e.message());
        Log(QStringLiteral("ConnectString= \"%1\"").arg(zel::db::connectionStringForLog(connectString)));
        Log(QStringLiteral("Error connect to server! END   =================="));
        error_ = e.message();
        return false;
    }
}

namespace {

// Activates the application role of the settings on the procedure's
// connection; the cookie that releases it.
zel::Variant SetAppRole(zel::db::StoredProc& proc)
{
    // The role's name and password come from the settings. A cookie is requested so that
    // Disconnect can release the role.
    const AppRoleSettings role = ReadAppRoleSettings();
    proc.setValue(QStringLiteral("@name1"), role.name);
    proc.setValue(QStringLiteral("@name2"), role.password);
    proc.setValue(QStringLiteral("@encrypt"), QStringLiteral("none"));
    proc.setValue(QStringLiteral("@fCreateCookie"), zel::Variant::fromBool(true));
    proc.execute();
    return proc.value(QStringLiteral("@cookie"));
}

}  // namespace

void TAdrReestr::ActivateAppRole()
{
    try {
        // When activation fails, the connection is closed so the registry is not left connected
        // without its role.
        cookie_ = SetAppRole(dm_.ADOStoredProc1);
    } catch (const zel::db::DbError& e) {
        // A connection that broke or a call that timed out says so; any
        // refusal of the server is the role's, and its reason stays out of
        // the log: it may quote the role.
        if (e.connectionGone() || e.kind() == zel::db::DbErrorKind::Cancelled)
            KeepFailure(e);
        else
            KeepError(kRoleNotActive);
        dm_.ZelConnect.close();
    }
}

zel::Status TAdrReestr::OpenReadConnection(zel::db::Connection* connection)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.OpenReadConnection"));
        // A registry that is not connected fails with the NotConnected state, so the caller gets a
        // failed status and not a connection.
        if (!Connected())
            throw zel::db::DbError(QStringLiteral("The registry is not connected"),
                                   QString::fromLatin1(zel::db::sqlstate::NotConnected));
        // The second connection uses the same string as the service's own connection.
        connection->open(connectString_);
        try {
            // The role lives as long as the connection.
            zel::db::StoredProc setRole = NewSetAppRole(*connection);
            SetAppRole(setRole);
        } catch (const zel::db::DbError& e) {
            // The connection is closed before rethrowing, so the caller never keeps it without the
            // role.
            connection->close();
            // As for the service's own connection: the server's reason may quote the role.
            if (e.connectionGone() || e.kind() == zel::db::DbErrorKind::Cancelled)
                throw;
            throw zel::db::DbError(kRoleNotActive);
        }
    });
}

zel::Status TAdrReestr::RajonEACall(int32_t id_ElemAdr, zel::db::PipelinedCall* call)
{
    return zel::guarded([&] {
        // The call is only prepared here and not sent. The caller runs it.
        zel::db::StoredProc& proc = dm_.ViewRajonEA;
        proc.setValue(QStringLiteral("@id_ElemAdr"), id_ElemAdr);
        *call = proc.pendingCall();
    });
}

void TAdrReestr::CheckVersion()
{
    QString dbVersion;
    QString libVersion;
    zel::db::StoredProc& proc = dm_.getServiceChar;
    const bool read = Catching([&] {
        proc.setValue(QStringLiteral("@ServiceChar"), zel::Variant::null());
        proc.setValue(QStringLiteral("@Version"), zel::Variant::null());
        proc.execute();
        serviceChar_ = TextOf(proc.value(QStringLiteral("@ServiceChar")));
        dbVersion = TextOf(proc.value(QStringLiteral("@Version")));
        libVersion = VersionReaderOfLibrary().productVersion();
    });
    if (!read)
        dbVersion = kVersionWhenUnknown;

    // The library version must begin with the database version. For example, a database at "2.3"
    // and a library at "2.3.7" agree, while a library at "2.4.0" fails.
    if (libVersion.left(dbVersion.size()) == dbVersion)
        return;
    Log(QStringLiteral("Error compatibility version. Version DB = ") + dbVersion);
    error_ = QStringLiteral("Ошибка версии базы! Версия базы = \"%1\".\r\n"
                            "Версия объекта = \"%2\".\r\n"
                            "Или версия MDAC ниже 2.6.\r\n"
                            "Подробнее смотрите log-файл!")
                 .arg(dbVersion, libVersion);
    // On a mismatch the connection closes and the memo is cleared, so Run reports false and Error
    // holds the message.
    dm_.ZelConnect.close();
    readPlans_.clear();
}

void TAdrReestr::Disconnect()
{
    // The role is released and the connection closed only while it is open.
    if (!Connected())
        return;
    // A failed release is logged and kept, but the connection still closes.
    if (!IsEmptyValue(cookie_)) {
        Catching([&] {
            dm_.ADOStoredProc2.setValue(QStringLiteral("@cookie"), cookie_);
            dm_.ADOStoredProc2.execute();
        });
    }
    dm_.ZelConnect.close();
    // The memo is cleared because it holds rows of this connection's recent reads only.
    readPlans_.clear();
}

}  // namespace ZelLib
