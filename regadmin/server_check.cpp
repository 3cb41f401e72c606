/*
 * Splits the server field into host, instance flag and port. The server counts as this computer
 * when the host is a local alias or equals the computer's name, letter case aside. localDataSource
 * uses the same split to replace the computer's name with "(local)".
 */
#include "server_check.h"

#include <QSysInfo>
#include <QStringList>

namespace regadmin {
namespace {

struct ServerName {
    QString host;      // without instance and port, lower case
    bool hasInstance;  // "name\instance"
    QString port;      // ",port" part without the comma, or empty
};

ServerName split(const QString& server)
{
    QString text = server.trimmed();
    QString port;
    // A socket folder is not split at commas. Example: " Srv\Main,5433 " gives host "srv", an
    // instance and port "5433".
    if (!text.startsWith(u'/')) {
        if (const qsizetype comma = text.lastIndexOf(u','); comma >= 0) {
            port = text.mid(comma + 1).trimmed();
            text = text.left(comma).trimmed();
        }
    }
    const qsizetype slash = text.indexOf(u'\\');
    const bool hasInstance = slash >= 0;
    if (hasInstance)
        text = text.left(slash);
    return {text.toLower(), hasInstance, port};
}

bool isLocalAlias(const ServerName& name)
{
    static const QStringList aliases = {QStringLiteral("."), QStringLiteral("(local)"), QStringLiteral("localhost"),
                                        QStringLiteral("127.0.0.1"), QStringLiteral("::1")};
    // A socket folder counts as local only when it has no backslash instance.
    return aliases.contains(name.host) || (name.host.startsWith(u'/') && !name.hasInstance);
}

bool isComputer(const ServerName& name, const QString& computer)
{
    const QString own = computer.trimmed().toLower();
    // An empty computer name matches nothing.
    return !own.isEmpty() && name.host == own;
}

}  // namespace

QString computerName()
{
    return QSysInfo::machineHostName();
}

bool isThisComputer(const QString& server, const QString& computer)
{
    const ServerName name = split(server);
    return isLocalAlias(name) || isComputer(name, computer);
}

QString localDataSource(const QString& server, const QString& computer)
{
    const ServerName name = split(server);
    if (!isComputer(name, computer))
        return server.trimmed();
    // Example: "SRV,5433" on computer "srv" gives "(local),5433"; "localhost" is not the
    // computer's name, so it comes back trimmed but otherwise unchanged.
    return name.port.isEmpty() ? QStringLiteral("(local)") : QStringLiteral("(local),") + name.port;
}

}  // namespace regadmin
