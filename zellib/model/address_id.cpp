#include "address_id.h"

#include "mylibcom.h"
#include "text_reuse.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace ZelLib {
namespace {

// Pieces of text joined. Pieces that follow each other in memory (codes cut
// from one identifier) are viewed where they lie; only others are copied.
class JoinedText {
public:
    void append(QStringView piece)
    {
        if (piece.isEmpty())
            return;
        if (buffer_.isEmpty() && (view_.isEmpty() || view_.data() + view_.size() == piece.data())) {
            view_ = QStringView(view_.isEmpty() ? piece.data() : view_.data(), view_.size() + piece.size());
            return;
        }
        if (buffer_.isEmpty())
            buffer_.append(view_.data(), view_.size());
        buffer_.append(piece.data(), piece.size());
    }
    QStringView view() const { return buffer_.isEmpty() ? view_ : QStringView(buffer_.constData(), buffer_.size()); }

private:
    QStringView view_;
    QVarLengthArray<QChar, 64> buffer_;
};

// target := the pieces joined; an equal target stays as it is. A target with a
// buffer of its own, which no piece views, is written in place.
void AssignJoined(QString& target, std::initializer_list<QStringView> pieces)
{
    qsizetype size = 0;
    for (QStringView piece : pieces)
        size += piece.size();
    bool equal = size == target.size();
    for (qsizetype at = 0; const QStringView piece : pieces) {
        if (!equal)
            break;
        // A piece of the very text target shares is equal where it lies.
        if (piece.data() != target.constData() + at)
            equal = std::equal(piece.begin(), piece.end(), target.constData() + at);
        at += piece.size();
    }
    if (equal)
        return;
    if (!target.isDetached() || target.capacity() < size)
        target = QString(size, Qt::Uninitialized);
    else if (target.size() != size)
        target.resize(size);
    QChar* out = target.data();
    for (QStringView piece : pieces) {
        if (piece.isEmpty())
            continue;
        std::memcpy(out, piece.data(), size_t(piece.size()) * sizeof(QChar));
        out += piece.size();
    }
}

// Not blank; most codes begin with their letter, which settles it at once.
bool Present(QStringView code)
{
    return !code.isEmpty() && (code.front() > u' ' || !IsEmptyValue(code));
}

// Through the element's Set_CodeAdr. An element whose code is already the
// same is left alone, except the flat, which also takes its number from it.
void SetCode(ElementData* element, QStringView code, bool always)
{
    if (always || !SameText(element->codeAdr(), code))
        element->setCodeAdr(code);
}

using Elements = std::array<ElementData*, kLevelCount>;
using Codes = std::array<QStringView, kLevelCount>;

// Region to house take the codes above them; settlement, street and house
// leave the city district out. All are beginnings of one chain c r a t v s.
void SetCodesUp(const Elements& elements, const Codes& codes)
{
    JoinedText chain;
    std::array<qsizetype, kLevelCount> upTo{};  // chain length after each level
    for (int i : {kCountry, kRegion, kArea, kCity, kSettlement, kStreet}) {
        chain.append(codes[i]);
        upTo[i] = chain.view().size();
    }
    const QStringView view = chain.view();
    elements[kRegion]->setCodeUp(view.left(upTo[kCountry]));
    elements[kArea]->setCodeUp(view.left(upTo[kRegion]));
    elements[kCity]->setCodeUp(view.left(upTo[kArea]));
    elements[kRajon]->setCodeUp(view.left(upTo[kCity]));
    elements[kSettlement]->setCodeUp(view.left(upTo[kCity]));
    elements[kStreet]->setCodeUp(view.left(upTo[kSettlement]));
    elements[kHome]->setCodeUp(view.left(upTo[kStreet]));
}

// Where the level letters and the "i" of the letter form first occur in a
// value (-1: nowhere), found in one pass.
struct Letters {
    std::array<qsizetype, kLevelCount> first;
    qsizetype i = -1;
};

constexpr int8_t kLetterI = kLevelCount;

// The level of each ASCII character that is a level letter, kLetterI for "i",
// -1 for the others.
constexpr std::array<int8_t, 128> kLetterIndex = [] {
    std::array<int8_t, 128> index{};
    index.fill(-1);
    for (int i = 0; i < kLevelCount; ++i)
        index[kLevelCodes[i].letter] = int8_t(i);
    index[u'i'] = kLetterI;
    return index;
}();

Letters FindLetters(QStringView value)
{
    std::array<qsizetype, kLevelCount + 1> first;
    first.fill(-1);
    const char16_t* begin = value.utf16();
    const char16_t* end = begin + value.size();
    for (const char16_t* c = begin; c != end; ++c) {
        const int index = *c < kLetterIndex.size() ? kLetterIndex[*c] : -1;
        if (index >= 0 && first[index] < 0)
            first[index] = c - begin;
    }
    Letters letters;
    std::copy_n(first.begin(), kLevelCount, letters.first.begin());
    letters.i = first[kLetterI];
    return letters;
}

// The codes are the pieces of the value: every kind stores the code it is
// given, and Clear leaves it empty.
void ApplyCodes(const Elements& elements, const Codes& codes)
{
    for (int i = 0; i < kLevelCount; ++i) {
        if (codes[i].isEmpty())
            elements[i]->clear();
        else
            SetCode(elements[i], codes[i], i == kRoom);
    }
    SetCodesUp(elements, codes);
}

QStringView CodeAt(QStringView value, qsizetype at, int level)
{
    return at < 0 ? QStringView() : value.mid(at, kLevelCodes[level].width);
}

void ReadLetterForm(const Elements& elements, const QString& value, const std::array<qsizetype, kLevelCount>& first,
                    Codes& codes)
{
    for (int i = 0; i < kLevelCount; ++i)
        codes[i] = CodeAt(value, first[i], i);
    ApplyCodes(elements, codes);
}

bool IsNoneMarker(QStringView digits)
{
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; }) ||
           std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'Z'; });
}

void SetPositionalCode(ElementData* element, const LevelCode& level, QStringView digits)
{
    const QString code = QChar(level.letter) + digits.toString();
    SetCode(element, code, level.level == levRoom);
}

// The flat (positions 31-35) is read only from values longer than 30
// characters, and only 00000 marks it as none.
void ReadPositionalForm(const Elements& elements, const QString& value)
{
    if (value.size() <= 29 || value[29] != u'3')
        return;
    for (int i = 0; i < kRoom; ++i) {
        const LevelCode& level = kLevelCodes[i];
        const QStringView digits = QStringView(value).mid(level.position, level.width - 1);
        if (IsNoneMarker(digits))
            elements[i]->clear();
        else
            SetPositionalCode(elements[i], level, digits);
    }
    if (value.size() > 30) {
        const LevelCode& flat = kLevelCodes[kRoom];
        const QStringView digits = QStringView(value).mid(flat.position, flat.width - 1);
        if (digits == u"00000")
            elements[kRoom]->clear();
        else
            SetPositionalCode(elements[kRoom], flat, digits);
    }
}

}  // namespace

void ReadAdrId(const AddressElements& elements, const QString& value, ElementCodes& codes)
{
    const Letters letters = FindLetters(value);
    if (letters.i >= 0) {
        ReadLetterForm(elements.data, value, letters.first, codes.codes_);
        return;
    }
    ReadPositionalForm(elements.data, value);
    TakeElementCodes(elements, codes);
}

void TakeElementCodes(const AddressElements& elements, ElementCodes& codes)
{
    codes.held_.emplace();
    for (int i = 0; i < kLevelCount; ++i) {
        (*codes.held_)[i] = elements.data[i]->codeAdr();
        codes.codes_[i] = (*codes.held_)[i];
    }
}

void SetElementCodes(const AddressElements& elements, const ElementCodes& codes)
{
    Codes pieces;
    for (int i = 0; i < kLevelCount; ++i)
        pieces[i] = codes[i];
    ApplyCodes(elements.data, pieces);
}

QStringView CodeOfLevel(QStringView chain, LevelIndex level)
{
    return CodeAt(chain, chain.indexOf(QChar(kLevelCodes[level].letter)), level);
}

QStringView ChainAbove(QStringView chain, LevelIndex level)
{
    const qsizetype at = chain.indexOf(QChar(kLevelCodes[level].letter));
    return at < 0 ? QStringView() : chain.left(at);
}

void ComposeAdrId(const ElementCodes& codes, const QString& serviceChar, QString& adrId)
{
    JoinedText joined;
    for (int i = 0; i < kLevelCount; ++i)
        joined.append(codes[i]);
    AssignJoined(adrId, {joined.view(), u"i", serviceChar, u"4"});
}

void ComposeAdrIdMask(const ElementCodes& codes, QString& mask)
{
    std::array<bool, kLevelCount> present;
    for (int i = 0; i < kLevelCount; ++i)
        present[i] = Present(codes[i]);
    JoinedText text;
    const auto appendPresent = [&](int level) {
        if (present[level])
            text.append(codes[level]);
    };
    for (int level : {kCountry, kRegion, kArea, kCity})
        appendPresent(level);
    if (present[kRajon])
        text.append(codes[kRajon]);
    else if (!present[kHome] && (present[kSettlement] || present[kStreet]))
        text.append(u"___");
    appendPresent(kSettlement);
    appendPresent(kStreet);
    if (present[kHome]) {
        text.append(codes[kHome]);
        appendPresent(kRoom);
    }
    AssignJoined(mask, {text.view(), u"%"});
}

QString NormalizeServiceChar(const QString& value)
{
    QString chars = LeftPart(value, 2);
    while (TrimBlanks(chars).size() < 2)
        chars.prepend(u'0');
    return chars;
}

}  // namespace ZelLib
