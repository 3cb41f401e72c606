#pragma once
// Text forms of values towards and from the server (private to the layer).
#include "platform/com/variant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace zel::db::detail {

// "yyyy-MM-dd HH:mm:ss.zzz" of a date-time number.
QByteArray timestampText(double oleDate);

// A date, timestamp or timestamptz as the server writes it in ISO style; a
// timestamp with a time zone is turned into local time. nullopt for what
// has no date-time number (infinity, dates before Christ).
std::optional<double> parseTimestamp(QByteArrayView text);

// The text in UTF-8; DbError when it holds a NUL character, which no text
// value on the server can carry.
QByteArray utf8ForServer(const QString& text);

// The text form of a value by its own type, for Connection::execute():
// nullopt for Null and Empty; DbError for objects and errors.
std::optional<QByteArray> textOfVariant(const Variant& value);

}  // namespace zel::db::detail
