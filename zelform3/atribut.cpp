/*
 * The attribute book, built on BookForm. It sets four name columns, sorts by the first one, and
 * fills the list through LoadList. Adding and editing go through the TfrmEdit_Atr dialog and end
 * in Store, which saves through the registry and reloads the list positioned on the saved
 * attribute. Deleting asks for confirmation first and reloads without a position when it succeeds.
 * Every reload fetches the registry's whole attribute recordset again.
 */
#include "atribut.h"

#include "edit_atr.h"

#include "platform/com/class_registry.h"
#include "platform/db/recordset_object.h"
#include "platform/widgets/message_boxes.h"

namespace ZelForm3 {
namespace {
// Passed to BookForm as the id field, through which rows are found and their ids read.
const QString kId = QStringLiteral("id_attr");
}  // namespace

TfrmAtribut::TfrmAtribut(ZelLib::IAdrReestrPtr registry)
    : BookForm(std::move(registry), QStringLiteral("frmAtribut"), QStringLiteral("Атрибуты"),
               QStringLiteral("FullNaim"), kId)
{
    model_.setColumns({{QStringLiteral("FullNaim"), QStringLiteral("Полное наименование"), QStringLiteral("FullNaim"), 170},
                       {QStringLiteral("Naim"), QStringLiteral("Краткое наименование"), QStringLiteral("Naim"), 125},
                       {QStringLiteral("Naim1"), QStringLiteral("Вариант 1"), QStringLiteral("Naim1"), 80},
                       {QStringLiteral("Naim2"), QStringLiteral("Вариант 2"), QStringLiteral("Naim2"), 70}});
    model_.sort(0, Qt::AscendingOrder);
    LoadList(0);
}

void TfrmAtribut::LoadList(int32_t positionId)
{
    // A blank element (level 0) asks for every attribute.
    const ZelLib::IObjectsClassPtr blank = zel::create<ZelLib::ObjectsClass>();
    // The registry fills its rsAttributeEA recordset for the blank element, and the next line
    // shows that recordset.
    registry_.GetRsAttributeEA(blank.get());
    ShowList(zel::db::recordsetOf(registry_.rsAttributeEA().get()), positionId);
}

void TfrmAtribut::AddClick()
{
    TfrmEdit_Atr editor(this);
    if (editor.exec() == QDialog::Accepted)
        Store(editor.Fields(), 0);
}

void TfrmAtribut::EditClick()
{
    AttributeFields fields;
    fields.fullNaim = CurrentText(QStringLiteral("FullNaim"));
    fields.naim = CurrentText(QStringLiteral("Naim"));
    fields.naim1 = CurrentText(QStringLiteral("Naim1"));
    fields.naim2 = CurrentText(QStringLiteral("Naim2"));
    // Levels and ShowMode values that cannot be read as numbers become 0.
    fields.levels = CurrentValue(QStringLiteral("levels")).toInt32Or(0);
    fields.showMode = CurrentValue(QStringLiteral("ShowMode")).toInt32Or(0);
    TfrmEdit_Atr editor(this, &fields);
    if (editor.exec() == QDialog::Accepted)
        Store(editor.Fields(), CurrentId());
}

void TfrmAtribut::Store(const AttributeFields& fields, int32_t id)
{
    ZelLib::IAttributePtr attribute = zel::create<ZelLib::Attribute>();
    attribute.setLevels(fields.levels);
    attribute.setFullNaim(fields.fullNaim);
    attribute.setNaim(fields.naim);
    attribute.setNaim1(fields.naim1);
    attribute.setNaim2(fields.naim2);
    attribute.setShowMode(ZelLib::enShowMode(fields.showMode));
    attribute.setid_object(id);
    registry_.SaveElemAdr(attribute.get());
    // The list is positioned by id_object as read after saving; when this is 0, ShowList chooses
    // no row by id.
    LoadList(attribute.id_object());
}

void TfrmAtribut::DeleteClick()
{
    // An empty list has nothing to delete, so no question is asked.
    if (!HasRows())
        return;
    if (!zel::widgets::ConfirmBox(this, QStringLiteral("Вы действительно хотите удалить атрибут?")))
        return;
    ZelLib::IAttributePtr attribute = zel::create<ZelLib::Attribute>();
    attribute.setid_object(CurrentId());
    // A false result from DelElemAdr leaves the list as it was, and the user is told the attribute
    // cannot be deleted.
    if (registry_.DelElemAdr(attribute.get()))
        LoadList(0);
    else
        zel::widgets::InfoBox(this, QStringLiteral("Атрибут нельзя удалить."), QStringLiteral("Сообщение"));
}

}  // namespace ZelForm3
