#pragma once

#include <QString>

#include <stdexcept>

namespace zel::files {

// Why a file could not be made or written; the message is shown as it is.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace zel::files
