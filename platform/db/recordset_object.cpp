/*
 * Wraps a shared C++ Recordset in automation objects. RecordsetObject forwards navigation and
 * reads to the recordset, and FieldsObject and FieldObject expose its columns. Each of them holds
 * the same shared_ptr, so a field object keeps the recordset alive after the recordset object is
 * released. Most calls run their work inside guarded(). RecordsetObject also answers the private
 * IRecordsetAccess interface, which recordsetOf() queries to get the shared recordset back from an
 * interface pointer without copying rows.
 */
#include "recordset_object.h"

#include "platform/com/object.h"

namespace zel::db {
namespace {

using ZelData::IField;
using ZelData::IFields;
using ZelData::IRecordset;

// A column index from a position (from 0) or a name (any letter case).
Status columnOf(const Recordset& rs, const Variant& index, int* column)
{
    // A Text index is taken as a name. Any other type goes through toInt32 and must lie in
    // 0..fieldCount()-1; e.g. with 3 fields, both 3 and -1 fail with InvalidArg.
    if (index.type() == VarType::Text) {
        *column = rs.fieldIndex(index.text());
        // A negative result from fieldIndex means the recordset has no column of that name.
        if (*column < 0)
            return Status::fail(hr::InvalidArg, QStringLiteral("The recordset has no field %1").arg(index.text()));
        return Status::ok();
    }
    int32_t i;
    ZEL_TRY(index.toInt32(&i));
    if (i < 0 || i >= rs.fieldCount())
        return Status::fail(hr::InvalidArg, QStringLiteral("The recordset has no field number %1").arg(i));
    *column = i;
    return Status::ok();
}

// One column of the recordset, held by index; Value reads and writes that column through the
// recordset at each call, so it follows the recordset's current position.
class FieldObject : public Dispatchable<IField> {
public:
    FieldObject(std::shared_ptr<Recordset> rs, int column) : rs_(std::move(rs)), column_(column) {}

    Status get_Value(Variant* result) override
    {
        return guarded([&] { *result = rs_->value(column_); });
    }
    Status put_Value(const Variant& value) override
    {
        return guarded([&] { rs_->setValue(column_, value); });
    }
    Status get_Name(QString* result) override
    {
        return guarded([&] { *result = field().name; });
    }
    Status get_Type(int32_t* result) override
    {
        return guarded([&] { *result = int32_t(field().type); });
    }
    Status get_DefinedSize(int32_t* result) override
    {
        return guarded([&] { *result = field().definedSize; });
    }

private:
    // The index is checked against the live field count because the recordset can be closed after
    // this object was made; when column_ is no longer below fieldCount(), this throws instead of
    // indexing past the fields.
    const Field& field() const
    {
        if (column_ >= rs_->fieldCount())
            throw ComError(QStringLiteral("The recordset is closed"));
        return rs_->fields()[column_];
    }

    std::shared_ptr<Recordset> rs_;
    int column_;
};

class FieldsObject : public Dispatchable<IFields> {
public:
    explicit FieldsObject(std::shared_ptr<Recordset> rs) : rs_(std::move(rs)) {}

    // Each call makes a new FieldObject for the column resolved at that moment.
    Status get_Item(const Variant& index, ComPtr<IField>* result) override
    {
        int column;
        ZEL_TRY(columnOf(*rs_, index, &column));
        ComPtr<FieldObject> field;
        ZEL_TRY(make(&field, rs_, column));
        *result = field;
        return Status::ok();
    }
    Status get_Count(int32_t* result) override
    {
        *result = rs_->fieldCount();
        return Status::ok();
    }

private:
    std::shared_ptr<Recordset> rs_;
};

// Derives from both the dispatch interface and IRecordsetAccess, so it carries two IUnknown bases;
// the overrides below route both to the one reference count of Dispatchable<IRecordset>.
class RecordsetObject : public Dispatchable<IRecordset>, public IRecordsetAccess {
public:
    explicit RecordsetObject(std::shared_ptr<Recordset> rs) : rs_(std::move(rs)) {}

    // IUnknown of both bases: the object also answers its private interface.
    Status QueryInterface(const Guid& iid, void** out) override
    {
        // The private interface is answered here because the base answers only its own interfaces;
        // the AddRef counts the reference handed out, as QueryInterface must, and a null out falls
        // through to the base.
        if (out && iid == IRecordsetAccess::IID) {
            *out = static_cast<IRecordsetAccess*>(this);
            AddRef();
            return Status::ok();
        }
        return Dispatchable<IRecordset>::QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return Dispatchable<IRecordset>::AddRef(); }
    uint32_t Release() override { return Dispatchable<IRecordset>::Release(); }

    // Hands out the same shared recordset, not a copy, so in-process code and the automation
    // object see one set of rows and one position.
    std::shared_ptr<Recordset> recordset() override { return rs_; }

    Status get_Fields(ComPtr<IFields>* result) override
    {
        ComPtr<FieldsObject> fields;
        ZEL_TRY(make(&fields, rs_));
        *result = fields;
        return Status::ok();
    }
    Status get_Collect(const Variant& index, Variant* result) override
    {
        // Unlike the other guarded calls, this lambda returns columnOf's Status, so an unknown
        // field fails with its InvalidArg message.
        return guarded([&]() -> Status {
            int column;
            ZEL_TRY(columnOf(*rs_, index, &column));
            *result = rs_->value(column);
            return Status::ok();
        });
    }
    Status get_EOF(VBool* result) override
    {
        return guarded([&] { *result = toVBool(rs_->eof()); });
    }
    Status get_BOF(VBool* result) override
    {
        return guarded([&] { *result = toVBool(rs_->bof()); });
    }
    Status get_RecordCount(int32_t* result) override
    {
        return guarded([&] { *result = rs_->recordCount(); });
    }
    Status MoveFirst() override
    {
        return guarded([&] { rs_->moveFirst(); });
    }
    Status MoveNext() override
    {
        return guarded([&] { rs_->moveNext(); });
    }
    Status MovePrevious() override
    {
        return guarded([&] { rs_->movePrevious(); });
    }
    Status MoveLast() override
    {
        return guarded([&] { rs_->moveLast(); });
    }
    Status Move(int32_t rows) override
    {
        return guarded([&] { rs_->move(rows); });
    }
    Status get_AbsolutePosition(int32_t* result) override
    {
        return guarded([&] { *result = rs_->absolutePosition(); });
    }
    Status put_AbsolutePosition(int32_t value) override
    {
        return guarded([&] { rs_->setAbsolutePosition(value); });
    }
    Status Close() override
    {
        return guarded([&] { rs_->close(); });
    }
    Status get_State(int32_t* result) override
    {
        *result = rs_->isOpen() ? 1 : 0;
        return Status::ok();
    }

private:
    std::shared_ptr<Recordset> rs_;
};

}  // namespace

ComPtr<ZelData::IRecordset> recordsetObject(std::shared_ptr<Recordset> recordset)
{
    if (!recordset)
        return {};
    return make<RecordsetObject>(std::move(recordset));
}

std::shared_ptr<Recordset> recordsetOf(ZelData::IRecordset* object)
{
    if (!object)
        return {};
    void* raw = nullptr;
    if (object->QueryInterface(IRecordsetAccess::IID, &raw).failed())
        return {};
    // The reference added by QueryInterface is handed to the ComPtr with adopt, so it is released
    // once access goes out of scope.
    ComPtr<IRecordsetAccess> access = ComPtr<IRecordsetAccess>::adopt(static_cast<IRecordsetAccess*>(raw));
    return access->recordset();
}

}  // namespace zel::db
