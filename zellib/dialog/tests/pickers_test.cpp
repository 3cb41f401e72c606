// The element pickers: renamed elements and their successors, the successor
// chooser, the keys of the grid and the search box, the country picker's
// key filter, and the street picker's district panel.
#include "dialog_db_fixture.h"

#include "platform/db/connection.h"

#include <QHeaderView>
#include <QTableView>
#include <QtTest/QTest>

using namespace ZelLib;
using namespace ZelLib::testing;

namespace {

// The grid's current index is read in this role as a bool; the renamed-street test expects it true
// for the liquidated row, which is drawn in red.
constexpr int kLiquidatedRole = Qt::UserRole + 1;

// False when no row is current: an invalid index yields an invalid QVariant, and toBool gives
// false.
bool CurrentRowLiquidated(QDialog* picker)
{
    auto* grid = Child<QAbstractItemView>(picker, QStringLiteral("grParent1"));
    return grid->currentIndex().data(kLiquidatedRole).toBool();
}

}  // namespace

TEST_F(AddressDialogTest, ARenamedStreetLeadsToItsSuccessorOnYesAndStaysOnNo)
{
    // Yes follows the renaming to Победы (s0006); No keeps the liquidated Сталина (s0005). Both
    // stay under the same city prefix.
    struct Case {
        QMessageBox::StandardButton answer;
        QString street;
        QString code;
    } cases[] = {
        {QMessageBox::Yes, QStringLiteral("Победы"), QStringLiteral("s0006")},
        {QMessageBox::No, QStringLiteral("Сталина"), QStringLiteral("s0005")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.street.toStdString());
        LoadAddress(kZarechny);
        QString question, shown;
        bool houseListWithLiquidated = false;
        ModalScript script;
        script.on(kDialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edStreet"), 0); })
            .on(QStringLiteral("Выбор улицы"),
                [](QDialog* p) {
                    // Show is passed showLikv true in this test, and the box must then be visible
                    // in the street picker.
                    auto* likv = Child<QCheckBox>(p, QStringLiteral("cedShowLikv"));
                    EXPECT_TRUE(likv->isVisibleTo(p));
                    // Ticked before the search so that the liquidated Сталина is among the rows
                    // the search can land on.
                    likv->setChecked(true);
                    Child<QLineEdit>(p, QStringLiteral("SeachTxt"))->setText(QStringLiteral("Стал"));
                    EXPECT_EQ(CurrentText(p, QStringLiteral("Наименование")), QStringLiteral("Сталина"));
                    EXPECT_TRUE(CurrentRowLiquidated(p)) << "drawn in red";
                    // Taking the renamed street raises the "Подтверждение" question before
                    // anything is written.
                    ClickButton(p, QStringLiteral("bitOk"));
                })
            .on(QStringLiteral("Подтверждение"),
                [&](QDialog* box) {
                    question = qobject_cast<QMessageBox*>(box)->text();
                    Answer(box, c.answer);
                })
            .on(kDialog,
                [&](QDialog* w) {
                    shown = Edit(w, "edStreet")->text();
                    PressEditorButton(w, QStringLiteral("edNumHome"), 0);
                })
            .on(QStringLiteral("Выбор дома"),
                [&](QDialog* p) {
                    // Liquidated houses are listed at once only under the liquidated street.
                    houseListWithLiquidated = Child<QCheckBox>(p, QStringLiteral("cedShowLikv"))->isChecked();
                    // The house picker is cancelled: only the state of its liquidated box is
                    // checked, and the street stays chosen.
                    p->reject();
                })
            .on(kDialog, [](QDialog* w) { ClickButton(w, QStringLiteral("BtnOk")); });
        ASSERT_TRUE(Show(script, true));
        // The house picker starts with liquidated houses shown only when the street kept is the
        // liquidated one.
        EXPECT_EQ(houseListWithLiquidated, c.answer == QMessageBox::No);
        EXPECT_EQ(question, QStringLiteral("Объект переименован. Перейти к новому наименованию?"));
        EXPECT_EQ(shown, c.street);
        EXPECT_EQ(address.Street().Naim(), c.street);
        // The street's code is checked as one part of the identifier; the city prefix is checked
        // on the next line.
        EXPECT_TRUE(address.AdrId().contains(c.code)) << address.AdrId().toStdString();
        EXPECT_TRUE(address.AdrId().startsWith(QStringLiteral("c643r34t001")));
    }
}

TEST_F(AddressDialogTest, AnElementWithTwoLivingSuccessorsOpensTheChooser)
{
    // ул. Старая (liquidated) was separated into Ёлочная and Садовая.
    zel::db::Connection admin;
    // Opened on the scratch database's own connection string, without the client login, to insert
    // fixture rows directly.
    admin.open(database->connectionString());
    // Links 19 and 20 to element 17 with type_relation 5, giving the liquidated street two
    // successors. Both cases below see these rows, since they share one database.
    admin.execute(QStringLiteral("INSERT INTO adr.elem_link (id_elemadr, id_parent, type_relation) "
                                 "VALUES (19, 17, 5), (20, 17, 5)"));
    // choose accepts the chooser with Садовая current; otherwise the chooser is rejected and the
    // liquidated Старая itself is kept.
    struct Case {
        bool choose;
        QString street;
    } cases[] = {{true, QStringLiteral("Садовая")}, {false, QStringLiteral("Старая")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.street.toStdString());
        LoadAddress(kZarechny);
        QStringList offered;
        ModalScript script;
        script.on(kDialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edStreet"), 0); })
            .on(QStringLiteral("Выбор улицы"),
                [](QDialog* p) {
                    Child<QCheckBox>(p, QStringLiteral("cedShowLikv"))->setChecked(true);
                    Pick(p, QStringLiteral("Стар"));
                })
            .on(QStringLiteral("Подтверждение"), [](QDialog* box) { Answer(box, QMessageBox::Yes); })
            .on(QStringLiteral("Выбор переадресованного объекта"),
                [&](QDialog* chooser) {
                    auto* grid = Child<QAbstractItemView>(chooser, QStringLiteral("grChild"));
                    QAbstractItemModel* model = grid->model();
                    // Column 0 holds each successor's address line, read into offered for the
                    // checks after Show.
                    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Строка адреса"));
                    for (int r = 0; r < model->rowCount(); ++r)
                        offered << model->index(r, 0).data().toString();
                    // The row that contains Садовая is made current, and accept takes the current
                    // row.
                    for (int r = 0; r < model->rowCount(); ++r)
                        if (offered[r].contains(QStringLiteral("Садовая")))
                            grid->setCurrentIndex(model->index(r, 0));
                    c.choose ? chooser->accept() : chooser->reject();
                })
            .on(kDialog, [](QDialog* w) { ClickButton(w, QStringLiteral("BtnOk")); });
        ASSERT_TRUE(Show(script, true));
        // Exactly the two linked successors are offered, one of them Ёлочная.
        ASSERT_EQ(offered.size(), 2) << offered.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(offered.filter(QStringLiteral("Ёлочная")).size() == 1);
        EXPECT_EQ(address.Street().Naim(), c.street);
    }
}

TEST_F(AddressDialogTest, KeyboardAloneChoosesAStreetAndGridKeysFeedTheSearchBox)
{
    LoadAddress(kZarechny);
    ModalScript script;
    script
        .on(kDialog,
            [](QDialog* w) {
                QLineEdit* street = Edit(w, "edStreet");
                street->setFocus();
                // F4 in the street editor opens the picker from the keyboard, as the editor's
                // first button does.
                QTest::keyClick(street, Qt::Key_F4);
            })
        .on(QStringLiteral("Выбор улицы"),
            [](QDialog* p) {
                auto* search = Child<QLineEdit>(p, QStringLiteral("SeachTxt"));
                auto* grid = Child<QAbstractItemView>(p, QStringLiteral("grParent1"));
                // The picker opens with focus in the search box.
                EXPECT_TRUE(p->focusWidget() == search);
                // Typing in the grid goes to the search box; Backspace too; moving empties it.
                grid->setFocus();
                // Characters typed while the grid has focus go into the search box, and the grid
                // moves to the first name that starts with them.
                Type(grid, QStringLiteral("Про"));
                EXPECT_EQ(search->text(), QStringLiteral("Про"));
                EXPECT_EQ(CurrentText(p, QStringLiteral("Наименование")), QStringLiteral("Продольная"));
                // Backspace in the grid also edits the search box, taking "Про" back to "Пр".
                QTest::keyClick(grid, Qt::Key_Backspace);
                EXPECT_EQ(search->text(), QStringLiteral("Пр"));
                // Moving through the grid empties the search box.
                QTest::keyClick(grid, Qt::Key_Down);
                EXPECT_EQ(search->text(), QString());
                QTest::keyClick(grid, Qt::Key_End);
                // End and Home jump to the last and the first row.
                EXPECT_EQ(grid->currentIndex().row(), grid->model()->rowCount() - 1);
                QTest::keyClick(grid, Qt::Key_Home);
                EXPECT_EQ(grid->currentIndex().row(), 0);
                // The search is by prefix and letter case counts.
                search->setFocus();
                // The lower-case "мир" starts no name, so the current row stays at row 0, where
                // Home left it.
                Type(search, QStringLiteral("мир"));
                EXPECT_EQ(grid->currentIndex().row(), 0);
                search->clear();
                Type(search, QStringLiteral("Мир"));
                // Return in the search box only moves focus to the grid; Return in the grid takes
                // Мира and closes the picker.
                QTest::keyClick(search, Qt::Key_Return);
                EXPECT_TRUE(p->focusWidget() == grid);
                QTest::keyClick(grid, Qt::Key_Return);
            })
        .on(kDialog, [](QDialog* w) {
            EXPECT_EQ(Edit(w, "edStreet")->text(), QStringLiteral("Мира"));
            // Escape rejects the dialog, so Show is false, but the address already holds Мира.
            QTest::keyClick(w, Qt::Key_Escape);
        });
    EXPECT_FALSE(Show(script));
    EXPECT_EQ(address.Street().Naim(), QStringLiteral("Мира"));
}

TEST_F(AddressDialogTest, CountrySearchTakesOnlyTheLettersOfTheSortedNamesAlphabet)
{
    ModalScript script;
    script.on(kDialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edCountry"), 0); })
        .on(QStringLiteral("Выбор страны"),
            [](QDialog* p) {
                auto* search = Child<QLineEdit>(p, QStringLiteral("SeachTxt"));
                auto* grid = Child<QTableView>(p, QStringLiteral("grParent1"));
                struct Case {
                    int sortColumn;  // 1 Russian name, 2 Latin name
                    QString typed;
                    QString kept;
                } cases[] = {
                    {1, QStringLiteral("Rус"), QStringLiteral("ус")},
                    {1, QStringLiteral("Рос"), QStringLiteral("Рос")},
                    {2, QStringLiteral("RuЯs"), QStringLiteral("Rus")},
                };
                for (const Case& c : cases) {
                    // The sort column decides which alphabet the search box accepts.
                    grid->sortByColumn(c.sortColumn, Qt::AscendingOrder);
                    search->clear();
                    search->setFocus();
                    Type(search, c.typed);
                    EXPECT_EQ(search->text(), c.kept) << c.typed.toStdString();
                }
                // After the last case, the search "Rus" has landed on the row whose Latin name is
                // Russia.
                EXPECT_EQ(CurrentText(p, QStringLiteral("Наименование латинское")), QStringLiteral("Russia"));
                // The codes are read whole.
                QAbstractItemModel* model = grid->model();
                // Only columns whose caption starts with a full stop are checked, since the row
                // loop's condition fails at once for the others. Each cell's text must fit its
                // column with 8 pixels to spare.
                for (int column = 0; column < model->columnCount(); ++column)
                    for (int r = 0; r < model->rowCount() && model->headerData(column, Qt::Horizontal).toString().startsWith(u'.'); ++r)
                        EXPECT_GE(grid->columnWidth(column),
                                  grid->fontMetrics().horizontalAdvance(model->index(r, column).data().toString()) + 8)
                            << model->headerData(column, Qt::Horizontal).toString().toStdString();
                // The grid itself takes no typing in this picker.
                grid->setFocus();
                // In this picker, typing into the grid leaves the search box at "Rus".
                Type(grid, QStringLiteral("Ro"));
                EXPECT_EQ(search->text(), QStringLiteral("Rus"));
                p->reject();
            })
        .on(kDialog, [](QDialog* w) { w->reject(); });
    EXPECT_FALSE(Show(script));
}

TEST_F(AddressDialogTest, StreetPickerShowsTheStreetsDistrictsUnlessADistrictIsChosen)
{
    struct Case {
        QString adrId;
        // kZarechny has no district and the panel shows. kLeninaHouse2 has its district, Северный,
        // and the panel stays hidden.
        bool panelShown;
    } cases[] = {{kZarechny, true}, {kLeninaHouse2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adrId.toStdString());
        LoadAddress(c.adrId);
        QStringList districts;
        bool panel = false;
        ModalScript script;
        script.on(kDialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edStreet"), 0); })
            .on(QStringLiteral("Выбор улицы"),
                [&](QDialog* p) {
                    // isVisibleTo judges visibility relative to the picker itself.
                    panel = Child(p, QStringLiteral("paRajon"))->isVisibleTo(p);
                    Child<QLineEdit>(p, QStringLiteral("SeachTxt"))->setText(QStringLiteral("Лен"));
                    // After the search "Лен", the district grid lists the districts of the street.
                    // In the case where the panel shows, they are expected to be Северный and
                    // Центральный.
                    QAbstractItemModel* model = Child<QAbstractItemView>(p, QStringLiteral("grDistrictEA"))->model();
                    for (int r = 0; r < model->rowCount(); ++r)
                        districts << model->index(r, 0).data().toString();
                    p->reject();
                })
            .on(kDialog, [](QDialog* w) { w->reject(); });
        EXPECT_FALSE(Show(script));
        EXPECT_EQ(panel, c.panelShown);
        if (c.panelShown) {
            // Sorted before comparing, so the grid's own order does not count.
            districts.sort();
            EXPECT_EQ(districts, (QStringList{QStringLiteral("Северный"), QStringLiteral("Центральный")}));
        }
    }
}

TEST_F(AddressDialogTest, TheLiquidationDateColumnShowsOnlyWhileLiquidatedElementsAreShown)
{
    struct Case {
        const char* editor;
        QString picker;
    } cases[] = {
        {"edStreet", QStringLiteral("Выбор улицы")},
        {"edNumHome", QStringLiteral("Выбор дома")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        // A registry street with no house, so both the street picker and the house picker open
        // straight from the dialog.
        LoadAddress(QStringLiteral("c643r34t001s0001i004"));
        QList<bool> shown;
        ModalScript script;
        script.on(kDialog, [&](QDialog* w) { PressEditorButton(w, QLatin1String(c.editor), 0); })
            .on(c.picker,
                [&](QDialog* p) {
                    auto* grid = Child<QTableView>(p, QStringLiteral("grParent1"));
                    auto* box = Child<QCheckBox>(p, QStringLiteral("cedShowLikv"));
                    int column = -1;
                    for (int i = 0; i < grid->model()->columnCount(); ++i)
                        if (grid->model()->headerData(i, Qt::Horizontal).toString() == QStringLiteral("Дата ликвидации"))
                            column = i;
                    ASSERT_GE(column, 0);
                    // The box is toggled twice, so the column must follow every change, not only
                    // the first one.
                    for (bool tick : {false, true, false, true}) {
                        box->setChecked(tick);
                        shown << !grid->isColumnHidden(column);
                    }
                    p->reject();
                })
            .on(kDialog, [](QDialog* w) { w->reject(); });
        EXPECT_FALSE(Show(script, true));
        // The column starts hidden, with the box unticked, and then follows the box.
        EXPECT_EQ(shown, (QList<bool>{false, true, false, true}));
    }
}

TEST_F(AddressDialogTest, APickerOpensOnTheChosenElementOrElseOnItsFirstRow)
{
    struct Case {
        QString adrId;
        const char* editor;
        QString picker;
        QString caption;  // of the column read
        QString current;  // empty: the first row
    } cases[] = {
        {kLeninaHouse2, "edStreet", QStringLiteral("Выбор улицы"), QStringLiteral("Наименование"), QStringLiteral("Ленина")},
        {kLeninaHouse2, "edNumHome", QStringLiteral("Выбор дома"), QStringLiteral("Номер дома"), QStringLiteral("2")},
        {kZarechny, "edStreet", QStringLiteral("Выбор улицы"), QStringLiteral("Наименование"), QString()},
        {kZarechny, "edNumHome", QStringLiteral("Выбор дома"), QStringLiteral("Номер дома"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adrId.toStdString() + " " + c.editor);
        LoadAddress(c.adrId);
        QString current;
        int row = -1;
        ModalScript script;
        script.on(kDialog, [&](QDialog* w) {
                  // Under kZarechny no street is chosen yet, so the house case first picks Ленина
                  // in the street picker and then opens the house picker.
                  if (QString(QLatin1String(c.editor)) == QStringLiteral("edNumHome") && c.adrId == kZarechny)
                      PressEditorButton(w, QStringLiteral("edStreet"), 0);  // a street first
                  else
                      PressEditorButton(w, QLatin1String(c.editor), 0);
              });
        // These two handlers go between the first dialog handler and the picker handler, in the
        // order the windows open.
        if (c.adrId == kZarechny && QString(QLatin1String(c.editor)) == QStringLiteral("edNumHome"))
            script.on(QStringLiteral("Выбор улицы"), [](QDialog* p) { Pick(p, QStringLiteral("Лен")); })
                .on(kDialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edNumHome"), 0); });
        script
            .on(c.picker,
                [&](QDialog* p) {
                    current = CurrentText(p, c.caption);
                    row = Child<QAbstractItemView>(p, QStringLiteral("grParent1"))->currentIndex().row();
                    p->reject();
                })
            .on(kDialog, [](QDialog* w) { w->reject(); });
        EXPECT_FALSE(Show(script));
        // With no chosen element, only the row index is compared; the current text is printed if
        // it fails.
        if (c.current.isEmpty())
            EXPECT_EQ(row, 0) << current.toStdString();
        else
            EXPECT_EQ(current, c.current);
    }
}

TEST_F(AddressDialogTest, EnterChoosesAfterACheckBoxOrTheHistoryView)
{
    struct Case {
        // The control focused before Return: Space ticks cedAllCity or cedShowLikv, or opens the
        // history view from btHistory.
        const char* from;
        QString search;
        QString street;
    } cases[] = {
        {"cedAllCity", QStringLiteral("Мир"), QStringLiteral("Мира")},
        {"cedShowLikv", QStringLiteral("Побед"), QStringLiteral("Победы")},
        {"btHistory", QStringLiteral("Лен"), QStringLiteral("Ленина")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        LoadAddress(kZarechny);
        ModalScript script;
        script.on(kDialog, [](QDialog* w) { PressEditorButton(w, QStringLiteral("edStreet"), 0); })
            .on(QStringLiteral("Выбор улицы"), [&](QDialog* p) {
                Child<QLineEdit>(p, QStringLiteral("SeachTxt"))->setText(c.search);
                QWidget* from = Child(p, QLatin1String(c.from));
                from->setFocus();
                QTest::keyClick(from, Qt::Key_Space);  // ticks the box, opens the history view
            });
        // Only btHistory opens a window of its own, which is closed with its btClose button before
        // the picker is answered again.
        if (QString(QLatin1String(c.from)) == QStringLiteral("btHistory"))
            script.on(QStringLiteral("История переименования/переадресации"),
                      [](QDialog* h) { ClickButton(h, QStringLiteral("btClose")); });
        script
            .on(QStringLiteral("Выбор улицы"),
                [&](QDialog* p) {
                    EXPECT_EQ(CurrentText(p, QStringLiteral("Наименование")), c.street);
                    // Return is sent to whatever widget now has focus, and it must still take the
                    // current row.
                    QTest::keyClick(p->focusWidget(), Qt::Key_Return);
                })
            .on(kDialog, [](QDialog* w) { ClickButton(w, QStringLiteral("BtnOk")); });
        ASSERT_TRUE(Show(script, true));
        // The row found by the search is the one written, whichever control had focus when Return
        // was pressed.
        EXPECT_EQ(address.Street().Naim(), c.street);
    }
}
