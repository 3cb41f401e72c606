// ZelVisio, the object that shows the dialog: missing objects repaired or
// refused, the caller's window as owner, the result of Cancel.
#include "dialog_db_fixture.h"

#include <QWindow>

using namespace ZelLib;
using namespace ZelLib::testing;

// With no fixture, a bare ZelVisio is used; a trace sink records the DlgAddress messages and the
// previous sink is put back before any check, so a failing check cannot leave it installed.
TEST(ZelVisio, WithoutRegistryServiceShowsNothingAndRepairsAMissingAddress)
{
    GuiApplication();
    QStringList traces;
    const zel::TraceSink previous = zel::setTraceSink([&](const QString& t) { traces << t; });
    const IZelVisioPtr visio = zel::create<ZelVisio>();
    // DlgAddress first makes an empty Address, then stops with a false result because there is no
    // registry; no window opens.
    EXPECT_FALSE(visio.DlgAddress(zel::VTrue));
    EXPECT_TRUE(visio.Address()) << "an empty address was made";
    EXPECT_FALSE(visio.AdrReestr());
    // GetAddressCurrent calls the registry only when both the registry and the address are set, so
    // here it returns without doing anything.
    visio.GetAddressCurrent(zel::VFalse);  // does nothing without the service
    zel::setTraceSink(previous);
    EXPECT_TRUE(traces.contains(QStringLiteral("TZelVisio.DlgAddress - Object Address missing!")));
    EXPECT_TRUE(traces.contains(QStringLiteral("TZelVisio.DlgAddress - Object AdrReestr missing!")));
    // A new object's MaxLevel is levRoom and its Error text is empty.
    EXPECT_EQ(visio.MaxLevel(), levRoom);
    EXPECT_EQ(visio.Error(), QString());
}

TEST_F(AddressDialogTest, DialogBelongsToTheCallersWindowAndReturnsTheChoice)
{
    // The owner is shown first so that winId gives a real native window, whose id is passed to the
    // dialog as an int32.
    QWidget owner;
    owner.show();
    visio.setOwnerHandle(int32_t(owner.winId()));
    struct Case {
        bool ok;
    } cases[] = {{true}, {false}};
    // One case clicks OK and the other Cancel; Address is set to null before each, so DlgAddress
    // makes a fresh one and the country from an earlier case cannot carry over.
    for (const Case& c : cases) {
        visio.setAddress(nullptr);  // made by DlgAddress
        QWindow* ownerWindow = nullptr;
        QString caption;
        ModalScript script;
        // Script: in the dialog open the country picker, choose the entry starting with "Рос",
        // then on the dialog's return either click OK or reject it.
        script.on(kDialog, [&](QDialog* w) {
            ownerWindow = w->windowHandle()->transientParent();
            caption = w->windowTitle();
            PressEditorButton(w, QStringLiteral("edCountry"), 0);
        })
            .on(QStringLiteral("Выбор страны"), [](QDialog* p) { Pick(p, QStringLiteral("Рос")); })
            .on(kDialog, [&](QDialog* w) { c.ok ? ClickButton(w, QStringLiteral("BtnOk")) : w->reject(); });
        EXPECT_EQ(Show(script), c.ok);
        // The dialog's window is transient for the owner's window, so it stays above that window
        // and belongs to it.
        EXPECT_EQ(ownerWindow, owner.windowHandle());
        EXPECT_TRUE(caption.startsWith(QStringLiteral("Выбор адреса (на "))) << caption.toStdString();
        // The address made for the dialog holds the choice, also after Cancel.
        ASSERT_TRUE(visio.Address());
        EXPECT_EQ(visio.Address().Country().Naim(), QStringLiteral("Россия"));
        // The country name is filled on both paths, but AdrId is set only when OK was clicked;
        // after Cancel it stays empty.
        EXPECT_EQ(visio.Address().AdrId(), c.ok ? QStringLiteral("c643i004") : QString());
    }
}

// A caller whose window has a look of its own (a style sheet, as libprobe's
// flat look): the dialog and its pickers keep theirs, given by IsStyleXP.
TEST_F(AddressDialogTest, TheOwnersStyleSheetDoesNotReachTheDialogOrItsPickers)
{
    QWidget owner;
    auto* ownersEdit = new QLineEdit(&owner);
    // The style sheet reaches QLineEdit, QComboBox and QTableView, the kinds of parts the dialog
    // and its pickers are made of.
    owner.setStyleSheet(QStringLiteral("QLineEdit, QComboBox, QTableView { border: 1px solid palette(mid); }"));
    owner.show();
    // This guard makes the empty list at the end meaningful: it shows the owner's sheet does take
    // effect on the owner's own children.
    ASSERT_TRUE(ownersEdit->testAttribute(Qt::WA_StyleSheet)) << "the owner's own parts take its look";
    visio.setOwnerHandle(int32_t(owner.winId()));
    visio.setIsStyleXP(zel::VFalse);
    LoadAddress(kZarechny);
    QStringList styled;
    QColor searchBox;
    // Records each part of a window that has a style sheet applied, as "title/objectName/class",
    // so a failure names the offenders.
    const auto collect = [&](QDialog* w) {
        for (QWidget* part : w->findChildren<QWidget*>())
            if (part->testAttribute(Qt::WA_StyleSheet))
                styled << w->windowTitle() + u'/' + part->objectName() + u'/' + part->metaObject()->className();
    };
    ModalScript script;
    script.on(kDialog, [&](QDialog* w) {
        collect(w);
        const auto* litera = Combo(w, "pedLitera");
        // The litera combo must be at least as wide as the text "Литера" in its own font.
        EXPECT_GE(litera->sizeHint().width(), litera->fontMetrics().horizontalAdvance(QStringLiteral("Литера")));
        PressEditorButton(w, QStringLiteral("edStreet"), 0);
    })
        .on(QStringLiteral("Выбор улицы"),
            [&](QDialog* p) {
                collect(p);
                // The colour is read while the street picker is open and its search box has the
                // focus.
                searchBox = Child<QLineEdit>(p, QStringLiteral("SeachTxt"))->palette().color(QPalette::Base);
                p->reject();
            })
        .on(kDialog, [](QDialog* w) { w->reject(); });
    EXPECT_FALSE(Show(script));
    EXPECT_TRUE(styled.isEmpty()) << styled.size() << " parts styled, e.g. " << styled.mid(0, 3).join(u' ').toStdString();
    EXPECT_EQ(searchBox, QColor(253, 254, 214)) << "the focused search box is light yellow";
}
