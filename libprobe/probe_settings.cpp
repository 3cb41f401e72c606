/*
 * Reads and writes the bench's two stored settings and builds the connection string that reading
 * hands back. readProbeSettings joins the stored ConnectAdr with the shared client login: an empty
 * stored value is replaced by defaultConnectAdr, and any other goes through withClientPassword.
 * writeConnectAdr drops the Password item before storing, so a password reaches the string only in
 * memory.
 */
#include "probe_settings.h"

#include "platform/db/connection_string_items.h"

#include <QSettings>

namespace libprobe {

using zel::db::ConnectionStringItems;
namespace {

const QString kIsAutoConnect = QStringLiteral("IsAutoConnect");
const QString kConnectAdr = QStringLiteral("ConnectAdr");

}  // namespace

ProbeSettings readProbeSettings()
{
    // Every function opens its own QSettings on the same organisation and application pair, so
    // they share no state and need no call order.
    const QSettings settings(QStringLiteral("TVK"), QStringLiteral("RorAzazuz3"));
    const zel::settings::ClientLogin client = zel::settings::readClientLogin();
    const QString stored = settings.value(kConnectAdr).toString();
    // IsAutoConnect reads as false when the key was never written.
    return {settings.value(kIsAutoConnect, false).toBool(),
            stored.isEmpty() ? defaultConnectAdr(client) : withClientPassword(stored, client)};
}

void writeIsAutoConnect(bool value)
{
    QSettings settings(QStringLiteral("TVK"), QStringLiteral("RorAzazuz3"));
    settings.setValue(kIsAutoConnect, value);
}

void writeConnectAdr(const QString& connectionString)
{
    ConnectionStringItems items(connectionString);
    items.removePassword();
    QSettings settings(QStringLiteral("TVK"), QStringLiteral("RorAzazuz3"));
    settings.setValue(kConnectAdr, items.text());
}

QString defaultConnectAdr(const zel::settings::ClientLogin& client)
{
    ConnectionStringItems items;
    items.set(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB.1"));
    items.set(QStringLiteral("Password"), client.password);
    items.set(QStringLiteral("Persist Security Info"), QStringLiteral("True"));
    items.set(QStringLiteral("User ID"), client.login);
    items.set(QStringLiteral("Initial Catalog"), QStringLiteral("VezU_dudovu"));
    items.set(QStringLiteral("Data Source"), QStringLiteral("(local)"));
    return items.text();
}

QString withClientPassword(const QString& connectionString, const zel::settings::ClientLogin& client)
{
    ConnectionStringItems items(connectionString);
    // A string naming another login is kept as it is, e.g. a stored "User ID=someone" with client
    // login "clerk" gets no password.
    if (items.hasPassword() || items.value(QStringLiteral("User ID")) != client.login)
        return connectionString;
    items.set(QStringLiteral("Password"), client.password);
    return items.text();
}

}  // namespace libprobe
