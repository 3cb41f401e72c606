#pragma once
// The one way the report library reports a failure: an exception carrying
// the Russian text the user sees.
#include <QString>

#include <stdexcept>

namespace zel::report {

class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace zel::report
