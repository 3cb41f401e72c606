// In-memory copies of recordsets for the dialogs and forms.
#include "platform/db/copy_dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset_object.h"

#include "platform/trace/trace.h"

#include <gtest/gtest.h>

using namespace zel::db;
using zel::Variant;
using zel::VarType;

namespace {

// Three rows of columns I4, Text (size 30) and I2, with the third row's Levels left Null, so a
// copy must carry a Null as well as values.
Recordset attributes()
{
    return Recordset::fromResult(
        {{"id_attr", VarType::I4, 0}, {"FullNaim", VarType::Text, 30}, {"Levels", VarType::I2, 0}},
        {{Variant(int32_t(1)), Variant(u"улица"), Variant::fromI2(4)},
         {Variant(int32_t(2)), Variant(u"проспект"), Variant::fromI2(4)},
         {Variant(int32_t(3)), Variant(u"переулок"), Variant::null()}});
}

// Collects what the layer wants to tell the user.
class HookCapture {
public:
    HookCapture()
    {
        // setUserMessageHook hands back the hook it replaces; keeping it lets the destructor put
        // it back, so messages are captured only while this object lives.
        previous_ = setUserMessageHook([this](const QString& m) { messages.push_back(m); });
    }
    ~HookCapture() { setUserMessageHook(previous_); }
    std::vector<QString> messages;

private:
    UserMessageHook previous_;
};

}  // namespace

TEST(CopyDataSet, TargetBecomesAnIndependentCopyOnItsFirstRow)
{
    Recordset source = attributes();
    // The source sits on its last row so that the copy is seen to start on the target's first row
    // whatever the source cursor says, and to leave that cursor where it was.
    source.setAbsolutePosition(3);
    // The target starts with another field and a row of its own; both must be gone after the copy.
    Recordset target({{"Old", VarType::Text, 0}});
    target.append({Variant(u"дальше не нужно")});

    copyDataSet(&source, target);

    EXPECT_EQ(target.fields(), source.fields());
    EXPECT_EQ(target.recordCount(), 3);
    EXPECT_EQ(target.absolutePosition(), 1);
    for (int row = 0; row < 3; ++row)
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(target.at(row, f), source.at(row, f)) << row << "/" << f;
    EXPECT_EQ(source.absolutePosition(), 3);

    // Deleting the first row leaves the target on the former second row, so the write lands on the
    // copy of "проспект"; the source still having three rows and that text shows the two share no
    // rows.
    target.deleteCurrent();
    target.setValue(u"FullNaim"_qs, Variant(u"пр-кт"));
    EXPECT_EQ(source.recordCount(), 3);
    EXPECT_EQ(source.at(1, 1), Variant(u"проспект"));
}

TEST(CopyDataSet, NullSourceLeavesTheTargetAlone)
{
    Recordset target = attributes();
    target.moveLast();
    // Both copy functions return on a null source without touching the target, so its three rows
    // and its cursor on row 3 stay.
    copyDataSet(nullptr, target);
    copyRecordsetToDataSet(nullptr, target);
    EXPECT_EQ(target.recordCount(), 3);
    EXPECT_EQ(target.absolutePosition(), 3);
}

TEST(CopyDataSet, TargetThatCannotBeMadeIsReportedToTheUserAndThrown)
{
    HookCapture hook;
    // Two field names that differ only in letter case; an in-memory recordset refuses those, so
    // the target cannot be made.
    const Recordset source = Recordset::fromResult({{"kol", VarType::I4, 0}, {"Kol", VarType::I4, 0}}, {});
    Recordset target = attributes();
    EXPECT_THROW(copyDataSet(&source, target), DbError);
    // Exactly one message goes to the user hook before the DbError leaves copyDataSet.
    EXPECT_EQ(hook.messages, std::vector<QString>{u"Ошибка создания RecordSet"_qs});
    // The failed copy leaves the old target whole.
    EXPECT_EQ(target.recordCount(), 3);
}

TEST(CopyDataSet, MessageGoesToTheTraceChannelWithoutAHook)
{
    std::vector<QString> traced;
    // The sink is swapped in and given back below before the checks, so a failing expectation
    // leaves the trace channel restored.
    zel::TraceSink previous = zel::setTraceSink([&](const QString& m) { traced.push_back(m); });
    const Recordset source = Recordset::fromResult({{"a", VarType::I4, 0}, {"A", VarType::I4, 0}}, {});
    Recordset target;
    EXPECT_THROW(copyDataSet(&source, target), DbError);
    zel::setTraceSink(previous);
    EXPECT_EQ(traced, std::vector<QString>{u"Ошибка создания RecordSet"_qs});
}

TEST(CopyRecordsetToDataSet, CopiesTheRowsBehindTheObjectWithoutMovingIt)
{
    auto shared = std::make_shared<Recordset>(attributes());
    // The object wraps the same shared recordset, so moving the object moves the rows' cursor.
    ZelData::IRecordsetPtr object = recordsetObject(shared);
    object.MoveLast();
    Recordset target;
    copyRecordsetToDataSet(object.get(), target);
    EXPECT_EQ(target.recordCount(), 3);
    // The copy sits on its first row ("улица") and finds the field by a lower-case name.
    EXPECT_EQ(target.value(u"fullnaim"_qs), Variant(u"улица"));
    // Copying through the object leaves the object on row 3.
    EXPECT_EQ(object.AbsolutePosition(), 3);
}
