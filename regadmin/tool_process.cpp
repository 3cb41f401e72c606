/*
 * Runs the server's command-line tools as child processes and prepares a password file for them.
 * runTool starts the program with an explicit argument list and environment, without a shell. It
 * waits in a local event loop that ignores user input, then returns the start flag, crash flag,
 * exit code, standard output and trimmed standard error. PasswordFile writes one owner-only line,
 * "*:*:*:*:" followed by the escaped password, into a temporary folder it holds in dir_.
 */
#include "tool_process.h"

#include "platform/com/status.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>

namespace regadmin {

ToolResult runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // Standard input comes from the null device, so a tool that prompts reads end of file instead
    // of waiting.
    process.setStandardInputFile(QProcess::nullDevice());

    ToolResult result;
    bool failedToStart = false;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only FailedToStart ends the wait here; a crash still emits finished, which also quits the
    // loop.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    process.start();
    // If start already reported the failure, the loop is skipped, because no finished signal would
    // follow.
    if (!failedToStart)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (failedToStart) {
        result.errors = process.errorString();
        return result;
    }
    result.started = true;
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return result;
}

namespace {

// Backslash and colon are escaped in a password file's fields.
QByteArray escaped(const QString& value)
{
    QByteArray out;
    // Escaping works on the UTF-8 bytes; multibyte letters never contain these two ASCII bytes, so
    // they pass unchanged.
    for (const char c : value.toUtf8()) {
        if (c == '\\' || c == ':')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

PasswordFile::PasswordFile(const QString& password)
{
    // Line breaks are checked first, so no folder or file is created for a password the one-line
    // format cannot hold.
    if (password.contains(u'\n') || password.contains(u'\r'))
        throw zel::ComError(QStringLiteral("Пароль с переводом строки не может быть передан программам сервера"));
    if (!dir_.isValid())
        throw zel::ComError(QStringLiteral("Не удалось создать временную папку: ") + dir_.errorString());
    QFile file(path());
    // NewOnly refuses an existing file, and the owner-only permissions are set before the password
    // is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write("*:*:*:*:" + escaped(password) + '\n') < 0 || !file.flush())
        throw zel::ComError(QStringLiteral("Не удалось записать файл пароля: ") + file.errorString());
}

}  // namespace regadmin
