// The item model over recordsets: the Russian sort of the display text, the
// search by prefix, liquidated rows, and the grid's current row kept across
// a re-sort, the filter row.
#include "platform/widgets/testing/gui_application.h"

#include "platform/widgets/data_grid.h"
#include "platform/widgets/filter_row.h"
#include "platform/widgets/recordset_model.h"

#include "platform/com/ole_date.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace zel::widgets;
using zel::Variant;
using zel::db::Field;
using zel::db::Recordset;

namespace {

// Six streets, two of them spelled Ёлочная and differing only in the case of the first letter;
// only id 3 has a liquidation date. The cursor is moved back to the first record after the
// appends.
std::shared_ptr<Recordset> Streets()
{
    auto rs = std::make_shared<Recordset>(QList<Field>{
        {QStringLiteral("id_elemAdr"), zel::VarType::I4}, {QStringLiteral("Naim")}, {QStringLiteral("DateLikv"), zel::VarType::Date}});
    const double liquidated = zel::toOleDate(QDate(2010, 5, 1));
    rs->append({Variant(1), Variant(QStringLiteral("ёлочная")), Variant::null()});
    rs->append({Variant(2), Variant(QStringLiteral("Ленина")), Variant::null()});
    rs->append({Variant(3), Variant(QStringLiteral("Ёлочная")), Variant::fromDate(liquidated)});
    rs->append({Variant(4), Variant(QStringLiteral("Абрикосовая")), Variant::null()});
    rs->append({Variant(5), Variant(QStringLiteral("Жукова")), Variant::null()});
    rs->append({Variant(6), Variant(QStringLiteral("Zoo")), Variant::null()});
    rs->moveFirst();
    return rs;
}

// Collects the display texts of column 1 in the model's row order, so sorting and filtering are
// seen through the model, not the recordset.
QStringList Shown(const RecordsetModel& model)
{
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.data(model.index(r, 1)).toString();
    return names;
}

// Column 0 shows id_elemAdr, column 1 Naim and column 2 DateLikv as a date; the fourth value of
// each entry is the column width.
RecordsetModel& StreetModel(RecordsetModel& model)
{
    model.setColumns({{QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("id_elemAdr"), 50},
                      {QStringLiteral("naim"), QStringLiteral("Наименование"), QStringLiteral("Naim"), 200},
                      {QStringLiteral("likv"), QStringLiteral("Дата ликвидации"), QStringLiteral("DateLikv"), 90,
                       ColumnKind::Date}});
    model.setRecordset(Streets());
    return model;
}

}  // namespace

TEST(RecordsetModel, SortsByDisplayTextInRussianOrderBothWays)
{
    zel::widgets::testing::GuiApplication();
    RecordsetModel model;
    StreetModel(model).sort(1, Qt::AscendingOrder);
    // Cyrillic in alphabet order with Ё beside Е, Latin letters apart; the
    // recordset itself stays as it was.
    const QStringList ascending = Shown(model);
    // Compares positions instead of one exact list, so the place of the Latin Zoo among the
    // Cyrillic names is left open.
    const auto at = [&](const char16_t* name) { return ascending.indexOf(QString::fromUtf16(name)); };
    EXPECT_LT(at(u"Абрикосовая"), at(u"ёлочная"));
    EXPECT_LT(at(u"Абрикосовая"), at(u"Ёлочная"));
    EXPECT_LT(at(u"ёлочная"), at(u"Жукова"));
    EXPECT_LT(at(u"Ёлочная"), at(u"Жукова"));
    EXPECT_LT(at(u"Жукова"), at(u"Ленина"));
    model.sort(1, Qt::DescendingOrder);
    QStringList descending = Shown(model);
    std::reverse(descending.begin(), descending.end());
    // Ленина has no equal, so reversing the descending list must put it where the ascending sort
    // did.
    EXPECT_EQ(descending.indexOf(QStringLiteral("Ленина")), ascending.indexOf(QStringLiteral("Ленина")));
    // Sorting reorders only the model's view; record 0 of the recordset is still ёлочная.
    EXPECT_EQ(model.recordset()->at(0, 1).text(), QStringLiteral("ёлочная"));
    model.clearSort();
    EXPECT_EQ(Shown(model).first(), QStringLiteral("ёлочная"));
}

TEST(RecordsetModel, FindsByPrefixCaseSensitiveInTheOrderShownAndIdsByValue)
{
    zel::widgets::testing::GuiApplication();
    RecordsetModel model;
    StreetModel(model).sort(1, Qt::AscendingOrder);
    struct Case {
        const char16_t* prefix;
        const char16_t* found;  // nullptr: no row
    } cases[] = {
        {u"Ё", u"Ёлочная"}, {u"ё", u"ёлочная"}, {u"Ле", u"Ленина"}, {u"ле", nullptr}, {u"Z", u"Zoo"}, {u"Ленинааа", nullptr},
    };
    for (const Case& c : cases) {
        // findPrefix matches case-sensitively in the shown order: ле finds nothing even though
        // Ленина exists, and a prefix longer than any name gives -1.
        const int row = model.findPrefix(QStringLiteral("Naim"), QString::fromUtf16(c.prefix));
        if (!c.found)
            EXPECT_EQ(row, -1) << QString::fromUtf16(c.prefix).toStdString();
        else
            EXPECT_EQ(model.text(row, QStringLiteral("Naim")), QString::fromUtf16(c.found));
    }
    // findId compares a field's value and returns the shown row; an unknown id and an unknown
    // field name both give -1.
    EXPECT_EQ(model.text(model.findId(QStringLiteral("id_elemAdr"), 5), QStringLiteral("Naim")), QStringLiteral("Жукова"));
    EXPECT_EQ(model.findId(QStringLiteral("id_elemAdr"), 99), -1);
    EXPECT_EQ(model.findId(QStringLiteral("NoSuchField"), 5), -1);
}

TEST(RecordsetModel, TellsLiquidatedRowsByTheViewingDate)
{
    zel::widgets::testing::GuiApplication();
    RecordsetModel model;
    StreetModel(model);
    const int row = model.findId(QStringLiteral("id_elemAdr"), 3);
    EXPECT_FALSE(model.data(model.index(row, 1), RecordsetModel::LiquidatedRole).toBool()) << "no viewing date";
    // With a viewing date of 1 January 2024, id 3 (liquidated 1 May 2010) counts as liquidated,
    // while id 2 with a null DateLikv does not. A viewing date in 2000, before the liquidation,
    // clears the flag again.
    model.setViewingDate(zel::toOleDate(QDate(2024, 1, 1)));
    EXPECT_TRUE(model.data(model.index(row, 1), RecordsetModel::LiquidatedRole).toBool());
    EXPECT_FALSE(model.data(model.index(model.findId(QStringLiteral("id_elemAdr"), 2), 1),
                            RecordsetModel::LiquidatedRole)
                     .toBool());
    model.setViewingDate(zel::toOleDate(QDate(2000, 1, 1)));
    EXPECT_FALSE(model.data(model.index(row, 1), RecordsetModel::LiquidatedRole).toBool()) << "liquidated later";
    EXPECT_EQ(model.data(model.index(row, 2)).toString(), QStringLiteral("01.05.2010"));
}

TEST(RecordsetModel, GridKeepsItsCurrentElementWhenResortedAndStartsOnTheFirstRowOfANewList)
{
    zel::widgets::testing::GuiApplication();
    RecordsetModel model;
    StreetModel(model);
    DataGrid grid(&model);
    int moves = 0;
    // Counts the currentRowChanged signals, to show later that a new recordset moved the current
    // row.
    QObject::connect(&grid, &DataGrid::currentRowChanged, [&](int) { ++moves; });
    grid.setCurrentRow(model.findId(QStringLiteral("id_elemAdr"), 2));
    // The grid follows the element, not the row number, so id 2 stays current through sorts in
    // both directions.
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(model.idAt(grid.currentRow(), QStringLiteral("id_elemAdr")), 2);
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(model.idAt(grid.currentRow(), QStringLiteral("id_elemAdr")), 2);
    // A new list starts the grid on row 0 even though the same ids come back; close leaves no
    // current row, which is -1.
    model.setRecordset(Streets());
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_GT(moves, 0);
    model.close();
    EXPECT_EQ(grid.currentRow(), -1);
}

TEST(RecordsetModel, FilterRowNarrowsByEveryColumnIgnoringCaseAndKeepsTheSortAndTheCurrentRow)
{
    zel::widgets::testing::GuiApplication();
    RecordsetModel model;
    StreetModel(model).sort(1, Qt::AscendingOrder);
    DataGrid grid(&model);
    // FilterRow gives each grid column a text field, and the texts of all fields narrow the list
    // together.
    FilterRow row(&grid);
    grid.setCurrentRow(model.findId(QStringLiteral("id_elemAdr"), 3));  // Ёлочная, liquidated
    struct Step {
        int column;
        const char* text;  // typed into that column's field
        QStringList shown;
        int current;       // id_elemAdr of the current row, 0 for none, -1 not looked at
    } const steps[] = {
        {1, "ё", {"ёлочная", "Ёлочная"}, 3},
        {1, "ЁЛО", {"ёлочная", "Ёлочная"}, 3},          // letter case ignored, narrowing
        {2, "2010", {"Ёлочная"}, 3},                      // and the date column's display text
        {1, "", {"Ёлочная"}, 3},
        {2, "", {"Абрикосовая", "ёлочная", "Ёлочная", "Жукова", "Ленина", "Zoo"}, 3},
        {1, "ова", {"Абрикосовая", "Жукова"}, -1},         // the current row filtered away
        {1, "нет такой", {}, 0},
        {1, "о", {"Абрикосовая", "ёлочная", "Ёлочная", "Жукова"}, -1},  // widening again; Latin "Zoo" has no Cyrillic "о"
    };
    // The steps share one filter row, so each step works on top of the text that earlier steps
    // left in the other field.
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.column) + " " + s.text);
        row.field(s.column)->setText(QString::fromUtf8(s.text));
        EXPECT_EQ(Shown(model), s.shown);
        // A current of -1 skips the check, because the current row was filtered away. A current of
        // 0 is the empty list, where idAt of the grid's current row is expected to give 0.
        if (s.current >= 0)
            EXPECT_EQ(model.idAt(grid.currentRow(), QStringLiteral("id_elemAdr")), s.current);
    }
    // A new list keeps the filter; the sort order still applies under it.
    model.setRecordset(Streets());
    // The last filter text, о in column 1, still applies to the new recordset, and the ascending
    // sort is applied again.
    EXPECT_EQ(Shown(model), QStringList({"Абрикосовая", "ёлочная", "Ёлочная", "Жукова"}));
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(Shown(model), QStringList({"Жукова", "Ёлочная", "ёлочная", "Абрикосовая"}));
    row.clear();
    EXPECT_EQ(model.rowCount(), 6);
}

TEST(RecordsetModel, EqualValuesKeepTheRecordsetOrderBothWaysAndChangedValuesSortAnew)
{
    zel::widgets::testing::GuiApplication();
    // Builds a recordset with n as a double and t as text; records are numbered from 0 in the
    // order they are appended.
    const auto numbered = [](std::initializer_list<std::pair<Variant, Variant>> rows) {
        auto rs = std::make_shared<Recordset>(QList<Field>{{QStringLiteral("n"), zel::VarType::R8}, {QStringLiteral("t")}});
        for (const auto& [n, t] : rows)
            rs->append({n, t});
        return rs;
    };
    RecordsetModel model;
    model.setColumns({{QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n"), 50, ColumnKind::Number},
                      {QStringLiteral("t"), QStringLiteral("t"), QStringLiteral("t"), 50}});
    const auto recordsShown = [&] {
        std::vector<int> records;
        for (int r = 0; r < model.rowCount(); ++r)
            records.push_back(model.recordOf(r));
        return records;
    };
    // Record 2 has a null n, and record 4 has a NaN n and a null t.
    model.setRecordset(numbered({{Variant(10.0), Variant(u"б")},
                                 {Variant(2.0), Variant(u"а")},
                                 {Variant::null(), Variant(u"Б")},
                                 {Variant(10.0), Variant(u"а")},
                                 {Variant(std::nan("")), Variant::null()},
                                 {Variant(2.0), Variant(u"б")}}));
    const struct {
        int column;
        Qt::SortOrder order;
        std::vector<int> records;
    } sorts[] = {
        {0, Qt::AscendingOrder, {2, 4, 1, 5, 0, 3}},   // no number first; 2 before 10; ties as read
        {0, Qt::DescendingOrder, {0, 3, 1, 5, 2, 4}},  // ties still as read
        {1, Qt::AscendingOrder, {4, 1, 3, 0, 5, 2}},   // empty first, then а, б, Б
        {1, Qt::DescendingOrder, {2, 0, 5, 1, 3, 4}},
        {0, Qt::AscendingOrder, {2, 4, 1, 5, 0, 3}},   // again, from what was prepared
    };
    // Each sort starts from what the previous one left, and ties keep record order in both
    // directions instead of being reversed; the last entry checks that sorting back gives the
    // first result again.
    for (const auto& s : sorts) {
        SCOPED_TRACE(std::to_string(s.column) + (s.order == Qt::AscendingOrder ? " up" : " down"));
        model.sort(s.column, s.order);
        EXPECT_EQ(recordsShown(), s.records);
    }
    // A changed value sorts anew, and so does another list of as many rows.
    model.recordset()->setAbsolutePosition(2);  // record 1
    model.recordset()->setValue(0, Variant(99.0));
    // rowChanged tells the model that the value changed, so the next sort puts record 1 with 99
    // after both 10s.
    model.rowChanged(model.recordset()->currentRow());
    model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(recordsShown(), (std::vector<int>{2, 4, 5, 0, 3, 1}));
    // The new list is sorted at once by the kept column 0, ascending: the values 3,1,2,0,5,4 give
    // records 3,1,2,0,5,4.
    model.setRecordset(numbered({{Variant(3.0), {}}, {Variant(1.0), {}}, {Variant(2.0), {}}, {Variant(0.0), {}},
                                 {Variant(5.0), {}}, {Variant(4.0), {}}}));
    EXPECT_EQ(recordsShown(), (std::vector<int>{3, 1, 2, 0, 5, 4}));
}
