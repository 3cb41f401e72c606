/*
 * Declares the house element. THome keeps the litera, building, cadastral number, postal index,
 * the manual-index flag and the litera and building kinds as plain fields behind the IHome
 * accessors. It overrides clearing, copying and dumping so that these fields follow the common
 * element fields of TObjectsClassT.
 */
#pragma once
// House: the number (Naim) with its litera or fraction, building, cadastral
// number and postal index.
#include "objects_class.h"

namespace ZelLib {

class THome final : public TObjectsClassT<IHome> {
public:
    zel::Status get_Litera(QString* result) override;
    zel::Status put_Litera(const QString& value) override;
    zel::Status get_Building(QString* result) override;
    zel::Status put_Building(const QString& value) override;
    zel::Status get_Kadastr(QString* result) override;
    zel::Status put_Kadastr(const QString& value) override;
    zel::Status get_ZipCode(QString* result) override;
    zel::Status put_ZipCode(const QString& value) override;
    zel::Status get_flManualZIP(zel::VBool* result) override;
    zel::Status put_flManualZIP(zel::VBool value) override;
    zel::Status get_LiteraType(enLitera* result) override;
    zel::Status put_LiteraType(enLitera value) override;
    zel::Status get_BuildType(enBuilding* result) override;
    zel::Status put_BuildType(enBuilding value) override;

protected:
    bool ClearObject() override;
    bool AssignObject(IAbstractClass* source) override;
    QString DumpText(int32_t quantityIndent) override;

private:
    QString litera_;
    QString building_;
    QString kadastr_;
    QString zipCode_;
    zel::VBool flManualZIP_ = zel::VFalse;  // kept exactly as set
    // ltNone and blNone are also what ClearObject resets to, so a new house and a cleared one look
    // the same.
    enLitera literaType_ = ltNone;
    enBuilding buildType_ = blNone;
};

}  // namespace ZelLib
