/*
 * TfrmP_Adres collects a readdressing in one of two modes. In the full mode the old address comes
 * from SetOldAddress, and the new one is picked through the address dialog, the registry browser,
 * or cleared. accept then requires both addresses, both as houses, and a decree date before
 * calling Readdress; a refusal keeps the window open. MoveDecree hides the address rows and
 * requires only a decree date, leaving the action itself to the caller.
 */
#include "p_adr.h"

#include "reorganisation.h"

#include "zelform3/glob_var.h"

#include "ZelForm3_tlb.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ZelForm3 {

// Message texts kept outside the anonymous namespace.
const QString kMissingParameters = QStringLiteral("Отсутствуют необходимые параметры для переадресации!");
const QString kOnlyHouses = QStringLiteral("Переадресовать можно только дома");

namespace {
// The start address id used when no new address has been chosen yet.
const QString kDefaultAdrId = QStringLiteral("c643r34t001i004");
}

QString ReaddressText(const ZelLib::IAddressPtr& address)
{
    // Sets the format and separator on the passed object itself, so they stay on it after this
    // call.
    address.setFmtString(QStringLiteral("%zip%ci2%ar2%se2%st2%ho2"));
    address.setCharSepar(QStringLiteral(","));
    return address.GetFormatAddress2(ZelLib::fmtFull);
}

TfrmP_Adres::TfrmP_Adres(const ZelLib::IAdrReestrPtr& registry, Mode mode, QWidget* owner)
    : QDialog(owner), registry_(registry), mode_(mode)
{
    setObjectName(QStringLiteral("frmP_Adres"));
    auto* layout = new QVBoxLayout(this);
    lbOld_ = new QLabel(QStringLiteral("Старый адрес"), this);
    lbOld_->setObjectName(QStringLiteral("lbOld"));
    AdrStr_OLD = new QLineEdit(this);
    AdrStr_OLD->setObjectName(QStringLiteral("AdrStr_OLD"));
    AdrStr_OLD->setReadOnly(true);
    AdrStr_OLD->setEnabled(false);
    lbNew_ = new QLabel(QStringLiteral("Новый адрес"), this);
    lbNew_->setObjectName(QStringLiteral("lbNew"));
    AdrStr_New = new QLineEdit(this);
    AdrStr_New->setObjectName(QStringLiteral("AdrStr_New"));
    AdrStr_New->setReadOnly(true);
    const QString tips[] = {QStringLiteral("Адресный диалог"), QStringLiteral("Адресный реестр"), QStringLiteral("Очистить")};
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileDialogContentsView, QStyle::SP_DirOpenIcon, QStyle::SP_DialogResetButton};
    // Trailing actions line up from the right: the last added stands leftmost.
    for (int i = 2; i >= 0; --i) {
        QAction* button = AdrStr_New->addAction(style()->standardIcon(icons[i]), QLineEdit::TrailingPosition);
        button->setToolTip(tips[i]);
        button->setObjectName(QStringLiteral("btNew%1").arg(i));
        // Index 0 opens the address dialog, 1 opens the registry browser and 2 clears the new
        // address.
        connect(button, &QAction::triggered, this, [this, i] { NewAddressButton(i); });
    }
    for (QWidget* w : {static_cast<QWidget*>(lbOld_), static_cast<QWidget*>(AdrStr_OLD), static_cast<QWidget*>(lbNew_),
                       static_cast<QWidget*>(AdrStr_New)})
        layout->addWidget(w);

    const bool decreeOnly = mode == Mode::MoveDecree;
    box_ = new DecreeBox(registry, decreeOnly ? QStringLiteral("Постановление")
                                              : QStringLiteral("Постановление о присвоении наименования"),
                         this);
    layout->addWidget(box_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    auto* btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
    connect(btOk, &QPushButton::clicked, this, &TfrmP_Adres::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // In MoveDecree mode the address widgets stay built but hidden, and accept checks only the
    // date.
    if (decreeOnly) {
        setWindowTitle(QStringLiteral("Данные о переподчинении"));
        for (QWidget* w : {static_cast<QWidget*>(lbOld_), static_cast<QWidget*>(AdrStr_OLD),
                           static_cast<QWidget*>(lbNew_), static_cast<QWidget*>(AdrStr_New)})
            w->hide();
        resize(480, 150);
    } else {
        setWindowTitle(QStringLiteral("Переадресация"));
        resize(560, 260);
    }
    zel::widgets::ApplyVisualStyle(this, Glob().styleXP);
}

void TfrmP_Adres::SetOldAddress(const ZelLib::IAddressPtr& address)
{
    old_ = address;
    // A null address shows an empty text.
    AdrStr_OLD->setText(address ? ReaddressText(address) : QString());
}

void TfrmP_Adres::NewAddressButton(int index)
{
    if (index == 2) {
        AdrStr_New->clear();
        new_ = nullptr;
        return;
    }
    const Decree d = box_->decree();
    // The decree date, or today when it is missing, is the day the new address is read for.
    const zel::Variant day = zel::Variant::fromDate(d.date > 0 ? d.date : zel::oleToday());
    if (index == 0) {
        ZelLib::IZelVisioPtr dialog = zel::create<ZelLib::ZelVisio>();
        dialog.setAdrReestr(registry_.get());
        dialog.setIsStyleXP(zel::toVBool(Glob().styleXP));
        // The dialog opens on the current new_ when there is one; an empty AdrId gets
        // kDefaultAdrId.
        ZelLib::IAddressPtr address = new_ ? new_ : ZelLib::IAddressPtr(zel::create<ZelLib::Address>());
        if (address.AdrId().trimmed().isEmpty())
            address.setAdrId(kDefaultAdrId);
        // The same day is set on the registry, the dialog and the address before the address is
        // read, so all three agree.
        registry_.setDateAdr(day);
        dialog.setDateAdr(day);
        address.setDateAdr(day);
        registry_.GetAddress(address.get(), zel::VFalse);
        dialog.setMaxLevel(ZelLib::levHome);
        dialog.setAddress(address.get());
        // The new address changes only when the dialog returns true.
        if (dialog.DlgAddress(zel::VFalse))
            TakeNewAddress(dialog.Address().AdrId(), day);
        return;
    }
    IZel_FormsPtr browser = zel::create<Zel_Forms>();
    browser.setAdrReestr(registry_.get());
    browser.setisStyleXP(zel::toVBool(Glob().styleXP));
    browser.setConSpr(Glob().conSpr);
    browser.setEmployee(Glob().employee);
    ZelLib::IAddressPtr start = zel::create<ZelLib::Address>();
    start.setAdrId(new_ ? new_.AdrId() : kDefaultAdrId);
    // The browser starts at new_ or kDefaultAdrId, and the chosen address brings its own date.
    if (const ZelLib::IAddressPtr chosen = browser.Form_Show(start.get(), zel::VTrue))
        TakeNewAddress(chosen.AdrId(), chosen.DateAdr());
}

void TfrmP_Adres::TakeNewAddress(const QString& adrId, const zel::Variant& day)
{
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(adrId);
    address.setDateAdr(day);
    registry_.GetAddress(address.get(), zel::VFalse);
    AdrStr_New->setText(ReaddressText(address));
    // new_ is kept even when it is not a house; accept reads it again and refuses it then.
    new_ = address;
    const ZelLib::IHomePtr house = address.Home();
    if (!house || house.id_object() == 0) {
        zel::widgets::InfoBox(this, kOnlyHouses);
        return;
    }
    // The house is loaded by id to read its award decree, which prefills the decree box.
    const ZelLib::IHomePtr loaded = zel::create<ZelLib::Home>();
    loaded.setid_object(house.id_object());
    registry_.LoadElemAdr(loaded.get());
    box_->takeAward(loaded);
}

void TfrmP_Adres::accept()
{
    const Decree d = box_->decree();
    if (mode_ == Mode::MoveDecree) {
        box_->markDate(d.date <= 0);
        if (d.date <= 0) {
            zel::widgets::ErrorBox(this, kMissingParameters);
            return;
        }
        QDialog::accept();
        return;
    }
    // All three marks are set before the single error message, so every missing part turns red at
    // once.
    MarkCaption(lbOld_, !old_);
    MarkCaption(lbNew_, !new_);
    box_->markDate(d.date <= 0);
    if (!old_ || !new_ || d.date <= 0) {
        zel::widgets::ErrorBox(this, kMissingParameters);
        return;
    }
    for (const ZelLib::IAddressPtr& address : {old_, new_})
        registry_.GetAddress(address.get(), zel::VFalse);
    if (!old_.Home() || old_.Home().id_object() == 0 || !new_.Home() || new_.Home().id_object() == 0) {
        zel::widgets::InfoBox(this, kOnlyHouses);
        return;
    }
    // The readdressing itself; a refusal leaves the window open.
    try {
        // Only ChangeRefused is caught here; any other exception from Readdress passes on to the
        // caller.
        Readdress(registry_, old_.Home().id_object(), new_.Home().id_object(), d);
    } catch (const ChangeRefused& refused) {
        zel::widgets::ErrorBox(this, QStringLiteral("Переадресация не выполнена, ничего не изменено.\n") + refused.message());
        return;
    }
    QDialog::accept();
}

}  // namespace ZelForm3
