// The user's rights in the forms, read from the certificate database each
// time a window opens: no certificate database, one that cannot be reached
// or refuses the role, an unknown user, and the three access levels, for
// each guarded button of the browser and of both books.
#include "forms_fixture.h"

#include <QSettings>

using namespace ZelForm3;
using namespace ZelForm3::testing;

namespace {

// Every warning about rights must begin with this text; the reason for the case follows it and is
// checked separately in the loop below.
const QString kWarningStart = QStringLiteral("Права пользователя не получены из базы справок:");

// What a user could do in the windows.
struct Allowed {
    // Read with isVisibleTo(w), so only whether the button is shown within its own window counts,
    // not whether that window is on screen.
    bool deleteElements;  // "Удалить" of the browser shown
    // Open takes this from the attributes book and then requires the organisations book to agree
    // with it.
    bool changeBooks;     // "Добавить", "Редактировать", "Удалить" of both books enabled
};

class AccessTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // After a skip or a fatal failure of the base fixture there are no forms to point at a
        // certificate database, so nothing is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        certificates = std::make_unique<zel::db::testing::ScratchDatabase>(QStringLiteral("zel_cert_fixture"));
        // Every case that reaches the database connects with this string; the unreachable case
        // uses its own.
        certificateString = certificates->connectionString(QStringLiteral("TVKUser"), QStringLiteral("Tvk5Spr8q"));
    }
    void TearDown() override
    {
        // Clears the role password that the refused-role case writes, and leaves the forms with no
        // certificate database and employee 0, so no test inherits another's rights.
        QSettings(QStringLiteral("TVK"), QStringLiteral("ZEL")).remove(QStringLiteral("Certificates"));
        forms.setConSpr(QString());
        forms.setEmployee(0);
        FormsTest::TearDown();
        certificates.reset();
    }

    // Opens the browser and both books (or the books first) and reads the
    // guarded buttons; warnings are collected.
    Allowed Open(bool booksFirst, QStringList* warnings)
    {
        Allowed allowed{};
        // The warning box is accepted so that opening the window goes on and the window's own step
        // of the script can run.
        const auto takeWarning = [warnings](QDialog* box) {
            *warnings << MessageText(box);
            box->accept();
        };
        const auto browser = [&] {
            ModalScript script;
            // The step is scripted only when a warning is expected, so a case that should warn
            // nothing has no step to absorb a stray box.
            if (expectWarning)
                script.on(QStringLiteral("Информация"), takeWarning);
            script.on(kBrowser, [&](QDialog* w) {
                allowed.deleteElements = Child<QWidget>(w, QStringLiteral("btDelete"))->isVisibleTo(w);
                w->reject();
            });
            Browse(script, AddressOf(QStringLiteral("c643i004")), false);
        };
        const auto book = [&](const QString& caption, bool atributes) {
            ModalScript script;
            if (expectWarning)
                script.on(QStringLiteral("Информация"), takeWarning);
            bool enabled = true;
            script.on(caption, [&](QDialog* w) {
                // The three buttons are and-ed: one disabled button makes the whole book count as
                // not changeable.
                for (const char* name : {"btAdd", "btEdit", "btDelete"})
                    enabled = enabled && Child<QWidget>(w, QLatin1String(name))->isEnabled();
                w->reject();
            });
            // Each call runs the book until its step rejects the window; the check after it names
            // the step that was never reached.
            atributes ? forms.Get_Atribut() : forms.Get_Org();
            EXPECT_TRUE(script.finished()) << "waited for " << script.pending().toStdString();
            return enabled;
        };
        // booksFirst lets a book read the rights before the browser does, or the other way round,
        // since each window reads them when it opens.
        if (!booksFirst)
            browser();
        allowed.changeBooks = book(QStringLiteral("Атрибуты"), true);
        // Both books get the same rights, so the organisations book has to agree with the
        // attributes book.
        EXPECT_EQ(book(QStringLiteral("Организации"), false), allowed.changeBooks);
        if (booksFirst)
            browser();
        return allowed;
    }

    std::unique_ptr<zel::db::testing::ScratchDatabase> certificates;
    QString certificateString;
    bool expectWarning = false;
};

}  // namespace

TEST_F(AccessTest, RightsByCertificateDatabaseAndAccessLevel)
{
    enum class Db { None, Reachable, Unreachable, WrongRolePassword };
    // By the table, employee codes 1, 2 and 3 are the administrator, the operator and the
    // consultant; only the administrator may delete elements, and the consultant may still change
    // the books.
    struct Case {
        const char* name;
        Db db;
        int32_t employee;
        bool booksFirst;
        Allowed allowed;
        const char16_t* problem;  // the reason in the warning; null: no warning
    } cases[] = {
        {"no certificate database", Db::None, 0, false, {true, true}, nullptr},
        {"administrator", Db::Reachable, 1, false, {true, true}, nullptr},
        {"operator", Db::Reachable, 2, false, {false, false}, nullptr},
        {"operator, a book first", Db::Reachable, 2, true, {false, false}, nullptr},
        {"consultant", Db::Reachable, 3, false, {false, true}, nullptr},
        {"unknown user", Db::Reachable, 99, true, {false, false}, u"пользователь с кодом 99 не найден"},
        {"unreachable", Db::Unreachable, 1, true, {false, false}, u"нет связи с базой справок"},
        {"role refused", Db::WrongRolePassword, 1, false, {false, false}, u"роль приложения базы справок не принята"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings settings(QStringLiteral("TVK"), QStringLiteral("ZEL"));
        // Removed before each case so that a role password written by an earlier case is not read
        // again.
        settings.remove(QStringLiteral("Certificates"));
        switch (c.db) {
        case Db::None:
            forms.setConSpr(QString());
            break;
        case Db::Reachable:
            forms.setConSpr(certificateString);
            break;
        case Db::Unreachable:
            // A path that does not exist, with a two-second timeout, keeps the unreachable case
            // short; its credentials are otherwise those of the scratch database.
            forms.setConSpr(QStringLiteral("Data Source=/nonexistent/zel;Initial Catalog=spr;User ID=TVKUser;"
                                           "Password=Tvk5Spr8q;Connect Timeout=2"));
            break;
        case Db::WrongRolePassword:
            // Written and synced before the connection string is set, so the forms find the wrong
            // role password when they next read the settings.
            settings.setValue(QStringLiteral("Certificates/AppRolePassword"), QStringLiteral("не тот"));
            settings.sync();
            forms.setConSpr(certificateString);
            break;
        }
        forms.setEmployee(c.employee);
        // Open reads this flag to decide whether its scripts wait for the warning boxes.
        expectWarning = c.problem != nullptr;
        QStringList warnings;
        const Allowed allowed = Open(c.booksFirst, &warnings);
        EXPECT_EQ(allowed.deleteElements, c.allowed.deleteElements);
        EXPECT_EQ(allowed.changeBooks, c.allowed.changeBooks);
        if (c.problem) {
            // Three windows are opened, the browser and both books, and each reads the rights
            // itself, so each warns once.
            ASSERT_EQ(warnings.size(), 3) << "one warning per window";
            for (const QString& warning : warnings) {
                EXPECT_TRUE(warning.startsWith(kWarningStart)) << warning.toStdString();
                EXPECT_TRUE(warning.contains(QString::fromUtf16(c.problem))) << warning.toStdString();
                // The warning must not carry the password of the connection string.
                EXPECT_FALSE(warning.contains(QStringLiteral("Tvk5Spr8q")));
            }
        } else {
            EXPECT_EQ(warnings, QStringList());
        }
    }
}

TEST_F(AccessTest, RightsAreReadAgainWhenTheNextWindowOpens)
{
    forms.setConSpr(certificateString);
    forms.setEmployee(2);
    QStringList warnings;
    EXPECT_FALSE(Open(true, &warnings).changeBooks);
    // The administrator makes the operator an administrator meanwhile.
    zel::db::Connection admin;
    admin.open(certificates->connectionString());
    // The level is raised between two openings with no other call to the forms; the second Open
    // sees it only because every window reads the rights anew.
    admin.execute(QStringLiteral("UPDATE spr.employee SET access = 1 WHERE employee_id = 2"));
    const Allowed now = Open(false, &warnings);
    EXPECT_TRUE(now.changeBooks);
    EXPECT_TRUE(now.deleteElements);
    EXPECT_EQ(warnings, QStringList());
}
