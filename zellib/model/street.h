#pragma once
// Street and settlement: an element whose name may carry a prefix and an
// exchange text. The settlement is a street of another level and letter.
#include "objects_class.h"

namespace ZelLib {

template <class Itf>
class TStreetT : public TObjectsClassT<Itf> {
public:
    zel::Status get_Prefix(QString* result) override;
    zel::Status put_Prefix(const QString& value) override;
    zel::Status get_ExchStr(QString* result) override;
    zel::Status put_ExchStr(const QString& value) override;
    zel::Status get_Spravka(QString* result) override;
    zel::Status put_Spravka(const QString& value) override;

    const QString* prefix() const override { return &prefix_; }
    const QString* exchStr() const override { return &exchStr_; }

protected:
    bool ClearObject() override;
    bool AssignObject(IAbstractClass* source) override;
    QString DumpText(int32_t quantityIndent) override;
    QString Get_NaimWithAttr() override;

    QString prefix_;   // written before the name
    QString exchStr_;  // written between prefix and name
    QString spravka_;  // reference note; kept by Clear and not copied
};

using TStreet = TStreetT<IStreet>;

class TSettlement final : public TStreetT<ISettlement> {
protected:
    bool ClearObject() override;
};

}  // namespace ZelLib
