/*
 * Implements the shared registry-object template. Each getter and setter reads or writes one
 * protected field through ReturnField and StoreField. put_Naim, Clear, AssignObj and
 * DumpProperties instead run the virtual Set_Naim, ClearObject, AssignObject and DumpText inside
 * zel::guarded, so a thrown zel::ComError comes back as the returned status. The template is
 * instantiated explicitly at the end for IAbstractClass and each interface built on it.
 */
#include "abstract_class.h"

#include "accessors.h"
#include "dump_text.h"
#include "traced_errors.h"

namespace ZelLib {

using namespace Qt::Literals::StringLiterals;

template <class Itf>
zel::Status TAbstractClassT<Itf>::get_id_object(int32_t* result)
{
    return ReturnField(result, idObject_);
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::put_id_object(int32_t value)
{
    return StoreField(idObject_, value);
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::get_Naim(QString* result)
{
    return ReturnField(result, naim_);
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::put_Naim(const QString& value)
{
    // Goes through the virtual Set_Naim rather than writing naim_, so the actual class decides
    // what a new name does.
    return zel::guarded([&] { Set_Naim(value); });
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::Clear(zel::VBool* result)
{
    return zel::guarded([&] { *result = zel::toVBool(ClearObject()); });
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::AssignObj(IAbstractClass* value, zel::VBool* result)
{
    return zel::guarded([&] { *result = zel::toVBool(AssignObject(value)); });
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::get_TruthLevel(int32_t* result)
{
    return ReturnField(result, truthLevel_);
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::put_TruthLevel(int32_t value)
{
    return StoreField(truthLevel_, value);
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::DumpProperties(int32_t quantityIndent, QString* result)
{
    return zel::guarded([&] { *result = DumpText(quantityIndent); });
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::get_ObjectType(enObjectType* result)
{
    return ReturnField(result, objectType_);
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::put_ObjectType(enObjectType value)
{
    return StoreField(objectType_, value);
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::get_id_parent(int32_t* result)
{
    return ReturnField(result, idParent_);
}

template <class Itf>
zel::Status TAbstractClassT<Itf>::put_id_parent(int32_t value)
{
    return StoreField(idParent_, value);
}

template <class Itf>
void TAbstractClassT<Itf>::Set_Naim(const QString& value)
{
    naim_ = value;
}

// TruthLevel and ObjectType keep their values.
template <class Itf>
bool TAbstractClassT<Itf>::ClearObject()
{
    naim_.clear();
    idObject_ = 0;
    idParent_ = 0;
    // Reports true on every call; only a throw from the steps above would end Clear with an error
    // status.
    return true;
}

// Copies name and keys; a source that fails while being read keeps what was
// copied before the failure, and the copy still counts as done.
template <class Itf>
bool TAbstractClassT<Itf>::AssignObject(IAbstractClass* source)
{
    if (!source)
        return false;
    // Read in the order name, object key, parent key, so a failure part-way leaves the later
    // fields as they were; TruthLevel and ObjectType are never copied.
    RunTraced(QStringLiteral("TAbstractClass.AssignObj Error="), [&] {
        naim_ = GetProp(source, &IAbstractClass::get_Naim);
        idObject_ = GetProp(source, &IAbstractClass::get_id_object);
        idParent_ = GetProp(source, &IAbstractClass::get_id_parent);
    });
    return true;
}

template <class Itf>
QString TAbstractClassT<Itf>::DumpText(int32_t quantityIndent)
{
    DebugTrace(QStringLiteral("TAbstractClass.DumpProperties"));
    QString text;
    RunTraced(QStringLiteral("TAbstractClass.DumpProperties Error="), [&] {
        // One step deeper than asked: an element dumped with 1, as TAddress::DumpText does, gets
        // Blanks(2) before each line.
        const QString indent = Blanks(quantityIndent + 1);
        // idParent_ and objectType_ are left out, and the last line has no kCrLf, so the caller
        // adds its own ending, as TAddress::DumpText adds ']' and kCrLf.
        text = indent + u"ID_object  = "_s + QString::number(idObject_) + kCrLf +
               indent + u"TruthLevel = "_s + QString::number(truthLevel_) + kCrLf +
               indent + u"Naim       = "_s + naim_;
    });
    return text;
}

// The member definitions live only here, so an interface built on IAbstractClass needs its own
// line below or its class fails to link.
template class TAbstractClassT<IAbstractClass>;
template class TAbstractClassT<IAttribute>;
template class TAbstractClassT<IIssueOrgan>;
template class TAbstractClassT<IObjectsClass>;
template class TAbstractClassT<ICountry>;
template class TAbstractClassT<IRegion>;
template class TAbstractClassT<IArea>;
template class TAbstractClassT<ICity>;
template class TAbstractClassT<IRajon>;
template class TAbstractClassT<IStreet>;
template class TAbstractClassT<ISettlement>;
template class TAbstractClassT<IHome>;
template class TAbstractClassT<IRoom>;

}  // namespace ZelLib
