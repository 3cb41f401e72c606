/*
 * Keeps one recordset column's values in parallel vectors chosen once by the column type. nulls_
 * has one flag per row, and beside it exactly one of words_, spans_ or others_ has one entry per
 * row, so size() is the flag count. Integers, booleans, reals and dates go into 64-bit words, with
 * reals and dates stored as their bits; texts go into one shared UTF-16 buffer addressed by start
 * and length; everything else goes into Variants. append() and set() route non-null values through
 * store(), while appendInteger, appendReal and appendUtf8 fill the vectors directly, and value()
 * or textView() turn a row back into a Variant or a view.
 */
#include "recordset_column.h"

#include "db_error.h"

#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <limits>

namespace zel::db::detail {
namespace {

// The types held as a 64-bit word; a type not listed here that is not Text falls to
// Storage::Other.
bool isWord(VarType type)
{
    switch (type) {
    case VarType::I2:
    case VarType::I4:
    case VarType::I8:
    case VarType::R8:
    case VarType::Date:
    case VarType::Bool: return true;
    default: return false;
    }
}

// The word types whose word is a double's bit pattern rather than an integer value.
bool isReal(VarType type)
{
    return type == VarType::R8 || type == VarType::Date;
}

// Span keeps start and length as uint32_t, so the shared buffer may hold at most this many UTF-16
// units; each path that grows it checks against this.
constexpr size_t kMostChars = std::numeric_limits<uint32_t>::max();

[[noreturn]] void tooLong()
{
    throw DbError(QStringLiteral("The texts of a column are over the 4 G characters a recordset can hold"),
                  QString::fromLatin1(sqlstate::TooLarge));
}

}  // namespace

RecordsetColumn::RecordsetColumn(VarType type)
    : type_(type), storage_(isWord(type) ? Storage::Word : type == VarType::Text ? Storage::Text : Storage::Other)
{
}

void RecordsetColumn::reserve(int rows, size_t chars)
{
    nulls_.reserve(size_t(rows));
    switch (storage_) {
    case Storage::Word: words_.reserve(size_t(rows)); break;
    case Storage::Text:
        spans_.reserve(size_t(rows));
        // Capped so a large hint cannot reserve more units than the spans can address.
        chars_.reserve(std::min(chars, kMostChars));
        break;
    case Storage::Other: others_.reserve(size_t(rows)); break;
    }
}

Variant RecordsetColumn::value(int row) const
{
    const size_t r = size_t(row);
    // A Null row returns Null before any storage is read, whatever placeholder its slot holds.
    if (nulls_[r])
        return Variant::null();
    switch (storage_) {
    case Storage::Text: return Variant(textView(row).toString());
    case Storage::Other: return others_[r];
    case Storage::Word: break;
    }
    const int64_t word = words_[r];
    // The word is turned back by the column type: I2 keeps the low 16 bits, reals and dates are
    // reinterpreted from their bits, and the default case is reached only by Date, the one word
    // type left.
    switch (type_) {
    case VarType::I2: return Variant::fromI2(int16_t(word));
    case VarType::I4: return Variant(int32_t(word));
    case VarType::I8: return Variant::fromI8(word);
    case VarType::Bool: return Variant::fromVBool(VBool(word));
    case VarType::R8: return Variant(std::bit_cast<double>(word));
    default: return Variant::fromDate(std::bit_cast<double>(word));
    }
}

QStringView RecordsetColumn::textView(int row) const
{
    if (storage_ != Storage::Text || nulls_[size_t(row)])
        return {};
    const Span span = spans_[size_t(row)];
    // The view points into chars_, so a later append that grows the buffer can move the memory it
    // refers to.
    return QStringView(chars_.data() + span.start, qsizetype(span.length));
}

RecordsetColumn::Span RecordsetColumn::stored(QStringView text)
{
    // Checked before inserting so that start plus length of the new span fits in 32 bits; e.g.
    // with 4294967290 units stored, a 10-unit text reaches 4294967300 and throws instead of
    // wrapping.
    if (chars_.size() + size_t(text.size()) > kMostChars)
        tooLong();
    const Span span{uint32_t(chars_.size()), uint32_t(text.size())};
    chars_.insert(chars_.end(), text.utf16(), text.utf16() + text.size());
    return span;
}

void RecordsetColumn::store(size_t row, const Variant& value)
{
    switch (storage_) {
    case Storage::Word:
        words_[row] = isReal(type_) ? std::bit_cast<int64_t>(value.real()) : value.integer();
        break;
    case Storage::Text: {
        const QString& text = value.text();
        Span& span = spans_[row];
        if (size_t(text.size()) <= span.length) {  // a text no longer than the one it replaces takes its place
            std::copy(text.utf16(), text.utf16() + text.size(), chars_.begin() + span.start);
            span.length = uint32_t(text.size());
        } else {
            // A longer text is appended at the buffer's end; the units of the text it replaces
            // stay in chars_ unreferenced, since nothing in this class compacts the buffer.
            span = stored(text);
        }
        break;
    }
    case Storage::Other: others_[row] = value; break;
    }
}

void RecordsetColumn::append(const Variant& value)
{
    // Null and Empty both become Null rows, so they never reach store().
    if (value.isNull() || value.isEmpty()) {
        appendNull();
        return;
    }
    // A placeholder is pushed first so store() can fill the last row by index; a default Span has
    // length 0, so a non-empty text goes to stored() and an empty one keeps the zero span.
    nulls_.push_back(false);
    switch (storage_) {
    case Storage::Word: words_.push_back(0); break;
    case Storage::Text: spans_.emplace_back(); break;
    case Storage::Other: others_.emplace_back(); break;
    }
    store(nulls_.size() - 1, value);
}

void RecordsetColumn::set(int row, const Variant& value)
{
    const size_t r = size_t(row);
    const bool null = value.isNull() || value.isEmpty();
    nulls_[r] = null;
    if (null) {
        switch (storage_) {
        case Storage::Word: words_[r] = 0; break;
        // Only the length is cleared: a later text for this row fits in place only if it is empty,
        // and otherwise is appended at the buffer's end.
        case Storage::Text: spans_[r].length = 0; break;
        case Storage::Other: others_[r] = Variant::null(); break;
        }
        return;
    }
    store(r, value);
}

void RecordsetColumn::remove(int row)
{
    const auto at = qsizetype(row);
    // Rows after the removed one shift down by one; for a Text column the removed row's units
    // remain in chars_.
    nulls_.erase(nulls_.begin() + at);
    switch (storage_) {
    case Storage::Word: words_.erase(words_.begin() + at); break;
    case Storage::Text: spans_.erase(spans_.begin() + at); break;
    case Storage::Other: others_.erase(others_.begin() + at); break;
    }
}

void RecordsetColumn::appendNull()
{
    nulls_.push_back(true);
    switch (storage_) {
    case Storage::Word: words_.push_back(0); break;
    case Storage::Text: spans_.emplace_back(); break;
    case Storage::Other: others_.push_back(Variant::null()); break;
    }
}

// appendInteger and appendReal push to words_ without checking storage_, so they are meant for
// Word columns only, as appendUtf8 is meant for Text columns.
void RecordsetColumn::appendInteger(int64_t value)
{
    nulls_.push_back(false);
    words_.push_back(value);
}

void RecordsetColumn::appendReal(double value)
{
    nulls_.push_back(false);
    words_.push_back(std::bit_cast<int64_t>(value));
}

void RecordsetColumn::appendUtf8(QByteArrayView text)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes code units: the bytes
    // are decoded straight into the buffer's end.
    const size_t start = chars_.size();
    // Checked against the byte count, the most units the decode can produce, so the later resize
    // can only shrink; e.g. 12 bytes of Cyrillic decode to 6 units, so the buffer grows by 12 and
    // is cut back by 6.
    if (start + size_t(text.size()) > kMostChars)
        tooLong();
    chars_.resize(start + size_t(text.size()));
    // Stateless carries no decoder state between calls, and ConvertInitialBom keeps a leading
    // byte-order mark as a character instead of dropping it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    auto* begin = reinterpret_cast<QChar*>(chars_.data() + start);
    const QChar* end = decoder.appendToBuffer(begin, text);
    const auto length = uint32_t(end - begin);
    chars_.resize(start + length);
    nulls_.push_back(false);
    spans_.push_back(Span{uint32_t(start), length});
}

}  // namespace zel::db::detail
