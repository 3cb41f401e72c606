// Recordsets as automation objects: what clients and scripts reach by
// dispatch, and the way back to the C++ recordset.
#include "platform/db/recordset_object.h"

#include "platform/com/dispatch_args.h"
#include "platform/com/object.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zel::db;
using zel::InvokeKind;
using zel::Variant;
using zel::VarType;

namespace {

// Three houses; the second one's ZIPCode is Null.
std::shared_ptr<Recordset> houses()
{
    return std::make_shared<Recordset>(Recordset::fromResult(
        {{"id_elemAdr", VarType::I4, 0}, {"NumHome", VarType::Text, 10}, {"ZIPCode", VarType::Text, 0}},
        {{Variant(int32_t(501)), Variant(u"1"), Variant(u"400001")},
         {Variant(int32_t(502)), Variant(u"1а"), Variant::null()},
         {Variant(int32_t(503)), Variant(u"3/2"), Variant(u"400002")}}));
}

// A member reached the way a script reaches it: by name, then by id.
zel::Status call(zel::IDispatch* object, const char* name, InvokeKind kind, std::vector<Variant> args, Variant* result)
{
    // The dispatch id is looked up by name first, as a script does, and only then invoked.
    zel::DispId id = 0;
    ZEL_TRY(object->GetIDsOfNames(QString::fromLatin1(name), &id));
    return object->Invoke(id, kind, args, result);
}

Variant get(zel::IDispatch* object, const char* name, std::vector<Variant> args = {})
{
    Variant result;
    // A failed status becomes a test failure with its message, but the result is returned either
    // way.
    const zel::Status s = call(object, name, InvokeKind::PropertyGet, std::move(args), &result);
    EXPECT_TRUE(s.succeeded()) << name << ": " << s.message().toStdString();
    return result;
}

void method(zel::IDispatch* object, const char* name, std::vector<Variant> args = {})
{
    Variant ignored;
    const zel::Status s = call(object, name, InvokeKind::Method, std::move(args), &ignored);
    EXPECT_TRUE(s.succeeded()) << name << ": " << s.message().toStdString();
}

}  // namespace

TEST(RecordsetObject, ScriptsWalkRowsAndReadFieldsByName)
{
    ZelData::IRecordsetPtr rs = recordsetObject(houses());
    zel::IDispatch* d = rs.get();
    // Member names are matched in any letter case; State 1 is an open recordset (it reads 0 after
    // Close below).
    EXPECT_EQ(get(d, "recordcount"), Variant(int32_t(3)));
    EXPECT_EQ(get(d, "State"), Variant(int32_t(1)));

    std::vector<QString> seen;
    // Walks rows until the EOF property turns true; Fields.Item and Collect take field names in
    // any letter case, and the Null ZIPCode shows as "null" through toTextOr.
    while (get(d, "EOF") == Variant::fromBool(false)) {
        Variant fields = get(d, "Fields");
        ASSERT_EQ(fields.type(), VarType::Object);
        Variant field = get(fields.object().get(), "Item", {Variant(u"numhome")});
        ASSERT_EQ(field.type(), VarType::Object);
        seen.push_back(get(field.object().get(), "Value").text() + u'|'
                       + get(d, "Collect", {Variant(u"ZIPCODE")}).toTextOr(QStringLiteral("null")));
        method(d, "MoveNext");
    }
    EXPECT_EQ(seen, (std::vector<QString>{u"1|400001"_qs, u"1а|null"_qs, u"3/2|400002"_qs}));
    EXPECT_TRUE(rs.Eof());

    method(d, "MoveFirst");
    // From the first row, Move 2 reaches the third row: AbsolutePosition counts from 1, so it
    // reads 3, and Collect(0) is its id 503.
    method(d, "Move", {Variant(int32_t(2))});
    EXPECT_EQ(get(d, "AbsolutePosition"), Variant(int32_t(3)));
    EXPECT_EQ(get(d, "Collect", {Variant(int32_t(0))}), Variant(int32_t(503)));
}

TEST(RecordsetObject, FieldsDescribeTheirColumnsAndFollowTheCurrentRow)
{
    ZelData::IRecordsetPtr rs = recordsetObject(houses());
    ZelData::IFieldsPtr fields = rs.Fields();
    EXPECT_EQ(fields.Count(), 3);
    // Item takes a zero-based index, so 1 is NumHome, or a name in any letter case.
    ZelData::IFieldPtr num = fields.Item(Variant(int32_t(1)));
    EXPECT_EQ(num.Name(), u"NumHome"_qs);
    EXPECT_EQ(num.Type(), int32_t(VarType::Text));
    EXPECT_EQ(num.DefinedSize(), 10);
    EXPECT_EQ(fields.Item(Variant(u"ID_ELEMADR")).Type(), int32_t(VarType::I4));

    // The Field object follows the current row: after MoveNext it reads the second row's "1а", and
    // a write through it shows up in Collect on that row.
    rs.MoveNext();
    EXPECT_EQ(num.Value(), Variant(u"1а"));
    num.setValue(Variant(u"1б"));
    EXPECT_EQ(rs.Collect(Variant(u"NumHome")), Variant(u"1б"));
}

TEST(RecordsetObject, BinaryFieldsHandOutAndTakeByteArraysOnly)
{
    // The length is given, so the zero byte stays inside the four-byte array.
    const QByteArray scan("\xff\xd8\0\x01", 4);
    ZelData::IRecordsetPtr rs = recordsetObject(std::make_shared<Recordset>(Recordset::fromResult(
        {{"DocName", VarType::Text, 0}, {"Doc", VarType::Bytes, 0}},
        {{Variant(u"Схема.jpg"), Variant::fromBytes(scan)}, {Variant(u"пусто"), Variant::null()}})));
    ZelData::IFieldPtr doc = rs.Fields().Item(Variant(u"doc"));
    EXPECT_EQ(doc.Type(), int32_t(VarType::Bytes));
    EXPECT_EQ(get(doc.get(), "Value"), Variant::fromBytes(scan));
    Variant ignored;
    // Text is refused for a Bytes field even when it looks like hex.
    EXPECT_TRUE(call(doc.get(), "Value", InvokeKind::PropertyPut, {Variant(u"\\xffd8")}, &ignored).failed())
        << "a text is not taken for bytes";
    doc.setValue(Variant::fromBytes("new"));
    EXPECT_EQ(rs.Collect(Variant(u"Doc")), Variant::fromBytes("new"));
    rs.MoveNext();
    // The same field object now reads the second row's Null.
    EXPECT_TRUE(doc.Value().isNull());
}

TEST(RecordsetObject, FailuresBecomeFailedStatusesWithTheirMessage)
{
    ZelData::IRecordsetPtr rs = recordsetObject(houses());
    Variant result;
    // An unknown field name fails, and the message names it.
    zel::Status s = call(rs.get(), "Collect", InvokeKind::PropertyGet, {Variant(u"Kadastr")}, &result);
    EXPECT_TRUE(s.failed());
    EXPECT_TRUE(s.message().contains(u"Kadastr"));

    rs.MoveLast();
    rs.MoveNext();
    // Past the last row, another MoveNext fails; calling through -> yields the Status itself.
    s = rs->MoveNext();
    EXPECT_TRUE(s.failed());
    EXPECT_FALSE(s.message().isEmpty());

    // A closed recordset reads State 0, fails RecordCount and shows no fields.
    rs.Close();
    EXPECT_EQ(rs.State(), 0);
    EXPECT_TRUE(call(rs.get(), "RecordCount", InvokeKind::PropertyGet, {}, &result).failed());
    EXPECT_TRUE(rs.Fields().Count() == 0);
}

TEST(RecordsetObject, InProcessCodeGetsTheSameRecordsetBack)
{
    std::shared_ptr<Recordset> cpp = houses();
    ZelData::IRecordsetPtr rs = recordsetObject(cpp);
    // recordsetOf returns the very recordset the object was made from, so moving the object moves
    // cpp's cursor (MoveLast leaves currentRow at 2, counted from 0).
    EXPECT_EQ(recordsetOf(rs.get()).get(), cpp.get());
    rs.MoveLast();
    EXPECT_EQ(cpp->currentRow(), 2);

    // Through IDispatch and back, as a recordset travels inside a variant.
    Variant inVariant = zel::dispatch::objectResult(rs);
    zel::ComPtr<ZelData::IRecordset> again;
    ASSERT_TRUE(zel::dispatch::arg(inVariant, &again).succeeded());
    EXPECT_EQ(recordsetOf(again.get()).get(), cpp.get());

    // A null goes to a null both ways.
    EXPECT_EQ(recordsetOf(nullptr), nullptr);
    EXPECT_EQ(recordsetObject(nullptr), nullptr);
}

TEST(RecordsetObject, ObjectsAreFreedWithTheirLastReference)
{
    // The recordset object, its fields, the field and the queried interface each keep objects
    // alive; once all go out of scope at the brace, the live count is back to where it started.
    const int64_t before = zel::liveObjectCount();
    {
        ZelData::IRecordsetPtr rs = recordsetObject(houses());
        ZelData::IFieldPtr field = rs.Fields().Item(Variant(int32_t(0)));
        auto access = rs.query<IRecordsetAccess>();
        ASSERT_TRUE(access);
        EXPECT_GT(zel::liveObjectCount(), before);
    }
    EXPECT_EQ(zel::liveObjectCount(), before);
}
