#pragma once
// Zel_Forms: the object through which a client connects the maintenance
// forms to a registry service and opens the registry browser, the books of
// attributes and organisations and the about box. Most of what it is given
// is shared by every Zel_Forms of the process (glob_var.h).
#include "ZelForm3_tlb.h"

#include "platform/com/object.h"

namespace ZelForm3 {

class TZel_Forms final : public zel::Dispatchable<IZel_Forms> {
public:
    TZel_Forms();

    zel::Status get_isStyleXP(zel::VBool* result) override;
    zel::Status put_isStyleXP(zel::VBool Value) override;
    zel::Status Run(const QString& mAdrDataBaseName, const QString& mAdrServerName, zel::VBool* result) override;
    zel::Status get_isWinAut(zel::VBool* result) override;
    zel::Status put_isWinAut(zel::VBool Value) override;
    zel::Status Form_Show(ZelLib::IAddress* AdrObj, zel::VBool isSelect, zel::ComPtr<ZelLib::IAddress>* result) override;
    zel::Status get_AdrReestr(zel::ComPtr<ZelLib::IAdrReestr>* result) override;
    zel::Status put_AdrReestr(ZelLib::IAdrReestr* Value) override;
    zel::Status get_ConSpr(QString* result) override;
    zel::Status put_ConSpr(const QString& Value) override;
    zel::Status get_Employee(int32_t* result) override;
    zel::Status put_Employee(int32_t Value) override;
    zel::Status Get_Org() override;
    zel::Status Get_Atribut() override;
    zel::Status AboutShow() override;
    zel::Status get_OwnerHandle(int32_t* result) override;
    zel::Status put_OwnerHandle(int32_t Value) override;

protected:
    ~TZel_Forms() override;

private:
    bool running_ = false;
    int32_t ownerHandle_ = 0;
};

}  // namespace ZelForm3
