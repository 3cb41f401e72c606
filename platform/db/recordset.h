#pragma once
// A client-side recordset: the columns and every row of a result held in
// memory (column by column, compactly: see recordset_column.h), with a
// current row. Reading a result gives one positioned on its
// first row, with the row count known at once. The same class serves as the
// in-memory dataset of the dialogs and forms: rows can be appended, changed
// and deleted locally (nothing goes back to the server).
//
// Cursor: BOF is "before the first row", EOF "behind the last"; an empty
// recordset is at both. Reading or writing a value needs a current row.
// Failures throw DbError.
#include "platform/com/variant.h"
#include "platform/db/recordset_column.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

namespace zel::db {

struct Field {
    QString name;
    VarType type = VarType::Text;  // the automation type of its values
    int32_t definedSize = 0;       // declared size of a text column, 0 when unlimited
    friend bool operator==(const Field&, const Field&) = default;
};

using Row = QList<Variant>;

struct LocateOptions {
    bool caseInsensitive = false;  // texts compared without regard to letter case
    bool partialKey = false;       // a text matches when it starts with the value
};

class Recordset {
public:
    static constexpr int PosUnknown = -1;  // absolutePosition() of an empty recordset
    static constexpr int PosBOF = -2;
    static constexpr int PosEOF = -3;

    Recordset() = default;  // closed

    // An open, empty in-memory recordset. Field names must be non-empty and
    // distinct regardless of letter case (DbError otherwise).
    explicit Recordset(QList<Field> fields);

    // Rows as read from the server: names are taken as they come (a result
    // may repeat a name; lookups find the first). Positioned on the first row.
    static Recordset fromResult(QList<Field> fields, QList<Row> rows);
    // The same from columns already filled, one per field, of equal length.
    static Recordset fromColumns(QList<Field> fields, std::vector<detail::RecordsetColumn> columns);

    bool isOpen() const { return open_; }
    void close();  // drops fields and rows

    const QList<Field>& fields() const;
    int fieldCount() const { return int(fields().size()); }
    int fieldIndex(const QString& name) const;  // any letter case; -1 when there is none
    int recordCount() const;

    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();      // at EOF: DbError
    void movePrevious();  // at BOF: DbError
    void move(int rows);  // relative; stops at BOF or EOF
    int absolutePosition() const;  // from 1, or PosBOF / PosEOF / PosUnknown
    void setAbsolutePosition(int position);
    int currentRow() const;  // index from 0 of the current row (DbError without one)

    Variant value(int field) const;
    Variant value(const QString& field) const;
    // Values are converted to the field's type (DbError when they cannot be).
    void setValue(int field, const Variant& value);
    void setValue(const QString& field, const Variant& value);

    // Direct access without the cursor (item models); the value is made on
    // each call. textAt() gives a text field's text without a copy (empty
    // for Null and for other fields), valid until the recordset changes.
    Variant at(int row, int field) const { return columns_[size_t(field)].value(row); }
    bool isNullAt(int row, int field) const { return columns_[size_t(field)].isNull(row); }
    QStringView textAt(int row, int field) const { return columns_[size_t(field)].textView(row); }

    // Makes the first row whose field matches the value current; a miss
    // leaves the position as it was.
    bool locate(const QString& field, const Variant& value, LocateOptions options = {});
    // Deletes the current row; the next row (or else the new last one) becomes current.
    void deleteCurrent();
    // Appends a row (missing trailing values are Null) and makes it current.
    void append(const Row& values = {});

private:
    void checkOpen() const;
    void checkCurrent() const;
    int checkedField(const QString& name) const;
    int checkedField(int index) const;
    Variant converted(int field, const Variant& value) const;

    bool open_ = false;
    QList<Field> fields_;
    std::vector<detail::RecordsetColumn> columns_;  // one per field
    int rows_ = 0;
    int pos_ = -1;  // -1 = BOF, rows_ = EOF
};

}  // namespace zel::db
