// The suggestion line of the address dialog on the test fixture: a line typed
// as clerks type it fills the rows as if each level had been picked, leaves
// the focus on OK, searches once the typing pauses, and can be hidden.
#include "dialog_db_fixture.h"

#include <QCompleter>

#include <QPushButton>
#include <QtTest/QTest>

using namespace ZelLib;
using namespace ZelLib::testing;

namespace {

// Trace text of the registry's address search; each case clears traces first, so counting it in
// traces gives the searches made for that one typed line.
const QString kFind = QStringLiteral("TAdrReestr.FindAddressByString");

}  // namespace

// Each case types a line into edSuggest, picks the found address, clicks OK, and checks the rows,
// the focus on OK and the address id that was stored.
TEST_F(AddressDialogTest, ATypedLineFillsTheRowsOfTheAddressFoundAndLeavesTheFocusOnOk)
{
    struct Case {
        QString typed;
        // When true, Return is pressed right after typing, so neither the popup nor the number of
        // searches is checked for that case.
        bool byEnterAlone;  // Enter at once, without waiting for the list
        QString street, house, litera, flat, district, zip;
        QString adrIdPart;
    } cases[] = {
        {QStringLiteral("ленина 2"), false, QStringLiteral("Ленина"), QStringLiteral("2"), QString(), QString(),
         QStringLiteral("Северный"), QStringLiteral("400002"), kLeninaHouse2},
        {QStringLiteral("Заречный, ул. Ленина, д. 3а, кв. 12"), false, QStringLiteral("Ленина"), QStringLiteral("3"),
         QStringLiteral("А"), QStringLiteral("12"), {}, QStringLiteral("400001"), QStringLiteral("s0001h0000003f00012i004")},
        {QStringLiteral("ленина 10"), true, QStringLiteral("Ленина"), QStringLiteral("10"), QString(), QString(), {},
         QStringLiteral("400001"), QStringLiteral("s0001h0000006i004")},
        {QStringLiteral("пр-т мира"), false, QStringLiteral("Мира"), QString(), QString(), QString(), {}, QString(),
         QStringLiteral("s0004i004")},
        // A renamed street by its old name leads to the living one.
        {QStringLiteral("сталина 4"), false, QStringLiteral("Победы"), QStringLiteral("4"), QString(), QString(), {},
         QString(), QStringLiteral("s0006h0000001i004")},
    };
    // Address, AdrOut and traces are reset for every case, so the rows, the search count and AdrId
    // reflect only this case's typing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        address.Clear();
        address.setAdrOut(QString());
        traces.clear();
        ModalScript script;
        script.on(kDialog, [&](QDialog* w) {
            auto* line = Child<QLineEdit>(w, QStringLiteral("edSuggest"));
            EXPECT_TRUE(line->isVisibleTo(w));
            line->setFocus();
            Type(line, c.typed);
            QAbstractItemView* list = line->findChild<QCompleter*>()->popup();
            if (c.byEnterAlone) {
                QTest::keyClick(line, Qt::Key_Return);
            } else {
                // QTRY_VERIFY keeps polling until the popup shows, which happens only after the
                // pause in typing has started the search.
                QTRY_VERIFY(list->isVisible());
                EXPECT_EQ(traces.count(kFind), 1) << "one search once the typing paused";
                // Down then Return on the popup chooses its first row, as a clerk would.
                QTest::keyClick(list, Qt::Key_Down);
                QTest::keyClick(list, Qt::Key_Return);
            }
            EXPECT_EQ(Edit(w, "edCountry")->text(), QStringLiteral("Россия"));
            EXPECT_EQ(Edit(w, "edCity")->text(), QStringLiteral("Заречный"));
            EXPECT_EQ(Edit(w, "edStreet")->text(), c.street);
            EXPECT_EQ(Edit(w, "edNumHome")->text(), c.house);
            EXPECT_EQ(Edit(w, "edCorpus")->text(), c.litera);
            EXPECT_EQ(Edit(w, "edRoom")->text(), c.flat);
            EXPECT_EQ(Edit(w, "edZIPCode")->text(), c.zip);
            // Cases whose district is left empty do not check the district row at all.
            if (!c.district.isEmpty())
                EXPECT_EQ(Edit(w, "edRajon")->text(), c.district);
            // After a pick, the rows from country down to house must be read-only, as when each
            // level was picked from the registry.
            for (const char* row : {"edCountry", "edRegion", "edCity", "edStreet", "edNumHome"})
                EXPECT_TRUE(Edit(w, row)->isReadOnly()) << row << " in registry mode";
            EXPECT_TRUE(w->focusWidget() == Child<QPushButton>(w, QStringLiteral("BtnOk")));
            ClickButton(w, QStringLiteral("BtnOk"));
        });
        ASSERT_TRUE(Show(script));
        // AdrId has to begin with the prefix of the city the rows show and end with the part the
        // case gives, so a wrong street, house, litera or flat fails here.
        EXPECT_TRUE(address.AdrId().endsWith(c.adrIdPart)) << address.AdrId().toStdString();
        EXPECT_TRUE(address.AdrId().startsWith(QStringLiteral("c643r34t001"))) << address.AdrId().toStdString();
    }
}

TEST_F(AddressDialogTest, TheClientCanHideTheSuggestionLine)
{
    // With the suggestion line switched off before the dialog opens, the whole paSuggest panel,
    // not only the line, must stay hidden.
    visio.setShowSuggestLine(zel::VFalse);
    bool shown = true;
    ModalScript script;
    script.on(kDialog, [&](QDialog* w) {
        shown = Child(w, QStringLiteral("paSuggest"))->isVisibleTo(w);
        // Cancel, so Show returns false; only the visibility is of interest here.
        w->reject();
    });
    EXPECT_FALSE(Show(script));
    EXPECT_FALSE(shown);
}
