// ZelVisio, the object that shows the dialog: missing objects repaired or
// refused, the caller's window as owner, the result of Cancel.
#include "dialog_db_fixture.h"

using namespace ZelLib;
using namespace ZelLib::testing;

TEST(ZelVisio, WithoutRegistryServiceShowsNothingAndRepairsAMissingAddress)
{
    GuiApplication();
    QStringList traces;
    const zel::TraceSink previous = zel::setTraceSink([&](const QString& t) { traces << t; });
    const IZelVisioPtr visio = zel::create<ZelVisio>();
    EXPECT_FALSE(visio.DlgAddress(zel::VTrue));
    EXPECT_TRUE(visio.Address()) << "an empty address was made";
    EXPECT_FALSE(visio.AdrReestr());
    visio.GetAddressCurrent(zel::VFalse);  // does nothing without the service
    zel::setTraceSink(previous);
    EXPECT_TRUE(traces.contains(QStringLiteral("TZelVisio.DlgAddress - Object Address missing!")));
    EXPECT_TRUE(traces.contains(QStringLiteral("TZelVisio.DlgAddress - Object AdrReestr missing!")));
    EXPECT_EQ(visio.MaxLevel(), levRoom);
    EXPECT_EQ(visio.Error(), QString());
}

TEST_F(AddressDialogTest, DialogBelongsToTheCallersWindowAndReturnsTheChoice)
{
    QWidget owner;
    owner.show();
    visio.setOwnerHandle(int32_t(owner.winId()));
    struct Case {
        bool ok;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        visio.setAddress(nullptr);  // made by DlgAddress
        QWidget* parent = nullptr;
        QString caption;
        ModalScript script;
        script.on(kDialog, [&](QDialog* w) {
            parent = w->parentWidget();
            caption = w->windowTitle();
            PressEditorButton(w, QStringLiteral("edCountry"), 0);
        })
            .on(QStringLiteral("Выбор страны"), [](QDialog* p) { Pick(p, QStringLiteral("Рос")); })
            .on(kDialog, [&](QDialog* w) { c.ok ? ClickButton(w, QStringLiteral("BtnOk")) : w->reject(); });
        EXPECT_EQ(Show(script), c.ok);
        EXPECT_EQ(parent, &owner);
        EXPECT_TRUE(caption.startsWith(QStringLiteral("Выбор адреса (на "))) << caption.toStdString();
        // The address made for the dialog holds the choice, also after Cancel.
        ASSERT_TRUE(visio.Address());
        EXPECT_EQ(visio.Address().Country().Naim(), QStringLiteral("Россия"));
        EXPECT_EQ(visio.Address().AdrId(), c.ok ? QStringLiteral("c643i004") : QString());
    }
}
