#include "connection_string.h"

#include "connection_string_tokens.h"
#include "db_error.h"

#include <QRegularExpression>

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>
#include <map>

namespace zel::db {
namespace {

using detail::isPasswordKey;


// Where the client library looks for the local server when nothing names it.
constexpr char kDefaultSocketFolder[] = "/var/run/postgresql";
constexpr char kDefaultPort[] = "5432";

// The name of the operating-system user of the process.
QString osUserName()
{
    if (const passwd* user = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(user->pw_name);
    throw DbError(QStringLiteral("The operating-system user of the process has no name"), QStringLiteral("28000"));
}

bool isLocalServer(const QString& host)
{
    return host.isEmpty() || host == u"." || host.compare(u"(local)", Qt::CaseInsensitive) == 0;
}

bool isYes(const QString& value)
{
    for (const char* yes : {"sspi", "true", "yes"})
        if (value.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString checkedPort(const QString& port)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,5}$"));
    if (!digits.match(port).hasMatch() || port.toInt() == 0 || port.toInt() > 65535)
        throw DbError(QStringLiteral("Invalid port in the connection string: %1").arg(port));
    return port;
}

}  // namespace

LibpqParameters libpqParameters(const QString& connectionString)
{
    std::map<QString, QString> values;  // last one wins
    int position = 0;
    for (const auto& item : detail::tokenizeConnectionString(connectionString)) {
        ++position;
        if (!item.hasEquals || item.key.isEmpty())
            throw DbError(QStringLiteral("The connection string is malformed: item %1 is not of the form Key=Value").arg(position));
        if (item.badQuote)
            throw DbError(QStringLiteral("The connection string is malformed: the quotes of item %1 do not match").arg(position));
        values[isPasswordKey(item.key) ? QStringLiteral("password") : item.key] = item.value;
    }
    auto get = [&](const char* key) {
        auto it = values.find(QLatin1String(key));
        return it == values.end() ? QString() : it->second;
    };

    LibpqParameters out;
    auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            out.emplace_back(key, value.toStdString());
    };

    // Every parameter that decides where and as whom to connect is given
    // here, so that the client library's environment variables and files
    // never fill in what the string left out.
    QString host = get("data source");
    QString port;
    if (const qsizetype comma = host.lastIndexOf(u','); comma >= 0 && !host.startsWith(u'/')) {
        port = checkedPort(host.mid(comma + 1).trimmed());
        host = host.left(comma).trimmed();
    }
    if (port.isEmpty() && !get("port").isEmpty())
        port = checkedPort(get("port"));
    if (isLocalServer(host)) {
        host = qEnvironmentVariable("ZEL_PGHOST", QString::fromLatin1(kDefaultSocketFolder));
        if (port.isEmpty() && !qEnvironmentVariableIsEmpty("ZEL_PGPORT"))
            port = checkedPort(qEnvironmentVariable("ZEL_PGPORT"));
    }
    if (port.isEmpty())
        port = QString::fromLatin1(kDefaultPort);

    // The operating-system identity only when the string asks for it; else a
    // login and its password, both from the string.
    const bool integrated = isYes(get("integrated security"));
    const QString user = integrated ? osUserName() : get("user id");
    if (user.isEmpty())
        throw DbError(QStringLiteral("The connection string names no login: give User ID and Password, or Integrated Security=SSPI"),
                      QStringLiteral("28000"));
    if (!integrated && get("password").isEmpty())
        throw DbError(QStringLiteral("The connection string gives no password for the login %1").arg(user), QStringLiteral("28P01"));
    QString database = get("initial catalog");
    if (database.isEmpty())
        database = user;  // the server's own rule for a missing database name

    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    if (!integrated)
        add("password", get("password"));
    QString timeout = get("connect timeout");
    if (timeout.isEmpty())
        timeout = QString::number(kDefaultConnectTimeout);
    bool ok = false;
    if (timeout.toInt(&ok) < 0 || !ok)
        throw DbError(QStringLiteral("Invalid Connect Timeout in the connection string: %1").arg(timeout));
    out.emplace_back("connect_timeout", timeout.toStdString());
    out.emplace_back("client_encoding", "UTF8");
    out.emplace_back("sslmode", "prefer");
    // The value texts this layer reads and writes.
    out.emplace_back("options", "-c DateStyle=ISO,YMD -c bytea_output=hex");
    return out;
}

QString connectionStringForLog(const QString& connectionString)
{
    QString out;
    qsizetype copied = 0;
    for (const auto& item : detail::tokenizeConnectionString(connectionString)) {
        if (!item.hasEquals || !isPasswordKey(item.key))
            continue;
        out += connectionString.mid(copied, item.valueBegin - copied);
        copied = item.end;
    }
    out += connectionString.mid(copied);
    return out;
}

}  // namespace zel::db
