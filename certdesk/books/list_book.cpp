// The list editor of the four short lists: reasons for preliminary
// registration, certificate types, categories of registry information and
// document types.
#include "book_action.h"
#include "book_window.h"
#include "text_dialog.h"

#include "platform/widgets/message_boxes.h"

#include <QPushButton>

namespace certdesk::books {
namespace {

// One entry per ListBook value, telling which stored procedures serve that list and how it may be
// edited.
struct ListMode {
    QString caption;
    QString view;
    QString save;   // the save call; with @isEdit 1 / 2 when there is no delete call
    QString remove; // the delete call of the reasons; "" = save with @isEdit 2
    // The key sent when adding: 0 for reasons and categories, -1 for the two type lists.
    int32_t newId;
    // Limit of the name both in the text dialog and, plus one, in the declared varchar size.
    int maxLength;
    bool adminOnly; // operators may not change it
};

const ListMode& ModeOf(ListBook book)
{
    // The entries must stay in the enum's order 1 to 4, since ModeOf indexes by value minus one.
    static const ListMode modes[] = {
        {QStringLiteral("Справочник причин предварительной регистрации"), QStringLiteral("ViewPrichina"),
         QStringLiteral("AddPrichina"), QStringLiteral("DelPrichina"), 0, 500, false},
        {QStringLiteral("Типов справок"), QStringLiteral("ViewTypeSpr"), QStringLiteral("UpdSpravTypeSpr"), {}, -1, 500,
         true},
        {QStringLiteral("Справочник категорий ИАР"), QStringLiteral("ViewSprKategory"), QStringLiteral("UpdKategory"), {}, 0,
         250, true},
        {QStringLiteral("Типов документов"), QStringLiteral("ViewTypeDoc"), QStringLiteral("UpdSpravTypeDoc"), {}, -1, 500,
         false},
    };
    // E.g. ListBook::DocumentTypes (4) gives modes[3].
    return modes[int(book) - 1];
}

class ListBookWindow : public BookWindow {
public:
    ListBookWindow(const BookContext& context, ListBook book, BookUse use, const BookOptions& options)
        : BookWindow(context, QStringLiteral("ListBook"), options.caption.isEmpty() ? ModeOf(book).caption : options.caption,
                     use, true,
                     QStringLiteral("naim"), QStringLiteral("id")),
          mode_(ModeOf(book)),
          reasons_(book == ListBook::Reasons)
    {
        model_.setColumns({{QStringLiteral("naim"), QStringLiteral("Название"), QStringLiteral("naim"), 440}});
        grid()->applyColumns();
        // Changes are disabled only when the list is admin-only and the user is an operator, e.g.
        // certificate types for an operator; reasons and document types stay open to everyone.
        buttons_.setChangesEnabled(!(mode_.adminOnly && access_ == AccessLevel::Operator));
        // Hiding is separate from enabling: a hidden button stays hidden whatever the access
        // level.
        buttons_.hide(options);
        Run([this, &options] { LoadList(options.positionId); });
    }

    std::optional<Choice> choice;

protected:
    void LoadList(int32_t positionId) override
    {
        zel::db::StoredProc view(connection_, mode_.view);
        ShowRows(FetchRows(view), positionId);
    }

    void AddClick() override { Edit(mode_.newId, {}); }
    void EditClick() override { Edit(CurrentId(), CurrentText(QStringLiteral("naim"))); }

    void DeleteClick() override
    {
        if (!zel::widgets::ConfirmBox(this, QStringLiteral("Вы действительно хотите удалить запись")))
            return;
        // Reasons have their own delete call keyed by @id_pr; the other lists call their save
        // procedure with isEdit 2.
        if (reasons_) {
            zel::db::StoredProc remove(connection_, mode_.remove, {{"@id_pr", "int"}});
            remove.setValue(QStringLiteral("@id_pr"), CurrentId());
            remove.execute();
        } else {
            Save(CurrentId(), QString(), 2);
        }
        LoadList(0);
    }

    void TakeChoice() override
    {
        // On an empty list choice stays nullopt, so an accepted window can still return no choice.
        if (HasRows())
            choice = Choice{CurrentId(), CurrentText(QStringLiteral("naim"))};
    }

private:
    void Edit(int32_t id, const QString& text)
    {
        TextDialog dialog(this, text, mode_.maxLength);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Save returns the saved row's key, and the list reloads positioned on it.
        LoadList(Save(id, dialog.text(), 1));
    }

    // The save or delete call; the key of the saved row.
    int32_t Save(int32_t id, const QString& naim, int isEdit)
    {
        // E.g. maxLength 500 gives varchar(501).
        const QString size = QStringLiteral("varchar(%1)").arg(mode_.maxLength + 1);
        if (reasons_) {
            // Also tells the key of a new reason, so that the list shows it.
            zel::db::StoredProc save(connection_, mode_.save, {{"@id_pr", "int"}, {"@name_pr", size}});
            save.setValue(QStringLiteral("@id_pr"), id);
            save.setValue(QStringLiteral("@name_pr"), naim);
            // Opened rather than executed, so the rows the call returns can be read.
            save.open();
            const auto rows = save.recordset();
            // Falls back to the key sent when no row or no id column comes back; adding a reason
            // this way returns newId 0, and the list then starts on its first row.
            return rows->recordCount() > 0 && rows->fieldIndex(QStringLiteral("id")) >= 0
                       ? rows->value(QStringLiteral("id")).toInt32Or(id)
                       : id;
        }
        zel::db::StoredProc save(connection_, mode_.save,
                                 {{"@id", "int", zel::db::ParamDirection::InputOutput}, {"@naim", size}, {"@isEdit", "int"}});
        save.setValue(QStringLiteral("@id"), id);
        save.setValue(QStringLiteral("@naim"), naim);
        save.setValue(QStringLiteral("@isEdit"), isEdit);
        save.execute();
        return save.value(QStringLiteral("@id")).toInt32Or(0);
    }

    const ListMode& mode_;
    const bool reasons_;
};

}  // namespace

std::optional<Choice> OpenListBook(const BookContext& context, ListBook book, BookUse use, const QString& caption,
                                   bool deleteHidden)
{
    // The other options keep their defaults: start on the first row, add and edit shown.
    return OpenListBook(context, book, use, BookOptions{.caption = caption, .deleteHidden = deleteHidden});
}

std::optional<Choice> OpenListBook(const BookContext& context, ListBook book, BookUse use, const BookOptions& options)
{
    ListBookWindow window(context, book, use, options);
    // Cancel or "Закрыть" gives nullopt; an accepted window returns whatever TakeChoice stored.
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.choice;
}

}  // namespace certdesk::books
