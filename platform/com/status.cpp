/*
 * Formats a status as its message plus an eight-digit hex code, and gives ComError its narrow
 * text.
 */
#include "status.h"

namespace zel {

QString Status::describe() const
{
    return QStringLiteral("%1 (0x%2)").arg(message_).arg(uint32_t(code_), 8, 16, QLatin1Char('0'));
}

ComError::ComError(Status status) : status_(std::move(status)), what_(status_.message().toStdString()) {}

}  // namespace zel
