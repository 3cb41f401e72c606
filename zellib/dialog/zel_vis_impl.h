/*
 * Declares the dispatchable object behind IZelVisio. It holds one address and one registry
 * service, along with the dialog settings: XP style, owner handle, address date, deepest level,
 * saving of the address and the suggest line. It exposes them as get/put pairs beside the calls
 * Run, DlgAddress and GetAddressCurrent.
 */
#pragma once
// ZelVisio: the object through which a client shows the address dialog for
// one address and one registry service.
#include "ZelLib_tlb.h"
#include "platform/com/object.h"

namespace ZelLib {

class TZelVisio final : public zel::Dispatchable<IZelVisio> {
public:
    zel::Status Run(const QString& ConnectString, zel::VBool* result) override;
    zel::Status get_Address(zel::ComPtr<IAddress>* result) override;
    zel::Status put_Address(IAddress* Value) override;
    zel::Status DlgAddress(zel::VBool ShowLikv, zel::VBool* result) override;
    zel::Status get_AdrReestr(zel::ComPtr<IAdrReestr>* result) override;
    zel::Status put_AdrReestr(IAdrReestr* Value) override;
    zel::Status get_Error(QString* result) override;
    zel::Status get_IsStyleXP(zel::VBool* result) override;
    zel::Status put_IsStyleXP(zel::VBool Value) override;
    zel::Status get_OwnerHandle(int32_t* result) override;
    zel::Status put_OwnerHandle(int32_t Value) override;
    zel::Status GetAddressCurrent(zel::VBool FastMetod) override;
    zel::Status get_DateAdr(zel::Variant* result) override;
    zel::Status put_DateAdr(const zel::Variant& Value) override;
    zel::Status get_MaxLevel(enLevel* result) override;
    zel::Status put_MaxLevel(enLevel Value) override;
    zel::Status get_IsSaveAddress(zel::VBool* result) override;
    zel::Status put_IsSaveAddress(zel::VBool Value) override;
    zel::Status get_ShowSuggestLine(zel::VBool* result) override;
    zel::Status put_ShowSuggestLine(zel::VBool Value) override;

private:
    IAddressPtr address_;
    IAdrReestrPtr registry_;
    // Kept as a plain number; get_DateAdr and put_DateAdr exchange it as a Variant.
    double dateAdr_ = 0;
    QString error_;  // this object records none
    zel::VBool styleXP_ = zel::VFalse;
    int32_t ownerHandle_ = 0;
    // Starts at the deepest level, levRoom, and the suggest line below starts shown; the style and
    // save flags start false and the handle zero.
    enLevel maxLevel_ = levRoom;
    zel::VBool saveAddress_ = zel::VFalse;
    zel::VBool showSuggestLine_ = zel::VTrue;
};

}  // namespace ZelLib
