// The address dialog driven as a clerk drives it: choosing down to a house,
// typing under a registry city, "Не найдено", clearing levels, the deepest
// level offered, and what OK writes into the address.
#include "dialog_db_fixture.h"

#include <QtTest/QTest>

using namespace ZelLib;
using namespace ZelLib::testing;

TEST_F(AddressDialogTest, ChoosingEveryLevelDownToAHouseWritesTheCodesAndNoExternalParts)
{
    // The script answers each modal window by its title, and its handlers are listed in the order
    // the windows are expected to open; Show then checks that every handler ran and none reported
    // an error.
    ModalScript script;
    // Filled by the last handler from the dialog's editors, and compared only after Show returns.
    QString district, zip;
    script
        .on(kDialog,
            [](QDialog* w) {
                // An empty address: only the country row takes registry elements.
                EXPECT_TRUE(Edit(w, "edCountry")->isReadOnly());
                EXPECT_FALSE(Edit(w, "edRegion")->isReadOnly());
                EXPECT_FALSE(Edit(w, "edStreet")->isReadOnly());
                // Button 0 of an editor opens that level's picker; the clearing tests press button
                // 1, which empties the level instead.
                PressEditorButton(w, QStringLiteral("edCountry"), 0);
            })
        .on(QStringLiteral("Выбор страны"), [](QDialog* p) { Pick(p, QStringLiteral("Рос")); })
        .on(kDialog,
            [](QDialog* w) {
                // Pick typed "Рос" into the picker's search box and pressed OK, so the search's
                // current row, Россия, was taken.
                EXPECT_EQ(Edit(w, "edCountry")->text(), QStringLiteral("Россия"));
                // Once the country comes from the registry, the region row turns read-only. This
                // is the reverse of the empty address, where only the country row was read-only.
                EXPECT_TRUE(Edit(w, "edRegion")->isReadOnly()) << "regions are in the registry under the country";
                PressEditorButton(w, QStringLiteral("edRegion"), 0);
            })
        .on(QStringLiteral("Выбор региона"), [](QDialog* p) { ClickButton(p, QStringLiteral("bitOk")); })
        .on(kDialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edCity"), 0); })
        .on(QStringLiteral("Выбор города"), [](QDialog* p) { Pick(p, QStringLiteral("Зар")); })
        .on(kDialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edStreet"), 0); })
        .on(QStringLiteral("Выбор улицы"), [](QDialog* p) { Pick(p, QStringLiteral("Лен")); })
        .on(kDialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edNumHome"), 0); })
        .on(QStringLiteral("Выбор дома"),
            [](QDialog* p) {
                // Column 1 of the house grid is captioned "Номер дома"; typing "2" into the search
                // then lands on that house, as the AdrId check below confirms.
                EXPECT_EQ(Child<QAbstractItemView>(p, QStringLiteral("grParent1"))->model()->headerData(1, Qt::Horizontal),
                          QStringLiteral("Номер дома"));
                Pick(p, QStringLiteral("2"));
            })
        .on(kDialog, [&](QDialog* w) {
            // Neither the district nor the postal code was chosen in any picker; both are filled
            // from the chosen house.
            district = Edit(w, "edRajon")->text();
            zip = Edit(w, "edZIPCode")->text();
            EXPECT_TRUE(Edit(w, "edZIPCode")->isReadOnly()) << "the registry's postal code";
            // Focus moves past the house editor to the flat editor once the house is taken;
            // pointers are compared, so EXPECT_TRUE with == is used.
            EXPECT_TRUE(w->focusWidget() == Edit(w, "edRoom")) << "a flat typed now goes into its box";
            ClickButton(w, QStringLiteral("BtnOk"));
        });
    // Show is true only when DlgAddress returned nonzero, which OK gives and a reject does not.
    ASSERT_TRUE(Show(script));
    EXPECT_EQ(district, QStringLiteral("Северный")) << "the district comes from the house row";
    EXPECT_EQ(zip, QStringLiteral("400002"));
    // Every level came from the registry, so the identifier alone holds the address and AdrOut
    // stays empty.
    EXPECT_EQ(address.AdrId(), kLeninaHouse2);
    EXPECT_EQ(address.AdrOut(), QString());
    EXPECT_EQ(address.Street().Naim(), QStringLiteral("Ленина"));
    // SaveAddressCalled looks for the "TAdrReestr.SaveAddress" line among the traces collected by
    // the fixture's trace sink.
    EXPECT_FALSE(SaveAddressCalled()) << "nothing was typed";
}

TEST_F(AddressDialogTest, TypedStreetAndHouseUnderARegistryCityGoIntoAdrOutAndAreSavedWhenAsked)
{
    // Both cases type the same street and house; only IsSaveAddress differs. With it off, the
    // identifier stays the loaded city's and AdrOut holds the typed parts; with it on, AdrOut is
    // empty and the identifier is longer than the loaded one.
    struct Case {
        bool save;
        QString adrId;
        QString adrOut;
    } cases[] = {
        {false, QStringLiteral("c643r34t002i004"), QStringLiteral("/s126|Новая;/h26|12|1|а|0|;")},
        {true, QStringLiteral("c643r34t002s0001h0000001i004"), QString()},
    };
    for (const Case& c : cases) {
        // Tags every failure from this pass with the case, since both passes run the same checks.
        SCOPED_TRACE(c.save ? "saved" : "not saved");
        // Reloading on each pass discards what the previous pass's OK wrote into the address.
        LoadAddress(QStringLiteral("c643r34t002i004"));  // Светлый: nothing under it in the registry
        visio.setIsSaveAddress(zel::toVBool(c.save));
        // Emptied so that SaveAddressCalled sees only the trace lines of this pass.
        traces.clear();
        ModalScript script;
        script.on(kDialog, [](QDialog* w) {
            EXPECT_FALSE(Edit(w, "edStreet")->isReadOnly());
            EXPECT_TRUE(Combo(w, "ledStreet")->isVisibleTo(w));
            EXPECT_FALSE(Child<QWidget>(w, QStringLiteral("lStreet"))->isVisibleTo(w));
            SetLookup(w, "ledStreet", QStringLiteral("улица"));
            // The spaces around the name are dropped: the expected AdrOut holds "Новая" without
            // them.
            Edit(w, "edStreet")->setText(QStringLiteral(" Новая "));
            SetLookup(w, "ledHome", QStringLiteral("дом"));
            Edit(w, "edNumHome")->setText(QStringLiteral("12"));
            Combo(w, "pedLitera")->setCurrentIndex(0);  // Литера
            Edit(w, "edCorpus")->setText(QStringLiteral("а"));
            Combo(w, "pedBuild")->setCurrentIndex(1);  // no building typed: type 0 all the same
            ClickButton(w, QStringLiteral("BtnOk"));
        });
        ASSERT_TRUE(Show(script));
        EXPECT_EQ(address.AdrId(), c.adrId);
        EXPECT_EQ(address.AdrOut(), c.adrOut);
        // SaveAddress is traced in both cases, so the flag changes what is written, not whether
        // the save runs.
        EXPECT_TRUE(SaveAddressCalled());
        address.Clear();
        address.setAdrOut(QString());
    }
}

TEST_F(AddressDialogTest, PostalCodeEditorTakesDigitsOnlyAndATypedCodeUnderARegistryHouseIsWritten)
{
    // A registry house without a postal code: the code is typed by hand.
    LoadAddress(QStringLiteral("c643r34t001s0001h0000004i004"));
    ModalScript script;
    script.on(kDialog, [](QDialog* w) {
        QLineEdit* zip = Edit(w, "edZIPCode");
        // ASSERT_FALSE returns only from this handler, not from the test.
        ASSERT_FALSE(zip->isReadOnly());
        zip->setFocus();
        // Type sends one key press and release per character. The editor drops the letters, the
        // hyphen and the space, so "40a0-0 7x7" keeps 400077.
        Type(zip, QStringLiteral("40a0-0 7x7"));
        EXPECT_EQ(zip->text(), QStringLiteral("400077"));
        ClickButton(w, QStringLiteral("BtnOk"));
    });
    ASSERT_TRUE(Show(script));
    EXPECT_EQ(address.AdrId(), QStringLiteral("c643r34t001s0001h0000004i004"));
    // The house is the registry's, so the identifier is unchanged and only the hand-typed code
    // goes into AdrOut.
    EXPECT_EQ(address.AdrOut(), QStringLiteral("/z400077;"));
}

TEST_F(AddressDialogTest, NotFoundTurnsThatLevelAndTheLowerOnesIntoEmptyFreeEntry)
{
    LoadAddress(kLeninaHouse2);
    ModalScript script;
    // btNoFound closes the street picker without choosing a row.
    script.on(kDialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edStreet"), 0); })
        .on(QStringLiteral("Выбор улицы"), [](QDialog* p) { ClickButton(p, QStringLiteral("btNoFound")); })
        .on(kDialog, [](QDialog* w) {
            // The street and the level below it both become empty rows open to typing.
            for (const char* row : {"edStreet", "edNumHome"}) {
                EXPECT_FALSE(Edit(w, row)->isReadOnly()) << row;
                EXPECT_EQ(Edit(w, row)->text(), QString()) << row;
            }
            // The combo boxes for a street's kind and a house's letter appear here, as they do
            // under free entry in the typed-street test.
            EXPECT_TRUE(Combo(w, "ledStreet")->isVisibleTo(w));
            EXPECT_TRUE(Combo(w, "pedLitera")->isVisibleTo(w));
            // The level above the one marked as not found keeps its registry element and stays
            // read-only.
            EXPECT_EQ(Edit(w, "edCity")->text(), QStringLiteral("Заречный"));
            EXPECT_TRUE(Edit(w, "edCity")->isReadOnly());
            EXPECT_TRUE(w->focusWidget() == Edit(w, "edStreet"));
            w->reject();
        });
    // reject makes DlgAddress return 0.
    EXPECT_FALSE(Show(script));
    // The address already holds the emptied street and house even though the dialog was cancelled.
    EXPECT_EQ(address.Street().Naim(), QString());
    EXPECT_EQ(address.Home().Naim(), QString());
    EXPECT_EQ(address.City().Naim(), QStringLiteral("Заречный")) << "a cancelled dialog leaves its changes";
}

TEST_F(AddressDialogTest, ClearingALevelEmptiesItAndTheLowerOnesClearingTheCountryEmptiesAll)
{
    struct Case {
        const char* editor;
        bool byDeleteKey;
        QString cityAfter;
        // kLeninaHouse2 with the cleared parts removed. For the street, "s0001h0000002" goes and
        // the rest stays; for the country, only the final "i004" is left.
        QString adrIdAfter;
    } cases[] = {
        {"edStreet", true, QStringLiteral("Заречный"), QStringLiteral("c643r34t001d02i004")},
        {"edCountry", false, QString(), QStringLiteral("i004")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        LoadAddress(kLeninaHouse2);
        ModalScript script;
        script.on(kDialog, [&](QDialog* w) {
            QLineEdit* editor = Edit(w, c.editor);
            // The two ways of clearing: the Delete key in the focused editor, or the editor's
            // second button.
            if (c.byDeleteKey) {
                editor->setFocus();
                QTest::keyClick(editor, Qt::Key_Delete);
            } else {
                PressEditorButton(w, QLatin1String(c.editor), 1);
            }
            EXPECT_EQ(Edit(w, c.editor)->text(), QString());
            // A cleared row whose level has registry elements goes back to read-only registry
            // mode, not to the free entry that "Не найдено" gives.
            EXPECT_TRUE(Edit(w, c.editor)->isReadOnly()) << "the registry holds elements there";
            EXPECT_EQ(Edit(w, "edNumHome")->text(), QString());
            // The city sits above the street but below the country, so only the country case
            // empties it.
            EXPECT_EQ(Edit(w, "edCity")->text(), c.cityAfter);
            ClickButton(w, QStringLiteral("BtnOk"));
        });
        ASSERT_TRUE(Show(script));
        EXPECT_EQ(address.AdrId(), c.adrIdAfter);
        EXPECT_EQ(address.Street().Naim(), QString());
        EXPECT_EQ(address.City().Naim(), c.cityAfter);
    }
}

TEST_F(AddressDialogTest, MaxLevelHidesTheLowerRowsAndOkWritesNoPartOfThem)
{
    struct Case {
        // The deepest level the dialog offers; rows below it are hidden.
        enLevel maxLevel;
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {levStreet, {QStringLiteral("paCity"), QStringLiteral("paStreet")},
         {QStringLiteral("paHome"), QStringLiteral("paZIPCode")}},
        {levCity, {QStringLiteral("paCountry"), QStringLiteral("paCity")},
         {QStringLiteral("paRajon"), QStringLiteral("paSettlement"), QStringLiteral("paStreet"), QStringLiteral("paHome")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.maxLevel));
        // A typed house with a postal code and a flat under a registry street.
        LoadAddress(QStringLiteral("c643r34t001s0001f00005i004"), QStringLiteral("/h26|99|0||0|;/z400099;/f26;"));
        visio.setMaxLevel(c.maxLevel);
        int heightShown = 0;
        ModalScript script;
        script.on(kDialog, [&](QDialog* w) {
            for (const QString& panel : c.shown)
                EXPECT_TRUE(Child(w, panel)->isVisibleTo(w)) << panel.toStdString();
            for (const QString& panel : c.hidden)
                EXPECT_FALSE(Child(w, panel)->isVisibleTo(w)) << panel.toStdString();
            // Recorded to check that the dialog still has a height with rows hidden.
            heightShown = w->height();
            ClickButton(w, QStringLiteral("BtnOk"));
        });
        ASSERT_TRUE(Show(script));
        // None of the three prefixes that start the parts of the loaded AdrOut may remain after
        // OK.
        for (const char* key : {"/h", "/z", "/f"})
            EXPECT_FALSE(address.AdrOut().contains(QLatin1String(key))) << key << " in " << address.AdrOut().toStdString();
        EXPECT_FALSE(address.AdrId().contains(u'f'));
        EXPECT_GT(heightShown, 0);
    }
}

TEST_F(AddressDialogTest, TheDialogKeepsItsSizeAsRowsChangeMode)
{
    LoadAddress(kLeninaHouse2);
    // Four sizes: on opening, after "Не найдено", after clearing the city, and after clearing the
    // country.
    QList<QSize> sizes;
    ModalScript script;
    script
        .on(kDialog,
            [&](QDialog* w) {
                sizes << w->size();
                PressEditorButton(w, QStringLiteral("edStreet"), 0);
            })
        .on(QStringLiteral("Выбор улицы"), [](QDialog* p) { ClickButton(p, QStringLiteral("btNoFound")); })
        .on(kDialog,
            [&](QDialog* w) {
                EXPECT_FALSE(Edit(w, "edNumHome")->isReadOnly()) << "free entry now";
                sizes << w->size();
                // Clearing the city empties the free-entry rows below it and returns them to
                // registry mode.
                PressEditorButton(w, QStringLiteral("edCity"), 1);  // the city's rows back to the registry
                sizes << w->size();
                PressEditorButton(w, QStringLiteral("edCountry"), 1);
                sizes << w->size();
                w->reject();
            });
    EXPECT_FALSE(Show(script));
    ASSERT_EQ(sizes.size(), 4);
    // Each recorded size must equal the first, whichever mode the rows are in.
    for (const QSize& size : sizes)
        EXPECT_EQ(size, sizes.front());
}
