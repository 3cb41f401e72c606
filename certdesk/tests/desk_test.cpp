// The desk against the test cluster: the login loop, access levels, the
// register's filters, the "Выдана"/"Оплачено" toggles and deletion, with real
// windows (offscreen) answered by the modal-window driver.
#include "certdesk/tests/desk_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

namespace certdesk {
namespace {

using namespace certdesk::test_support;

TEST_F(Desk, LoginLoop)
{
    struct Attempt {
        const char* user;
        const char* password;
        bool otherDatabase;  // a certificate database that does not exist
    };
    struct Case {
        const char* what;
        std::vector<Attempt> attempts;  // then Cancel, unless three were made
        bool loggedIn;
        int errors;
    } const cases[] = {
        {"cancel at once", {}, false, 0},
        {"three refusals end it", {{"ivanova", "wrong", false}, {"nobody", "x", false}, {"kons", "", false}}, false, 3},
        {"the password is never trimmed", {{"ivanova", "Опер 1", false}, {"ivanova", "Опер 1 ", false}}, true, 1},
        {"unreachable database, then cancel", {{"ivanova", "Опер 1 ", true}}, false, 1},
        {"login without letter case", {{"IVANOVA", "Опер 1 ", false}}, true, 0},
    };
    // Each case starts with empty settings and a fresh session, so the DBName a case checks comes
    // only from its own login.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings().clear();
        DeskSession session;
        QWidget parent;
        ModalScript script;
        QStringList errors;
        for (const Attempt& a : c.attempts) {
            // Each attempt queues one fill of the login dialog. An attempt marked otherDatabase
            // names a certificate database that does not exist instead of the scratch copy.
            script.on(kLoginTitle, fillLogin(QString::fromUtf8(a.user), QString::fromUtf8(a.password),
                                             a.otherDatabase ? QStringLiteral("no_such_certificates") : QString()));
            // Every attempt except a successful last one is followed by an error box. For example,
            // the trimming case gets an error for "Опер 1" and none for "Опер 1 ", so it expects
            // one error.
            if (!(c.loggedIn && &a == &c.attempts.back()))
                script.on(QStringLiteral("Ошибка"), answer(QMessageBox::Ok, &errors));
        }
        // After fewer than three refused attempts, the dialog comes back once more and is
        // cancelled. After three refusals the loop ends by itself, so no cancel is queued.
        if (c.attempts.size() < 3 && !c.loggedIn)
            script.on(kLoginTitle, [](QDialog* d) { zel::widgets::testing::ClickButton(d, QStringLiteral("cancel")); });
        EXPECT_EQ(session.login(&parent), c.loggedIn);
        // Confirms that every queued answer was used, so no dialog expected by the case went
        // missing.
        EXPECT_TRUE(script.finished()) << script.pending().toStdString() << script.error().toStdString();
        EXPECT_EQ(errors.size(), c.errors) << errors.join(u'|').toStdString();
        // Settings are written on success only.
        settings().sync();
        // DBName is written only on success, so a refused or cancelled login leaves it unset, and
        // an unset value reads as an empty string.
        EXPECT_EQ(settings().value(QStringLiteral("Spr/DBName")).toString(), c.loggedIn ? cert_->name() : QString());
        if (c.loggedIn) {
            // Every logged-in case uses ivanova, in either letter case, so the same employee name
            // is expected.
            EXPECT_EQ(session.employee().name, "Иванова");
        }
    }
}

TEST_F(Desk, WrongRolePasswordInTheSettingsIsToldWithoutIt)
{
    // A wrong role password stored in the settings makes an otherwise correct login fail. The
    // error must name the failure without showing the stored value.
    settings().setValue(QStringLiteral("Certificates/AppRolePassword"), QStringLiteral("не-тот-пароль"));
    settings().sync();
    DeskSession session;
    QWidget parent;
    ModalScript script;
    QStringList errors;
    script.on(kLoginTitle, fillLogin(QStringLiteral("ivanova"), QStringLiteral("Опер 1 ")));
    script.on(QStringLiteral("Ошибка"), answer(QMessageBox::Ok, &errors));
    // After the error the dialog opens again and is cancelled, so login returns false.
    script.on(kLoginTitle, [](QDialog* d) { zel::widgets::testing::ClickButton(d, QStringLiteral("cancel")); });
    EXPECT_FALSE(session.login(&parent));
    EXPECT_TRUE(script.finished()) << script.pending().toStdString();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(u"Роль приложения базы справок не принята")) << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains(u"не-тот-пароль"));
    settings().sync();
    // There was no successful login, so nothing was written under Spr.
    EXPECT_EQ(settings().value(QStringLiteral("Spr/DBName")).toString(), "");
}

TEST_F(Desk, AccessLevels)
{
    struct Case {
        const char* user;
        const char* password;
        bool users, remove, add, toggles;
        bool menusShown;
        const char* editCaption;
    } const cases[] = {
        {"admin", "Adm1nSpr", true, true, false, true, true, "Редактировать"},
        {"ivanova", "Опер 1 ", false, false, false, true, true, "Редактировать"},
        {"kons", "Kons-2", false, false, false, false, false, "Просмотреть"},
    };
    // Each user opens a new session and window, and both are reset at the end of the loop body so
    // the next open starts clean.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        MainWindow& w = open(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        EXPECT_EQ(w.command(QStringLiteral("Удалить"))->isEnabled(), c.remove);
        // No user in these cases may add.
        EXPECT_EQ(w.command(QStringLiteral("Добавить"))->isEnabled(), c.add);
        EXPECT_EQ(w.command(QStringLiteral("Выдана"))->isEnabled(), c.toggles);
        EXPECT_EQ(w.command(QStringLiteral("Оплачено"))->isEnabled(), c.toggles);
        // A user whose toggles are disabled gets "Просмотреть" instead of "Редактировать".
        EXPECT_EQ(w.command(QStringLiteral("Редактировать"))->text(), QString::fromUtf8(c.editCaption));
        // For kons these commands are hidden, not only disabled.
        for (const char* menu : {"Адресный реестр", "Сервис", "Отчеты", "Справочники", "Настройка", "Список зданий",
                                 "Ведомость исполнения"})
            EXPECT_EQ(w.command(QString::fromUtf8(menu))->isVisible(), c.menusShown) << menu;
        EXPECT_EQ(w.command(QStringLiteral("Пользователи"))->isEnabled(), c.users);
        // About is available at every level.
        EXPECT_TRUE(w.command(QStringLiteral("О программе"))->isEnabled());
        window_.reset();
        session_.reset();
    }
}

TEST_F(Desk, FiltersGiveTheirRegistrationNumbers)
{
    MainWindow& w = open(QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));
    // Newest number first, compared as numbers; the footer counts the rows.
    EXPECT_EQ(numbers(), QList<int>({100, 12, 11, 10, 9}));
    EXPECT_EQ(Child<QLabel>(&w, QStringLiteral("footer"))->text(), "5 объект(ов)");
    // Sorting up and back shows the order is numeric: compared as text, 100 would come between 10
    // and 11.
    w.model()->sort(w.model()->columnIndex(QStringLiteral("a_regid")), Qt::AscendingOrder);
    EXPECT_EQ(numbers(), QList<int>({9, 10, 11, 12, 100}));
    // Restores newest-first, which the expected lists of the cases below assume.
    w.model()->sort(w.model()->columnIndex(QStringLiteral("a_regid")), Qt::DescendingOrder);

    struct Case {
        const char* field;  // a line edit of the panel, or "annulAnnulled"/"annulInForce", or "address"
        const char* value;
        QList<int> numbers;
    } const cases[] = {
        {"numFrom", "10", {100, 12, 11, 10}},
        {"numTo", "11", {11, 10, 9}},
        {"whomTo", "ромашка", {9}},
        {"whomTo", "100%_", {9}},
        {"prevAdr", "сталина", {9}},
        {"kadastr", "000101", {9}},
        {"wentFrom", "01.02.2024", {100}},
        {"annulAnnulled", "", {11, 10}},
        {"annulInForce", "", {100, 12, 9}},
        // ул. Ленина 12 was readdressed to пр-кт Мира 7: the new address finds both.
        {"address", "c643r34t001s0004h0000001i004", {100, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        const QString field = QString::fromUtf8(c.field);
        const QString value = QString::fromUtf8(c.value);
        // Each case sets one control and afterwards resets it (annulAll, the address editor's
        // button 1, or clear), so every case filters alone on the full list.
        if (field.startsWith(u"annul"))
            Child<QRadioButton>(&w, field)->setChecked(true);
        else if (field == u"address")
            w.setFilterAddress(value);
        else
            Child<QLineEdit>(&w, field)->setText(value);
        EXPECT_TRUE(w.refresh());
        EXPECT_EQ(numbers(), c.numbers);
        if (field.startsWith(u"annul"))
            Child<QRadioButton>(&w, QStringLiteral("annulAll"))->setChecked(true);
        else if (field == u"address")
            zel::widgets::testing::PressEditorButton(&w, QStringLiteral("address"), 1);
        else
            Child<QLineEdit>(&w, field)->clear();
    }

    // A bound beyond 32 bits: a clear error, the list kept.
    const QList<int> shown = numbers();
    // 9999999999 is above 2147483647, the largest 32-bit integer. refresh returns false, the error
    // names that limit, and the list shown before stays.
    Child<QLineEdit>(&w, QStringLiteral("numTo"))->setText(QStringLiteral("9999999999"));
    ModalScript script;
    QStringList errors;
    script.on(QStringLiteral("Ошибка"), answer(QMessageBox::Ok, &errors));
    EXPECT_FALSE(w.refresh());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(u"2147483647")) << errors[0].toStdString();
    EXPECT_EQ(numbers(), shown);
}

TEST_F(Desk, TogglesAreSentOnLeavingTheRowOnRequeryAndOnClose)
{
    MainWindow& w = open(QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));
    // Leaving the row.
    goToNumber(12);  // a_id 5: neither issued nor paid
    // The toggle is held in the window and not yet stored: still 0/0 until the cursor leaves the
    // row.
    w.togglePayed();
    EXPECT_EQ(stored(5), "0/0");
    // Moving to number 10 sends the change for a_id 5, which then reads 0/1.
    goToNumber(10);
    EXPECT_EQ(stored(5), "0/1");
    // A re-query sends it first.
    w.togglePayed();  // a_id 2
    // refresh sends the pending change before querying again, so nothing is left pending.
    EXPECT_TRUE(w.refresh());
    EXPECT_EQ(stored(2), "0/1");
    EXPECT_FALSE(w.hasPending());
    // A one-row list: no other row to move to; closing sends it.
    Child<QLineEdit>(&w, QStringLiteral("numFrom"))->setText(QStringLiteral("12"));
    // numFrom and numTo both at 12 leave a single row.
    Child<QLineEdit>(&w, QStringLiteral("numTo"))->setText(QStringLiteral("12"));
    EXPECT_TRUE(w.refresh());
    ASSERT_EQ(numbers(), QList<int>({12}));
    // This toggles a_id 5 back to unpaid. close() sends it, so the stored value goes from 0/1 to
    // 0/0.
    w.togglePayed();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(stored(5), "0/0");
}

TEST_F(Desk, RefusedCheckKeepsTheRowAndTheChange)
{
    // Changed in the database before the desk opens, so the check refuses number 12 once it is
    // marked issued.
    sql_.execute(QStringLiteral("UPDATE spr.spravka SET a_typereg = -1 WHERE a_id = 5"));
    MainWindow& w = open(QStringLiteral("ivanova"), QStringLiteral("Опер 1 "));
    goToNumber(12);
    w.toggleFinished();
    {
        ModalScript script;
        QStringList errors;
        script.on(QStringLiteral("Ошибка"), answer(QMessageBox::Ok, &errors));
        // Leaving the row is refused: one error, the cursor stays on 12, and the change is still
        // pending.
        goToNumber(9);
        EXPECT_EQ(errors, QStringList{QStringLiteral("Для завершенной справки необходимо указать все служебные атрибуты")});
        EXPECT_EQ(currentNumber(), 12);
        EXPECT_TRUE(w.hasPending());
        // A re-query and closing are stopped as well: nothing is lost.
        script.on(QStringLiteral("Ошибка"), answer(QMessageBox::Ok, &errors));
        EXPECT_FALSE(w.refresh());
        script.on(QStringLiteral("Ошибка"), answer(QMessageBox::Ok, &errors));
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(script.finished());
    }
    // None of the refusals lost rows or stored anything for a_id 5.
    EXPECT_EQ(numbers().size(), 5);
    EXPECT_EQ(stored(5), "0/0");
    // Undoing the toggle lets the row go.
    w.toggleFinished();
    goToNumber(9);
    EXPECT_EQ(currentNumber(), 9);
    EXPECT_FALSE(w.hasPending());

    // Issued but not paid: "No" resets "Выдана" and keeps the cursor.
    goToNumber(10);  // a_id 2, typereg 0, applicant 1, not paid
    w.toggleFinished();
    ModalScript script;
    QStringList questions;
    // The question comes only when leaving the row, before anything is sent, and it is asked once.
    script.on(QStringLiteral("Подтверждение"), answer(QMessageBox::No, &questions));
    goToNumber(9);
    EXPECT_EQ(questions, QStringList{QStringLiteral("Справка не оплачена. Выдать справку?")});
    EXPECT_EQ(currentNumber(), 10);
    EXPECT_FALSE(w.command(QStringLiteral("Выдана"))->isChecked());
    // Both flags of a_id 2 are stored as they were before the toggle.
    EXPECT_EQ(stored(2), "0/0");
}

TEST_F(Desk, DeleteAsksAndStopsOnEitherNo)
{
    // Only admin has Удалить enabled, as AccessLevels shows.
    MainWindow& w = open(QStringLiteral("admin"), QStringLiteral("Adm1nSpr"));
    struct Case {
        int regid;
        std::vector<QMessageBox::StandardButton> answers;
        bool deleted;
    } const cases[] = {
        {9, {QMessageBox::No}, false},                    // issued: No to the first question
        {9, {QMessageBox::Yes, QMessageBox::No}, false},  // Yes, then No to "была выдана"
        {12, {QMessageBox::No}, false},                   // not issued
        {12, {QMessageBox::Yes}, true},                   // not issued: one question
        {9, {QMessageBox::Yes, QMessageBox::Yes}, true},
    };
    // The cases run in order on one window. The refusals on 9 and 12 leave those rows for the
    // later cases that delete them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regid);
        goToNumber(c.regid);
        ModalScript script;
        QStringList questions;
        // One answer is queued per expected question: an issued certificate asks twice, one not
        // issued asks once.
        for (QMessageBox::StandardButton a : c.answers)
            script.on(QStringLiteral("Подтверждение"), answer(a, &questions));
        w.deleteCurrent();
        EXPECT_TRUE(script.finished()) << script.pending().toStdString();
        // The number of questions shows that deletion stopped at the first No.
        EXPECT_EQ(questions.size(), int(c.answers.size()));
        EXPECT_EQ(!numbers().contains(c.regid), c.deleted);
        const zel::Variant n[] = {zel::Variant(c.regid)};
        // The row must also be gone from, or still present in, the database, not only the list.
        EXPECT_EQ(sql_.execute(QStringLiteral("SELECT count(*)::int FROM spr.spravka WHERE a_regid = $1::integer"), n)
                      .at(0, 0)
                      .toInt32Or(-1),
                  c.deleted ? 0 : 1);
    }
}

}  // namespace
}  // namespace certdesk
