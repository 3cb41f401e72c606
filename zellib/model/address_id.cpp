#include "address_id.h"

#include "accessors.h"
#include "mylibcom.h"

#include <QVarLengthArray>

#include <algorithm>

namespace ZelLib {
namespace {

// Texts composed on the stack, so that an unchanged result costs no allocation.
using TextBuffer = QVarLengthArray<QChar, 96>;

void Append(TextBuffer& buffer, QStringView text)
{
    buffer.append(text.data(), text.size());
}

QStringView ViewOf(const TextBuffer& buffer)
{
    return QStringView(buffer.constData(), buffer.size());
}

QString TextOf(const TextBuffer& buffer, const QString& reuse)
{
    const QStringView text = ViewOf(buffer);
    return text == reuse ? reuse : text.toString();
}

void ClearElement(IObjectsClass* element)
{
    zel::VBool done{};
    zel::check(element->Clear(&done));
}

// Always through the element's CodeAdr put (a flat also takes its number from
// it); an unchanged code is handed over without a new string.
void SetCode(IObjectsClass* element, QStringView code)
{
    const QString current = GetProp(element, &IObjectsClass::get_CodeAdr);
    zel::check(element->put_CodeAdr(current == code ? current : code.toString()));
}

void SetCodeUp(IObjectsClass* element, QStringView codeUp)
{
    if (GetProp(element, &IObjectsClass::get_CodeUp) != codeUp)
        zel::check(element->put_CodeUp(codeUp.toString()));
}

// Region to house take the codes above them; settlement, street and house
// leave the city district out. All are beginnings of one chain c r a t v s.
void SetCodesUp(const std::array<IObjectsClass*, kLevelCount>& all)
{
    TextBuffer chain;
    std::array<qsizetype, kLevelCount> upTo{};  // chain length after each level
    for (int i : {kCountry, kRegion, kArea, kCity, kSettlement, kStreet}) {
        Append(chain, GetProp(all[i], &IObjectsClass::get_CodeAdr));
        upTo[i] = chain.size();
    }
    const QStringView view = ViewOf(chain);
    SetCodeUp(all[kRegion], view.left(upTo[kCountry]));
    SetCodeUp(all[kArea], view.left(upTo[kRegion]));
    SetCodeUp(all[kCity], view.left(upTo[kArea]));
    SetCodeUp(all[kRajon], view.left(upTo[kCity]));
    SetCodeUp(all[kSettlement], view.left(upTo[kCity]));
    SetCodeUp(all[kStreet], view.left(upTo[kSettlement]));
    SetCodeUp(all[kHome], view.left(upTo[kStreet]));
}

void ReadLetterForm(const std::array<IObjectsClass*, kLevelCount>& all, const QString& value)
{
    for (int i = 0; i < kLevelCount; ++i) {
        const LevelCode& level = kLevelCodes[i];
        const qsizetype p = value.indexOf(QChar(level.letter));
        if (p < 0)
            ClearElement(all[i]);
        else
            SetCode(all[i], QStringView(value).mid(p, level.width));
    }
    SetCodesUp(all);
}

bool IsNoneMarker(QStringView digits)
{
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; }) ||
           std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'Z'; });
}

void SetPositionalCode(IObjectsClass* element, const LevelCode& level, QStringView digits)
{
    TextBuffer code;
    code.append(QChar(level.letter));
    Append(code, digits);
    SetCode(element, ViewOf(code));
}

// The flat (positions 31-35) is read only from values longer than 30
// characters, and only 00000 marks it as none.
void ReadPositionalForm(const std::array<IObjectsClass*, kLevelCount>& all, const QString& value)
{
    if (value.size() <= 29 || value[29] != u'3')
        return;
    for (int i = 0; i < kRoom; ++i) {
        const LevelCode& level = kLevelCodes[i];
        const QStringView digits = QStringView(value).mid(level.position, level.width - 1);
        if (IsNoneMarker(digits))
            ClearElement(all[i]);
        else
            SetPositionalCode(all[i], level, digits);
    }
    if (value.size() > 30) {
        const LevelCode& flat = kLevelCodes[kRoom];
        const QStringView digits = QStringView(value).mid(flat.position, flat.width - 1);
        if (digits == u"00000")
            ClearElement(all[kRoom]);
        else
            SetPositionalCode(all[kRoom], flat, digits);
    }
}

}  // namespace

void ReadAdrId(const AddressElements& elements, const QString& value)
{
    if (value.contains(u'i'))
        ReadLetterForm(elements.all(), value);
    else
        ReadPositionalForm(elements.all(), value);
}

LevelCodes CodesOf(const AddressElements& elements)
{
    LevelCodes codes;
    const auto all = elements.all();
    for (int i = 0; i < kLevelCount; ++i)
        codes[i] = GetProp(all[i], &IObjectsClass::get_CodeAdr);
    return codes;
}

QString ComposeAdrId(const LevelCodes& codes, const QString& serviceChar, const QString& reuse)
{
    TextBuffer id;
    for (const QString& code : codes)
        Append(id, code);
    id.append(u'i');
    Append(id, serviceChar);
    id.append(u'4');
    return TextOf(id, reuse);
}

QString ComposeAdrIdMask(const LevelCodes& codes, const QString& reuse)
{
    TextBuffer mask;
    const auto appendPresent = [&](int level) {
        if (!IsEmptyValue(codes[level]))
            Append(mask, codes[level]);
    };
    for (int level : {kCountry, kRegion, kArea, kCity})
        appendPresent(level);
    if (!IsEmptyValue(codes[kRajon]))
        Append(mask, codes[kRajon]);
    else if (IsEmptyValue(codes[kHome]) && (!IsEmptyValue(codes[kSettlement]) || !IsEmptyValue(codes[kStreet])))
        Append(mask, u"___");
    appendPresent(kSettlement);
    appendPresent(kStreet);
    if (!IsEmptyValue(codes[kHome])) {
        Append(mask, codes[kHome]);
        appendPresent(kRoom);
    }
    mask.append(u'%');
    return TextOf(mask, reuse);
}

QString NormalizeServiceChar(const QString& value)
{
    QString chars = LeftPart(value, 2);
    while (TrimBlanks(chars).size() < 2)
        chars.prepend(u'0');
    return chars;
}

}  // namespace ZelLib
