/*
 * TZelVisio keeps an address, a registry and the dialog's settings (look, owner window, last
 * level, saving, suggestion line, date) and, in DlgAddress, opens the address dialog modally on
 * them. Most properties only read or store a field through ReturnField and StoreField. A missing
 * registry is created by Run but not by DlgAddress, which only creates a missing address;
 * GetAddressCurrent needs both objects to be set. Run or put_AdrReestr has to come before
 * DlgAddress, or the dialog never opens.
 */
#include "zel_vis_impl.h"

#include "choose_address.h"
#include "platform/widgets/look.h"

#include "zellib/model/accessors.h"
#include "zellib/model/mylibcom.h"

#include "platform/widgets/translations.h"

#include <QApplication>

namespace ZelLib {

using zel::widgets::ApplyVisualStyle;

// An absent registry is created before connecting, so Run works on a fresh object too; the result
// is whatever the registry's own Run returns.
zel::Status TZelVisio::Run(const QString& ConnectString, zel::VBool* result)
{
    return zel::guarded([&] {
        if (!registry_) {
            DebugTrace(QStringLiteral("ZelVisio.Run - Object AdrReestr missing!"));
            registry_ = zel::create<AdrReestr>();
            DebugTrace(QStringLiteral("ZelVisio.Run - Object AdrReestr create automatically!"));
        }
        *result = registry_.Run(ConnectString);
    });
}

zel::Status TZelVisio::get_Address(zel::ComPtr<IAddress>* result)
{
    // A missing address is only traced; the caller gets a null pointer and an ok status.
    if (!address_)
        DebugTrace(QStringLiteral("TZelVisio.Get_Address - Object Address missing!"));
    *result = address_;
    return zel::Status::ok();
}

zel::Status TZelVisio::put_Address(IAddress* Value)
{
    address_ = IAddressPtr(Value);
    return zel::Status::ok();
}

zel::Status TZelVisio::DlgAddress(zel::VBool ShowLikv, zel::VBool* result)
{
    *result = zel::VFalse;
    return zel::guarded([&]() -> zel::Status {
        if (!address_) {
            DebugTrace(QStringLiteral("TZelVisio.DlgAddress - Object Address missing!"));
            address_ = zel::create<Address>();
            DebugTrace(QStringLiteral("TZelVisio.DlgAddress - Object Address create automatically!"));
        }
        // No registry is not reported as a failure: the status is ok and only the result, false,
        // shows that no dialog was opened.
        if (!registry_) {
            DebugTrace(QStringLiteral("TZelVisio.DlgAddress - Object AdrReestr missing!"));
            return zel::Status::ok();
        }
        // Windows need the application object of a program with a user interface.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return zel::Status::fail(QStringLiteral("Диалог выбора адреса открывается только в программе с окнами"));
        zel::widgets::LoadQtTranslations();  // Qt's own texts in Russian, also for clients that did not load them
        // The dialog lives on the stack and works on the same address and registry objects, so a
        // choice made in it is held by address_ after it closes.
        TfrmAddress dialog(address_, registry_);
        // All settings are applied before exec, since the dialog shows itself with them.
        dialog.setShowLikv(ShowLikv != 0);
        dialog.setMaxLevel(maxLevel_);
        dialog.setSaveAddress(saveAddress_ != 0);
        dialog.setSuggestLineShown(showSuggestLine_ != 0);
        ApplyVisualStyle(&dialog, styleXP_ != 0);
        dialog.setOwnerHandle(ownerHandle_);
        *result = zel::toVBool(dialog.exec() == QDialog::Accepted);
        return zel::Status::ok();
    });
}

zel::Status TZelVisio::get_AdrReestr(zel::ComPtr<IAdrReestr>* result)
{
    if (!registry_)
        DebugTrace(QStringLiteral("TZelVisio.Get_AdrReestr - Object AdrReestr missing!"));
    *result = registry_;
    return zel::Status::ok();
}

zel::Status TZelVisio::put_AdrReestr(IAdrReestr* Value)
{
    registry_ = IAdrReestrPtr(Value);
    return zel::Status::ok();
}

zel::Status TZelVisio::get_Error(QString* result)
{
    return ReturnField(result, error_);
}

zel::Status TZelVisio::get_IsStyleXP(zel::VBool* result)
{
    return ReturnField(result, styleXP_);
}

zel::Status TZelVisio::put_IsStyleXP(zel::VBool Value)
{
    return StoreField(styleXP_, Value);
}

zel::Status TZelVisio::get_OwnerHandle(int32_t* result)
{
    return ReturnField(result, ownerHandle_);
}

zel::Status TZelVisio::put_OwnerHandle(int32_t Value)
{
    return StoreField(ownerHandle_, Value);
}

zel::Status TZelVisio::GetAddressCurrent(zel::VBool FastMetod)
{
    return zel::guarded([&] {
        // Without a registry or an address this returns ok without doing anything.
        if (registry_ && address_)
            registry_.GetAddress(address_.get(), FastMetod);
    });
}

zel::Status TZelVisio::get_DateAdr(zel::Variant* result)
{
    *result = zel::Variant::fromDate(dateAdr_);
    return zel::Status::ok();
}

zel::Status TZelVisio::put_DateAdr(const zel::Variant& Value)
{
    double date = 0;
    // ZEL_TRY returns at once when the Variant cannot be read as a date, leaving the stored date
    // unchanged.
    ZEL_TRY(Value.toDate(&date));
    dateAdr_ = date;
    return zel::Status::ok();
}

zel::Status TZelVisio::get_MaxLevel(enLevel* result)
{
    return ReturnField(result, maxLevel_);
}

zel::Status TZelVisio::put_MaxLevel(enLevel Value)
{
    return StoreField(maxLevel_, Value);
}

zel::Status TZelVisio::get_IsSaveAddress(zel::VBool* result)
{
    return ReturnField(result, saveAddress_);
}

zel::Status TZelVisio::put_IsSaveAddress(zel::VBool Value)
{
    return StoreField(saveAddress_, Value);
}

zel::Status TZelVisio::get_ShowSuggestLine(zel::VBool* result)
{
    return ReturnField(result, showSuggestLine_);
}

zel::Status TZelVisio::put_ShowSuggestLine(zel::VBool Value)
{
    return StoreField(showSuggestLine_, Value);
}

}  // namespace ZelLib
