#pragma once
// Address element: a registry object on one level of the address hierarchy,
// with its identifier codes, its attribute (kind word), the resolutions that
// assigned and liquidated it and its display name with the attribute.
#include "abstract_class.h"
#include "element_data.h"
#include "text_reuse.h"

#include <array>

namespace ZelLib {

template <class Itf>
class TObjectsClassT : public TAbstractClassT<Itf>, public ElementData {
public:
    // Makes the attribute and the two organisations through the class factory,
    // then runs Clear of the actual class (which sets level and letter).
    zel::Status finalConstruct() override;

    zel::Status get_Attr(zel::ComPtr<IAttribute>* result) override;
    zel::Status put_Attr(IAttribute* value) override;
    zel::Status get_LevelAdr(enLevel* result) override;
    zel::Status put_LevelAdr(enLevel value) override;
    zel::Status get_CodeAdr(QString* result) override;
    zel::Status put_CodeAdr(const QString& value) override;
    zel::Status get_CodeUp(QString* result) override;
    zel::Status put_CodeUp(const QString& value) override;
    zel::Status get_OrgAward(zel::ComPtr<IIssueOrgan>* result) override;
    zel::Status put_OrgAward(IIssueOrgan* value) override;
    zel::Status get_NumAward(QString* result) override;
    zel::Status put_NumAward(const QString& value) override;
    zel::Status get_DateAward(zel::Variant* result) override;
    zel::Status put_DateAward(const zel::Variant& value) override;
    zel::Status get_OrgLikv(zel::ComPtr<IIssueOrgan>* result) override;
    zel::Status put_OrgLikv(IIssueOrgan* value) override;
    zel::Status get_NumLikv(QString* result) override;
    zel::Status put_NumLikv(const QString& value) override;
    zel::Status get_DateLikv(zel::Variant* result) override;
    zel::Status put_DateLikv(const zel::Variant& value) override;
    zel::Status get_MotiveLikv(enMotiveLikv* result) override;
    zel::Status put_MotiveLikv(enMotiveLikv value) override;
    zel::Status get_Comment(QString* result) override;
    zel::Status put_Comment(const QString& value) override;
    zel::Status get_isActual(zel::VBool* result) override;
    zel::Status put_isActual(zel::VBool value) override;
    zel::Status get_NaimWithAttr(QString* result) override;
    zel::Status get_AdrId(QString* result) override;
    zel::Status put_AdrId(const QString& value) override;

    const QString& naim() const override { return this->naim_; }
    enLevel levelAdr() const override { return levelAdr_; }
    IAttribute* attr() const override { return attr_.get(); }
    const QString& codeAdr() const override { return codeAdr_; }
    const QString& codeUp() const override { return codeUp_; }
    void setCodeAdr(QStringView value) override { Set_CodeAdr(value); }
    void setCodeUp(QStringView value) override { AssignText(codeUp_, value); }
    void clear() override { this->ClearObject(); }

protected:
    bool ClearObject() override;
    bool AssignObject(IAbstractClass* source) override;
    QString DumpText(int32_t quantityIndent) override;
    // Overridable operations added by the element, in slot order.
    virtual void Set_CodeAdr(QStringView value);
    virtual QString Get_NaimWithAttr();

    // name with the attribute word placed as the attribute's ShowMode says.
    QString WithAttribute(const QString& name);

    QString codeAdr_;
    QString codeUp_;
    QString numAward_;
    QString numLikv_;
    QString comment_;
    QChar levelLetter_;  // the kind's letter in the address identifier (none: 0)
    QString adrId_;
    double dateAward_ = 0;
    double dateLikv_ = 0;
    enLevel levelAdr_ = levNone;
    zel::ComPtr<IAttribute> attr_;
    zel::ComPtr<IIssueOrgan> orgAward_;
    zel::ComPtr<IIssueOrgan> orgLikv_;
    std::array<OwnedObjectData*, 3> owned_{};  // the three above, for their Clear
    enMotiveLikv motiveLikv_ = mlNone;
    bool isActual_ = false;
};

using TObjectsClass = TObjectsClassT<IObjectsClass>;

}  // namespace ZelLib
