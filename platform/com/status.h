#pragma once
// The status every interface member returns: a code (0 = success, negative =
// failure, the usual automation values) and, on failure, the error message
// that travels to the caller.
#include <QString>

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace zel {

namespace hr {
constexpr int32_t Ok = 0;
constexpr int32_t False = 1;
constexpr int32_t NotImplemented = int32_t(0x80004001);
constexpr int32_t NoInterface = int32_t(0x80004002);
constexpr int32_t Pointer = int32_t(0x80004003);
constexpr int32_t Fail = int32_t(0x80004005);
constexpr int32_t Unexpected = int32_t(0x8000FFFF);
constexpr int32_t InvalidArg = int32_t(0x80070057);
constexpr int32_t MemberNotFound = int32_t(0x80020003);
constexpr int32_t ParamNotFound = int32_t(0x80020004);
constexpr int32_t TypeMismatch = int32_t(0x80020005);
constexpr int32_t UnknownName = int32_t(0x80020006);
constexpr int32_t Exception = int32_t(0x80020009);
constexpr int32_t Overflow = int32_t(0x8002000A);
constexpr int32_t BadParamCount = int32_t(0x8002000E);
constexpr int32_t ParamNotOptional = int32_t(0x8002000F);
constexpr int32_t ClassNotAvailable = int32_t(0x80040111);
constexpr int32_t RegistrationRead = int32_t(0x80040150);
constexpr int32_t ClassNotRegistered = int32_t(0x80040154);
constexpr int32_t LibraryNotFound = int32_t(0x800401F8);
constexpr int32_t ErrorInLibrary = int32_t(0x800401F9);
}  // namespace hr

class [[nodiscard]] Status {
public:
    Status() = default;
    static Status ok() { return {}; }
    static Status fail(int32_t code, QString message) { return Status(code, std::move(message)); }
    static Status fail(QString message) { return Status(hr::Exception, std::move(message)); }
    static Status notImplemented(const QString& member)
    {
        return Status(hr::NotImplemented, member + QStringLiteral(": not implemented"));
    }

    bool succeeded() const { return code_ >= 0; }
    bool failed() const { return code_ < 0; }
    int32_t code() const { return code_; }
    const QString& message() const { return message_; }
    QString describe() const;  // message and code, for logs and exceptions

private:
    Status(int32_t code, QString message) : code_(code), message_(std::move(message)) {}
    int32_t code_ = hr::Ok;
    QString message_;
};

// A failed status as an exception: thrown by the client wrappers, and by
// implementation code that prefers exceptions (see guarded()).
class ComError : public std::exception {
public:
    explicit ComError(Status status);
    ComError(int32_t code, const QString& message) : ComError(Status::fail(code, message)) {}
    explicit ComError(const QString& message) : ComError(Status::fail(message)) {}
    const Status& status() const { return status_; }
    const QString& message() const { return status_.message(); }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    Status status_;
    std::string what_;
};

inline void check(Status status)
{
    if (status.failed())
        throw ComError(std::move(status));
}

// The message of a failure, as users, logs and failed statuses read it: the
// message of a ComError, the text of any other exception. Every layer turns
// exceptions into texts through this one function.
inline QString failureMessage(const std::exception& failure)
{
    if (const auto* com = dynamic_cast<const ComError*>(&failure))
        return com->message();
    return QString::fromUtf8(failure.what());
}

// Runs f and turns any escaping exception into a failed status carrying its message.
template <class F>
Status guarded(F&& f) noexcept
{
    try {
        if constexpr (std::is_same_v<decltype(f()), Status>)
            return f();
        else {
            f();
            return Status::ok();
        }
    } catch (const ComError& e) {
        return e.status();
    } catch (const std::exception& e) {
        return Status::fail(failureMessage(e));
    } catch (...) {
        return Status::fail(hr::Unexpected, QStringLiteral("Unknown error"));
    }
}

}  // namespace zel

#define ZEL_TRY(expr)                                   \
    do {                                                \
        if (::zel::Status zel_status_ = (expr); zel_status_.failed()) \
            return zel_status_;                         \
    } while (0)
