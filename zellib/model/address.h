/*
 * Declares the address class. It serves IAddress through the dispatch base and IAddressCodes as a
 * second base. Element slots live in one AddressElements set, while identifier, mask, external
 * string, text and format settings are plain fields. The interface members wrap AssignAddress,
 * ClearAddress and DumpText, and guarded calls turn a thrown zel::ComError into a status.
 */
#pragma once
// One postal address: nine owned elements, one per level, the identifier AdrId
// that tells which registry elements make it up, the external string AdrOut
// for the parts that are not in the registry, and the settings of its text form.
#include "address_codes.h"
#include "address_levels.h"

#include "platform/com/object.h"

namespace ZelLib {

class TAddress final : public zel::Dispatchable<IAddress>, public IAddressCodes {
public:
    // Runs Clear, which makes the nine elements.
    zel::Status finalConstruct() override;

    // Both interfaces share one reference count and one identity.
    zel::Status QueryInterface(const zel::Guid& iid, void** out) override;
    // IAddressCodes declares its own AddRef and Release; these overrides send both to the dispatch
    // base, so a reference taken through either interface counts on the same object.
    uint32_t AddRef() override { return Dispatchable::AddRef(); }
    uint32_t Release() override { return Dispatchable::Release(); }
    // Serves the IAddressCodes member; it writes nothing when the codes give back the current
    // AdrId.
    zel::Status ComposeAdrIdFromCodes() override;

    zel::Status get_Country(zel::ComPtr<ICountry>* result) override;
    zel::Status put_Country(ICountry* value) override;
    zel::Status get_Region(zel::ComPtr<IRegion>* result) override;
    zel::Status put_Region(IRegion* value) override;
    zel::Status get_Area(zel::ComPtr<IArea>* result) override;
    zel::Status put_Area(IArea* value) override;
    zel::Status get_City(zel::ComPtr<ICity>* result) override;
    zel::Status put_City(ICity* value) override;
    zel::Status get_Rajon(zel::ComPtr<IRajon>* result) override;
    zel::Status put_Rajon(IRajon* value) override;
    zel::Status get_Settlement(zel::ComPtr<ISettlement>* result) override;
    zel::Status put_Settlement(ISettlement* value) override;
    zel::Status get_Street(zel::ComPtr<IStreet>* result) override;
    zel::Status put_Street(IStreet* value) override;
    zel::Status get_Home(zel::ComPtr<IHome>* result) override;
    zel::Status put_Home(IHome* value) override;
    zel::Status get_Room(zel::ComPtr<IRoom>* result) override;
    zel::Status put_Room(IRoom* value) override;
    zel::Status get_AdrId(QString* result) override;
    zel::Status put_AdrId(const QString& value) override;
    zel::Status get_AdrOut(QString* result) override;
    zel::Status put_AdrOut(const QString& value) override;
    zel::Status GetFormatAddress(const QString& fmtString, const QString& charSepar, enFormatType formatType,
                                 QString* result) override;
    zel::Status get_DefaultAdr(QString* result) override;
    zel::Status put_DefaultAdr(const QString& value) override;
    zel::Status Clear(zel::VBool* result) override;
    zel::Status AssignAdr(IAddress* value, zel::VBool* result) override;
    zel::Status get_AdrString(QString* result) override;
    zel::Status put_AdrString(const QString& value) override;
    zel::Status Compare(IAddress* address, zel::VBool* result) override;
    zel::Status get_ServiceChar(QString* result) override;
    zel::Status put_ServiceChar(const QString& value) override;
    zel::Status DumpProperties(QString* result) override;
    zel::Status get_AdrIdMask(QString* result) override;
    zel::Status get_Parent(zel::ComPtr<IAddress>* result) override;
    zel::Status put_Parent(IAddress* value) override;
    zel::Status get_FmtString(QString* result) override;
    zel::Status put_FmtString(const QString& value) override;
    zel::Status get_CharSepar(QString* result) override;
    zel::Status put_CharSepar(const QString& value) override;
    zel::Status GetFormatAddress2(enFormatType formatType, QString* result) override;
    zel::Status get_IfEmptyAdrId(QString* result) override;
    zel::Status put_IfEmptyAdrId(const QString& value) override;
    zel::Status get_DateAdr(zel::Variant* result) override;
    zel::Status put_DateAdr(const zel::Variant& value) override;
    zel::Status Empty(zel::VBool* result) override;
    zel::Status get_ShowModeAttribute(enShowMode* result) override;
    zel::Status put_ShowModeAttribute(enShowMode value) override;
    zel::Status get_CharSeparAttribute(QString* result) override;
    zel::Status put_CharSeparAttribute(const QString& value) override;

protected:
    // Overridable operations, in slot order. Errors travel as zel::ComError.
    virtual bool AssignAddress(IAddress* source);
    virtual bool ClearAddress();
    virtual QString DumpText();

private:
    // Writes into AdrString and returns it; both format members go through here.
    QString formatted(const QString& fmtString, const QString& charSepar, enFormatType formatType);

    zel::ComPtr<IAddress> parent_;  // shared, never copied
    // Filled by ClearAddress; getters share each element, puts replace it with a copy.
    AddressElements elements_;
    // Not reset by Clear; 0 until a date is put.
    double dateAdr_ = 0;
    QString defaultAdr_;
    // Set to "00" by Clear and normalised on put; used whenever AdrId is composed.
    QString serviceChar_;
    QString fmtString_;
    QString charSepar_;
    QString ifEmptyAdrId_;  // read by the registry service instead of an empty AdrId
    QString charSeparAttribute_;
    enShowMode showModeAttribute_ = smDefault;
    // Read by Compare and Empty together with AdrOut.
    QString adrId_;
    QString adrString_;
    QString adrOut_;
    // Readable only; rebuilt when AdrId is set from text or recomposed from codes, while Clear and
    // AssignAdr leave it.
    QString adrIdMask_;
};

}  // namespace ZelLib
