#pragma once
// The registry objects that are not address elements: the attribute (the kind
// word of an element with its forms and placement) and the issuing organisation.
#include "abstract_class.h"
#include "element_data.h"

namespace ZelLib {

class TAttribute final : public TAbstractClassT<IAttribute>, public OwnedObjectData {
public:
    void clear() override { ClearObject(); }

    zel::Status get_FullNaim(QString* result) override;
    zel::Status put_FullNaim(const QString& value) override;
    zel::Status get_ShowMode(enShowMode* result) override;
    zel::Status put_ShowMode(enShowMode value) override;
    zel::Status get_Naim1(QString* result) override;
    zel::Status put_Naim1(const QString& value) override;
    zel::Status get_Naim2(QString* result) override;
    zel::Status put_Naim2(const QString& value) override;
    zel::Status get_Levels(int32_t* result) override;
    zel::Status put_Levels(int32_t value) override;

protected:
    bool ClearObject() override;
    bool AssignObject(IAbstractClass* source) override;
    QString DumpText(int32_t quantityIndent) override;

private:
    QString fullNaim_;
    QString naim1_;
    QString naim2_;
    enShowMode showMode_ = smNoPrint;
    int32_t levels_ = 0;  // bits of the levels the attribute may be used on
};

class TIssueOrgan final : public TAbstractClassT<IIssueOrgan>, public OwnedObjectData {
public:
    void clear() override { ClearObject(); }

    zel::Status get_FullNaim(QString* result) override;
    zel::Status put_FullNaim(const QString& value) override;

protected:
    bool ClearObject() override;
    bool AssignObject(IAbstractClass* source) override;
    QString DumpText(int32_t quantityIndent) override;

private:
    QString fullNaim_;
};

}  // namespace ZelLib
