// TfrmStreet, "Улицы": settlements and streets, with the city districts
// they lie in.
#include "district_chooser.h"
#include "recordset_values.h"
#include "element_editors.h"

#include "platform/widgets/message_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ZelForm3 {

// districts_ is copied from setup_, the base's member. By this point the parameter setup has
// already been moved into the base.
TfrmStreet::TfrmStreet(QWidget* owner, EditorSetup setup)
    : TfrmElementEditor(owner, std::move(setup), QStringLiteral("frmStreet"), {}), districts_(setup_.districts)
{
    auto* body = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* names = new QGroupBox(QStringLiteral("Наименование"), this);
    auto* form = new QFormLayout(names);
    edName = LineEdit("edName", 150);
    edPrefix = LineEdit("edPrefix", 10);
    // The print name may be 30 characters for a settlement and 100 for anything else.
    edNamePrint = LineEdit("edNamePrint", setup_.level == ZelLib::levSettlement ? 30 : 100);
    mmSpravka = TextEdit("mmSpravka", 500);
    mmSpravka->setMaximumHeight(70);
    actual = new QCheckBox(QStringLiteral("Проект"), this);
    actual->setObjectName(QStringLiteral("actual"));
    form->addRow(QStringLiteral("Название"), edName);
    form->addRow(QStringLiteral("Атрибут"), ledAttr);
    form->addRow(QStringLiteral("Префикс"), edPrefix);
    form->addRow(QStringLiteral("Начало наименования"), edNamePrint);
    form->addRow(QStringLiteral("Топономическая справка"), mmSpravka);
    form->addRow(actual);
    top->addWidget(names, 1);

    grRajon = new QGroupBox(QStringLiteral("Районы"), this);
    grRajon->setObjectName(QStringLiteral("grRajon"));
    auto* districtBox = new QVBoxLayout(grRajon);
    lbRajon = new QListWidget(grRajon);
    lbRajon->setObjectName(QStringLiteral("lbRajon"));
    districtBox->addWidget(lbRajon, 1);
    auto* districtButtons = new QHBoxLayout;
    btAddDistrict = new QPushButton(QStringLiteral("Добавить"), grRajon);
    btAddDistrict->setObjectName(QStringLiteral("btAddDistrict"));
    // Without auto-default, Enter in the editor does not press these buttons.
    btAddDistrict->setAutoDefault(false);
    btDelDistrict = new QPushButton(QStringLiteral("Удалить"), grRajon);
    btDelDistrict->setObjectName(QStringLiteral("btDelDistrict"));
    btDelDistrict->setAutoDefault(false);
    districtButtons->addWidget(btAddDistrict);
    districtButtons->addWidget(btDelDistrict);
    districtBox->addLayout(districtButtons);
    connect(btAddDistrict, &QPushButton::clicked, this, &TfrmStreet::AddDistrict);
    connect(btDelDistrict, &QPushButton::clicked, this, &TfrmStreet::RemoveDistrict);
    top->addWidget(grRajon);
    body->addLayout(top);

    auto* decrees = new QHBoxLayout;
    decrees->addWidget(AwardGroup());
    decrees->addWidget(LikvGroup(true));
    body->addLayout(decrees);
    body->addWidget(PreviousGroup());
    body->addLayout(CommentRow("mmComment"));
    body->addWidget(ButtonsRow());

    // Outside a city there are no districts to lie in.
    grRajon->setEnabled(setup_.districtSourceLevel != 0);
    btAddDistrict->setEnabled(HasDistrictSource());
    btDelDistrict->setEnabled(HasDistrictSource());
    // The only district there is is taken when none is listed.
    if (districts_.empty() && HasDistrictSource() && setup_.districtSource->recordCount() == 1)
        districts_.push_back({ValueAt(*setup_.districtSource, 0, QStringLiteral("id_elemAdr")).toInt32Or(0),
                              ValueAt(*setup_.districtSource, 0, QStringLiteral("Naim")).toTextOr()});
    // Fill runs after the single district may have been taken, so ShowDistricts lists it.
    Fill();
    resize(760, sizeHint().height());
}

bool TfrmStreet::HasDistrictSource() const
{
    // True only when a source exists, is open and has at least one district. Adding and removing
    // districts need this, and so does the rule that a district is required.
    return setup_.districtSource && setup_.districtSource->isOpen() && setup_.districtSource->recordCount() > 0;
}

void TfrmStreet::FillLevel()
{
    const ZelLib::IStreetPtr street = setup_.element.query<ZelLib::IStreet>();
    edName->setText(street.Naim());
    edPrefix->setText(street.Prefix());
    edNamePrint->setText(street.ExchStr());
    mmSpravka->setPlainText(street.Spravka());
    // The list comes from districts_, not from the element.
    ShowDistricts();
}

// Only the names and the reference text reach the element here. The district list stays in
// districts_.
void TfrmStreet::ReadLevel()
{
    const ZelLib::IStreetPtr street = setup_.element.query<ZelLib::IStreet>();
    street.setNaim(edName->text().trimmed());
    street.setPrefix(edPrefix->text().trimmed());
    street.setExchStr(edNamePrint->text().trimmed());
    street.setSpravka(mmSpravka->toPlainText());
}

// Row i of lbRajon always shows districts_[i], and RemoveDistrict relies on that to erase by the
// current row.
void TfrmStreet::ShowDistricts()
{
    lbRajon->clear();
    for (const DistrictRef& district : districts_)
        lbRajon->addItem(district.naim);
}

void TfrmStreet::AddDistrict()
{
    TfrmRajon chooser(this, setup_.districtSource);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const std::optional<DistrictRef> chosen = chooser.Chosen();
    // A cancelled chooser, no choice, or a district already listed leave the list unchanged, so
    // the list never holds the same district twice.
    if (!chosen || std::find(districts_.begin(), districts_.end(), *chosen) != districts_.end())
        return;
    districts_.push_back(*chosen);
    ShowDistricts();
}

void TfrmStreet::RemoveDistrict()
{
    const int row = lbRajon->currentRow();
    // With no current row, currentRow gives -1 and nothing is removed.
    if (row < 0 || row >= int(districts_.size()))
        return;
    districts_.erase(districts_.begin() + row);
    ShowDistricts();
}

bool TfrmStreet::CheckLevel()
{
    // Unlike the house editor, a date outside the superior's range is refused here, not corrected.
    if (CheckAwardDate(AwardDate(), setup_.superiorAward, setup_.superiorLikv) != AwardAgainstSuperior::Fits) {
        zel::widgets::ErrorBox(this, QStringLiteral("Дата присвоение раньше даты присвоения объекта верхнего уровня "
                                                    "или больше даты ликвидации объекта предыдущего уровня!"));
        return false;
    }
    const bool named = !edName->text().trimmed().isEmpty();
    const bool decreed = HasAward() || setup_.mode == EditMode::Edit;
    // Districts are required only when there is a source. Outside a city, with no source, an empty
    // list passes.
    const bool placed = !HasDistrictSource() || !districts_.empty();
    // All three conditions share one message, so the clerk is not told which one failed.
    if (named && decreed && placed)
        return true;
    zel::widgets::ErrorBox(this, QStringLiteral("Не задано название улицы, нет района или данных о присвоении наименования!"));
    return false;
}

}  // namespace ZelForm3
