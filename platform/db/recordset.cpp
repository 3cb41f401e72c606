/*
 * Implements Recordset's field list, its column storage, a cursor and local edits. Values that
 * enter through fromResult, setValue, append and locate go through convert into each field's
 * automation type. The cursor pos_ runs from -1 (BOF) to rows_ (EOF), and bof, eof and
 * checkCurrent are derived from it. Navigation methods check first that the recordset is open.
 * Value accessors check that a row is current, and a closed recordset fails that check too.
 */
#include "recordset.h"

#include "db_error.h"
#include "name_index.h"

#include <QSet>

#include <algorithm>

namespace zel::db {
namespace {

// The value in the automation type of a field; Null stays Null.
Status convert(const Variant& value, VarType type, Variant* out)
{
    // Empty and Null both become Null, whatever the field's type.
    if (value.isNull() || value.isEmpty()) {
        *out = Variant::null();
        return Status::ok();
    }
    switch (type) {
    case VarType::I2: {
        int16_t v;
        ZEL_TRY(value.toInt16(&v));
        *out = Variant::fromI2(v);
        return Status::ok();
    }
    case VarType::I4: {
        int32_t v;
        ZEL_TRY(value.toInt32(&v));
        *out = Variant(v);
        return Status::ok();
    }
    case VarType::I8: {
        int64_t v;
        ZEL_TRY(value.toInt64(&v));
        *out = Variant::fromI8(v);
        return Status::ok();
    }
    case VarType::R8: {
        double v;
        ZEL_TRY(value.toDouble(&v));
        *out = Variant(v);
        return Status::ok();
    }
    case VarType::Bool: {
        VBool v;
        ZEL_TRY(value.toBool(&v));
        *out = Variant::fromVBool(v);
        return Status::ok();
    }
    case VarType::Date: {
        double v;
        ZEL_TRY(value.toDate(&v));
        *out = Variant::fromDate(v);
        return Status::ok();
    }
    case VarType::Text: {
        QString v;
        ZEL_TRY(value.toText(&v));
        *out = Variant(v);
        return Status::ok();
    }
    case VarType::Bytes: {
        QByteArray v;
        ZEL_TRY(value.toBytes(&v));
        *out = Variant::fromBytes(v);
        return Status::ok();
    }
    // A type with no case of its own passes through unchanged.
    default:
        *out = value;
        return Status::ok();
    }
}

// Creates one empty column per field, each made with that field's type, so columns_ and fields_
// line up by index.
std::vector<detail::RecordsetColumn> emptyColumns(const QList<Field>& fields)
{
    std::vector<detail::RecordsetColumn> columns;
    columns.reserve(size_t(fields.size()));
    for (const Field& f : fields)
        columns.emplace_back(f.type);
    return columns;
}

// Null or Empty matches only a Null cell. Text fields are compared in place through textView and
// honor both options. Other fields convert the wanted value to the field's type and compare whole
// values, ignoring the options; a value that cannot convert matches nothing.
bool matches(const detail::RecordsetColumn& column, int row, const Variant& wanted, VarType type, LocateOptions options)
{
    if (wanted.isNull() || wanted.isEmpty())
        return column.isNull(row);
    if (column.isNull(row))
        return false;
    if (type == VarType::Text) {
        QString text;
        if (wanted.toText(&text).failed())
            return false;
        const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QStringView cell = column.textView(row);
        return options.partialKey ? cell.startsWith(text, cs) : cell.compare(text, cs) == 0;
    }
    Variant key;
    return convert(wanted, type, &key).succeeded() && key == column.value(row);
}

}  // namespace

Recordset::Recordset(QList<Field> fields) : open_(true), fields_(std::move(fields)), columns_(emptyColumns(fields_))
{
    QSet<QString> seen;
    for (const Field& f : fields_) {
        if (f.name.isEmpty())
            throw DbError(QStringLiteral("A field of the recordset has no name"));
        // Duplicates are found by their lower-cased names, so "Id" and "ID" clash.
        const QString key = f.name.toLower();
        if (seen.contains(key))
            throw DbError(QStringLiteral("The field name %1 is used twice").arg(f.name));
        seen.insert(key);
    }
}

// Every value is converted before any recordset exists. A row of the wrong length, or a value that
// cannot convert, aborts the whole build.
Recordset Recordset::fromResult(QList<Field> fields, QList<Row> rows)
{
    std::vector<detail::RecordsetColumn> columns = emptyColumns(fields);
    for (detail::RecordsetColumn& column : columns)
        column.reserve(int(rows.size()));
    for (const Row& row : rows) {
        if (row.size() != fields.size())
            throw DbError(QStringLiteral("%1 values for a row of %2 fields").arg(row.size()).arg(fields.size()));
        for (qsizetype f = 0; f < fields.size(); ++f) {
            Variant value;
            if (Status s = convert(row[f], fields[f].type, &value); s.failed())
                throw DbError(QStringLiteral("Field %1: %2").arg(fields[f].name, s.message()));
            columns[size_t(f)].append(value);
        }
    }
    return fromColumns(std::move(fields), std::move(columns));
}

Recordset Recordset::fromColumns(QList<Field> fields, std::vector<detail::RecordsetColumn> columns)
{
    if (columns.size() != size_t(fields.size()))
        throw DbError(QStringLiteral("%1 columns for %2 fields").arg(columns.size()).arg(fields.size()));
    Recordset r;
    r.open_ = true;
    r.fields_ = std::move(fields);
    r.columns_ = std::move(columns);
    // rows_ is taken from the first column, and every other column must match it; with no columns
    // there are no rows.
    r.rows_ = r.columns_.empty() ? 0 : r.columns_.front().size();
    for (const detail::RecordsetColumn& column : r.columns_)
        if (column.size() != r.rows_)
            throw DbError(QStringLiteral("The columns of a recordset differ in length"));
    // Position 0 is the first row. With no rows it counts as EOF, since eof() treats rows_ 0 as
    // the end.
    r.pos_ = 0;
    return r;
}

void Recordset::close()
{
    open_ = false;
    fields_.clear();
    columns_.clear();
    rows_ = 0;
    // Every method that calls checkOpen throws from now on. fields() still answers, with an empty
    // list.
    pos_ = -1;
}

const QList<Field>& Recordset::fields() const
{
    return fields_;
}

int Recordset::fieldIndex(const QString& name) const
{
    return int(detail::indexOfName(fields_, name, [](const Field& f) -> const QString& { return f.name; }));
}

int Recordset::recordCount() const
{
    checkOpen();
    return rows_;
}

bool Recordset::bof() const
{
    checkOpen();
    return rows_ == 0 || pos_ < 0;
}

bool Recordset::eof() const
{
    checkOpen();
    return rows_ == 0 || pos_ >= rows_;
}

void Recordset::moveFirst()
{
    checkOpen();
    pos_ = 0;
}

void Recordset::moveLast()
{
    checkOpen();
    // On an empty recordset this sets pos_ to -1, which is BOF.
    pos_ = rows_ - 1;
}

void Recordset::moveNext()
{
    // eof() also runs checkOpen, so a closed recordset reports that it is closed.
    if (eof())
        throw DbError(QStringLiteral("Cannot move on: the recordset is behind its last row"));
    ++pos_;
}

void Recordset::movePrevious()
{
    if (bof())
        throw DbError(QStringLiteral("Cannot move back: the recordset is before its first row"));
    --pos_;
}

void Recordset::move(int rows)
{
    checkOpen();
    // move(0) never throws, even at BOF or EOF.
    if ((rows > 0 && eof()) || (rows < 0 && bof()))
        throw DbError(QStringLiteral("Cannot move %1 rows from BOF or EOF").arg(rows));
    const qint64 target = qint64(pos_) + rows;
    // The sum is formed in 64 bits so that large steps cannot overflow before clamping. With 5
    // rows at position 3, move(10) lands on 5 (EOF) and move(-10) lands on -1 (BOF).
    pos_ = int(std::clamp<qint64>(target, -1, rows_));
}

int Recordset::absolutePosition() const
{
    checkOpen();
    if (rows_ == 0)
        return PosUnknown;
    if (pos_ < 0)
        return PosBOF;
    if (pos_ >= rows_)
        return PosEOF;
    // Positions count from 1, so pos_ 0 reports 1.
    return pos_ + 1;
}

void Recordset::setAbsolutePosition(int position)
{
    checkOpen();
    if (position < 1 || position > rows_)
        throw DbError(QStringLiteral("Row %1 does not exist (the recordset has %2)").arg(position).arg(rows_));
    pos_ = position - 1;
}

int Recordset::currentRow() const
{
    checkCurrent();
    return pos_;
}

Variant Recordset::value(int field) const
{
    checkCurrent();
    return at(pos_, checkedField(field));
}

Variant Recordset::value(const QString& field) const
{
    checkCurrent();
    return at(pos_, checkedField(field));
}

void Recordset::setValue(int field, const Variant& value)
{
    checkCurrent();
    const int f = checkedField(field);
    // The value is converted before the column is touched, so a failed conversion leaves the cell
    // as it was.
    columns_[size_t(f)].set(pos_, converted(f, value));
}

void Recordset::setValue(const QString& field, const Variant& value)
{
    // The name is resolved first, so an unknown name throws the field error even when there is no
    // current row.
    setValue(checkedField(field), value);
}

bool Recordset::locate(const QString& field, const Variant& value, LocateOptions options)
{
    checkOpen();
    const int f = checkedField(field);
    // The search always starts at row 0, whatever the current position.
    for (int row = 0; row < rows_; ++row) {
        if (matches(columns_[size_t(f)], row, value, fields_[f].type, options)) {
            pos_ = row;
            return true;
        }
    }
    return false;
}

void Recordset::deleteCurrent()
{
    checkCurrent();
    // Removing the row from every column keeps the columns equal in length.
    for (detail::RecordsetColumn& column : columns_)
        column.remove(pos_);
    --rows_;
    // The next row moves into pos_ and becomes current. With 3 rows at position 2, deleting leaves
    // 2 rows at position 1. Deleting the only row leaves pos_ -1, which is BOF.
    if (pos_ >= rows_)
        pos_ = rows_ - 1;
}

void Recordset::append(const Row& values)
{
    checkOpen();
    if (values.size() > fields_.size())
        throw DbError(QStringLiteral("%1 values for a row of %2 fields").arg(values.size()).arg(fields_.size()));
    Row row;  // converted first: a value that does not convert leaves the recordset as it was
    row.reserve(fields_.size());
    for (int f = 0; f < fields_.size(); ++f)
        row.append(f < values.size() ? converted(f, values[f]) : Variant::null());
    for (int f = 0; f < fields_.size(); ++f)
        columns_[size_t(f)].append(row[f]);
    ++rows_;
    // The appended row becomes the current one.
    pos_ = rows_ - 1;
}

void Recordset::checkOpen() const
{
    if (!open_)
        throw DbError(QStringLiteral("The recordset is closed"));
}

void Recordset::checkCurrent() const
{
    // bof() and eof() both call checkOpen, so a closed recordset fails with the closed message
    // first.
    if (bof() || eof())
        throw DbError(QStringLiteral("The recordset has no current row (it is at BOF or EOF)"));
}

int Recordset::checkedField(const QString& name) const
{
    const int f = fieldIndex(name);
    if (f < 0)
        throw DbError(QStringLiteral("The recordset has no field %1").arg(name));
    return f;
}

int Recordset::checkedField(int index) const
{
    // Guards the unchecked column access in at() and in setValue.
    if (index < 0 || index >= fields_.size())
        throw DbError(QStringLiteral("The recordset has no field number %1").arg(index));
    return index;
}

Variant Recordset::converted(int field, const Variant& value) const
{
    Variant out;
    if (Status s = convert(value, fields_[field].type, &out); s.failed())
        throw DbError(QStringLiteral("Field %1: %2").arg(fields_[field].name, s.message()));
    return out;
}

}  // namespace zel::db
