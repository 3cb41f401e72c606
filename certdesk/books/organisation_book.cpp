// The organisations that receive notices ("Справочник организаций"). Picking
// for the notices marks rows with the right mouse button, in order.
#include "book_action.h"
#include "book_window.h"
#include "card_dialog.h"

#include "platform/widgets/message_boxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace certdesk::books {
namespace {

constexpr int kNameSize = 250;

class OrganisationBookWindow : public BookWindow {
public:
    OrganisationBookWindow(const BookContext& context, BookUse use)
        : BookWindow(context, QStringLiteral("OrganisationBook"), QStringLiteral("Справочник организаций"), use, false,
                     QStringLiteral("naim"), QStringLiteral("id"))
    {
        model_.setColumns({{QStringLiteral("naim"), QStringLiteral("Название"), QStringLiteral("naim"), 290},
                           {QStringLiteral("boss"), QStringLiteral("руководитель"), QStringLiteral("boss"), 160},
                           {QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("id"), 40, {}, false}});
        grid()->applyColumns();
        // The predicate reads selection on every data() call, so marksChanged must follow each
        // change to selection before the grid shows it.
        model_.setMarked([this](int row) { return selection.contains(model_.idAt(row, QStringLiteral("id"))); });
        if (use == BookUse::Pick) {
            grid()->setToolTip(QStringLiteral("Выбор производится правой кнопкой мыши"));
            // Right-click marking is wired only in pick mode; in other uses selection stays empty.
            grid()->viewport()->installEventFilter(this);
        }
        Run([this] { LoadList(0); });
    }

    QList<int32_t> selection;  // keys in the order they were marked

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every right-button press on the viewport is consumed, even off the rows, so the grid
        // never handles it; other events pass on to BookWindow.
        if (watched == grid()->viewport() && event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                if (const QModelIndex index = grid()->indexAt(mouse->position().toPoint()); index.isValid())
                    Toggle(index.row());
                return true;
            }
        }
        return BookWindow::eventFilter(watched, event);
    }

    void LoadList(int32_t positionId) override
    {
        zel::db::StoredProc view(connection_, QStringLiteral("ViewSprOrg"));
        ShowRows(FetchRows(view), positionId);
    }

    // Key 0 and empty texts open an empty card for a new organisation.
    void AddClick() override { Edit(0, {}, {}); }
    void EditClick() override { Edit(CurrentId(), CurrentText(QStringLiteral("naim")), CurrentText(QStringLiteral("boss"))); }

    void DeleteClick() override
    {
        if (!zel::widgets::ConfirmBox(this, QStringLiteral("Вы действительно хотите удалить запись")))
            return;
        // isEdit 2 deletes, its result is ignored, and the list reloads at position 0.
        Save(CurrentId(), {}, {}, 2);
        LoadList(0);
    }

private:
    // removeOne drops the first occurrence of the key, so a second right-click unmarks the row.
    // Marking again appends at the end, which changes the order: mark 5 and 7, unmark 5, mark 5,
    // and selection is [7, 5].
    void Toggle(int row)
    {
        const int32_t id = model_.idAt(row, QStringLiteral("id"));
        if (!selection.removeOne(id))
            selection.append(id);
        // The clicked row becomes current, since the consumed press would not move it.
        grid()->setCurrentRow(row);
        model_.marksChanged();
    }

    void Edit(int32_t id, const QString& naim, const QString& boss)
    {
        CardDialog card(this, QStringLiteral("OrganisationCard"), QStringLiteral("Карточка организации"));
        QLineEdit* edNaim = card.addLine(QStringLiteral("edNaim"), QStringLiteral("Название"), naim, kNameSize);
        QLineEdit* edBoss = card.addLine(QStringLiteral("edBoss"), QStringLiteral("Руководитель"), boss, kNameSize);
        if (card.exec() != QDialog::Accepted)
            return;
        // Reloads positioned on the key that Save returns; a 0 from the procedure gives position
        // 0.
        LoadList(Save(id, edNaim->text(), edBoss->text(), 1));
    }

    int32_t Save(int32_t id, const QString& naim, const QString& boss, int isEdit)
    {
        // Both text parameters use the same width: the name size plus one, varchar(251).
        const QString size = QStringLiteral("varchar(%1)").arg(kNameSize + 1);
        zel::db::StoredProc save(connection_, QStringLiteral("UpdOrg"),
                                 {{"@id", "int", zel::db::ParamDirection::InputOutput},
                                  {"@naim", size},
                                  {"@boss", size},
                                  {"@isEdit", "int"}});
        save.setValue(QStringLiteral("@id"), id);
        save.setValue(QStringLiteral("@naim"), naim);
        save.setValue(QStringLiteral("@boss"), boss);
        save.setValue(QStringLiteral("@isEdit"), isEdit);
        save.execute();
        return save.value(QStringLiteral("@id")).toInt32Or(0);
    }
};

}  // namespace

std::optional<QList<int32_t>> OpenOrganisationBook(const BookContext& context, BookUse use)
{
    OrganisationBookWindow window(context, use);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    // Returns the marked keys in marking order; outside pick mode this is empty on acceptance.
    return window.selection;
}

}  // namespace certdesk::books
