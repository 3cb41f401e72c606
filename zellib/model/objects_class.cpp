/*
 * Implements the common element TObjectsClassT. Each element owns an attribute and two issuing
 * organs; finalConstruct creates them, and they are reached both through interface pointers and
 * through the owned_ list used for clearing. Property gets and puts go straight to the fields,
 * except that a put of an object copies into the owned object rather than replacing it, so the
 * object returned by get_Attr stays the element's attribute. ClearObject, AssignObject and
 * DumpText each run the TAbstractClassT step first and then handle the element fields, and the
 * kinds build on them the same way.
 */
#include "objects_class.h"

#include "accessors.h"
#include "dump_text.h"
#include "mylibcom.h"
#include "text_reuse.h"
#include "traced_errors.h"

#include "platform/com/ole_date.h"

namespace ZelLib {

using namespace Qt::Literals::StringLiterals;

namespace {

// A date put: a value that is no date stores the empty date.
double DateOrZero(const zel::Variant& value)
{
    // 0 is also what ClearObject stores, so a value that cannot be converted reads back like a
    // cleared date.
    double date = 0;
    return value.toDate(&date).succeeded() ? date : 0;
}

// The owned sub-object takes a copy of value: Clear, then AssignObj when a value
// is given. Given the owned object itself, it stays as it is.
template <class I>
void CopyIntoOwned(const zel::ComPtr<I>& owned, I* value)
{
    // Without this check, Clear would wipe the owned object and then AssignObj would copy that
    // emptied object onto itself.
    if (value == owned.get())
        return;
    // The done flag is not examined; only the returned statuses are checked.
    zel::VBool done{};
    zel::check(owned->Clear(&done));
    // A null value leaves the owned object cleared.
    if (value)
        zel::check(owned->AssignObj(value, &done));
}

// The direct access to an owned object, which must be one of this library's.
OwnedObjectData* OwnedDataOf(IAbstractClass* object)
{
    // owned_ calls clear() through this direct access, so an object from any other implementation
    // is refused with NoInterface.
    if (auto* data = dynamic_cast<OwnedObjectData*>(object))
        return data;
    throw zel::ComError(zel::hr::NoInterface, QStringLiteral("The object is not a registry object of ZelLib"));
}

}  // namespace

template <class Itf>
zel::Status TObjectsClassT<Itf>::finalConstruct()
{
    return zel::guarded([&] {
        attr_ = NewObject<Attribute>();
        orgAward_ = NewObject<IssueOrgan>();
        zel::check(orgAward_->put_ObjectType(goOrgan));
        orgLikv_ = NewObject<IssueOrgan>();
        zel::check(orgLikv_->put_ObjectType(goOrgan));
        // owned_ has to be filled before the reset below, because ClearObject clears the owned
        // objects by walking this list.
        owned_ = {OwnedDataOf(attr_.get()), OwnedDataOf(orgAward_.get()), OwnedDataOf(orgLikv_.get())};
        // ClearObject is virtual, so the actual kind's override runs here and sets the letter and
        // level that the common reset leaves out.
        this->ClearObject();
    });
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_Attr(zel::ComPtr<IAttribute>* result)
{
    return ReturnField(result, attr_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_Attr(IAttribute* value)
{
    return zel::guarded([&] { CopyIntoOwned(attr_, value); });
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_LevelAdr(enLevel* result)
{
    return ReturnField(result, levelAdr_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_LevelAdr(enLevel value)
{
    return StoreField(levelAdr_, value);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_CodeAdr(QString* result)
{
    return ReturnField(result, codeAdr_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_CodeAdr(const QString& value)
{
    // The put goes through the virtual Set_CodeAdr so that a flat also updates its number; CodeUp,
    // by contrast, is stored directly.
    return zel::guarded([&] { Set_CodeAdr(value); });
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_CodeUp(QString* result)
{
    return ReturnField(result, codeUp_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_CodeUp(const QString& value)
{
    return StoreField(codeUp_, value);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_OrgAward(zel::ComPtr<IIssueOrgan>* result)
{
    return ReturnField(result, orgAward_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_OrgAward(IIssueOrgan* value)
{
    return zel::guarded([&] { CopyIntoOwned(orgAward_, value); });
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_NumAward(QString* result)
{
    return ReturnField(result, numAward_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_NumAward(const QString& value)
{
    return StoreField(numAward_, value);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_DateAward(zel::Variant* result)
{
    // The date is kept as a double and wrapped into a date Variant on every get.
    return ReturnField(result, zel::Variant::fromDate(dateAward_));
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_DateAward(const zel::Variant& value)
{
    // A value that does not convert to a date, for example a non-date text, is stored as 0.
    return StoreField(dateAward_, DateOrZero(value));
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_OrgLikv(zel::ComPtr<IIssueOrgan>* result)
{
    return ReturnField(result, orgLikv_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_OrgLikv(IIssueOrgan* value)
{
    return zel::guarded([&] { CopyIntoOwned(orgLikv_, value); });
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_NumLikv(QString* result)
{
    return ReturnField(result, numLikv_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_NumLikv(const QString& value)
{
    return StoreField(numLikv_, value);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_DateLikv(zel::Variant* result)
{
    return ReturnField(result, zel::Variant::fromDate(dateLikv_));
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_DateLikv(const zel::Variant& value)
{
    return StoreField(dateLikv_, DateOrZero(value));
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_MotiveLikv(enMotiveLikv* result)
{
    return ReturnField(result, motiveLikv_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_MotiveLikv(enMotiveLikv value)
{
    return StoreField(motiveLikv_, value);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_Comment(QString* result)
{
    return ReturnField(result, comment_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_Comment(const QString& value)
{
    return StoreField(comment_, value);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_isActual(zel::VBool* result)
{
    return ReturnField(result, zel::toVBool(isActual_));
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_isActual(zel::VBool value)
{
    // Any nonzero value counts as true; the getter returns zel::toVBool of the stored bool, not
    // the value that was put.
    return StoreField(isActual_, value != 0);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_NaimWithAttr(QString* result)
{
    // The text is built anew on every call from the current name and attribute.
    return zel::guarded([&] { *result = Get_NaimWithAttr(); });
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::get_AdrId(QString* result)
{
    return ReturnField(result, adrId_);
}

template <class Itf>
zel::Status TObjectsClassT<Itf>::put_AdrId(const QString& value)
{
    return StoreField(adrId_, value);
}

// TruthLevel and the level letter keep their values.
template <class Itf>
bool TObjectsClassT<Itf>::ClearObject()
{
    // The abstract reset runs first; the element fields are then reset on top of it.
    TAbstractClassT<Itf>::ClearObject();
    this->objectType_ = goAddrObject;
    // The owned objects are cleared in place and remain the same objects.
    for (OwnedObjectData* owned : owned_)
        owned->clear();
    ClearText(codeAdr_);
    ClearText(codeUp_);
    numAward_.clear();
    numLikv_.clear();
    // A date of 0 is below 1.0, so IsEmptyValueOrZeroDate treats it as empty.
    dateAward_ = 0;
    dateLikv_ = 0;
    comment_.clear();
    levelAdr_ = levNone;
    motiveLikv_ = mlNone;
    isActual_ = false;
    adrId_.clear();
    return true;
}

// The level letter is not copied: the element keeps the letter of its kind.
template <class Itf>
bool TObjectsClassT<Itf>::AssignObject(IAbstractClass* source)
{
    if (!source)
        return false;
    // The abstract copy runs before the element fields are copied.
    const bool baseResult = TAbstractClassT<Itf>::AssignObject(source);
    const bool copied = RunTraced(QStringLiteral("TObjectsClass.AssignObj Error="), [&] {
        const zel::ComPtr<IObjectsClass> element = Query<IObjectsClass>(source);
        IObjectsClass* from = element.get();
        zel::VBool done{};
        // The attribute receives AssignObj directly, without the Clear that CopyIntoOwned does for
        // the organs.
        zel::check(attr_->AssignObj(GetProp(from, &IObjectsClass::get_Attr).get(), &done));
        codeAdr_ = GetProp(from, &IObjectsClass::get_CodeAdr);
        codeUp_ = GetProp(from, &IObjectsClass::get_CodeUp);
        // A source with a null organ leaves this element's organ cleared.
        CopyIntoOwned(orgAward_, GetProp(from, &IObjectsClass::get_OrgAward).get());
        numAward_ = GetProp(from, &IObjectsClass::get_NumAward);
        // The source's dates pass through DateOrZero, so a value that is not a date is copied as
        // 0.
        dateAward_ = DateOrZero(GetProp(from, &IObjectsClass::get_DateAward));
        CopyIntoOwned(orgLikv_, GetProp(from, &IObjectsClass::get_OrgLikv).get());
        numLikv_ = GetProp(from, &IObjectsClass::get_NumLikv);
        dateLikv_ = DateOrZero(GetProp(from, &IObjectsClass::get_DateLikv));
        comment_ = GetProp(from, &IObjectsClass::get_Comment);
        levelAdr_ = GetProp(from, &IObjectsClass::get_LevelAdr);
        motiveLikv_ = GetProp(from, &IObjectsClass::get_MotiveLikv);
        isActual_ = GetProp(from, &IObjectsClass::get_isActual) != 0;
        adrId_ = GetProp(from, &IObjectsClass::get_AdrId);
    });
    // True when either the abstract copy or the element copy succeeds.
    return copied || baseResult;
}

template <class Itf>
QString TObjectsClassT<Itf>::DumpText(int32_t quantityIndent)
{
    QString text;
    RunTraced(QStringLiteral("TObjectsClass.DumpProperties Error"), [&] {
        const QString base = TAbstractClassT<Itf>::DumpText(quantityIndent);
        // The element's own lines are indented by quantityIndent + 1, and the owned objects dump
        // themselves at quantityIndent + 2 inside parentheses.
        const QString indent = Blanks(quantityIndent + 1);
        const auto nested = [&](IAbstractClass* object) {
            QString dump;
            zel::check(object->DumpProperties(quantityIndent + 2, &dump));
            return dump;
        };
        // text is assigned only at the end of the lambda, so a failure partway through leaves
        // nothing half-built in it.
        text = base + kCrLf +
               indent + u"CodeAdr    = "_s + codeAdr_ + kCrLf +
               indent + u"LevelAdr   = "_s + QString::number(levelAdr_) + kCrLf +
               indent + u"CodeUp     = "_s + codeUp_ + kCrLf +
               indent + u"OrgAward   = ("_s + nested(orgAward_.get()) + u')' + kCrLf +
               indent + u"NumAward   = "_s + numAward_ + kCrLf +
               indent + u"DateAward  = "_s + zel::formatOleDateTime(dateAward_) + kCrLf +
               indent + u"OrgLikv    = ("_s + nested(orgLikv_.get()) + u')' + kCrLf +
               indent + u"NumLikv    = "_s + numLikv_ + kCrLf +
               indent + u"DateLikv   = "_s + zel::formatOleDateTime(dateLikv_) + kCrLf +
               indent + u"MotiveLikv = "_s + QString::number(motiveLikv_) + kCrLf +
               indent + u"Get_NaimWithAttr = "_s + Get_NaimWithAttr() + kCrLf +
               indent + u"Attr       = ("_s + nested(attr_.get()) + u')';
    });
    return text;
}

template <class Itf>
void TObjectsClassT<Itf>::Set_CodeAdr(QStringView value)
{
    // The common element stores the code as given; the flat overrides this to derive its number
    // from the code.
    AssignText(codeAdr_, value);
}

template <class Itf>
QString TObjectsClassT<Itf>::Get_NaimWithAttr()
{
    // A name made only of characters with code 32 or below gives an empty text, and the attribute
    // is dropped with it.
    if (IsEmptyValue(this->naim_))
        return {};
    return WithAttribute(this->naim_);
}

// The blank between name and attribute word is always written.
template <class Itf>
QString TObjectsClassT<Itf>::WithAttribute(const QString& name)
{
    // With the attribute word г. and the name Заречный, smBeforeNaim gives г. Заречный; with обл.
    // and Волгоградская, smAfterNaim gives Волгоградская обл. Any mode other than the three listed
    // gives an empty text.
    switch (GetProp(attr_.get(), &IAttribute::get_ShowMode)) {
    case smNoPrint: return name;
    case smBeforeNaim: return TrimLeftBlanks(GetProp(attr_.get(), &IAbstractClass::get_Naim)) + u' ' + name;
    case smAfterNaim: return name + u' ' + TrimRightBlanks(GetProp(attr_.get(), &IAbstractClass::get_Naim));
    default: return {};
    }
}

// The members are defined in this file, so each element interface must be instantiated here; a
// kind that is not listed would have no definitions to link against.
template class TObjectsClassT<IObjectsClass>;
template class TObjectsClassT<ICountry>;
template class TObjectsClassT<IRegion>;
template class TObjectsClassT<IArea>;
template class TObjectsClassT<ICity>;
template class TObjectsClassT<IRajon>;
template class TObjectsClassT<IStreet>;
template class TObjectsClassT<ISettlement>;
template class TObjectsClassT<IHome>;
template class TObjectsClassT<IRoom>;

}  // namespace ZelLib
