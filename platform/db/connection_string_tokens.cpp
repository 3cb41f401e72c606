/*
 * Splits connection-string text into items in one pass, recording positions as well as the key and
 * value, so that callers can copy the original text around a value. A key runs up to '=' or ';'. A
 * value whose first non-blank character is a quote is read up to the matching quote, with a
 * doubled quote standing for one, and the rest up to ';' must be blank. Any other value runs up to
 * ';' and is trimmed.
 */
#include "connection_string_tokens.h"

namespace zel::db::detail {

std::vector<ConnectionStringToken> tokenizeConnectionString(const QString& text)
{
    std::vector<ConnectionStringToken> items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The test is <= so that the position just past a final ';' is also scanned. The empty item
    // found there is dropped below, e.g. "a=1;".
    while (i <= n) {
        ConnectionStringToken item;
        item.begin = i;
        qsizetype j = i;
        while (j < n && text[j] != u'=' && text[j] != u';')
            ++j;
        item.rawKey = text.mid(i, j - i).simplified();
        item.key = item.rawKey.toLower();
        if (j < n && text[j] == u'=') {
            item.hasEquals = true;
            // Leading blanks belong to the value part, so connectionStringForLog removes them
            // along with the value.
            item.valueBegin = j + 1;
            qsizetype k = j + 1;
            while (k < n && text[k].isSpace())
                ++k;
            if (k < n && (text[k] == u'"' || text[k] == u'\'')) {
                const QChar quote = text[k];
                QString value;
                bool closed = false;
                for (++k; k < n; ++k) {
                    // A doubled quote stands for one quote: 'it''s' reads as it's.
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
                // A ';' inside the quotes was consumed above and does not end the item. An
                // unclosed quote runs to the end of the text.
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
                // Quotes inside or after an unquoted value are kept as they are.
                item.value = text.mid(j + 1, k - j - 1).trimmed();
            }
            j = k;
        }
        item.end = j;
        // Empty items, such as those in ";;", produce no token.
        if (item.hasEquals || !item.key.isEmpty())
            items.push_back(std::move(item));
        i = j + 1;
    }
    return items;
}

QString normalConnectionKey(const QString& key)
{
    // Uses the same normal form the tokenizer gives token.key, so the two compare equal.
    return key.simplified().toLower();
}

bool isPasswordKey(const QString& normalKey)
{
    return normalKey == u"password" || normalKey == u"pwd";
}

}  // namespace zel::db::detail
