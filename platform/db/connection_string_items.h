#pragma once
// A connection string of the form "Key=Value;Key=Value" as a list of items
// that can be read, changed and written back: the editors of connection
// properties and the programs' settings work on it. Keys are matched without regard to
// letter case or repeated blanks; the items keep their order and the keys
// their spelling. A value may be enclosed in double or single quotes (the
// quote doubled inside); written back, a value is quoted when it needs it.
#include <QList>
#include <QString>

namespace zel::db {

class ConnectionStringItems {
public:
    ConnectionStringItems() = default;
    explicit ConnectionStringItems(const QString& text);  // text without "=" items is ignored

    // The value of the item (the last one of that key), empty when absent.
    QString value(const QString& key) const;
    // Changes the item in place, or appends it when absent.
    void set(const QString& key, const QString& value);
    void remove(const QString& key);

    // The password: the item "Password" or its short form "Pwd".
    QString password() const;
    bool hasPassword() const;
    void removePassword();

    QString text() const;

private:
    struct Item {
        QString key;
        QString value;
    };
    QList<Item> items_;
};

}  // namespace zel::db
