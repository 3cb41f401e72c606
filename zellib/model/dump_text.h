#pragma once
// Building blocks of the diagnostic dumps: indents and line breaks.
#include <QString>

namespace ZelLib {

inline const QString kCrLf = QStringLiteral("\r\n");

// count blanks; none for a count below 1.
inline QString Blanks(int count)
{
    return count > 0 ? QString(count, u' ') : QString();
}

}  // namespace ZelLib
