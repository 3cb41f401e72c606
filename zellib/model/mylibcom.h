#pragma once
// Helpers of the automation objects and the registry service.
#include "platform/com/variant.h"

#include <QString>

namespace ZelLib {

// True for an unassigned value, an integer or double 0, and a text that is
// empty once blanks (codes up to 32) are removed from both ends.
bool IsEmptyValue(const zel::Variant& value);
bool IsEmptyValue(const QString& text);
bool IsEmptyValue(QStringView text);

QString LeftPart(const QString& text, int count);   // the first count characters
QString RightPart(const QString& text, int count);  // the last count characters

// Removing characters with codes up to 32 (blanks and control characters).
QString TrimBlanks(const QString& text);
QString TrimLeftBlanks(const QString& text);
QString TrimRightBlanks(const QString& text);

// The debugger output: the system's trace channel.
void DebugTrace(const QString& text);

}  // namespace ZelLib
