#pragma once

#include <QString>

#include <stdexcept>

namespace zel::picture {

// Why a picture could not be read or written; the message is shown to the
// clerk as it is.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace zel::picture
