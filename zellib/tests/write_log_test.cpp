/*
 * Tests WriteLog, which traces a message and, when asked, appends it to ZelLib.log in the
 * directory named by ZEL_LOG_DIR. The fixture points that variable at a fresh temporary directory,
 * calls ResetLogPath, and installs a trace sink that collects every traced string; TearDown undoes
 * all three. The tests check that a disabled call only traces, and that each enabled call adds one
 * CR LF line of date, context and message. They also check that a failed write is traced and then
 * thrown to the caller.
 */
#include "zellib/model/zelfunc.h"

#include "platform/trace/trace.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QStringList>

#include <gtest/gtest.h>

using namespace ZelLib;

namespace {

class WriteLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("ZEL_LOG_DIR", dir.path().toLocal8Bit());
        // Called after qputenv so the log path is worked out again from the new directory.
        ResetLogPath();
        previous = zel::setTraceSink([this](const QString& t) { traces << t; });
    }
    void TearDown() override
    {
        zel::setTraceSink(previous);
        qunsetenv("ZEL_LOG_DIR");
        // Resetting after the variable is removed keeps later tests from writing into the deleted
        // temporary directory.
        ResetLogPath();
    }
    QString logFile() const { return dir.filePath(QStringLiteral("ZelLib.log")); }

    QTemporaryDir dir;
    QStringList traces;
    zel::TraceSink previous;
};

}  // namespace

TEST_F(WriteLogTest, DisabledOnlyTracesTheMessage)
{
    WriteLog(QStringLiteral("TAdrReestr.Run"), false, QStringLiteral("clerk"));
    EXPECT_EQ(traces, QStringList{QStringLiteral("TAdrReestr.Run")});
    EXPECT_FALSE(QFile::exists(logFile()));
    // No log path is set until an enabled call writes.
    EXPECT_TRUE(LogFilePath().isEmpty());
}

TEST_F(WriteLogTest, EnabledAppendsOneLinePerCall)
{
    WriteLog(QStringLiteral("TAdrReestr.Run"), true, QStringLiteral("клерк"));
    WriteLog(QStringLiteral("Ошибка: нет улицы"), true, QStringLiteral("клерк"));
    EXPECT_EQ(LogFilePath(), logFile());
    QFile f(logFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Two lines that each end in CR LF split into three parts, and the last part is empty.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    EXPECT_TRUE(lines[2].isEmpty()) << "every line ends with CR LF";
    // date and time (the time left out at midnight), tab, context, tab, message
    const QRegularExpression shape(QStringLiteral(R"(^\d\d\.\d\d\.\d{4}( \d{1,2}:\d\d:\d\d)?\tклерк\t(.*)$)"));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(shape.match(lines[i]).hasMatch()) << lines[i].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tTAdrReestr.Run")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tОшибка: нет улицы")));
}

TEST_F(WriteLogTest, AFailedWriteTracesThenReachesTheCaller)
{
    QDir(dir.path()).mkdir(QStringLiteral("ZelLib.log"));  // a folder where the file should be
    try {
        WriteLog(QStringLiteral("TAdrReestr.Run"), true, QStringLiteral("clerk"));
        FAIL() << "the error must reach the caller";
    } catch (const zel::ComError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        // The expected traces are exactly two: the fixed error text, then the exception's own
        // message.
        ASSERT_EQ(traces.size(), 2);
        EXPECT_EQ(traces[0], QStringLiteral("Ошибка при записи в лог!"));
        EXPECT_EQ(traces[1], e.message());
    }
}
