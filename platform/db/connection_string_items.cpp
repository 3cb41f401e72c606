/*
 * Holds a connection string as an ordered list of key and value items, so that editors can read,
 * change and write it back while keeping the items' order and the keys as written. Parsing goes
 * through the shared tokenizer. Every lookup compares keys in normal form, lower case with blanks
 * collapsed. Reads take the last item of a key, and set() keeps only the first. text() re-quotes
 * values only where a plain value would be read back differently.
 */
#include "connection_string_items.h"

#include "connection_string_tokens.h"

#include <QStringList>

#include <algorithm>

namespace zel::db {
namespace {

using detail::isPasswordKey;
using detail::normalConnectionKey;

// The tokenizer ends an unquoted value only at ';' and treats a quote as special only at its
// start, so an '=' or an inner quote may stay plain. A ';', a leading quote or an edge blank
// (which trimming would lose) forces quotes.
bool needsQuotes(const QString& value)
{
    return value.contains(u';') || value.startsWith(u'"') || value.startsWith(u'\'')
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
}

}  // namespace

ConnectionStringItems::ConnectionStringItems(const QString& text)
{
    // Items with no '=' or an empty key are dropped. An item with unmatched quotes is kept with
    // whatever value the tokenizer read.
    for (const auto& token : detail::tokenizeConnectionString(text))
        if (token.hasEquals && !token.key.isEmpty())
            items_.append({token.rawKey, token.value});
}

QString ConnectionStringItems::value(const QString& key) const
{
    const QString wanted = normalConnectionKey(key);
    // Searching from the back makes the last item of a key win, e.g. "Initial Catalog=a;initial
    // catalog=b" gives "b".
    for (auto it = items_.crbegin(); it != items_.crend(); ++it)
        if (normalConnectionKey(it->key) == wanted)
            return it->value;
    return {};
}

void ConnectionStringItems::set(const QString& key, const QString& value)
{
    const QString wanted = normalConnectionKey(key);
    bool found = false;
    // The first matching item takes the new value and every later one is erased. For example,
    // "User ID=a;user id=b" after set("USER ID", "c") becomes "User ID=c".
    for (auto it = items_.begin(); it != items_.end();) {
        if (normalConnectionKey(it->key) != wanted) {
            ++it;
        } else if (found) {
            it = items_.erase(it);  // one item per key from now on
        } else {
            it->value = value;
            found = true;
            ++it;
        }
    }
    // An appended item keeps the key spelled as the caller passed it.
    if (!found)
        items_.append({key, value});
}

void ConnectionStringItems::remove(const QString& key)
{
    const QString wanted = normalConnectionKey(key);
    items_.removeIf([&](const Item& item) { return normalConnectionKey(item.key) == wanted; });
}

QString ConnectionStringItems::password() const
{
    // Both spellings count, and the last wins: "Pwd=a;Password=b" gives "b".
    for (auto it = items_.crbegin(); it != items_.crend(); ++it)
        if (isPasswordKey(normalConnectionKey(it->key)))
            return it->value;
    return {};
}

bool ConnectionStringItems::hasPassword() const
{
    return std::any_of(items_.cbegin(), items_.cend(), [](const Item& item) { return isPasswordKey(normalConnectionKey(item.key)); });
}

void ConnectionStringItems::removePassword()
{
    // Drops every item spelled Password or Pwd.
    items_.removeIf([](const Item& item) { return isPasswordKey(normalConnectionKey(item.key)); });
}

QString ConnectionStringItems::text() const
{
    QStringList parts;
    for (const Item& item : items_) {
        QString value = item.value;
        // The value is a local copy, so the replace below does not touch items_.
        if (needsQuotes(value))
            value = u'"' + value.replace(u'"', QStringLiteral("\"\"")) + u'"';
        parts << item.key + u'=' + value;
    }
    return parts.join(u';');
}

}  // namespace zel::db
