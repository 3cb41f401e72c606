// The client-side recordset: cursor, lookups, locate and the local changes
// of in-memory copies.
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

using namespace zel::db;
using zel::Variant;
using zel::VarType;

namespace {

// Three streets as a list procedure returns them.
Recordset streets()
{
    // The dates are OLE day numbers; 45100.5 is noon, the second street has no date, and the last
    // name is lower case for the letter-case lookups.
    return Recordset::fromResult(
        {{"id_elemAdr", VarType::I4, 0}, {"Naim", VarType::Text, 50}, {"DateAward", VarType::Date, 0}},
        {{Variant(int32_t(11)), Variant(u"Ленина"), Variant::fromDate(45000)},
         {Variant(int32_t(12)), Variant(u"Лесная"), Variant::null()},
         {Variant(int32_t(13)), Variant(u"лесопарковая"), Variant::fromDate(45100.5)}});
}

// Reads ids from the current row up to EOF and leaves the cursor at EOF; a value that is not a
// whole number gives -1.
std::vector<int32_t> idsFromHere(Recordset& rs)
{
    std::vector<int32_t> ids;
    while (!rs.eof()) {
        ids.push_back(rs.value(u"ID_ELEMADR"_qs).toInt32Or(-1));
        rs.moveNext();
    }
    return ids;
}

}  // namespace

TEST(Recordset, WalksForwardAndBackBetweenBofAndEof)
{
    Recordset rs = streets();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.bof());
    // Positions count from 1, and a filled recordset opens on its first row.
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_EQ(idsFromHere(rs), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), Recordset::PosEOF);
    // Neither moving on nor reading a value works at EOF.
    EXPECT_THROW(rs.moveNext(), DbError);
    EXPECT_THROW(rs.value(0), DbError);

    // From EOF, one step back reaches the last row, id 13.
    rs.movePrevious();
    EXPECT_EQ(rs.value(0), Variant(int32_t(13)));
    // Going past the start lands on BOF instead of throwing, but a further movePrevious does
    // throw.
    rs.move(-5);
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), Recordset::PosBOF);
    EXPECT_THROW(rs.movePrevious(), DbError);
    // BOF counts as one before the first row, so move(2) goes BOF → row 0 → row 1, "Лесная";
    // move(7) then overshoots to EOF.
    rs.move(2);
    EXPECT_EQ(rs.value(u"naim"_qs), Variant(u"Лесная"));
    rs.move(7);
    EXPECT_TRUE(rs.eof());

    rs.setAbsolutePosition(1);
    EXPECT_EQ(rs.currentRow(), 0);
    // Only positions 1 to 3 exist here.
    EXPECT_THROW(rs.setAbsolutePosition(4), DbError);
    rs.moveLast();
    EXPECT_EQ(rs.absolutePosition(), 3);
    EXPECT_EQ(rs.value(2), Variant::fromDate(45100.5));
}

TEST(Recordset, EmptyOneIsAtBofAndEofAndMovesToTheEndsQuietly)
{
    // An empty recordset is both at BOF and at EOF with an unknown position; moveFirst and
    // moveLast just leave it there, while moveNext throws.
    Recordset rs = Recordset::fromResult({{"a", VarType::I4, 0}}, {});
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), Recordset::PosUnknown);
    rs.moveFirst();
    rs.moveLast();
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_THROW(rs.moveNext(), DbError);
}

TEST(Recordset, ClosedOneRefusesEverything)
{
    // Once closed, even recordCount and eof throw.
    Recordset rs = streets();
    rs.close();
    EXPECT_FALSE(rs.isOpen());
    EXPECT_THROW(rs.recordCount(), DbError);
    EXPECT_THROW(rs.eof(), DbError);
    EXPECT_THROW(rs.moveFirst(), DbError);
    EXPECT_THROW(rs.locate(u"Naim"_qs, Variant(u"Ленина")), DbError);
    EXPECT_THROW(rs.append(), DbError);
}

TEST(Recordset, FieldsAreFoundByNameInAnyLetterCase)
{
    Recordset rs = streets();
    // Names are matched in any letter case; an unknown name gives -1 from fieldIndex but throws
    // from value, as does index 3 when there are only 0 to 2.
    EXPECT_EQ(rs.fieldIndex(u"NAIM"_qs), 1);
    EXPECT_EQ(rs.fieldIndex(u"dateaward"_qs), 2);
    EXPECT_EQ(rs.fieldIndex(u"Comment"_qs), -1);
    EXPECT_THROW(rs.value(u"Comment"_qs), DbError);
    EXPECT_THROW(rs.value(3), DbError);
    EXPECT_EQ(rs.value(u"DateAward"_qs).type(), VarType::Date);
}

TEST(Recordset, LocateFindsTheFirstMatchOrStaysPut)
{
    // Each case starts on the last row and must stay on row 2 when nothing matches; "Лес" matches
    // only with partialKey (as a prefix), case-sensitive "лес" finds only "лесопарковая" on row 2,
    // the text "12" matches the integer 12, while "двенадцать" finds nothing without throwing,
    // Null matches the row with no date, and "15.03.2023" matches day 45000.
    const struct {
        const char* field;
        Variant value;
        LocateOptions options;
        int expectedRow;  // -1: not found
    } cases[] = {
        {"Naim", Variant(u"Лесная"), {}, 1},
        {"naim", Variant(u"лесная"), {}, -1},
        {"Naim", Variant(u"лесная"), {.caseInsensitive = true}, 1},
        {"Naim", Variant(u"Лес"), {}, -1},
        {"Naim", Variant(u"Лес"), {.partialKey = true}, 1},
        {"Naim", Variant(u"лес"), {.partialKey = true}, 2},
        {"Naim", Variant(u"ЛЕСО"), {.caseInsensitive = true, .partialKey = true}, 2},
        {"id_elemAdr", Variant(int32_t(13)), {}, 2},
        {"id_elemAdr", Variant(u"12"), {}, 1},
        {"id_elemAdr", Variant(u"двенадцать"), {}, -1},
        {"DateAward", Variant::null(), {}, 1},
        {"DateAward", Variant(u"15.03.2023"), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Recordset rs = streets();
        rs.moveLast();
        EXPECT_EQ(rs.locate(QString::fromUtf8(c.field), c.value, c.options), c.expectedRow >= 0);
        EXPECT_EQ(rs.currentRow(), c.expectedRow >= 0 ? c.expectedRow : 2);
    }
}

TEST(Recordset, LocalDeleteMovesToTheNextRowOrTheNewLast)
{
    Recordset rs = streets();
    rs.setAbsolutePosition(2);
    // Deleting row 2 (id 12) moves to the next row, id 13; deleting that last row moves to the new
    // last row, id 11; the third delete empties the recordset and a fourth throws.
    rs.deleteCurrent();
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(0), Variant(int32_t(13)));
    rs.deleteCurrent();
    EXPECT_EQ(rs.value(0), Variant(int32_t(11)));
    rs.deleteCurrent();
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_THROW(rs.deleteCurrent(), DbError);
}

TEST(Recordset, AppendedAndChangedValuesTakeTheFieldType)
{
    Recordset rs({{"idElemAdr", VarType::I4, 0}, {"Mark", VarType::Bool, 0}, {"Naim", VarType::Text, 0},
                  {"Since", VarType::Date, 0}});
    // Values are converted to the field type, "42" to 42 and 1 to true, and fields not given are
    // Null.
    rs.append({Variant(u"42"), Variant(int32_t(1))});
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0), Variant(int32_t(42)));
    EXPECT_EQ(rs.value(1), Variant::fromBool(true));
    EXPECT_TRUE(rs.value(2).isNull());
    // A number written into a text field is stored as its text.
    rs.setValue(u"naim"_qs, Variant(int32_t(7)));
    EXPECT_EQ(rs.value(2), Variant(u"7"));
    // Text dates are read day first: "01.02.2024" is 1 February, day 45323.
    rs.setValue(3, Variant(u"01.02.2024"));
    EXPECT_EQ(rs.value(3), Variant::fromDate(45323));
    rs.setValue(3, Variant::null());
    EXPECT_TRUE(rs.value(3).isNull());

    // A value that cannot be converted throws and leaves the old 42; an unconvertible first value
    // or five values for four fields make append throw without adding a row.
    EXPECT_THROW(rs.setValue(0, Variant(u"сорок")), DbError);
    EXPECT_EQ(rs.value(0), Variant(int32_t(42)));
    EXPECT_THROW(rs.append({Variant(u"x")}), DbError);
    EXPECT_THROW(rs.append({Variant(), Variant(), Variant(), Variant(), Variant()}), DbError);
    EXPECT_EQ(rs.recordCount(), 1);

    // append() with no values adds an all-Null row and moves to it, position 2.
    rs.append();
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_TRUE(rs.value(0).isNull());
}

TEST(Recordset, InMemoryFieldsNeedDistinctNames)
{
    // Names must differ in more than letter case, and none may be empty.
    EXPECT_THROW(Recordset({{"Naim", VarType::Text, 0}, {"NAIM", VarType::Text, 0}}), DbError);
    EXPECT_THROW(Recordset({{"", VarType::I4, 0}}), DbError);
}

TEST(Recordset, EveryTypeKeepsItsValuesNullsAndNeighboursThroughChanges)
{
    // One column per type; the rows hold a value, Null, an edge value.
    const struct {
        const char* name;
        VarType type;
        Variant values[3];
        // Written into the middle row, whose values all start as Null, so setting Null again
        // brings back the rows as read.
        Variant changed;  // written into the first row afterwards
    } columns[] = {
        {"i2", VarType::I2, {Variant::fromI2(-32768), Variant::null(), Variant::fromI2(32767)}, Variant::fromI2(5)},
        {"i4", VarType::I4, {Variant(int32_t(-2147483647 - 1)), Variant::null(), Variant(int32_t(0))}, Variant(int32_t(9))},
        {"i8", VarType::I8, {Variant::fromI8(INT64_MIN), Variant::null(), Variant::fromI8(INT64_MAX)}, Variant::fromI8(-1)},
        {"r8", VarType::R8, {Variant(-0.1), Variant::null(), Variant(1e308)}, Variant(2.5)},
        {"flag", VarType::Bool, {Variant::fromBool(true), Variant::null(), Variant::fromBool(false)}, Variant::fromBool(false)},
        {"since", VarType::Date, {Variant::fromDate(45292.75), Variant::null(), Variant::fromDate(-657434)}, Variant::fromDate(1)},
        {"naim", VarType::Text, {Variant(u"ул. Ёлочная, д. 7"), Variant::null(), Variant(u"")}, Variant(u"Щ")},
        {"doc", VarType::Bytes, {Variant::fromBytes(QByteArray("\0\xff\x01", 3)), Variant::null(), Variant::fromBytes({})},
         Variant::fromBytes("x")},
    };
    QList<Field> fields;
    // Rows are built column by column, each column adding its value for all three rows.
    QList<Row> rows(3);
    for (const auto& c : columns) {
        fields.append({QString::fromLatin1(c.name), c.type, 0});
        for (int r = 0; r < 3; ++r)
            rows[r].append(c.values[r]);
    }
    Recordset rs = Recordset::fromResult(fields, rows);
    // originals[r] names which of the three original rows row r must now equal, in value and in
    // Null-ness.
    const auto expectRows = [&](const std::vector<int>& originals, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(rs.recordCount(), int(originals.size()));
        for (int f = 0; f < int(std::size(columns)); ++f)
            for (int r = 0; r < rs.recordCount(); ++r) {
                SCOPED_TRACE(std::string(columns[f].name) + " row " + std::to_string(r));
                EXPECT_EQ(rs.at(r, f), columns[f].values[originals[size_t(r)]]);
                EXPECT_EQ(rs.isNullAt(r, f), columns[f].values[originals[size_t(r)]].isNull());
            }
    };
    expectRows({0, 1, 2}, "as read");
    EXPECT_EQ(rs.textAt(0, 6), u"ул. Ёлочная, д. 7");
    EXPECT_TRUE(rs.textAt(1, 6).isEmpty());
    // textAt gives text only for a text field; Null and numbers read as empty.
    EXPECT_TRUE(rs.textAt(0, 0).isEmpty()) << "a number has no text of its own";

    // Changes in the middle row: a value, Null again, then the value once more.
    rs.setAbsolutePosition(2);
    for (int f = 0; f < int(std::size(columns)); ++f) {
        // Every type takes its changed value, then Null again, on row index 1 (position 2).
        rs.setValue(f, columns[f].changed);
        EXPECT_EQ(rs.value(f), columns[f].changed) << columns[f].name;
        rs.setValue(f, Variant::null());
        EXPECT_TRUE(rs.isNullAt(1, f)) << columns[f].name;
    }
    expectRows({0, 1, 2}, "after changing the middle row and setting it back to Null");

    // A text that grows and shrinks in place leaves the texts around it alone.
    rs.moveLast();
    // The last row's text grows, shrinks and becomes empty while the first row's text must not
    // change.
    for (const QString& text : {u"Пр-т Ленина, 1 (длиннее прежнего текста)"_qs, u"Ё"_qs, u"Ёж"_qs, u""_qs}) {
        rs.setValue(6, Variant(text));
        EXPECT_EQ(rs.value(6), Variant(text));
        EXPECT_EQ(rs.at(0, 6), Variant(u"ул. Ёлочная, д. 7"));
    }
    // Deleting the middle row leaves the originals 0 and 2.
    rs.setAbsolutePosition(2);
    rs.deleteCurrent();
    expectRows({0, 2}, "after deleting the middle row");
    // The text "7" becomes the I2 7 and the other fields of the new row stay Null.
    rs.append({Variant(u"7")});
    EXPECT_EQ(rs.at(2, 0), Variant::fromI2(7));
    EXPECT_TRUE(rs.isNullAt(2, 6));
    rs.setValue(6, Variant(u"новая"));
    EXPECT_EQ(rs.at(2, 6), Variant(u"новая"));
    EXPECT_EQ(rs.at(0, 6), Variant(u"ул. Ёлочная, д. 7"));
}

TEST(Recordset, RowsOfTheWrongWidthOrTypeAreRefused)
{
    // Rows that are wider than the fields, or hold a value the field type cannot take, are
    // refused.
    EXPECT_THROW(Recordset::fromResult({{"a", VarType::I4, 0}}, {{Variant(int32_t(1)), Variant(int32_t(2))}}), DbError);
    EXPECT_THROW(Recordset::fromResult({{"a", VarType::I4, 0}}, {{Variant(u"один")}}), DbError);
}
