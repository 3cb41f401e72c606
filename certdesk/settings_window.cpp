/*
 * Builds and runs the "Параметры" dialog over the session's settings: one tab of address masks,
 * separator, start address and district city, plus three hidden fields holding the map values.
 * Addresses are resolved and formatted through the session's registry, and each registry error is
 * turned into an empty text, a message in the example box or an error box. The separator, the
 * start address and the city are written into the session settings as soon as they change, while
 * accept copies the remaining fields in and persists every format value. The example box is
 * recomputed from the current mask and separator whenever a watched field gains focus or the main
 * mask is edited.
 */
#include "settings_window.h"

#include "certdesk/address_choice.h"

#include "platform/com/class_registry.h"
#include "platform/widgets/button_edit.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/wait_cursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace certdesk {
namespace {

// Every level of the registry with a typed-in name: what the main mask makes of them.
const QString kSampleAdrId = QStringLiteral("i004");
// A sample identifier with every registry level already spelled out in its output string;
// exampleText formats it with the main mask so the example shows what the mask does with each
// level.
const QString kSampleAdrOut = QStringLiteral(
    "/c1|Страна;/r58|Регион;/a96|РайонРегиона;/t20|Город;/d96|РайонГорода;/v81|Поселок;/s126|Улица;/h26|Дом|0||0|;/f166;");
// Mask for the city field when the city is chosen on its own.
const QString kCityMask = QStringLiteral("%ci2");
// Mask for the city field when the city is taken over from the start address, listing the upper
// levels before the city.
const QString kCityWithUpperMask = QStringLiteral("%co2%re2%ar2%ci2%ra2%se2%st2%ho2");

// The city of an address when the registry holds one: its codes, else empty.
QString cityCodesOf(const ZelLib::IAddressPtr& address)
{
    // A null city or one with object id 0 counts as no city and gives an empty string; otherwise
    // the trimmed upper code and own code are joined, e.g. "12 " and " 034" give "12034".
    const ZelLib::ICityPtr city = address.City();
    if (!city || city.id_object() == 0)
        return {};
    return city.CodeUp().trimmed() + city.CodeAdr().trimmed();
}

}  // namespace

// The file is read from the given folder as text and decoded as UTF-8; when it cannot be opened
// the result is an error line naming the file, so the help box is never left blank.
QString MaskHelpText(const QString& folder)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(kMaskHelpFile)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("< ERROR: Не найден файл \"%1\" >").arg(QString::fromLatin1(kMaskHelpFile));
    return QString::fromUtf8(file.readAll());
}

SettingsWindow::SettingsWindow(DeskSession& session, QWidget* parent) : QDialog(parent), session_(session)
{
    // The wait cursor lasts for the whole constructor, which resolves addresses through the
    // registry.
    zel::widgets::WaitCursor wait;
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("Параметры"));
    const SprSettings& s = session_.settings();
    // Every field gets an object name so that scripted code can find it by name, as the modal
    // scripts find "ok".
    auto named = [this](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    auto* pages = new QTabWidget(this);
    auto* format = new QWidget(pages);
    auto* form = new QFormLayout(format);
    separator_ = named(new QLineEdit(s.defSepar, format), "separator");
    styleXP_ = named(new QCheckBox(QStringLiteral("Стиль XP"), format), "styleXP");
    styleXP_->setChecked(s.styleXP);
    oaSp_ = named(new QCheckBox(QStringLiteral("Использование OA процедур"), format), "oaSp");
    oaSp_->setChecked(s.oaSp);
    mask_ = named(new QLineEdit(s.adrType, format), "mask");
    startAddress_ = named(new zel::widgets::ButtonEdit(format), "startAddress");
    startAddress_->setReadOnly(true);
    example_ = named(new QPlainTextEdit(format), "example");
    example_->setReadOnly(true);
    example_->setMaximumHeight(60);
    maskSpr_ = named(new QLineEdit(s.adrTypeSpr, format), "maskSpr");
    maskUved_ = named(new QLineEdit(s.adrTypeUved, format), "maskUved");
    maskPril_ = named(new QLineEdit(s.adrTypePril, format), "maskPril");
    city_ = named(new zel::widgets::ButtonEdit(format), "city");
    city_->setReadOnly(true);
    help_ = named(new QPlainTextEdit(format), "help");
    help_->setReadOnly(true);
    // The help is read from the folder of the running executable.
    help_->setPlainText(MaskHelpText(QCoreApplication::applicationDirPath()));
    form->addRow(QStringLiteral("Разделитель"), separator_);
    form->addRow(QString(), styleXP_);
    form->addRow(QString(), oaSp_);
    form->addRow(QStringLiteral("Формат"), mask_);
    form->addRow(QStringLiteral("Начальный адрес"), startAddress_);
    form->addRow(QStringLiteral("Пример"), example_);
    form->addRow(QStringLiteral("Формат адреса для печати списка справок"), maskSpr_);
    form->addRow(QStringLiteral("Формат адреса для уведомлений"), maskUved_);
    form->addRow(QStringLiteral("Формат адреса для приложений"), maskPril_);
    form->addRow(QStringLiteral("Город для выбора районов"), city_);
    form->addRow(help_);
    pages->addTab(format, QStringLiteral("Формат адреса"));

    // The map values: no page shows them, they go back as they came.
    mapServer_ = named(new QLineEdit(s.mapServerName, this), "mapServer");
    mapDb_ = named(new QLineEdit(s.mapDbName, this), "mapDb");
    mapFile_ = named(new QLineEdit(s.mapFile, this), "mapFile");
    for (QLineEdit* hidden : {mapServer_, mapDb_, mapFile_})
        hidden->hide();

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsWindow::reject);
    auto* body = new QVBoxLayout(this);
    body->addWidget(pages, 1);
    body->addWidget(buttons);

    // An unresolvable or blank stored identifier leaves the field empty.
    startAddress_->setText(formatted(s.defAdr, s.adrType));
    // The stored city codes are first turned into a full identifier, then formatted with the city
    // mask.
    city_->setText(formatted(cityIdentifier(), kCityMask));

    // The separator goes into the session at each keystroke, so formatting done later in this
    // dialog already uses it; it reaches storage only through accept.
    connect(separator_, &QLineEdit::textChanged, this, [this](const QString& text) { session_.settings().defSepar = text; });
    // Toggling only restyles the dialog; the flag is stored by accept.
    connect(styleXP_, &QCheckBox::toggled, this, [this](bool flat) { zel::widgets::ApplyVisualStyle(this, flat); });
    // Button 0 opens the address dialog; any other button only clears the field.
    connect(startAddress_, &zel::widgets::ButtonEdit::buttonClicked, this, [this](int button) {
        if (button == 0)
            chooseStartAddress();
        else
            startAddress_->clear();
    });
    // Any other button clears both the field and the session's city, so the next start address may
    // fill the city in again.
    connect(city_, &zel::widgets::ButtonEdit::buttonClicked, this, [this](int button) {
        if (button == 0) {
            chooseCity();
        } else {
            city_->clear();
            session_.settings().city.clear();
        }
    });
    // The static_cast gives the braced list a single element type; a focus-in on any of these
    // fields refreshes the example through eventFilter.
    for (QLineEdit* entered : {static_cast<QLineEdit*>(mask_), maskSpr_, maskUved_, maskPril_,
                               static_cast<QLineEdit*>(startAddress_)})
        entered->installEventFilter(this);
    // textEdited fires only on user edits, so setting the text from code does not recompute the
    // example.
    connect(mask_, &QLineEdit::textEdited, this, &SettingsWindow::showExample);
    showExample();
    // The style is applied once all child widgets exist, so every one of them takes it.
    zel::widgets::ApplyVisualStyle(this, s.styleXP);
    resize(640, 620);
}

// Every event is passed on unchanged; FocusIn only triggers a refresh, which also picks up a
// separator typed since the last refresh.
bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        showExample();
    return QDialog::eventFilter(watched, event);
}

// The address of an identifier formatted with a mask; empty when the
// registry cannot resolve it.
QString SettingsWindow::formatted(const QString& adrId, const QString& mask)
{
    // A blank identifier returns empty without asking the registry; a failed lookup or a COM error
    // also gives empty, so the constructor never throws on stored values.
    if (adrId.trimmed().isEmpty())
        return {};
    try {
        const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
        address.setAdrId(adrId.trimmed());
        if (!session_.reestr().GetAddress(address.get(), zel::VFalse))
            return {};
        return address.GetFormatAddress(mask, session_.settings().defSepar, ZelLib::fmtFull);
    } catch (const zel::ComError&) {
        return {};
    }
}

// The stored city codes are expanded by the registry to a full identifier at city level; blank
// codes or a COM error give an empty identifier, which formatted in turn leaves empty.
QString SettingsWindow::cityIdentifier()
{
    const QString city = session_.settings().city.trimmed();
    if (city.isEmpty())
        return {};
    try {
        return session_.reestr().GetFullAdrId(city, ZelLib::levCity);
    } catch (const zel::ComError&) {
        return {};
    }
}

// The sample is formatted whatever its lookup returns, since its output string already holds every
// level; a COM error puts the error message itself into the example box.
QString SettingsWindow::exampleText()
{
    const QString mask = mask_->text();
    if (mask.isEmpty())
        return {};
    try {
        const ZelLib::IAddressPtr sample = zel::create<ZelLib::Address>();
        sample.setAdrId(kSampleAdrId);
        sample.setAdrOut(kSampleAdrOut);
        session_.reestr().GetAddress(sample.get(), zel::VFalse);
        QString text = sample.GetFormatAddress(mask, separator_->text(), ZelLib::fmtFull);
        // The second line is the start address itself, by its identifier.
        sample.setAdrId(session_.settings().defAdr.trimmed());
        sample.setAdrOut(QString());
        if (!sample.AdrId().isEmpty() && session_.reestr().GetAddress(sample.get(), zel::VFalse))
            text += u'\n' + sample.GetFormatAddress(mask, separator_->text(), ZelLib::fmtFull);
        return text;
    } catch (const zel::ComError& e) {
        return e.message();
    }
}

void SettingsWindow::showExample()
{
    example_->setPlainText(exampleText());
}

ZelLib::IAddressPtr SettingsWindow::dialogAddress(const QString& adrId, bool showLikv)
{
    const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(adrId);
    // The dialog follows the checkbox's current state, not the stored style; a cancelled choice
    // gives a null pointer, which the callers' if statements skip.
    return chooseAddress(session_.reestr(), address, styleXP_->isChecked(), showLikv) ? address : ZelLib::IAddressPtr();
}

void SettingsWindow::chooseStartAddress()
{
    try {
        // A COM error from the lookup or the dialog is shown in an error box and leaves the
        // settings unchanged.
        if (const ZelLib::IAddressPtr address = dialogAddress(session_.settings().defAdr, false))
            takeStartAddress(address);
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

// The identifier goes into the session at once and is formatted with the mask currently typed,
// which may not be accepted yet.
void SettingsWindow::takeStartAddress(const ZelLib::IAddressPtr& address)
{
    SprSettings& s = session_.settings();
    s.defAdr = address.AdrId();
    startAddress_->setText(address.GetFormatAddress(mask_->text(), s.defSepar, ZelLib::fmtFull));
    // Without a city of their own, the districts follow the start address's city.
    if (const QString city = cityCodesOf(address); s.city.isEmpty() && !city.isEmpty()) {
        city_->setText(address.GetFormatAddress(kCityWithUpperMask, s.defSepar, ZelLib::fmtFull));
        s.city = city;
    }
    // The example's second line depends on the start address, so it is refreshed here.
    showExample();
}

void SettingsWindow::chooseCity()
{
    try {
        if (const ZelLib::IAddressPtr address = dialogAddress(cityIdentifier(), false))
            takeCity(address);
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
    }
}

void SettingsWindow::takeCity(const ZelLib::IAddressPtr& address)
{
    const QString city = cityCodesOf(address);
    // When the chosen address has no city, an information box is shown and neither the field nor
    // the session changes.
    if (city.isEmpty()) {
        zel::widgets::InfoBox(this, QStringLiteral("Выбран не город"));
        return;
    }
    city_->setText(address.GetFormatAddress(kCityMask, session_.settings().defSepar, ZelLib::fmtFull));
    session_.settings().city = city;
}

void SettingsWindow::accept()
{
    SprSettings& s = session_.settings();
    // The separator, start address and city are already in the session, so writeFormatSettings
    // persists them along with the values copied here.
    s.oaSp = oaSp_->isChecked();
    s.adrType = mask_->text();
    s.adrTypeSpr = maskSpr_->text();
    s.adrTypeUved = maskUved_->text();
    s.adrTypePril = maskPril_->text();
    s.styleXP = styleXP_->isChecked();
    s.mapServerName = mapServer_->text();
    s.mapDbName = mapDb_->text();
    s.mapFile = mapFile_->text();
    writeFormatSettings(s);
    QDialog::accept();
}

}  // namespace certdesk
