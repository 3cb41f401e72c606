/*
 * Implements the element kinds that have no file of their own. The property accessors read and
 * write the fields directly through ReturnField and StoreField. Each ClearObject runs the common
 * TObjectsClassT reset first and only then sets its kind's level letter and level, because that
 * reset puts the level back to levNone. AssignObject and DumpText likewise add the kind's own
 * fields after the common step. The flat overrides Set_Naim and Set_CodeAdr so that setting either
 * the number or the code also rewrites the other.
 */
#include "element_kinds.h"

#include "accessors.h"
#include "dump_text.h"
#include "mylibcom.h"
#include "text_reuse.h"
#include "traced_errors.h"

namespace ZelLib {

using namespace Qt::Literals::StringLiterals;

// Country

zel::Status TCountry::get_FullNaim(QString* result) { return ReturnField(result, fullNaim_); }
zel::Status TCountry::put_FullNaim(const QString& value) { return StoreField(fullNaim_, value); }
zel::Status TCountry::get_NaimEng(QString* result) { return ReturnField(result, naimEng_); }
zel::Status TCountry::put_NaimEng(const QString& value) { return StoreField(naimEng_, value); }
zel::Status TCountry::get_FullNaimEng(QString* result) { return ReturnField(result, fullNaimEng_); }
zel::Status TCountry::put_FullNaimEng(const QString& value) { return StoreField(fullNaimEng_, value); }
zel::Status TCountry::get_CodeA2(QString* result) { return ReturnField(result, codeA2_); }
zel::Status TCountry::put_CodeA2(const QString& value) { return StoreField(codeA2_, value); }
zel::Status TCountry::get_CodeA3(QString* result) { return ReturnField(result, codeA3_); }
zel::Status TCountry::put_CodeA3(const QString& value) { return StoreField(codeA3_, value); }
zel::Status TCountry::get_FullNaimRP(QString* result) { return ReturnField(result, fullNaimRP_); }
zel::Status TCountry::put_FullNaimRP(const QString& value) { return StoreField(fullNaimRP_, value); }

bool TCountry::ClearObject()
{
    TObjectsClassT::ClearObject();
    levelLetter_ = u'c';
    levelAdr_ = levCountry;
    ClearText(codeAdr_);
    fullNaim_.clear();
    naimEng_.clear();
    fullNaimEng_.clear();
    codeA2_.clear();
    codeA3_.clear();
    return true;
}

bool TCountry::AssignObject(IAbstractClass* source)
{
    if (!source)
        return false;
    // The common copy's result is not used; the method reports only how the country fields' copy
    // went.
    TObjectsClassT::AssignObject(source);
    return RunTraced(u"TCountry.AssignObj Error"_s, [&] {
        const zel::ComPtr<ICountry> from = Query<ICountry>(source);
        fullNaim_ = GetProp(from.get(), &ICountry::get_FullNaim);
        naimEng_ = GetProp(from.get(), &ICountry::get_NaimEng);
        fullNaimEng_ = GetProp(from.get(), &ICountry::get_FullNaimEng);
        codeA2_ = GetProp(from.get(), &ICountry::get_CodeA2);
        codeA3_ = GetProp(from.get(), &ICountry::get_CodeA3);
    });
}

QString TCountry::DumpText(int32_t quantityIndent)
{
    QString text;
    RunTraced(u"TCountry.DumpProperties Error="_s, [&] {
        const QString base = TObjectsClassT::DumpText(quantityIndent);
        const QString indent = Blanks(quantityIndent + 2);
        text = base + kCrLf +
               indent + u"FullNaim    = "_s + fullNaim_ + kCrLf +
               indent + u"FullNaimRP  = "_s + fullNaimRP_ + kCrLf +
               indent + u"NaimEng     = "_s + naimEng_ + kCrLf +
               indent + u"FullNaimEng = "_s + fullNaimEng_ + kCrLf +
               indent + u"CodeA2      = "_s + codeA2_ + kCrLf +
               indent + u"CodeA3      = "_s + codeA3_;
    });
    return text;
}

// Region

bool TRegion::ClearObject()
{
    // Unlike the other kinds here, which always return true, the region returns what the common
    // reset returns.
    const bool result = TObjectsClassT::ClearObject();
    levelLetter_ = u'r';
    levelAdr_ = levRegion;
    ClearText(codeAdr_);
    return result;
}

// Area of a region

bool TArea::ClearObject()
{
    TObjectsClassT::ClearObject();
    levelLetter_ = u'a';
    levelAdr_ = levArea;
    ClearText(codeAdr_);
    return true;
}

// City

zel::Status TCity::get_Concernment(enLevel* result) { return ReturnField(result, concernment_); }
zel::Status TCity::put_Concernment(enLevel value) { return StoreField(concernment_, value); }

bool TCity::ClearObject()
{
    TObjectsClassT::ClearObject();
    levelLetter_ = u't';
    levelAdr_ = levCity;
    ClearText(codeAdr_);
    // levNone is also the starting value of the field, so a cleared city and a new one agree.
    concernment_ = levNone;
    return true;
}

// City district

zel::Status TRajon::get_ShortName(QString* result) { return ReturnField(result, shortName_); }
zel::Status TRajon::put_ShortName(const QString& value) { return StoreField(shortName_, value); }

bool TRajon::ClearObject()
{
    TObjectsClassT::ClearObject();
    levelLetter_ = u'd';
    levelAdr_ = levRajon;
    ClearText(codeAdr_);
    shortName_.clear();
    return true;
}

bool TRajon::AssignObject(IAbstractClass* source)
{
    if (!source)
        return false;
    const bool baseResult = TObjectsClassT::AssignObject(source);
    const bool copied = RunTraced(u"TRajon.AssignObj Error="_s, [&] {
        shortName_ = GetProp(Query<IRajon>(source).get(), &IRajon::get_ShortName);
    });
    // True when either step succeeds, so a failed short-name copy still returns true if the common
    // copy went through.
    return copied || baseResult;
}

QString TRajon::DumpText(int32_t quantityIndent)
{
    QString text;
    RunTraced(u"TRajon.DumpProperties Error="_s, [&] {
        const QString base = TObjectsClassT::DumpText(quantityIndent);
        // The short name is indented one step deeper than the common lines, at quantityIndent + 2.
        text = base + kCrLf + Blanks(quantityIndent + 2) + u"ShortName = "_s + shortName_;
    });
    return text;
}

// Flat

// The code is the flat letter and the number trimmed and padded with "0" to
// at least five characters: 12 gives f00012, 12а gives f0012а.
void TRoom::Set_Naim(const QString& value)
{
    // The number is kept exactly as given; only the code is built from the trimmed copy.
    naim_ = value;
    if (value.isEmpty()) {
        ClearText(codeAdr_);
        return;
    }
    const QString number = TrimBlanks(value);
    // The padding never goes negative: 123456 has six characters, so max(0, -1) adds no zeros and
    // gives f123456. A value of only blanks trims to empty and gives f00000.
    codeAdr_ = levelLetter_ + QString(std::max<qsizetype>(0, 5 - number.size()), u'0') + number;
}

bool TRoom::ClearObject()
{
    TObjectsClassT::ClearObject();
    // The code is not touched here because the common reset has already cleared it.
    levelLetter_ = u'f';
    levelAdr_ = levRoom;
    return true;
}

// The number is the code's characters 2 to 6 without leading "0"; it is set
// directly, not through Set_Naim.
void TRoom::Set_CodeAdr(QStringView value)
{
    AssignText(codeAdr_, value);
    // An empty code returns before the number is touched, so the previous number stays.
    if (value.isEmpty())
        return;
    // The letter is skipped and at most five characters are read, for example f0012а gives 0012а
    // and then 12а after the zeros are stripped.
    QStringView number = QStringView(codeAdr_).mid(1, 5);
    // An all-zero code such as f00000 strips down to an empty number.
    while (number.startsWith(u'0'))
        number = number.mid(1);
    AssignText(naim_, number);
}

}  // namespace ZelLib
