#pragma once
// The items of a connection string "Key=Value;Key=Value", as written: the
// one reader of the syntax for everything that handles connection strings.
// A value may be enclosed in double or single quotes (the quote itself
// doubled inside); an unquoted value is trimmed.
#include <QString>

#include <vector>

namespace zel::db::detail {

struct ConnectionStringToken {
    qsizetype begin = 0;       // first character of the item
    qsizetype valueBegin = 0;  // first character after '='
    qsizetype end = 0;         // the ';' that ends the item, or the end of the text
    QString rawKey;            // the key as written, inner blanks collapsed
    QString key;               // the same in lower case: keys are compared this way
    QString value;             // unquoted and trimmed
    bool hasEquals = false;
    bool badQuote = false;     // unterminated, or text after the closing quote
};

std::vector<ConnectionStringToken> tokenizeConnectionString(const QString& text);

// A key in the form tokens compare: lower case, inner blanks collapsed.
QString normalConnectionKey(const QString& key);
// "password" or its short form "pwd" (keys in normal form).
bool isPasswordKey(const QString& normalKey);

}  // namespace zel::db::detail
