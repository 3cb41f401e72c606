#pragma once
// The one text form of a date the desk shows, types and exchanges with the
// certificate database: "dd.mm.yyyy". An empty text is no date.
#include <QDate>
#include <QString>

#include <optional>

namespace zel::widgets {

// "dd.mm.yyyy"; a null or invalid date gives "".
QString dateToText(const QDate& date);

// Reads "d.m.yyyy" / "dd.mm.yyyy" (spaces around allowed, years 1753-9999).
// An empty text, or only the blanks of an input mask, is no date: a null
// QDate. Anything else that is not a real day is std::nullopt.
std::optional<QDate> dateFromText(const QString& text);

}  // namespace zel::widgets
