// The user list: passwords only as hashes, never shown, never trimmed; the
// card's checks; the refusal to delete a user.
#include "books_fixture.h"

#include <QComboBox>

using namespace certdesk::books;
using namespace certdesk::books::testing;

namespace {

const QString kUsers = QStringLiteral("Пользователи");
const QString kCard = QStringLiteral("Редактирования пользователя");

// Finds the row whose column 1 holds the login and makes it current through its column 0 index.
// The last match wins, and with no match the current row is kept.
void SelectLogin(QDialog* w, const QString& login)
{
    auto* grid = Child<QAbstractItemView>(w, QStringLiteral("grid"));
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 1).data().toString() == login)
            grid->setCurrentIndex(grid->model()->index(r, 0));
}

}  // namespace

TEST_F(BooksTest, NewUserIsStoredWithAHashOfTheUntrimmedPassword)
{
    // The blanks at both ends make any trimming visible: the two Login checks at the end would
    // then come out the other way.
    const QString password = QStringLiteral(" Пароль 7 ");
    QStringList errors;
    QStringList shownPasswords;
    QString current;
    ModalScript script;
    script.on(kUsers, [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
        .on(kCard, [&](QDialog* d) {
            // A new card has to start empty, both in the password field and in the name field.
            shownPasswords << Child<QLineEdit>(d, QStringLiteral("edPass"))->text()
                           << Child<QLineEdit>(d, QStringLiteral("edNaim"))->text();
            Type(d, "edNaim", QStringLiteral(" Смирнова Е. "));
            Type(d, "edLogin", QStringLiteral(" smirnova2 "));
            // OK without a password gives the first error, and the card stays open for the next
            // step.
            ClickButton(d, QStringLiteral("btOk"));  // no password for a new user
        })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            errors << MessageText(box);
            box->accept();
        })
        .on(kCard, [&](QDialog* d) {
            Type(d, "edPass", password);
            // Only the blanks differ, and this still counts as a mismatch, so the comparison is
            // made on the untrimmed text.
            Type(d, "edConfirm", password.trimmed());
            ClickButton(d, QStringLiteral("btOk"));
        })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            errors << MessageText(box);
            box->accept();
        })
        .on(kCard, [&](QDialog* d) {
            Type(d, "edConfirm", password);
            // Combo index 2 is stored as access 2, as the row check below expects.
            Child<QComboBox>(d, QStringLiteral("cbAccess"))->setCurrentIndex(2);
            ClickButton(d, QStringLiteral("btOk"));
        })
        .on(kUsers, [&](QDialog* w) {
            // The blanks around the typed login were dropped, and the list is on the new user.
            current = CurrentText(w, QStringLiteral("Логин"));
            ClickButton(w, QStringLiteral("btEdit"));
        })
        .on(kCard, [&](QDialog* d) {
            // An edit card shows neither the password nor its confirmation.
            shownPasswords << Child<QLineEdit>(d, QStringLiteral("edPass"))->text()
                           << Child<QLineEdit>(d, QStringLiteral("edConfirm"))->text();
            Type(d, "edNaim", QStringLiteral("Смирнова Е. В."));
            // The password that still works at the end shows that an empty password on edit keeps
            // the old hash.
            ClickButton(d, QStringLiteral("btOk"));  // password left empty: unchanged
        })
        .on(kUsers, [](QDialog* w) { w->reject(); });
    OpenUserBook(Context());
    ASSERT_TRUE(script.finished()) << script.pending().toStdString();
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Новому пользователю нужен пароль"),
                                   QStringLiteral("Пароль и подтверждение не совпадают!")}));
    // Four empty strings: the new card's password and name, then the edit card's password and
    // confirmation.
    EXPECT_EQ(shownPasswords, QStringList(4, QString())) << "a new card is empty; no password is ever shown";
    EXPECT_EQ(current, QStringLiteral("smirnova2"));

    const QStringList rows = Query(QStringLiteral(
        "SELECT naim, sql_login, access, left(pw_hash, 4) FROM spr.employee WHERE sql_login = 'smirnova2'"));
    // Columns are joined with "|". "$2a$" is the prefix of a bcrypt-style hash, so only a hash is
    // stored.
    EXPECT_EQ(rows, QStringList{QStringLiteral("Смирнова Е. В.|smirnova2|2|$2a$")});
    // No column of any row holds the password in clear.
    EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM spr.employee e WHERE strpos(e::text, 'Пароль') > 0")),
              QStringList{QStringLiteral("0")});
    // The password works as typed, blanks included, and only so.
    EXPECT_NE(Login(connection, QStringLiteral("smirnova2"), password), 0);
    // A result of 0 counts as a refused login here; the trimmed password must not open the
    // account.
    EXPECT_EQ(Login(connection, QStringLiteral("smirnova2"), password.trimmed()), 0);
}

TEST_F(BooksTest, ChangedPasswordReplacesTheOld)
{
    ModalScript script;
    script.on(kUsers, [](QDialog* w) {
              SelectLogin(w, QStringLiteral("petrova"));
              ClickButton(w, QStringLiteral("btEdit"));
          })
        .on(kCard, [](QDialog* d) {
            Type(d, "edPass", QStringLiteral("Новый-1"));
            Type(d, "edConfirm", QStringLiteral("Новый-1"));
            ClickButton(d, QStringLiteral("btOk"));
        })
        .on(kUsers, [](QDialog* w) { w->reject(); });
    OpenUserBook(Context());
    ASSERT_TRUE(script.finished()) << script.pending().toStdString();
    EXPECT_NE(Login(connection, QStringLiteral("petrova"), QStringLiteral("Новый-1")), 0);
    // The fixture's earlier password for this user stops working after the change.
    EXPECT_EQ(Login(connection, QStringLiteral("petrova"), QStringLiteral("Oper-2")), 0);
}

TEST_F(BooksTest, UserWhoIsAnExecutorCannotBeDeleted)
{
    QString refusal;
    QString current;
    ModalScript script;
    script.on(kUsers, [](QDialog* w) {
              SelectLogin(w, QStringLiteral("ivanova"));
              ClickButton(w, QStringLiteral("btDelete"));
          })
        .on(QStringLiteral("Подтверждение"), Yes)
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            refusal = MessageText(box);
            box->accept();
        })
        .on(kUsers, [&](QDialog* w) {
            current = CurrentText(w, QStringLiteral("Логин"));
            w->reject();
        });
    OpenUserBook(Context());
    ASSERT_TRUE(script.finished()) << script.pending().toStdString();
    // The message is a fixed prefix followed by the server's reason, so the prefix is compared and
    // the total length only has to be longer.
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Пользователя удалить нельзя: "))) << refusal.toStdString();
    EXPECT_GT(refusal.size(), QStringLiteral("Пользователя удалить нельзя: ").size()) << "the server's reason follows";
    // After the refusal the list still shows the user, and the row is still current.
    EXPECT_EQ(current, QStringLiteral("ivanova")) << "still listed, still current";
    EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM spr.employee WHERE sql_login = 'ivanova'")),
              QStringList{QStringLiteral("1")});
}
