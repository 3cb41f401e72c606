#pragma once
// Registry object: identity, name, reliability level and object type. The base
// of the address elements, the attributes and the issuing organisations.
#include "ZelLib_tlb.h"

#include "platform/com/object.h"

namespace ZelLib {

// Itf is the interface the actual class serves: IAbstractClass or one built on it.
template <class Itf>
class TAbstractClassT : public zel::Dispatchable<Itf> {
public:
    zel::Status get_id_object(int32_t* result) override;
    zel::Status put_id_object(int32_t value) override;
    zel::Status get_Naim(QString* result) override;
    zel::Status put_Naim(const QString& value) override;
    zel::Status Clear(zel::VBool* result) override;
    zel::Status AssignObj(IAbstractClass* value, zel::VBool* result) override;
    zel::Status get_TruthLevel(int32_t* result) override;
    zel::Status put_TruthLevel(int32_t value) override;
    zel::Status DumpProperties(int32_t quantityIndent, QString* result) override;
    zel::Status get_ObjectType(enObjectType* result) override;
    zel::Status put_ObjectType(enObjectType value) override;
    zel::Status get_id_parent(int32_t* result) override;
    zel::Status put_id_parent(int32_t value) override;

protected:
    // Overridable operations, in slot order; the interface members call the
    // operation of the actual class. Errors travel as zel::ComError.
    virtual void Set_Naim(const QString& value);
    virtual bool ClearObject();
    virtual bool AssignObject(IAbstractClass* source);
    virtual QString DumpText(int32_t quantityIndent);

    QString naim_;
    int32_t idObject_ = 0;
    int32_t truthLevel_ = 0;
    int32_t idParent_ = 0;
    enObjectType objectType_ = goAttribute;
};

using TAbstractClass = TAbstractClassT<IAbstractClass>;

}  // namespace ZelLib
