#include "connection_string.h"

#include "db_error.h"

#include <QRegularExpression>

#include <cstdlib>
#include <map>

namespace zel::db {
namespace {

// One "Key=Value" item as written, with the spans needed to rebuild the text.
struct Item {
    qsizetype begin = 0;       // first character of the item
    qsizetype valueBegin = 0;  // first character after '='
    qsizetype end = 0;         // the ';' that ends the item, or the end of the text
    QString key;               // lower case, inner blanks collapsed
    QString value;             // unquoted and trimmed
    bool hasEquals = false;
    bool badQuote = false;     // unterminated, or text after the closing quote
};

std::vector<Item> tokenize(const QString& text)
{
    std::vector<Item> items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i <= n) {
        Item item;
        item.begin = i;
        qsizetype j = i;
        while (j < n && text[j] != u'=' && text[j] != u';')
            ++j;
        item.key = text.mid(i, j - i).simplified().toLower();
        if (j < n && text[j] == u'=') {
            item.hasEquals = true;
            item.valueBegin = j + 1;
            qsizetype k = j + 1;
            while (k < n && text[k].isSpace())
                ++k;
            if (k < n && (text[k] == u'"' || text[k] == u'\'')) {
                const QChar quote = text[k];
                QString value;
                bool closed = false;
                for (++k; k < n; ++k) {
                    if (text[k] == quote) {
                        if (k + 1 < n && text[k + 1] == quote) {
                            value += quote;
                            ++k;
                            continue;
                        }
                        closed = true;
                        ++k;
                        break;
                    }
                    value += text[k];
                }
                while (k < n && text[k] != u';') {
                    if (!text[k].isSpace())
                        item.badQuote = true;
                    ++k;
                }
                item.badQuote = item.badQuote || !closed;
                item.value = value;
            } else {
                while (k < n && text[k] != u';')
                    ++k;
                item.value = text.mid(j + 1, k - j - 1).trimmed();
            }
            j = k;
        }
        item.end = j;
        if (item.hasEquals || !item.key.isEmpty())
            items.push_back(std::move(item));
        i = j + 1;
    }
    return items;
}

bool isPasswordKey(const QString& key)
{
    return key == u"password" || key == u"pwd";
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
    for (const Item& item : tokenize(connectionString)) {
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

    QString host = get("data source");
    QString port;
    if (const qsizetype comma = host.lastIndexOf(u','); comma >= 0 && !host.startsWith(u'/')) {
        port = checkedPort(host.mid(comma + 1).trimmed());
        host = host.left(comma).trimmed();
    }
    if (port.isEmpty() && !get("port").isEmpty())
        port = checkedPort(get("port"));
    if (isLocalServer(host))
        host = qEnvironmentVariable("ZEL_PGHOST");
    add("host", host);
    add("port", port);
    add("dbname", get("initial catalog"));
    if (!isYes(get("integrated security"))) {
        add("user", get("user id"));
        add("password", get("password"));
    }
    QString timeout = get("connect timeout");
    if (timeout.isEmpty())
        timeout = QString::number(kDefaultConnectTimeout);
    bool ok = false;
    if (timeout.toInt(&ok) < 0 || !ok)
        throw DbError(QStringLiteral("Invalid Connect Timeout in the connection string: %1").arg(timeout));
    out.emplace_back("connect_timeout", timeout.toStdString());
    out.emplace_back("client_encoding", "UTF8");
    // The value texts this layer reads and writes.
    out.emplace_back("options", "-c DateStyle=ISO,YMD -c bytea_output=hex");
    return out;
}

QString connectionStringForLog(const QString& connectionString)
{
    QString out;
    qsizetype copied = 0;
    for (const Item& item : tokenize(connectionString)) {
        if (!item.hasEquals || !isPasswordKey(item.key))
            continue;
        out += connectionString.mid(copied, item.valueBegin - copied);
        copied = item.end;
    }
    out += connectionString.mid(copied);
    return out;
}

}  // namespace zel::db
