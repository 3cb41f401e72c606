/*
 * Implements the two registry objects that are not address elements: the attribute and the issuing
 * organisation. Every property getter and setter is a one-line call to ReturnField or StoreField
 * on a private field. ClearObject runs the base Clear first and then sets the object type and
 * resets the own fields. AssignObject copies the base part first and then reads the own fields
 * from the source through its interface inside RunTraced. DumpText appends one indented line per
 * own field to the base dump.
 */
#include "registry_objects.h"

#include "accessors.h"
#include "dump_text.h"
#include "traced_errors.h"

namespace ZelLib {

using namespace Qt::Literals::StringLiterals;

// Attribute

zel::Status TAttribute::get_FullNaim(QString* result) { return ReturnField(result, fullNaim_); }
zel::Status TAttribute::put_FullNaim(const QString& value) { return StoreField(fullNaim_, value); }
zel::Status TAttribute::get_ShowMode(enShowMode* result) { return ReturnField(result, showMode_); }
zel::Status TAttribute::put_ShowMode(enShowMode value) { return StoreField(showMode_, value); }
zel::Status TAttribute::get_Naim1(QString* result) { return ReturnField(result, naim1_); }
zel::Status TAttribute::put_Naim1(const QString& value) { return StoreField(naim1_, value); }
zel::Status TAttribute::get_Naim2(QString* result) { return ReturnField(result, naim2_); }
zel::Status TAttribute::put_Naim2(const QString& value) { return StoreField(naim2_, value); }
zel::Status TAttribute::get_Levels(int32_t* result) { return ReturnField(result, levels_); }
zel::Status TAttribute::put_Levels(int32_t value) { return StoreField(levels_, value); }

// The type is set after the base Clear, so goAttribute is what remains however the base resets it;
// show mode and level bits return to the same values as the field initialisers, smNoPrint and 0.
bool TAttribute::ClearObject()
{
    TAbstractClassT::ClearObject();
    objectType_ = goAttribute;
    fullNaim_.clear();
    naim1_.clear();
    naim2_.clear();
    showMode_ = smNoPrint;
    levels_ = 0;
    return true;
}

// A null source copies nothing and returns false. Otherwise the result is true when either the
// base copy or the traced copy of the own fields reports success, while TIssueOrgan returns only
// the base result.
bool TAttribute::AssignObject(IAbstractClass* source)
{
    if (!source)
        return false;
    const bool baseResult = TAbstractClassT::AssignObject(source);
    const bool copied = RunTraced(u"TAttribute.AssignObj Error="_s, [&] {
        // Every own field is read through the IAttribute interface of the source, so the source
        // must expose it as well as the base interface.
        const zel::ComPtr<IAttribute> from = Query<IAttribute>(source);
        fullNaim_ = GetProp(from.get(), &IAttribute::get_FullNaim);
        naim1_ = GetProp(from.get(), &IAttribute::get_Naim1);
        naim2_ = GetProp(from.get(), &IAttribute::get_Naim2);
        showMode_ = GetProp(from.get(), &IAttribute::get_ShowMode);
        levels_ = GetProp(from.get(), &IAttribute::get_Levels);
    });
    return copied || baseResult;
}

// Each own field gets a line indented one step deeper than the base dump, and the labels are
// padded so the equals signs line up.
QString TAttribute::DumpText(int32_t quantityIndent)
{
    QString text;
    RunTraced(u"TAttribute.DumpProperties Error="_s, [&] {
        const QString base = TAbstractClassT::DumpText(quantityIndent);
        const QString indent = Blanks(quantityIndent + 1);
        text = base + kCrLf +
               indent + u"FullNaim = "_s + fullNaim_ + kCrLf +
               indent + u"Naim1    = "_s + naim1_ + kCrLf +
               indent + u"Naim2    = "_s + naim2_ + kCrLf +
               indent + u"ShowMode = "_s + QString::number(showMode_) + kCrLf +
               indent + u"Levels   = "_s + QString::number(levels_);
    });
    return text;
}

// Issuing organisation

zel::Status TIssueOrgan::get_FullNaim(QString* result) { return ReturnField(result, fullNaim_); }
zel::Status TIssueOrgan::put_FullNaim(const QString& value) { return StoreField(fullNaim_, value); }

// Same order as the attribute: base Clear first, then the goOrgan type and the one own field.
bool TIssueOrgan::ClearObject()
{
    TAbstractClassT::ClearObject();
    objectType_ = goOrgan;
    fullNaim_.clear();
    return true;
}

// The result is the base result whether the own field could be copied or not.
bool TIssueOrgan::AssignObject(IAbstractClass* source)
{
    if (!source)
        return false;
    const bool baseResult = TAbstractClassT::AssignObject(source);
    RunTraced(u"TIssueOrgan.AssignObj Error="_s, [&] {
        fullNaim_ = GetProp(Query<IIssueOrgan>(source).get(), &IIssueOrgan::get_FullNaim);
    });
    return baseResult;
}

QString TIssueOrgan::DumpText(int32_t quantityIndent)
{
    QString text;
    RunTraced(u"TIssueOrgan.DumpProperties Error="_s, [&] {
        const QString base = TAbstractClassT::DumpText(quantityIndent);
        // The own field sits one indent step below the base dump, as in the attribute's dump.
        text = base + kCrLf + Blanks(quantityIndent + 1) + u"FullNaim = "_s + fullNaim_;
    });
    return text;
}

}  // namespace ZelLib
