// TfrmHome, "Дом": the house number with its litera and building, the
// postal code, the city district and the reliability of the data.
#include "element_editors.h"
#include "recordset_values.h"

#include "zelform3/browser_start.h"

#include "platform/com/class_registry.h"
#include "platform/widgets/message_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ZelForm3 {
namespace {

// "прочие источники": what a house's data rests on unless told otherwise.
constexpr int kOtherSources = 2;

// A key press counts as typed text only when its first character is printable and neither Ctrl nor
// Alt is held. Shortcuts such as Ctrl+C and keys without text therefore pass through the filter
// below untouched.
bool TypedText(const QKeyEvent* key)
{
    return !key->text().isEmpty() && key->text().at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

// Fill is called only after every widget exists, because FillLevel writes to edhome, both type
// combos, ledRajon and cbTruthLevel. ledAttr is placed in the form here but is not created here.
TfrmHome::TfrmHome(QWidget* owner, EditorSetup setup)
    : TfrmElementEditor(owner, std::move(setup), QStringLiteral("frmHome"), {})
{
    auto* body = new QVBoxLayout(this);
    auto* house = new QGroupBox(QStringLiteral("Дом"), this);
    auto* form = new QFormLayout(house);
    edhome = LineEdit("edhome", 150);
    // With the filter, eventFilter can veto single keystrokes in edhome and edcorpus. edbuilding
    // gets no filter and takes any text.
    edhome->installEventFilter(this);
    form->addRow(QStringLiteral("Номер"), edhome);
    form->addRow(QStringLiteral("Атрибут"), ledAttr);
    cbtype_corpus = new QComboBox(this);
    cbtype_corpus->setObjectName(QStringLiteral("cbtype_corpus"));
    // FillLevel and ReadLevel cast between this combo's index and ZelLib::enLitera, so the item
    // order must follow the enum. CheckLevel compares index 0, the empty entry, with ltNone.
    cbtype_corpus->addItems({QString(), QStringLiteral("литера"), QStringLiteral("дробь")});
    edcorpus = LineEdit("edcorpus", 10);
    edcorpus->installEventFilter(this);
    auto* corpus = new QHBoxLayout;
    corpus->addWidget(cbtype_corpus);
    corpus->addWidget(edcorpus);
    form->addRow(QStringLiteral("Корпус"), corpus);
    cbtype_building = new QComboBox(this);
    cbtype_building->setObjectName(QStringLiteral("cbtype_building"));
    // The index is cast to and from ZelLib::enBuilding, and the empty first entry is compared with
    // blNone in CheckLevel.
    cbtype_building->addItems(
        {QString(), QStringLiteral("корпус"), QStringLiteral("строение"), QStringLiteral("сооружение")});
    edbuilding = LineEdit("edbuilding", 10);
    auto* building = new QHBoxLayout;
    building->addWidget(cbtype_building);
    building->addWidget(edbuilding);
    form->addRow(QStringLiteral("Строение"), building);
    edindex = LineEdit("edindex", 6);
    // Zero to six digits are accepted so a code can be typed part way. CheckLevel refuses a
    // non-empty code that IsFullPostalCode rejects.
    edindex->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edindex));
    form->addRow(QStringLiteral("Индекс"), edindex);
    ledRajon = new QComboBox(this);
    ledRajon->setObjectName(QStringLiteral("ledRajon"));
    // Each district row becomes an item that shows Naim and carries id_elemAdr as data. A field
    // the recordset lacks gives empty text or id 0.
    if (setup_.districtSource && setup_.districtSource->isOpen()) {
        for (int row = 0; row < setup_.districtSource->recordCount(); ++row)
            ledRajon->addItem(ValueAt(*setup_.districtSource, row, QStringLiteral("Naim")).toTextOr(),
                              ValueAt(*setup_.districtSource, row, QStringLiteral("id_elemAdr")).toInt32Or(0));
    }
    // The empty last item carries 0 and stands for no district. HouseDistrict returns 0 for it,
    // and FillLevel falls back to it by position as count() - 1.
    ledRajon->addItem(QString(), 0);
    form->addRow(QStringLiteral("Район"), ledRajon);
    cbTruthLevel = new QComboBox(this);
    cbTruthLevel->setObjectName(QStringLiteral("cbTruthLevel"));
    cbTruthLevel->addItems(
        {QStringLiteral("выдана справка"), QStringLiteral("визуальная проверка "), QStringLiteral("прочие источники")});
    form->addRow(QStringLiteral("Достоверность"), cbTruthLevel);
    actual = new QCheckBox(QStringLiteral("Проект"), this);
    actual->setObjectName(QStringLiteral("actual"));
    form->addRow(actual);
    body->addWidget(house);
    auto* decrees = new QHBoxLayout;
    decrees->addWidget(AwardGroup());
    decrees->addWidget(LikvGroup(false));
    body->addLayout(decrees);
    body->addWidget(PreviousGroup());
    body->addLayout(CommentRow("mContent"));
    body->addWidget(ButtonsRow());
    // Picking another type removes the red background that CheckLevel sets when a type has no
    // number.
    connect(cbtype_corpus, &QComboBox::currentIndexChanged, this, [this] { MarkMissing(cbtype_corpus, false); });
    connect(cbtype_building, &QComboBox::currentIndexChanged, this, [this] { MarkMissing(cbtype_building, false); });
    Fill();
    resize(720, sizeHint().height());
}

// Returning true swallows the key. In edhome a character that HouseNumberKeyAllowed rejects is
// dropped silently. In edcorpus the rule depends on the current corpus type, and only the litera
// type tells the clerk why. Every other event goes to the base filter.
bool TfrmHome::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == edhome || watched == edcorpus)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (TypedText(key)) {
            const QChar typed = key->text().at(0);
            if (watched == edhome && !HouseNumberKeyAllowed(typed))
                return true;
            if (watched == edcorpus && !LiteraKeyAllowed(cbtype_corpus->currentIndex(), typed)) {
                if (cbtype_corpus->currentIndex() == ZelLib::ltLitera)
                    zel::widgets::ErrorBox(this, LiteraRefusal(typed));
                return true;
            }
        }
    }
    return TfrmElementEditor::eventFilter(watched, event);
}

void TfrmHome::FillLevel()
{
    const ZelLib::IHomePtr home = setup_.element.query<ZelLib::IHome>();
    edhome->setText(home.Naim().trimmed());
    cbtype_corpus->setCurrentIndex(int(home.LiteraType()));
    edcorpus->setText(home.Litera());
    cbtype_building->setCurrentIndex(int(home.BuildType()));
    edbuilding->setText(home.Building());
    edindex->setText(home.ZipCode().trimmed());
    // findData gives -1 for a district that is not listed, and the empty last item is chosen
    // instead.
    const int district = ledRajon->findData(setup_.houseDistrict);
    ledRajon->setCurrentIndex(district >= 0 ? district : ledRajon->count() - 1);
    // A house keeps the reliability stored with it; a new one rests on
    // "прочие источники".
    const int truth = home.TruthLevel();
    // In Edit mode a stored TruthLevel of 1 shows "визуальная проверка ". A new house, or a stored
    // value of 5 or -1, shows index 2.
    cbTruthLevel->setCurrentIndex(setup_.mode == EditMode::Add || truth < 0 || truth > kOtherSources ? kOtherSources
                                                                                                    : truth);
}

void TfrmHome::ReadLevel()
{
    const ZelLib::IHomePtr home = setup_.element.query<ZelLib::IHome>();
    home.setNaim(edhome->text().trimmed());
    home.setLiteraType(ZelLib::enLitera(cbtype_corpus->currentIndex()));
    home.setLitera(edcorpus->text().trimmed());
    home.setBuildType(ZelLib::enBuilding(cbtype_building->currentIndex()));
    home.setBuilding(edbuilding->text().trimmed());
    home.setZipCode(edindex->text().trimmed());
    // The combo index is stored as the level itself, so the item order is the stored value range
    // 0..2.
    home.setTruthLevel(cbTruthLevel->currentIndex());
}

int32_t TfrmHome::HouseDistrict() const
{
    // The current item's data, which is 0 for the empty item.
    return ledRajon->currentData().toInt();
}

void TfrmHome::MarkMissing(QComboBox* type, bool missing)
{
    // An empty style sheet brings back the normal look of the combo.
    type->setStyleSheet(missing ? QStringLiteral("QComboBox { background: red; }") : QString());
}

bool TfrmHome::CheckLevel()
{
    // An award date before the superior's award, or after its liquidation, is not refused here. It
    // is moved to that bound with a warning, and checking goes on with the moved date.
    switch (CheckAwardDate(AwardDate(), setup_.superiorAward, setup_.superiorLikv)) {
    case AwardAgainstSuperior::BeforeSuperiorAward:
        zel::widgets::WarningBox(this, QStringLiteral("Дата присвоение раньше даты присвоения объекта верхнего уровня!"));
        SetAwardDate(setup_.superiorAward);
        break;
    case AwardAgainstSuperior::AfterSuperiorLikv:
        zel::widgets::WarningBox(this, QStringLiteral("Дата присвоение больше даты ликвидации объекта предыдущего уровня."));
        SetAwardDate(setup_.superiorLikv);
        break;
    case AwardAgainstSuperior::Fits: break;
    }
    // The previous house is liquidated by this house's award decree, so the decree needs a date.
    if (Previous() && !HasAward()) {
        zel::widgets::WarningBox(this, QStringLiteral("Не задана дата переадресации (переименования)."));
        return false;
    }
    if (cbtype_corpus->currentIndex() != ZelLib::ltNone && edcorpus->text().trimmed().isEmpty()) {
        MarkMissing(cbtype_corpus, true);
        zel::widgets::WarningBox(this, QStringLiteral("Вы выбрали тип корпуса, но не указали номер."));
        return false;
    }
    if (cbtype_building->currentIndex() != ZelLib::blNone && edbuilding->text().trimmed().isEmpty()) {
        MarkMissing(cbtype_building, true);
        zel::widgets::WarningBox(this, QStringLiteral("Вы выбрали тип строения, но не указали номер."));
        return false;
    }
    // Pasted text passes no key filter.
    const QString litera = edcorpus->text().trimmed();
    // Each character is checked against the current corpus type. Unlike the key filter, a refusal
    // here is shown for every type.
    for (const QChar c : litera) {
        if (!LiteraKeyAllowed(cbtype_corpus->currentIndex(), c)) {
            zel::widgets::ErrorBox(this, LiteraRefusal(c));
            return false;
        }
    }
    const QString number = edhome->text().trimmed();
    // An empty number passes this test and is refused at the end instead.
    if (!std::all_of(number.begin(), number.end(), HouseNumberKeyAllowed)) {
        zel::widgets::ErrorBox(this, QStringLiteral("Номер дома может состоять только из цифр."));
        return false;
    }
    const QString zip = edindex->text().trimmed();
    if (!zip.isEmpty() && !IsFullPostalCode(zip)) {
        zel::widgets::ErrorBox(this, kPartialPostalCode);
        return false;
    }
    // When editing, a house needs only a number. When adding, it needs a number and an award, so
    // adding "12" without an award date ends in the error below.
    if (!number.isEmpty() && (HasAward() || setup_.mode == EditMode::Edit))
        return true;
    zel::widgets::ErrorBox(this, QStringLiteral("Не задан номер дома или данные о присвоении наименования."));
    return false;
}

// Formats the previous house's address as it read on a date: the award date, otherwise the day
// before liquidation, otherwise the registry's own date. For example, award 0 and liquidation
// 45000 give 44999.
QString TfrmHome::PreviousText(const ZelLib::IObjectsClassPtr& previous) const
{
    const double likv = DateOf(previous.DateLikv());
    const double award = DateOf(previous.DateAward());
    const double date = award > 0 ? award : (likv > 0 ? likv - 1 : 0);
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    // The parent chain CodeUp plus CodeAdr, together with the level, is resolved by the registry
    // to the full address id.
    address.setAdrId(setup_.registry.GetFullAdrId(previous.CodeUp() + previous.CodeAdr(), previous.LevelAdr()));
    const zel::Variant dateBefore = setup_.registry.DateAdr();
    if (date > 0)
        setup_.registry.setDateAdr(zel::Variant::fromDate(date));
    setup_.registry.GetAddress(address.get(), zel::VFalse);
    // The registry's address date is put back so that later reads are not pinned to the previous
    // house's date.
    setup_.registry.setDateAdr(dateBefore);
    return address.GetFormatAddress(QStringLiteral("%se2%st2%ho2"), QStringLiteral(", "), ZelLib::fmtDefault);
}

}  // namespace ZelForm3
