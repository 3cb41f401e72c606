/*
 * Parses a Key=Value;... string into an ordered list of items and writes the list back in the same
 * form. Single keys can be read, replaced or removed, with keys compared after collapsing spaces
 * and ignoring letter case. Quoted values are unquoted on reading and quoted again on writing when
 * they need it, so a value such as a;b survives a round trip.
 */
#include "connection_string_items.h"

#include <algorithm>

namespace libprobe {
namespace {

QString normalKey(const QString& key)
{
    return key.simplified().toLower();
}

// Reads a value from position i up to the ';' that ends the item; i is left
// on that ';' (or the end).
QString readValue(const QString& text, qsizetype& i)
{
    const qsizetype n = text.size();
    qsizetype k = i;
    while (k < n && text[k].isSpace())
        ++k;
    // A quoted value runs to its matching quote, and a doubled quote stands for one: "x;""y" reads
    // as x;"y. Text between the closing quote and the ';' is dropped.
    if (k < n && (text[k] == u'"' || text[k] == u'\'')) {
        const QChar quote = text[k];
        QString value;
        for (++k; k < n; ++k) {
            if (text[k] == quote) {
                if (k + 1 < n && text[k + 1] == quote) {
                    value += quote;
                    ++k;
                    continue;
                }
                ++k;
                break;
            }
            value += text[k];
        }
        while (k < n && text[k] != u';')
            ++k;
        i = k;
        return value;
    }
    while (k < n && text[k] != u';')
        ++k;
    // Starts from i, not k; trimmed removes the leading spaces skipped above as well as any
    // trailing ones.
    const QString value = text.mid(i, k - i).trimmed();
    i = k;
    return value;
}

bool needsQuotes(const QString& value)
{
    // A value is quoted when a plain reading would split it at ';', trim its spaces or take its
    // first character as an opening quote.
    return value.contains(u';') || value.startsWith(u'"') || value.startsWith(u'\'')
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
}

bool isPasswordKey(const QString& key)
{
    const QString k = normalKey(key);
    return k == u"password" || k == u"pwd";
}

}  // namespace

ConnectionStringItems::ConnectionStringItems(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && text[j] != u'=' && text[j] != u';')
            ++j;
        // A piece with no '=' before the next ';' is skipped, and so is an item whose key is
        // empty: A=1;junk;=2 keeps only A=1.
        const QString key = text.mid(i, j - i).simplified();
        if (j < n && text[j] == u'=') {
            ++j;
            const QString value = readValue(text, j);
            if (!key.isEmpty())
                items_.append({key, value});
        }
        i = j + 1;
    }
}

QString ConnectionStringItems::value(const QString& key) const
{
    const QString wanted = normalKey(key);
    // Searched from the end, so among duplicate keys the last one wins.
    for (auto it = items_.crbegin(); it != items_.crend(); ++it)
        if (normalKey(it->key) == wanted)
            return it->value;
    return {};
}

void ConnectionStringItems::set(const QString& key, const QString& value)
{
    const QString wanted = normalKey(key);
    bool found = false;
    for (auto it = items_.begin(); it != items_.end();) {
        if (normalKey(it->key) != wanted) {
            ++it;
        } else if (found) {
            it = items_.erase(it);  // one item per key from now on
        } else {
            it->value = value;
            found = true;
            ++it;
        }
    }
    if (!found)
        items_.append({key, value});
}

void ConnectionStringItems::remove(const QString& key)
{
    const QString wanted = normalKey(key);
    items_.removeIf([&](const Item& item) { return normalKey(item.key) == wanted; });
}

QString ConnectionStringItems::password() const
{
    // Password and Pwd count as one key here, and the last of them wins.
    for (auto it = items_.crbegin(); it != items_.crend(); ++it)
        if (isPasswordKey(it->key))
            return it->value;
    return {};
}

bool ConnectionStringItems::hasPassword() const
{
    return std::any_of(items_.cbegin(), items_.cend(), [](const Item& item) { return isPasswordKey(item.key); });
}

void ConnectionStringItems::removePassword()
{
    items_.removeIf([](const Item& item) { return isPasswordKey(item.key); });
}

QString ConnectionStringItems::text() const
{
    QStringList parts;
    for (const Item& item : items_) {
        QString value = item.value;
        if (needsQuotes(value))
            value = u'"' + value.replace(u'"', QStringLiteral("\"\"")) + u'"';
        parts << item.key + u'=' + value;
    }
    return parts.join(u';');
}

}  // namespace libprobe
