#pragma once
// Running the server's command-line tools: a program and its arguments,
// never a shell, with an environment of our choosing. The caller's window
// keeps repainting while a tool runs (its events are processed).
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace regadmin {

struct ToolResult {
    bool started = false;  // false: the program could not be started at all
    int exitCode = -1;     // meaningful when started and not crashed
    bool crashed = false;
    QString output;        // what it wrote on its standard output
    QString errors;        // what it wrote on its standard error, trimmed

    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

ToolResult runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);

// A password for the tools in a password file of their own: a private folder
// (mode 0700) holding one file (mode 0600) that matches any server, database
// and user; both are removed when the object goes. The password never
// appears on a command line.
class PasswordFile {
public:
    // Throws zel::ComError when the folder or file cannot be made, or when
    // the password holds a line break (the file format has no way to write one).
    explicit PasswordFile(const QString& password);
    PasswordFile(const PasswordFile&) = delete;
    PasswordFile& operator=(const PasswordFile&) = delete;

    QString path() const { return dir_.filePath(QStringLiteral("pgpass")); }

private:
    QTemporaryDir dir_;
};

}  // namespace regadmin
