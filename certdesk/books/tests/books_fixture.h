#pragma once
// The books on a throw-away copy of the certificate test fixture, logged in
// as the desk does it: the desk's login, the application role, GetEmployee.
#include "certdesk/books/books.h"
#include "certdesk/cert_connection.h"

#include "platform/db/connection.h"
#include "platform/db/stored_proc.h"
#include "platform/db/testing/scratch_database.h"
#include "platform/widgets/testing/gui_application.h"
#include "platform/widgets/testing/modal_script.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace certdesk::books::testing {

using certdesk::CertConnection;

using namespace zel::widgets::testing;

// Users of the fixture: login, password, level.
struct FixtureUser {
    const char16_t* login;
    const char16_t* password;
    AccessLevel access;
};
inline const FixtureUser kAdmin{u"admin", u"Adm1nSpr", AccessLevel::Administrator};
inline const FixtureUser kOperator{u"ivanova", u"Опер 1 ", AccessLevel::Operator};
inline const FixtureUser kConsultant{u"kons", u"Kons-2", AccessLevel::Consultant};

// GetEmployee: the user's key, or 0 when the login is refused.
inline int32_t Login(CertConnection& connection, const QString& login, const QString& password)
{
    const auto employee = connection.employee(login, password);
    return employee ? employee->id : 0;
}

class BooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zel::widgets::testing::GuiApplication();
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        database = std::make_unique<zel::db::testing::ScratchDatabase>(QStringLiteral("zel_cert_fixture"));
        LogIn(kAdmin);
    }

    void LogIn(const FixtureUser& user)
    {
        connection.open(database->connectionString(QStringLiteral("TVKUser"), QStringLiteral("Tvk5Spr8q")));
        ASSERT_NE(Login(connection, QString::fromUtf16(user.login), QString::fromUtf16(user.password)), 0);
        access = user.access;
    }

    BookContext Context() { return {connection.connection(), access, true, nullptr}; }

    // Rows of a query run as the cluster's superuser, joined by "|" per row.
    QStringList Query(const QString& sql) { return database->rows(sql); }

    std::unique_ptr<zel::db::testing::ScratchDatabase> database;
    CertConnection connection;  // as the desk logs in: its role, then the user
    AccessLevel access = AccessLevel::Administrator;
};

inline QString MessageText(QDialog* box)
{
    return qobject_cast<QMessageBox*>(box)->text();
}

// Answers a confirmation "Да".
inline void Yes(QDialog* box)
{
    qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
}

// The text of a column of the grid's current row.
inline QString CurrentText(QDialog* window, const QString& caption)
{
    auto* grid = Child<QAbstractItemView>(window, QStringLiteral("grid"));
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return {};
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return grid->model()->index(current.row(), c).data().toString();
    return {};
}

inline void Type(QDialog* window, const char* edit, const QString& text)
{
    Child<QLineEdit>(window, QLatin1String(edit))->setText(text);
}

}  // namespace certdesk::books::testing
