// TfrmCountry, "Страна/Регион/Район рег./Город": countries, regions, areas
// of a region, cities and city districts. The panels follow the level: a
// country shows everything, a city district its short name, a city its
// significance, the others the name only.
#include "element_editors.h"

#include <algorithm>

#include "platform/widgets/message_boxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ZelForm3 {
namespace {

// The significance of a city ("Уровень города") by item.
constexpr ZelLib::enLevel kConcernment[] = {ZelLib::levNone, ZelLib::levRegion, ZelLib::levArea};

}  // namespace

// Builds one form for countries, regions, areas, cities and city districts. Every widget is
// created whatever the level, and rows a level does not use are hidden, so FillLevel and ReadLevel
// can reach them. Fill runs last, when all widgets exist.
TfrmCountry::TfrmCountry(QWidget* owner, EditorSetup setup)
    : TfrmElementEditor(owner, std::move(setup), QStringLiteral("frmCountry"), {})
{
    // setup was moved into the base, so the level is read from setup_.
    const int level = setup_.level;
    auto* body = new QVBoxLayout(this);
    auto* names = new QGroupBox(QStringLiteral("Наименование"), this);
    auto* form = new QFormLayout(names);
    edNaim = LineEdit("edNaim", 150);
    form->addRow(QStringLiteral("Название"), edNaim);
    form->addRow(QStringLiteral("Атрибут"), ledAttr);
    // For a city district this field holds the short name, capped at 100; for a country it holds
    // the full name, capped at 150.
    edNaimFull = LineEdit("edNaimFull", level == ZelLib::levRajon ? 100 : 150);
    if (level == ZelLib::levCountry || level == ZelLib::levRajon)
        form->addRow(level == ZelLib::levRajon ? QStringLiteral("Кратко") : QStringLiteral("Полное"), edNaimFull);
    else
        edNaimFull->hide();
    edNaim_Engl = LineEdit("edNaim_Engl", 50);
    edNaimFull_Engl = LineEdit("edNaimFull_Engl", 150);
    edNaimFull_RP = LineEdit("edNaimFull_RP", 150);
    edCodeA2 = LineEdit("edCodeA2", 2);
    edCodeA3 = LineEdit("edCodeA3", 3);
    if (level == ZelLib::levCountry) {
        form->addRow(QStringLiteral("Название (англ.)"), edNaim_Engl);
        form->addRow(QStringLiteral("Полное (англ.)"), edNaimFull_Engl);
        form->addRow(QStringLiteral("Полное (род. падеж)"), edNaimFull_RP);
        form->addRow(QStringLiteral("Код (2 буквы)"), edCodeA2);
        form->addRow(QStringLiteral("Код (3 буквы)"), edCodeA3);
    } else {
        // Levels other than country hide the English names, the genitive name and both letter
        // codes.
        for (QWidget* w : {edNaim_Engl, edNaimFull_Engl, edNaimFull_RP, edCodeA2, edCodeA3})
            w->hide();
    }
    dpeConcernment = new QComboBox(this);
    dpeConcernment->setObjectName(QStringLiteral("dpeConcernment"));
    dpeConcernment->addItems({QStringLiteral("Общий"), QStringLiteral("Региональный"), QStringLiteral("Районный")});
    // Only a city shows its significance.
    if (level == ZelLib::levCity)
        form->addRow(QStringLiteral("Уровень города"), dpeConcernment);
    else
        dpeConcernment->hide();
    body->addWidget(names);
    body->addWidget(AwardGroup());
    body->addWidget(LikvGroup(true));
    body->addWidget(PreviousGroup());
    body->addLayout(CommentRow("mContent"));
    body->addWidget(ButtonsRow());
    // Loads the element into the form only after every widget has been created.
    Fill();
    resize(520, sizeHint().height());
}

// Copies the level-specific data of setup_.element into the widgets; regions and areas get only
// the name.
void TfrmCountry::FillLevel()
{
    const ZelLib::IObjectsClassPtr& el = setup_.element;
    edNaim->setText(el.Naim());
    if (setup_.level == ZelLib::levCountry) {
        const ZelLib::ICountryPtr country = el.query<ZelLib::ICountry>();
        edNaimFull->setText(country.FullNaim());
        edNaim_Engl->setText(country.NaimEng());
        edNaimFull_Engl->setText(country.FullNaimEng());
        edNaimFull_RP->setText(country.FullNaimRP());
        edCodeA2->setText(country.CodeA2());
        edCodeA3->setText(country.CodeA3());
    } else if (setup_.level == ZelLib::levRajon) {
        edNaimFull->setText(ZelLib::IRajonPtr(el.query<ZelLib::IRajon>()).ShortName());
    } else if (setup_.level == ZelLib::levCity) {
        const ZelLib::enLevel concernment = ZelLib::ICityPtr(el.query<ZelLib::ICity>()).Concernment();
        // Maps the stored significance back to a combo item: levRegion selects item 1, and a value
        // not in kConcernment selects "Общий".
        const auto* found = std::find(std::begin(kConcernment), std::end(kConcernment), concernment);
        dpeConcernment->setCurrentIndex(found == std::end(kConcernment) ? 0 : int(found - std::begin(kConcernment)));
    }
}

// Writes trimmed text back into the element only for the fields of its own level, so the hidden
// fields of other levels are never written.
void TfrmCountry::ReadLevel()
{
    const ZelLib::IObjectsClassPtr& el = setup_.element;
    el.setNaim(edNaim->text().trimmed());
    if (setup_.level == ZelLib::levCountry) {
        const ZelLib::ICountryPtr country = el.query<ZelLib::ICountry>();
        country.setFullNaim(edNaimFull->text().trimmed());
        country.setNaimEng(edNaim_Engl->text().trimmed());
        country.setFullNaimEng(edNaimFull_Engl->text().trimmed());
        country.setFullNaimRP(edNaimFull_RP->text().trimmed());
        country.setCodeA2(edCodeA2->text().trimmed());
        country.setCodeA3(edCodeA3->text().trimmed());
    } else if (setup_.level == ZelLib::levRajon) {
        ZelLib::IRajonPtr(el.query<ZelLib::IRajon>()).setShortName(edNaimFull->text().trimmed());
    } else if (setup_.level == ZelLib::levCity) {
        // The combo index maps through kConcernment, so item 2 stores levArea.
        ZelLib::ICityPtr(el.query<ZelLib::ICity>()).setConcernment(kConcernment[dpeConcernment->currentIndex()]);
    }
}

bool TfrmCountry::CheckLevel()
{
    // A new or renamed element needs award data as well as a name; a plain edit needs only the
    // name.
    if (edNaim->text().trimmed().isEmpty() || (setup_.mode != EditMode::Edit && !HasAward())) {
        zel::widgets::ErrorBox(this, QStringLiteral("Не задано наименование или данные о присвоении наименования!"));
        return false;
    }
    // A country has no superior, so only the other levels are checked against the superior's award
    // and liquidation dates, and any result other than Fits rejects.
    if (setup_.level != ZelLib::levCountry &&
        CheckAwardDate(AwardDate(), setup_.superiorAward, setup_.superiorLikv) != AwardAgainstSuperior::Fits) {
        zel::widgets::ErrorBox(this, QStringLiteral("Дата присвоение раньше даты присвоения объекта верхнего уровня\n\r"
                                                    "или больше даты ликвидации объекта предыдущего уровня!"));
        return false;
    }
    return true;
}

}  // namespace ZelForm3
