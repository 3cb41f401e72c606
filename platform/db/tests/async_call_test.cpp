// A call sent without waiting: its answer comes through the event loop, the
// connection takes no other call meanwhile, and failures come as the answer.
#include "server_fixture.h"

#include "platform/db/async_call.h"
#include "platform/db/db_error.h"
#include "platform/db/stored_proc.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

using namespace zel::db;
using zel::Variant;

namespace {

// Fixture on the server test base; the QCoreApplication member is declared before getElem and
// call, so it is built first and is there for the event loop.
class AsyncCallTest : public zel::db::tests::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A skipped base leaves no server, so no procedure is created.
        if (IsSkipped())
            return;
        createGetElem();
    }

    // Sends getElem for the id and runs the event loop until the answer
    // (5 s at most): the name, or the kind and message of the error.
    QString answerOf(int id, bool* answeredAtOnce = nullptr)
    {
        getElem.setValue(u"@id"_qs, Variant(int32_t(id)));
        QString text = u"no answer"_qs;
        QEventLoop loop;
        call.send(getElem.pendingCall(), [&](CallOutcome answer) {
            try {
                getElem.openWith(std::move(answer));
                text = getElem.recordset()->value(u"Naim"_qs).toTextOr();
            } catch (const DbError& e) {
                text = QString::number(int(e.kind())) + u' ' + e.message();
            }
            loop.quit();
        });
        // Read right after send(): if the callback had already run, send() would have waited for
        // the answer.
        if (answeredAtOnce)
            *answeredAtOnce = text != u"no answer"_qs;
        // The timer bounds the wait; when it fires first, the text stays "no answer".
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return text;
    }

    // argc and argv are members so they live as long as app, since QCoreApplication keeps
    // references to them.
    int argc = 1;
    char name[8] = "db";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    StoredProc getElem{connection, u"get_elem;1"_qs, {{u"@id"_qs, u"int"_qs}}};
    AsyncCall call{connection};
};

// Formats an error the way answerOf() does: the kind as a number, a space, the message.
QString errorText(DbErrorKind kind, const QString& message)
{
    return QString::number(int(kind)) + u' ' + message;
}

}  // namespace

TEST_F(AsyncCallTest, TheAnswerComesThroughTheEventLoop)
{
    bool atOnce = true;
    EXPECT_EQ(answerOf(500, &atOnce), u"улица 500"_qs);
    EXPECT_FALSE(atOnce) << "send() waited for the answer";
    EXPECT_FALSE(call.pending());
    // The same statement again, and the connection free for other calls.
    EXPECT_EQ(answerOf(7), u"улица 7"_qs);
    EXPECT_EQ(connection.execute(u"SELECT 1 AS one"_qs).value(u"one"_qs), Variant(int32_t(1)));
}

TEST_F(AsyncCallTest, WhileACallIsOutTheConnectionTakesNoOther)
{
    getElem.setValue(u"@id"_qs, Variant(int32_t(500)));
    bool answered = false;
    call.send(getElem.pendingCall(), [&](CallOutcome) { answered = true; });
    EXPECT_TRUE(call.pending());
    // A direct execute, a blocking open and a second send are each expected to throw NotRun while
    // the first call is out.
    for (const auto& other : std::vector<std::function<void()>>{
             [&] { connection.execute(u"SELECT 1"_qs); },
             [&] { getElem.open(); },
             [&] { call.send(getElem.pendingCall(), [](CallOutcome) {}); }}) {
        try {
            other();
            ADD_FAILURE() << "a second call went out";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::NotRun) << e.message().toStdString();
        }
    }
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // Events are handled until the callback has run, since the connection takes the final
    // statement only after the first answer is in.
    while (!answered && loop.processEvents(QEventLoop::WaitForMoreEvents)) {
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(connection.execute(u"SELECT 1 AS one"_qs).value(u"one"_qs), Variant(int32_t(1)));
}

TEST_F(AsyncCallTest, FailuresAreTheAnswer)
{
    // An error raised by the procedure arrives as the answer and is thrown by openWith as a
    // ForeignKey DbError.
    EXPECT_EQ(answerOf(-3), errorText(DbErrorKind::ForeignKey, u"Элемент -3 не найден"_qs));
    EXPECT_EQ(answerOf(4), u"улица 4"_qs) << "a failed call leaves the connection usable";
    // The call for 2000 is expected to lose the connection: the answer is a ConnectionLost error
    // and the connection ends up closed.
    const QString lost = answerOf(2000);
    EXPECT_TRUE(lost.startsWith(QString::number(int(DbErrorKind::ConnectionLost)))) << lost.toStdString();
    EXPECT_FALSE(connection.isOpen());
    // Once the connection is lost, the call is expected to throw rather than answer through the
    // callback.
    try {
        answerOf(5);
        ADD_FAILURE() << "sent on a lost connection";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::ConnectionLost);
    }
}
