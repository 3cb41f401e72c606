// The certificate's address, its district of actual location and its
// previous address: through the address dialog or the maintenance forms.
#include "certdesk/editor/certificate_editor.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/widgets/button_edit.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/nullable_date_edit.h"

#include "ZelForm3_tlb.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTime>

namespace certdesk::editor {
namespace {

// The format mask for the district-of-actual-location text, used both when the district follows
// the address and when the district is chosen directly.
const QString kDistrictMask = QStringLiteral("%ar0%ra0");

double dateWithTimeOfDay(const QDate& date)
{
    // A valid date is combined with the current time of day before conversion to an OLE date; an
    // empty date falls back to today.
    return date.isValid() ? zel::toOleDate(QDateTime(date, QTime::currentTime())) : zel::oleToday();
}

}  // namespace

QString CertificateEditor::format(const ZelLib::IAddressPtr& address, const QString& mask) const
{
    // Formats the address with the desk's default separator in the full format.
    return address.GetFormatAddress(mask, context_.settings.defSepar, ZelLib::fmtFull);
}

ZelLib::IAddressPtr CertificateEditor::startAddress(const ZelLib::IAddressPtr& held) const
{
    // An address already held is reused and edited in place; otherwise a new Address is created.
    // An empty identifier is replaced by the desk's default address, so the dialog opens on a
    // known place.
    const ZelLib::IAddressPtr address = held ? held : ZelLib::IAddressPtr(zel::create<ZelLib::Address>());
    if (address.AdrId().trimmed().isEmpty())
        address.setAdrId(context_.settings.defAdr);
    return address;
}

bool CertificateEditor::runAddressDialog(const ZelLib::IAddressPtr& address, double date, ZelLib::enLevel maxLevel,
                                         bool showLikv)
{
    const ZelLib::IZelVisioPtr visio = zel::create<ZelLib::ZelVisio>();
    visio.setAdrReestr(context_.reestr.get());
    visio.setIsStyleXP(zel::toVBool(context_.settings.styleXP));
    const zel::Variant at = zel::Variant::fromDate(date);
    // The registry's date is set before GetAddress, so the address is resolved as of that date.
    // The dialog then gets the same date.
    context_.reestr.setDateAdr(at);
    context_.reestr.GetAddress(address.get(), zel::VFalse);
    visio.setDateAdr(at);
    visio.setAddress(address.get());
    visio.setMaxLevel(maxLevel);
    // The dialog's result decides whether callers take the address.
    return visio.DlgAddress(zel::toVBool(showLikv));
}

// The maintenance forms in selection mode, started on the start address;
// the address chosen there, or none.
ZelLib::IAddressPtr CertificateEditor::addressFromForms(const ZelLib::IAddressPtr& start)
{
    const ZelForm3::IZel_FormsPtr forms = zel::create<ZelForm3::Zel_Forms>();
    forms.setAdrReestr(context_.reestr.get());
    forms.setisStyleXP(zel::toVBool(context_.settings.styleXP));
    forms.setOwnerHandle(int32_t(window()->winId()));
    forms.setConSpr(context_.certConnectionString);
    forms.setEmployee(context_.employee.id);
    const ZelLib::IAddressPtr chosen = forms.Form_Show(start.get(), zel::VTrue);
    // A null or blank choice counts as nothing chosen.
    if (!chosen || chosen.AdrId().trimmed().isEmpty())
        return {};
    // Only the identifier is copied into a fresh Address. Callers resolve it against the registry
    // at their own date.
    const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(chosen.AdrId());
    return address;
}

void CertificateEditor::chooseCertificateAddress(bool forms)
{
    try {
        // The certificate address is resolved as of the address-date field.
        const double date = dateWithTimeOfDay(adrDate_->date());
        if (forms) {
            const ZelLib::IAddressPtr start = zel::create<ZelLib::Address>();
            // The forms always open on the desk's default address, not on the current one.
            start.setAdrId(context_.settings.defAdr);
            const ZelLib::IAddressPtr chosen = addressFromForms(start);
            if (!chosen)
                return;
            // The date is set on both the registry and the address before GetAddress, so the
            // chosen address is resolved at the address date.
            context_.reestr.setDateAdr(zel::Variant::fromDate(date));
            chosen.setDateAdr(zel::Variant::fromDate(date));
            context_.reestr.GetAddress(chosen.get(), zel::VFalse);
            takeCertificateAddress(chosen);
        } else {
            // The dialog edits address_ itself when one is held. The dialog stops at house level,
            // with the last flag false here and true for the previous address.
            const ZelLib::IAddressPtr address = startAddress(address_);
            if (runAddressDialog(address, date, ZelLib::levHome, false))
                takeCertificateAddress(address);
        }
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

void CertificateEditor::takeCertificateAddress(const ZelLib::IAddressPtr& address)
{
    // Order matters: the address and both text fields are set and the editor is marked modified
    // before the district follows and the earlier-certificate check may show its message.
    address_ = address;
    const QString text = format(address, context_.settings.adrType);
    addressText_->setText(text);
    adrStr_->setPlainText(text);
    markModified();
    followDistrict(address);
    checkEarlierCertificate(address);
}

void CertificateEditor::clearCertificateAddress()
{
    address_ = {};
    addressText_->clear();
    adrStr_->clear();
}

void CertificateEditor::followDistrict(const ZelLib::IAddressPtr& address)
{
    const ZelLib::IRajonPtr rajon = address.Rajon();
    // With no district, or an id of 0 or below, the district fields keep their values.
    if (!rajon || rajon.id_object() <= 0)
        return;
    // District list items hold the object id under Qt::UserRole + 1 and the address identifier
    // under Qt::UserRole, which itemData reads by default.
    const int at = district_->findData(rajon.id_object(), Qt::UserRole + 1);
    if (at >= 0)
        district_->setCurrentIndex(at);
    // The district list holds the district's identifier; the registry is asked only for one outside it.
    const ZelLib::IAddressPtr district = zel::create<ZelLib::Address>();
    district.setAdrId(at >= 0 ? district_->itemData(at).toString()
                              : context_.reestr.GetFullAdrId(rajon.CodeUp() + rajon.CodeAdr(), rajon.LevelAdr()));
    // The district is resolved as of today, not as of the address date.
    district.setDateAdr(zel::Variant::fromDate(zel::oleToday()));
    context_.reestr.GetAddress(district.get(), zel::VFalse);
    districtAddress_ = district;
    districtFact_->setText(format(district, kDistrictMask));
}

void CertificateEditor::checkEarlierCertificate(const ZelLib::IAddressPtr& address)
{
    const int32_t earlier = earlierCertificate(*context_.cert, address.AdrId());
    if (earlier <= 0)
        return;
    const std::optional<CertificateRecord> other = readCertificate(*context_.cert, earlier);
    // Nothing is shown when the earlier certificate cannot be read or has the same number as the
    // one being edited (compared after trimming).
    if (!other || other->regN.trimmed() == regN_->text().trimmed())
        return;
    zel::widgets::InfoBox(this, QStringLiteral("На данный адрес уже была выдана справка № ") + other->regN
                                    + QStringLiteral(".\n После сохранения данной справки, все предыдущие справки будут аннулированы."));
}

void CertificateEditor::chooseDistrictAddress()
{
    try {
        const ZelLib::IAddressPtr address = startAddress(districtAddress_);
        // The district dialog uses the registration date and stops at district level.
        if (runAddressDialog(address, dateWithTimeOfDay(dateReg_->date()), ZelLib::levRajon, false))
            takeDistrictAddress(address);
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

void CertificateEditor::takeDistrictAddress(const ZelLib::IAddressPtr& address)
{
    districtAddress_ = address;
    districtFact_->setText(format(address, kDistrictMask));
    markModified();
}

void CertificateEditor::choosePreviousAddress(bool forms)
{
    const bool wasReadOnly = prevAdr_->isReadOnly();
    // The field is locked during the choice. It returns to its earlier state only if nothing is
    // taken; a taken address keeps it read-only.
    setPreviousReadOnly(true);
    const QDate registered = dateReg_->date().isValid() ? dateReg_->date() : QDate::currentDate();
    // The previous address is resolved as of the day before registration, with today standing in
    // for an empty registration date: registration on the 10th resolves on the 9th.
    const double dayBeforeDate = zel::toOleDate(registered.addDays(-1));
    const zel::Variant dayBefore = zel::Variant::fromDate(dayBeforeDate);
    bool taken = false;
    try {
        context_.reestr.setDateAdr(dayBefore);
        if (forms) {
            const ZelLib::IAddressPtr start = zel::create<ZelLib::Address>();
            start.setAdrId(context_.settings.defAdr);
            if (const ZelLib::IAddressPtr chosen = addressFromForms(start)) {
                chosen.setDateAdr(dayBefore);
                // The date is set again right before GetAddress, so the lookup uses the day before
                // registration.
                context_.reestr.setDateAdr(dayBefore);
                context_.reestr.GetAddress(chosen.get(), zel::VFalse);
                takePreviousAddress(chosen);
                taken = true;
            }
        } else {
            const ZelLib::IAddressPtr address = startAddress(previousAddress_);
            if (runAddressDialog(address, dayBeforeDate, ZelLib::levHome, true)) {
                takePreviousAddress(address);
                taken = true;
            }
        }
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
    if (!taken)
        setPreviousReadOnly(wasReadOnly);
}

void CertificateEditor::takePreviousAddress(const ZelLib::IAddressPtr& address)
{
    previousAddress_ = address;
    prevAdr_->setText(format(address, context_.settings.adrType));
    // A chosen previous address makes the text read-only, so typing cannot make it differ from
    // previousAddress_; clearPreviousAddress unlocks it.
    setPreviousReadOnly(true);
    markModified();
}

void CertificateEditor::clearPreviousAddress()
{
    previousAddress_ = {};
    prevAdr_->clear();
    setPreviousReadOnly(false);
}

void CertificateEditor::setPreviousReadOnly(bool readOnly)
{
    prevAdr_->setReadOnly(readOnly);
    // Read-only in the light 3-D colour, editable in the window colour; a disabled field keeps its own look.
    QPalette palette = prevAdr_->palette();
    const QColor base = readOnly ? QApplication::palette().color(QPalette::Midlight) : QApplication::palette().color(QPalette::Base);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, base);
    prevAdr_->setPalette(palette);
}

void CertificateEditor::registrationDateChanged()
{
    // Administrators keep the two dates apart. While loading, nothing is copied, so the stored
    // address date survives.
    if (loading_ || context_.employee.access == alAdministrator)
        return;
    adrDate_->setDate(dateReg_->date());
}

void CertificateEditor::addressDateChanged()
{
    if (loading_ || !address_ || !adrDate_->date().isValid())
        return;
    try {
        const zel::Variant at = zel::Variant::fromDate(zel::toOleDate(adrDate_->date()));
        context_.reestr.setDateAdr(at);
        address_.setDateAdr(at);
        // The text is refreshed only when GetAddress reports success; adrStr_ keeps its text
        // either way.
        if (context_.reestr.GetAddress(address_.get(), zel::VFalse))
            addressText_->setText(format(address_, context_.settings.adrType));
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

}  // namespace certdesk::editor
