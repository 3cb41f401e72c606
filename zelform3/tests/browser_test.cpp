// The registry browser through Form_Show: where it opens, the level rules,
// moving down and up, the district filter, choosing an element and deleting.
#include "forms_fixture.h"

#include "platform/com/ole_date.h"

#include <QMenu>
#include <QRegularExpression>
#include <QtTest/QTest>
#include <QToolButton>

#include <algorithm>

using namespace ZelForm3;
using namespace ZelForm3::testing;

namespace {

// Column headers: the name column for most levels, the number column for houses.
const QString kName = QStringLiteral("Название");
const QString kNumber = QStringLiteral("Номер");

QString Level(QDialog* w)
{
    // The level is read from the combo's text, which is the level of the rows listed.
    return Combo(w, "cbLevel")->currentText();
}

void PickLevel(QDialog* w, const QString& level)
{
    QComboBox* box = Combo(w, "cbLevel");
    box->setCurrentIndex(box->findText(level));
}

// The districts of the current row once the browser has shown them.
QStringList RowDistricts(QDialog* w)
{
    QTest::qWaitFor([&] { return !w->property("rowDistrictsPending").toBool(); }, 5000);
    return Column(w, QStringLiteral("Район"), "dxDBGrid1");
}

QStringList BackMenu(QDialog* w)
{
    QStringList items;
    // Items of the btBack drop-down, one for each level above the current list.
    for (const QAction* action : Child<QToolButton>(w, QStringLiteral("btBack"))->menu()->actions())
        items << action->text();
    return items;
}

}  // namespace

TEST_F(FormsTest, FormShowOpensOnTheChildrenOfTheDeepestElementTheRegistryHolds)
{
    // Each case opens Form_Show on an address and compares what the window shows before rejecting
    // it.
    struct Case {
        const char* name;
        bool given;
        QString adrId;
        QString level;
        QString column;
        QStringList firstNames;
        QString current;
        QString path;
        QString status;
        QString available;
    } cases[] = {
        {"none", false, {}, QStringLiteral("Регион"), kName, {QStringLiteral("Волгоградская")}, QStringLiteral("Волгоградская"),
         QStringLiteral("Россия"), QStringLiteral("Уровень: Страна"), QStringLiteral("Доступные уровни: Регион; Город")},
        {"empty", true, {}, QStringLiteral("Регион"), kName, {QStringLiteral("Волгоградская")}, QStringLiteral("Волгоградская"),
         QStringLiteral("Россия"), QStringLiteral("Уровень: Страна"), QStringLiteral("Доступные уровни: Регион; Город")},
        {"unknown", true, QStringLiteral("c999i004"), QStringLiteral("Регион"), kName, {QStringLiteral("Волгоградская")},
         QStringLiteral("Волгоградская"), QStringLiteral("Россия"), QStringLiteral("Уровень: Страна"),
         QStringLiteral("Доступные уровни: Регион; Город")},
        {"country", true, QStringLiteral("c643i004"), QStringLiteral("Регион"), kName, {QStringLiteral("Волгоградская")},
         QStringLiteral("Волгоградская"), QStringLiteral("Россия"), QStringLiteral("Уровень: Страна"),
         QStringLiteral("Доступные уровни: Регион; Город")},
        {"city", true, QStringLiteral("c643r34t001i004"), QStringLiteral("Район города"), kName,
         {QStringLiteral("Центральный"), QStringLiteral("Северный")}, QStringLiteral("Центральный"),
         QStringLiteral("Россия/ Волгоградская обл./ г. Заречный"), QStringLiteral("Уровень: Город"),
         QStringLiteral("Доступные уровни: Район города; Поселок; Улица")},
        {"street", true, QStringLiteral("c643r34t001s0001i004"), QStringLiteral("Дом"), kNumber,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3 а")}, QStringLiteral("1"),
         QStringLiteral("Россия/ Волгоградская обл./ г. Заречный/ ул. Ленина"), QStringLiteral("Уровень: Улица"),
         QStringLiteral("Доступные уровни: Дом")},
        {"house", true, QStringLiteral("c643r34t001d02s0001h0000002i004"), QStringLiteral("Дом"), kNumber,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3 а")}, QStringLiteral("2"),
         QStringLiteral("Россия/ Волгоградская обл./ г. Заречный/ Северный р-н/ ул. Ленина"), QStringLiteral("Уровень: Дом"),
         QStringLiteral("Доступные уровни: ")},
    };
    // No address, an empty one, an unknown one and the country all open on the regions under
    // Россия; a city opens on its districts, and a street or a house opens on the street's houses,
    // with the house as the current row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        ModalScript script;
        script.on(kBrowser, [&](QDialog* w) {
            // Seen gathers the level, the chosen column, the current row, the path label and both
            // status texts.
            seen = {Level(w), Column(w, c.column), Current(w, c.column), Text(w, "lbName"), Text(w, "sbLevel"),
                    Text(w, "sbAvailable")};
            w->reject();
        });
        // Rejecting the window makes Form_Show return no address.
        EXPECT_FALSE(Browse(script, c.given ? AddressOf(c.adrId) : ZelLib::IAddressPtr(), true));
        EXPECT_EQ(seen.level, c.level);
        // Only as many leading names as the case gives are compared; the rest of the list is not
        // checked.
        EXPECT_EQ(seen.names.mid(0, int(c.firstNames.size())), c.firstNames) << seen.names.join(u',').toStdString();
        EXPECT_EQ(seen.current, c.current);
        EXPECT_EQ(seen.path, c.path);
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.available, c.available);
    }
}

TEST_F(FormsTest, LevelsThatCannotStandUnderTheSuperiorAreCorrectedOrRefused)
{
    QStringList errors;
    QStringList levels;
    ModalScript script;
    script.on(kBrowser, [&](QDialog* w) {
              PickLevel(w, QStringLiteral("Улица"));  // not under a country: regions
              // Each record is the level, a bar, then the names listed.
              levels << Level(w) + QLatin1Char('|') + Column(w, kName).join(u',');
              // A city directly under a country is allowed here, but Россия has none, so the list
              // is empty.
              PickLevel(w, QStringLiteral("Город"));
              levels << Level(w) + QLatin1Char('|') + Column(w, kName).join(u',');
              // Picking the superior's own level is refused with an error, and the level goes back
              // to Регион, as the third record shows.
              PickLevel(w, QStringLiteral("Страна"));  // the superior's own level
          })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            errors << MessageText(box);
            box->accept();
        })
        .on(kBrowser, [&](QDialog* w) {
            // This second browser step runs once the error box is closed.
            levels << Level(w);
            w->reject();
        });
    Browse(script, AddressOf(QStringLiteral("c643i004")), false);
    EXPECT_EQ(levels, (QStringList{QStringLiteral("Регион|Волгоградская"), QStringLiteral("Город|"),
                                   QStringLiteral("Регион")}));
    EXPECT_EQ(errors, QStringList{QStringLiteral(
                          "Для перехода к уровням, которые выше текущего, воспользуйтесь кнопкой \"Назад\"")});
}

TEST_F(FormsTest, MovingDownAndBackKeepsThePathAndThePosition)
{
    QList<Seen> seen;
    QStringList menus;
    const auto look = [&](QDialog* w, const QString& column) {
        seen.append({Level(w), Column(w, column), Current(w, column), Text(w, "lbName"), Text(w, "sbLevel"),
                     Text(w, "sbAvailable")});
    };
    ModalScript script;
    script.on(kBrowser, [&](QDialog* w) {
        ClickButton(w, QStringLiteral("btBack"));  // from the regions to the countries
        look(w, kName);
        ClickButton(w, QStringLiteral("btBack"));  // at the root: nothing happens
        look(w, kName);
        ClickButton(w, QStringLiteral("btNext"));  // the regions of Россия
        ClickButton(w, QStringLiteral("btNext"));  // the areas of Волгоградская: none
        // Волгоградская has no areas, so the list of "Район региона" is empty.
        look(w, kName);
        PickLevel(w, QStringLiteral("Город"));
        // Заречный is found at the city level and entered with btNext.
        GoTo(w, kName, QStringLiteral("Заречный"));
        ClickButton(w, QStringLiteral("btNext"));  // its districts
        look(w, kName);
        PickLevel(w, QStringLiteral("Улица"));
        // Мира is picked from all the city's streets without first entering a district.
        GoTo(w, kName, QStringLiteral("Мира"));
        ClickButton(w, QStringLiteral("btNext"));  // the houses of ул. Мира
        look(w, kNumber);
        // Read while the houses are listed: four items, from the countries down to the districts
        // of the city.
        menus = BackMenu(w);
        ClickButton(w, QStringLiteral("btBack"));  // back to the streets, on Мира
        look(w, kName);
        // Back to the district the street lies in: the path comes from the street's address.
        ClickButton(w, QStringLiteral("btBack"));
        look(w, kName);
        // The third item of the menu, "Города (Волгоградская обл.)", jumps two levels up at once.
        Child<QToolButton>(w, QStringLiteral("btBack"))->menu()->actions().at(2)->trigger();  // "Города (...)"
        look(w, kName);
        w->reject();
    });
    Browse(script, AddressOf(QStringLiteral("c643i004")), false);
    // Eight looks: two at the root, the empty areas, the districts, the houses, then three steps
    // back.
    ASSERT_EQ(seen.size(), 8);
    for (const int i : {0, 1}) {
        EXPECT_EQ(seen[i].level, QStringLiteral("Страна"));
        EXPECT_EQ(seen[i].current, QStringLiteral("Россия"));
        EXPECT_EQ(seen[i].path, QString());
        EXPECT_EQ(seen[i].status, QStringLiteral("Уровень: Страна"));
    }
    // After two btNext the list is one level below the region, and the status still names the
    // region.
    EXPECT_EQ(seen[2].level, QStringLiteral("Район региона"));
    EXPECT_EQ(seen[2].names, QStringList());
    EXPECT_EQ(seen[2].path, QStringLiteral("Россия/ Волгоградская обл."));
    EXPECT_EQ(seen[2].status, QStringLiteral("Уровень: Регион"));

    EXPECT_EQ(seen[3].level, QStringLiteral("Район города"));
    EXPECT_EQ(seen[3].path, QStringLiteral("Россия/ Волгоградская обл./ г. Заречный"));
    EXPECT_EQ(seen[3].status, QStringLiteral("Уровень: Город"));

    EXPECT_EQ(seen[4].level, QStringLiteral("Дом"));
    EXPECT_EQ(seen[4].names, QStringList{QStringLiteral("7")});
    // The path of the houses runs through Центральный р-н, the district of the street, though that
    // district was never entered.
    EXPECT_EQ(seen[4].path, QStringLiteral("Россия/ Волгоградская обл./ г. Заречный/ Центральный р-н/ пр-кт Мира"));
    EXPECT_EQ(seen[4].status, QStringLiteral("Уровень: Улица"));
    // The back menu lists the countries, the regions of Россия, the cities of the region and the
    // districts of the city.
    EXPECT_EQ(menus, (QStringList{QStringLiteral("Страны"), QStringLiteral("Регионы (Россия)"),
                                  QStringLiteral("Города (Волгоградская обл.)"),
                                  QStringLiteral("Районы города (г. Заречный)")}));

    EXPECT_EQ(seen[5].level, QStringLiteral("Улица"));
    // Back on the streets, the row stays on Мира.
    EXPECT_EQ(seen[5].current, QStringLiteral("Мира"));
    EXPECT_EQ(seen[5].path, QStringLiteral("Россия/ Волгоградская обл./ г. Заречный/ Центральный р-н"));
    // The next back goes to the districts and stops on the one the street lies in.
    EXPECT_EQ(seen[6].level, QStringLiteral("Район города"));
    EXPECT_EQ(seen[6].current, QStringLiteral("Центральный"));
    EXPECT_EQ(seen[6].path, QStringLiteral("Россия/ Волгоградская обл./ г. Заречный"));
    // The menu item lands on the cities with Заречный current, one step above the districts.
    EXPECT_EQ(seen[7].level, QStringLiteral("Город"));
    EXPECT_EQ(seen[7].current, QStringLiteral("Заречный"));
    EXPECT_EQ(seen[7].path, QStringLiteral("Россия/ Волгоградская обл."));
}

TEST_F(FormsTest, TheDistrictFilterNarrowsTheStreetsOfACity)
{
    QStringList districts;
    QString shown;
    QStringList all;
    QStringList north;
    QStringList rowDistricts;
    QStringList passing;
    QStringList stopped;
    ModalScript script;
    script.on(kBrowser, [&](QDialog* w) {
        PickLevel(w, QStringLiteral("Улица"));
        // The district filter of the street list.
        QComboBox* filter = Combo(w, "cbRajon");
        for (int i = 0; i < filter->count(); ++i)
            districts << filter->itemText(i);
        shown = filter->currentText();
        all = Column(w, kName);
        GoTo(w, kName, QStringLiteral("Ленина"));
        // Ленина lies in two districts, which are shown in the grid dxDBGrid1 once the answer has
        // come.
        rowDistricts = RowDistricts(w);
        // Rows passing by fast (a key held): the districts wait for the last one.
        GoTo(w, kName, QStringLiteral("Мира"));
        GoTo(w, kName, QStringLiteral("Продольная"));
        // Read at once after two quick moves: nothing is shown yet.
        passing = Column(w, QStringLiteral("Район"), "dxDBGrid1");
        // After a pause, the districts of the row the moves stopped on appear.
        QTest::qWait(400);
        stopped = Column(w, QStringLiteral("Район"), "dxDBGrid1");
        filter->setCurrentIndex(filter->findText(QStringLiteral("Северный")));
        // setCurrentIndex alone does not emit activated, which only a user's choice sends, so the
        // test emits it to apply the filter.
        emit filter->activated(filter->currentIndex());
        north = Column(w, kName);
        w->reject();
    });
    Browse(script, AddressOf(QStringLiteral("c643r34t001i004")), false);
    // The filter lists the city's districts and then "Все районы", which is the choice when the
    // list opens.
    EXPECT_EQ(districts, (QStringList{QStringLiteral("Центральный"), QStringLiteral("Северный"),
                                      QStringLiteral("Все районы")}));
    EXPECT_EQ(shown, QStringLiteral("Все районы"));
    EXPECT_TRUE(all.contains(QStringLiteral("Садовая")) && all.contains(QStringLiteral("Мира"))) << all.join(u',').toStdString();
    EXPECT_EQ(rowDistricts, (QStringList{QStringLiteral("Северный"), QStringLiteral("Центральный")}));
    EXPECT_EQ(passing, QStringList());
    EXPECT_EQ(stopped, QStringList{QStringLiteral("Северный")}) << "those of 1-я Продольная";
    EXPECT_TRUE(north.contains(QStringLiteral("Ленина")));
    // Мира lies only in Центральный, so the filter on Северный drops it.
    EXPECT_FALSE(north.contains(QStringLiteral("Мира"))) << north.join(u',').toStdString();
}

// Stepping row by row with pauses: the districts shown are those of the
// row reached, downwards as upwards; the answer for a row left before it
// came is not shown.
TEST_F(FormsTest, EachRowShowsItsOwnDistricts)
{
    QStringList down;
    QStringList up;
    bool askedWithoutWaiting = false;
    QStringList beforeTheAnswer;
    QStringList leftBeforeTheAnswer;
    QStringList afterTheLeftRowsAnswer;
    QStringList whereItStopped;
    ModalScript script;
    script.on(kBrowser, [&](QDialog* w) {
        PickLevel(w, QStringLiteral("Улица"));
        QAbstractItemView* grid = Grid(w);
        // The row count is read after the level is set, so the loops cover all the streets of the
        // city.
        const int rows = grid->model()->rowCount();
        const auto visit = [&](int row, QStringList* seen) {
            // The pause before each move lets the move count as a stop, so the districts of that
            // row are asked for and awaited.
            QTest::qWait(200);
            grid->setCurrentIndex(grid->model()->index(row, 0));
            *seen << Current(w, kName) + u'=' + RowDistricts(w).join(u',');
        };
        for (int row = 0; row < rows; ++row)
            visit(row, &down);
        // The upward walk must give the same pairs as the downward one once it is reversed at the
        // end.
        for (int row = rows - 1; row >= 0; --row)
            visit(row, &up);

        // Ленина (two districts), then at once Мира: Ленина's answer comes
        // for a row already left.
        QTest::qWait(200);
        // Садовая's districts are shown and settled first, so the column holds something that
        // differs from Ленина's.
        GoTo(w, kName, QStringLiteral("Садовая"));
        RowDistricts(w);
        QTest::qWait(200);
        GoTo(w, kName, QStringLiteral("Ленина"));
        // Right after the move the answer is still pending, which shows that the move itself did
        // not wait.
        askedWithoutWaiting = w->property("rowDistrictsPending").toBool();
        // Until the answer comes, the column keeps the districts of the row just left, here
        // Садовая's.
        beforeTheAnswer = Column(w, QStringLiteral("Район"), "dxDBGrid1");
        GoTo(w, kName, QStringLiteral("Мира"));
        // Moving again clears the column.
        leftBeforeTheAnswer = Column(w, QStringLiteral("Район"), "dxDBGrid1");
        QTest::qWait(100);  // Ленина's answer is in, the districts of Мира still wait
        // Ленина's answer arrives for a row already left and must not be shown on Мира.
        afterTheLeftRowsAnswer = Column(w, QStringLiteral("Район"), "dxDBGrid1");
        QTest::qWait(200);
        whereItStopped = RowDistricts(w);
        w->reject();
    });
    Browse(script, AddressOf(QStringLiteral("c643r34t001i004")), false);
    std::reverse(up.begin(), up.end());
    EXPECT_EQ(down, up);
    EXPECT_TRUE(down.contains(QStringLiteral("Ленина=Северный,Центральный"))) << down.join(u' ').toStdString();
    EXPECT_TRUE(down.contains(QStringLiteral("Продольная=Северный"))) << down.join(u' ').toStdString();
    const auto districtsOf = [&](const QString& street) {
        // Picks the "street=districts" entry for the street and splits its districts; a street
        // with none gives an empty list.
        return down.filter(QRegularExpression(u'^' + street + u'=')).value(0).section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    };
    // Садовая and Ленина must differ, or the check on the column kept before the answer would
    // prove nothing.
    ASSERT_NE(districtsOf(QStringLiteral("Садовая")), districtsOf(QStringLiteral("Ленина")));
    EXPECT_TRUE(askedWithoutWaiting) << "the move waited for the districts";
    EXPECT_EQ(beforeTheAnswer, districtsOf(QStringLiteral("Садовая"))) << "shown before the answer came";
    EXPECT_EQ(leftBeforeTheAnswer, QStringList());
    EXPECT_EQ(afterTheLeftRowsAnswer, QStringList()) << "Ленина's districts shown on Мира";
    EXPECT_EQ(whereItStopped, districtsOf(QStringLiteral("Мира")));
}

TEST_F(FormsTest, TheChosenElementComesBackAsTheIdentifierOfItsAddress)
{
    // A city under an area, with a district.
    Sql(QStringLiteral(
        "INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr, truthlevel) "
        "OVERRIDING SYSTEM VALUE VALUES (50, 30, 'c643r34', 'a001', 1, 2, 'Степной', 96, 1), "
        "(51, 40, 'c643r34a001', 't001', 1, 50, 'Каменка', 20, 1), "
        "(52, 50, 'c643r34a001t001', 'd01', 1, 51, 'Заречный', 96, 1);"
        "INSERT INTO adr.city (id_elemadr, concernment) VALUES (51, 0);"
        "INSERT INTO adr.rajon (id_elemadr, shortnaim) VALUES (52, 'З.');"));
    // Today as an OLE date; a chosen element is expected to carry it unless the element has a date
    // of its own.
    const double today = zel::oleToday();
    // The expected identifier is the start's, with the chosen element's codes placed before the
    // trailing i004; Мира also carries d01, the district it lies in, and the house carries d02.
    struct Case {
        QString start;
        QString level;  // picked before choosing; empty: the level it opens on
        QString column;
        QString row;
        QString adrId;
        double date;
    } cases[] = {
        {QStringLiteral("c643r34i004"), QStringLiteral("Город"), kName, QStringLiteral("Заречный"),
         QStringLiteral("c643r34t001i004"), today},
        {QStringLiteral("c643r34t001i004"), {}, kName, QStringLiteral("Северный"), QStringLiteral("c643r34t001d02i004"), today},
        {QStringLiteral("c643r34a001t001i004"), {}, kName, QStringLiteral("Заречный"),
         QStringLiteral("c643r34a001t001d01i004"), today},
        {QStringLiteral("c643r34t001i004"), QStringLiteral("Улица"), kName, QStringLiteral("Мира"),
         QStringLiteral("c643r34t001d01s0004i004"), today},
        {QStringLiteral("c643r34t001i004"), QStringLiteral("Улица"), kName, QStringLiteral("Старая"),
         QStringLiteral("c643r34t001s0007i004"), zel::toOleDate(QDate(2010, 4, 30))},
        {QStringLiteral("c643r34t001s0001i004"), {}, kNumber, QStringLiteral("2"),
         QStringLiteral("c643r34t001d02s0001h0000002i004"), today},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        ModalScript script;
        script.on(kBrowser, [&](QDialog* w) {
            EXPECT_FALSE(Child<QWidget>(w, QStringLiteral("btDelete"))->isVisibleTo(w)) << "picking deletes nothing";
            if (!c.level.isEmpty())
                PickLevel(w, c.level);
            GoTo(w, c.column, c.row);
            ClickButton(w, QStringLiteral("btOk"));
        });
        // btOk closes the window on the current row, which comes back as an address.
        const ZelLib::IAddressPtr chosen = Browse(script, AddressOf(c.start), true);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen.AdrId(), c.adrId);
        double date = 0;
        // DateAdr is turned into an OLE date number; a failed conversion ends the case.
        ASSERT_FALSE(chosen.DateAdr().toDate(&date).failed());
        EXPECT_EQ(date, c.date);
    }

    QString message;
    ModalScript empty;
    // The street has no houses, so btOk finds no row: the information box comes and the window
    // stays open for the cancel.
    empty.on(kBrowser, [](QDialog* w) { ClickButton(w, QStringLiteral("btOk")); })  // no houses in the street
        .on(QStringLiteral("Информация"), [&](QDialog* box) {
            message = MessageText(box);
            box->accept();
        })
        .on(kBrowser, [](QDialog* w) { ClickButton(w, QStringLiteral("btCancel")); });
    // Cancel returns no address.
    EXPECT_FALSE(Browse(empty, AddressOf(QStringLiteral("c643r34t001s0010i004")), true));
    EXPECT_EQ(message, QStringLiteral("Нет данных!"));
}

TEST_F(FormsTest, DeletingAnElementAsksAndHonoursTheRegistrysRefusals)
{
    // Each case deletes one row and checks the question, the registry's message, the list and the
    // database row by its id.
    struct Case {
        QString start;
        QString level;
        QString column;
        QString row;
        int32_t id;
        QMessageBox::StandardButton answer;  // NoButton: no question asked
        QString message;                    // empty: none
        bool deleted;
    } cases[] = {
        // Subordinate elements: refused before the question.
        {QStringLiteral("c643r34t001i004"), QStringLiteral("Улица"), kName, QStringLiteral("Ленина"), 11,
         QMessageBox::NoButton, QStringLiteral("Объект удалить нельзя, потому что есть объекты, ссылающиеся на него!"), false},
        // A district that elements lie in.
        {QStringLiteral("c643r34t001i004"), {}, kName, QStringLiteral("Центральный"), 5, QMessageBox::Yes,
         QStringLiteral("Объект удалить нельзя!"), false},
        // A house with a successor.
        {QStringLiteral("c643r34t001s0001i004"), {}, kNumber, QStringLiteral("12"), 37, QMessageBox::Yes,
         QStringLiteral("Объект удалить нельзя!"), false},
        // Answered No.
        {QStringLiteral("c643r34t001s0001i004"), {}, kNumber, QStringLiteral("3 а"), 33, QMessageBox::No, {}, false},
        {QStringLiteral("c643r34t001s0001i004"), {}, kNumber, QStringLiteral("3 а"), 33, QMessageBox::Yes, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        QString question;
        QString message;
        QStringList after;
        ModalScript script;
        script.on(kBrowser, [&](QDialog* w) {
            if (!c.level.isEmpty())
                PickLevel(w, c.level);
            GoTo(w, c.column, c.row);
            ClickButton(w, QStringLiteral("btDelete"));
        });
        // Steps for the question and the message are added only when the case expects them, which
        // keeps the script in the order the boxes come.
        if (c.answer != QMessageBox::NoButton)
            script.on(QStringLiteral("Подтверждение"), [&](QDialog* box) {
                question = MessageText(box);
                Answer(box, c.answer);
            });
        if (!c.message.isEmpty())
            script.on(QStringLiteral("Информация"), [&](QDialog* box) {
                message = MessageText(box);
                box->accept();
            });
        script.on(kBrowser, [&](QDialog* w) {
            after = Column(w, c.column);
            w->reject();
        });
        Browse(script, AddressOf(c.start), false);
        // A case refused before the question must show no question at all.
        EXPECT_EQ(question, c.answer == QMessageBox::NoButton ? QString()
                                                              : QStringLiteral("Вы действительно хотите удалить объект?"));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(after.contains(c.row), !c.deleted);
        // The row must also be gone from adr.elem, not only from the list.
        EXPECT_EQ(SqlText(QStringLiteral("SELECT count(*) FROM adr.elem WHERE id_elemadr = %1").arg(c.id)),
                  c.deleted ? QStringLiteral("0") : QStringLiteral("1"));
    }
}
