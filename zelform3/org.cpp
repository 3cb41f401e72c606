/*
 * Manages the organisations book on top of BookForm. The constructor sets two columns sorted by
 * short name and loads the list. Adding and editing open TfrmEditOrg and pass its two names to
 * Store, which saves through the registry and reloads the list positioned on the saved id.
 * Deleting asks for confirmation first, then reloads the list or tells the clerk the organisation
 * cannot be removed.
 */
#include "org.h"

#include "edit_org.h"

#include "platform/com/class_registry.h"
#include "platform/db/recordset_object.h"
#include "platform/widgets/message_boxes.h"

namespace ZelForm3 {
namespace {
const QString kId = QStringLiteral("id_org");
}  // namespace

TfrmOrg::TfrmOrg(ZelLib::IAdrReestrPtr registry)
    : BookForm(std::move(registry), QStringLiteral("frmOrg"), QStringLiteral("Организации"), QStringLiteral("Naim"), kId)
{
    model_.setColumns({{QStringLiteral("Naim"), QStringLiteral("Краткое наименование"), QStringLiteral("Naim"), 200},
                       {QStringLiteral("FullNaim"), QStringLiteral("Полное наименование"), QStringLiteral("FullNaim"), 320}});
    model_.sort(0, Qt::AscendingOrder);
    LoadList(0);
}

void TfrmOrg::LoadList(int32_t positionId)
{
    // GetRSOrgan fills rsElemAdr, which is then shown and positioned on positionId.
    registry_.GetRSOrgan();
    ShowList(zel::db::recordsetOf(registry_.rsElemAdr().get()), positionId);
}

void TfrmOrg::AddClick()
{
    TfrmEditOrg editor(this);
    if (editor.exec() == QDialog::Accepted)
        Store(editor.FullNaim(), editor.Naim(), 0);
}

void TfrmOrg::EditClick()
{
    if (!HasRows())
        return;
    TfrmEditOrg editor(this, CurrentText(QStringLiteral("FullNaim")), CurrentText(QStringLiteral("Naim")));
    if (editor.exec() == QDialog::Accepted)
        Store(editor.FullNaim(), editor.Naim(), CurrentId());
}

void TfrmOrg::Store(const QString& fullNaim, const QString& naim, int32_t id)
{
    // An organisation travels in an attribute object.
    ZelLib::IAttributePtr organisation = zel::create<ZelLib::Attribute>();
    organisation.setFullNaim(fullNaim);
    organisation.setNaim(naim);
    organisation.setid_object(id);
    registry_.SaveOrg(organisation.get());
    // Positions the list on whatever id SaveOrg leaves in the object.
    LoadList(organisation.id_object());
}

void TfrmOrg::DeleteClick()
{
    if (!HasRows())
        return;
    if (!zel::widgets::ConfirmBox(this, QStringLiteral("Вы действительно хотите удалить организацию?")))
        return;
    ZelLib::IAttributePtr organisation = zel::create<ZelLib::Attribute>();
    organisation.setid_object(CurrentId());
    // When DelOrg returns false the row stays and the clerk gets a notice.
    if (registry_.DelOrg(organisation.get()))
        LoadList(0);
    else
        zel::widgets::InfoBox(this, QStringLiteral("Организацию нельзя удалить."), QStringLiteral("Сообщение"));
}

}  // namespace ZelForm3
