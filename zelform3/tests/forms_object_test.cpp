// The forms object: what its objects share in a process, what each keeps,
// the members that wait for a registry service, Run with typed names, and
// the about box.
#include "forms_fixture.h"

#include <QTreeWidget>

using namespace ZelForm3;
using namespace ZelForm3::testing;

// Each shared property is set through `forms` and read back through `second`, so it is shared only
// if the value crosses between the two objects. The owner handle is set to 5 on one object and
// must read 0 on the other, so it is kept per object. The registry service is shared too, yet
// `second` never ran or connected itself.
TEST_F(FormsTest, ObjectsShareTheServiceLookAndCertificateUserButEachKeepsItsRunningFlagAndOwner)
{
    IZel_FormsPtr second = zel::create<Zel_Forms>();
    forms.setisStyleXP(zel::VTrue);
    forms.setisWinAut(zel::VTrue);
    forms.setConSpr(QStringLiteral("Data Source=x"));
    forms.setEmployee(17);
    forms.setOwnerHandle(5);
    EXPECT_NE(second.isStyleXP(), 0);
    EXPECT_NE(second.isWinAut(), 0);
    EXPECT_EQ(second.ConSpr(), QStringLiteral("Data Source=x"));
    EXPECT_EQ(second.Employee(), 17);
    EXPECT_EQ(second.AdrReestr().get(), registry.get());
    EXPECT_EQ(second.OwnerHandle(), 0);
    EXPECT_EQ(forms.OwnerHandle(), 5);

    // The second object was never connected itself: it shows nothing.
    ModalScript script(2000);
    // The script has a single step that rejects the browser. If any of the three calls below
    // opened a window, the script would finish, so an unfinished script shows that none did.
    script.on(kBrowser, [](QDialog* w) { w->reject(); });
    EXPECT_FALSE(second.Form_Show(AddressOf(QStringLiteral("c643")).get(), zel::VTrue));
    second.Get_Org();
    second.Get_Atribut();
    EXPECT_FALSE(script.finished()) << "no window opened";
    // Sets back the shared values set above. They are held across forms objects rather than by
    // `forms` alone.
    forms.setisStyleXP(zel::VFalse);
    forms.setConSpr(QString());
    forms.setEmployee(0);
}

TEST_F(FormsTest, RunWithNamesHoldingSeparatorsAndQuotesFailsClearlyAndShowsNothing)
{
    IZel_FormsPtr fresh = zel::create<Zel_Forms>();
    // Each pair is a database name and a server name. The first two put separators, quotes and
    // extra keys into the names, which would change a connection string if pasted in unescaped.
    // The third uses non-Latin names and names no existing server.
    const QString names[][2] = {
        {QStringLiteral("zel;Initial Catalog=postgres"), QStringLiteral("/nonexistent/socket")},
        {QStringLiteral("a\"b'c=d"), QStringLiteral("/nonexistent/socket;Data Source=/tmp")},
        {QStringLiteral("Реестр"), QStringLiteral("нет-такого-сервера")},
    };
    // The same `fresh` object is reused for every pair, so each failed Run must also leave it
    // unable to show a window.
    for (const auto& [database, server] : names) {
        SCOPED_TRACE(database.toStdString());
        EXPECT_FALSE(fresh.Run(database, server));
        const ZelLib::IAdrReestrPtr made = fresh.AdrReestr();
        ASSERT_TRUE(made);
        // Run replaces the service with one of its own. Even though that service is not active,
        // AdrReestr still returns it, so its error text can be read.
        EXPECT_NE(made.get(), registry.get()) << "Run makes a service of its own";
        EXPECT_FALSE(made.Active());
        EXPECT_FALSE(made.Error().isEmpty());
        // The error text must not carry the password the fixture connects with.
        EXPECT_FALSE(made.Error().contains(QStringLiteral("Wq4tNo8Ld")));
        // With no active service, Form_Show returns no address and no browser is shown.
        EXPECT_FALSE(fresh.Form_Show(AddressOf(QStringLiteral("c643")).get(), zel::VTrue));
    }
    // Run on `fresh` replaced the service all objects share, so the fixture's registry is put back
    // for the tests that follow.
    forms.setAdrReestr(registry.get());  // the process-wide service again
}

TEST_F(FormsTest, AboutBoxListsTheProgramAndBothLibraries)
{
    QStringList files;
    ModalScript script;
    // The module list is read inside the script step because AboutShow returns only after the
    // modal box is accepted.
    script.on(QStringLiteral("О программе"), [&](QDialog* w) {
        auto* list = Child<QTreeWidget>(w, QStringLiteral("lvModules"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            files << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
        w->accept();
    });
    forms.AboutShow();
    EXPECT_TRUE(script.finished());
    // Three rows are expected. The first row is not checked; the second and third must name the
    // two libraries, each with a version starting at 1.
    ASSERT_EQ(files.size(), 3) << files.join(u',').toStdString();
    EXPECT_TRUE(files[1].startsWith(QStringLiteral("libZelForm3.so|1."))) << files[1].toStdString();
    EXPECT_TRUE(files[2].startsWith(QStringLiteral("libZelLib.so|1."))) << files[2].toStdString();
}

TEST_F(FormsTest, TheOwnerHandleMakesThatWindowTheOwnerOfTheFormsWindows)
{
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Программа"));
    owner.show();
    QStringList owners;
    const auto record = [&](QDialog* w) {
        owners << (w->parentWidget() ? w->parentWidget()->windowTitle() : QStringLiteral("-"));
        w->reject();
    };
    for (const bool withOwner : {true, false}) {
        // The native window id is narrowed to the int32_t that OwnerHandle takes. A value of 0
        // means no owner, so on the second pass both windows must have no parent.
        forms.setOwnerHandle(withOwner ? int32_t(owner.winId()) : 0);
        ModalScript script;
        script.on(kBrowser, record).on(QStringLiteral("Атрибуты"), record);
        forms.Form_Show(AddressOf(QStringLiteral("c643i004")).get(), zel::VTrue);
        forms.Get_Atribut();
        EXPECT_TRUE(script.finished()) << script.pending().toStdString();
    }
    // Two passes of two windows each, browser then attributes: four entries, the owner's title
    // twice and then "-" twice.
    EXPECT_EQ(owners, (QStringList{QStringLiteral("Программа"), QStringLiteral("Программа"), QStringLiteral("-"),
                                   QStringLiteral("-")}));
}
