/*
 * Adds what the desk tests need on top of the scratch databases. It holds a direct connection to
 * the certificate copy for checking stored rows, and a session and main window owned here and
 * opened through the login dialog. Helpers read the register's grid by registration number. SetUp
 * clears the shared settings and opens the connection only when the test cluster is present.
 * TearDown destroys the window before the session it was built over, then closes the connection. A
 * test that opens more than once resets window_ and session_ itself before the next open.
 */
#pragma once
// The desk on copies of both fixture databases, logged in through its own
// login dialog answered by the modal-window driver.
#include "certdesk/desk_session.h"
#include "certdesk/main_window.h"
#include "certdesk/testing/fixture_desk.h"

#include "platform/db/connection.h"
#include "platform/widgets/data_grid.h"
#include "certdesk/testing/register_dates.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace certdesk::test_support {


using certdesk::testing::kLoginTitle;
using zel::widgets::testing::Child;
using zel::widgets::testing::ModalScript;

// One QSettings object for the TVK/ZEL scope, shared by every caller. It is synced on each call,
// so values the desk wrote through its own QSettings objects are seen here and writes made here
// are flushed.
inline QSettings& settings()
{
    static QSettings s(QStringLiteral("TVK"), QStringLiteral("ZEL"));
    s.sync();
    return s;
}

// Presses the button of a message box whose text is given.
inline ModalScript::Action answer(QMessageBox::StandardButton button, QStringList* texts = nullptr)
{
    // The lambda keeps only the button and the list pointer, so the list must outlive the script
    // that runs it. Each box's text is appended before the click closes it.
    return [button, texts](QDialog* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (texts)
            texts->append(box->text());
        box->button(button)->click();
    };
}

class Desk : public certdesk::testing::FixtureDesk {
protected:
    void SetUp() override
    {
        // The base may skip the test when there is no test cluster. Then nothing more is set up
        // and the connection stays closed.
        FixtureDesk::SetUp();
        if (IsSkipped())
            return;
        // Clears through the shared object as well, so the object the tests read from starts empty
        // too.
        settings().clear();
        // Used by stored() and by tests that change rows before the desk opens.
        sql_.open(cert_->connectionString());
    }

    void TearDown() override
    {
        // The window goes first: it was constructed over *session_ and must not outlive it.
        window_.reset();
        session_.reset();
        sql_.close();
    }

    ModalScript::Action fillLogin(const QString& user, const QString& password, const QString& certDb = {})
    {
        // Hides the free fillLogin, so tests pass only a user and password and the dialog is
        // answered with this test's copies. An empty certDb keeps the scratch certificate copy.
        return certdesk::testing::fillLogin(as(user, password, certDb));
    }

    // A logged-in window with the whole register shown.
    MainWindow& open(const QString& user, const QString& password)
    {
        session_ = std::make_unique<DeskSession>();
        window_ = std::make_unique<MainWindow>(*session_);
        // logIn only records a refusal and does not stop the test, so start and refresh still run
        // after a failed login.
        logIn(*session_, window_.get(), as(user, password));
        window_->start();
        window_->show();
        // Unticked before the refresh, so the query below runs without a date period and shows
        // every fixture row.
        certdesk::testing::UntickDatePeriod(window_.get());
        EXPECT_TRUE(window_->refresh());
        return *window_;
    }

    QList<int> numbers() const
    {
        QList<int> out;
        for (int r = 0; r < window_->model()->rowCount(); ++r)
            out.append(window_->model()->value(r, QStringLiteral("a_regid")).toInt32Or(-1));
        return out;
    }

    void goToNumber(int regid)
    {
        // A number not in the current list fails the test, and the ASSERT returns before the
        // cursor moves.
        const int row = numbers().indexOf(regid);
        ASSERT_GE(row, 0) << regid;
        window_->grid()->setCurrentRow(row);
    }
    int currentNumber() const
    {
        return window_->model()->value(window_->grid()->currentRow(), QStringLiteral("a_regid")).toInt32Or(-1);
    }

    // "a_finished/a_payed" of a certificate as stored.
    QString stored(int aId)
    {
        // The id is passed as parameter $1 and cast to integer. A certificate that is not issued
        // but is paid reads "0/1".
        const zel::Variant id[] = {zel::Variant(aId)};
        return sql_
            .execute(QStringLiteral("SELECT a_finished::int || '/' || a_payed::int FROM spr.spravka WHERE a_id = $1::integer"), id)
            .at(0, 0)
            .toTextOr();
    }

    zel::db::Connection sql_;
    // Owned here so TearDown can destroy them in order; each open() replaces both.
    std::unique_ptr<DeskSession> session_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace certdesk::test_support
