/*
 * Text helpers that treat every character with code 32 or below as a blank, and the emptiness
 * tests built on that rule.
 */
#include "mylibcom.h"

#include "platform/trace/trace.h"

namespace ZelLib {
namespace {
bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}
}  // namespace

QString TrimLeftBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    // When nothing needs trimming, the string itself is returned.
    return i == 0 ? text : text.mid(i);
}

QString TrimRightBlanks(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && isBlank(text[n - 1]))
        --n;
    return n == text.size() ? text : text.left(n);
}

QString TrimBlanks(const QString& text)
{
    return TrimLeftBlanks(TrimRightBlanks(text));
}

bool IsEmptyValue(const QString& text)
{
    return IsEmptyValue(QStringView(text));
}

bool IsEmptyValue(QStringView text)
{
    // An empty text counts as empty, because the loop never finds a non-blank character.
    for (QChar c : text)
        if (!isBlank(c))
            return false;
    return true;
}

bool IsEmptyValue(const zel::Variant& value)
{
    switch (value.type()) {
    case zel::VarType::Empty: return true;
    case zel::VarType::I4: return value.integer() == 0;
    case zel::VarType::R8: return value.real() == 0.0;
    case zel::VarType::Text: return IsEmptyValue(value.text());
    // Any other type, dates included, never counts as empty.
    default: return false;
    }
}

QString LeftPart(const QString& text, int count)
{
    // A count at or above the length returns the whole text.
    return text.size() < count ? text : text.left(count);
}

QString RightPart(const QString& text, int count)
{
    return text.size() < count ? text : text.right(count);
}

void DebugTrace(const QString& text)
{
    zel::trace(text);
}

}  // namespace ZelLib
