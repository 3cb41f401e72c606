#pragma once
// The values of one recordset column, held compactly: numbers, booleans and
// dates as one 8-byte word per row, texts as one UTF-16 buffer with the
// start and length of each row's text, Null as one bit. A Variant is made
// only when a value is read. Byte arrays and values of other types are kept
// as they are (they are few).
#include "platform/com/variant.h"

#include <QByteArrayView>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace zel::db::detail {

class RecordsetColumn {
public:
    explicit RecordsetColumn(VarType type);

    int size() const { return int(nulls_.size()); }
    // Room for the rows (and, in a text column, for that many UTF-16 units).
    void reserve(int rows, size_t chars = 0);

    bool isNull(int row) const { return nulls_[size_t(row)]; }
    Variant value(int row) const;
    // The text of a text column without a copy (empty for Null); valid until
    // the column changes.
    QStringView textView(int row) const;

    // A value already of the column's type, or Null (Empty counts as Null).
    void append(const Variant& value);
    void set(int row, const Variant& value);
    void remove(int row);

    // Server values in their text form, without a Variant on the way.
    void appendNull();
    void appendInteger(int64_t value);
    void appendReal(double value);
    void appendUtf8(QByteArrayView text);

private:
    enum class Storage { Word, Text, Other };
    struct Span {
        uint32_t start = 0;
        uint32_t length = 0;
    };

    Span stored(QStringView text);
    void store(size_t row, const Variant& value);

    VarType type_;
    Storage storage_;
    std::vector<bool> nulls_;
    std::vector<int64_t> words_;   // Word: integers and booleans as they are, reals and dates as their bits
    std::vector<char16_t> chars_;  // Text: every row's text, one after the other
    std::vector<Span> spans_;      // Text
    std::vector<Variant> others_;  // Other
};

}  // namespace zel::db::detail
