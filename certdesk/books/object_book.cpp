// The tree of real-estate objects and usage goals ("Справочник объектов
// недвижимости"): key Code, parent CodeUp.
#include "book_action.h"
#include "book_window.h"
#include "card_dialog.h"

#include "platform/db/stored_proc.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace certdesk::books {
namespace {

// The longest name the card accepts; the procedure's parameter is declared one wider, so 250 gives
// varchar(251).
constexpr int kNameSize = 250;
// The item data roles, both kept on column 0: the key idObj and the Visible flag.
constexpr int kIdRole = Qt::UserRole;
constexpr int kVisibleRole = Qt::UserRole + 1;
// Matches the order of cbShown's items, so its current index is used directly as a Shown value.
enum Shown { ShowAll, ShowVisible, ShowInvisible };

class ObjectBookWindow : public QDialog {
public:
    // objects is passed to @isObj, and nullopt sends null; deleteHidden only hides the remove
    // button.
    ObjectBookWindow(const BookContext& context, std::optional<bool> objects, BookUse use, bool deleteHidden)
        : QDialog(context.parent), connection_(context.connection), objects_(objects)
    {
        setObjectName(QStringLiteral("ObjectBook"));
        setWindowTitle(QStringLiteral("Справочник объектов недвижимости"));
        auto* body = new QHBoxLayout(this);
        auto* left = new QVBoxLayout;
        body->addLayout(left, 1);
        auto* filters = new QHBoxLayout;
        left->addLayout(filters);
        cbShown = new QComboBox(this);
        cbShown->setObjectName(QStringLiteral("cbShown"));
        cbShown->addItems({QStringLiteral("все"), QStringLiteral("видимые"), QStringLiteral("невидимые")});
        filters->addWidget(cbShown);
        edSearch = new QLineEdit(this);
        edSearch->setObjectName(QStringLiteral("edSearch"));
        edSearch->setPlaceholderText(QStringLiteral("Поиск"));
        filters->addWidget(edSearch, 1);
        btFind = new QPushButton(QStringLiteral("Найти"), this);
        btFind->setObjectName(QStringLiteral("btFind"));
        btNext = new QPushButton(QStringLiteral("Далее"), this);
        btNext->setObjectName(QStringLiteral("btNext"));
        // Enabled only after Find has found a row, so Далее always continues from a found row.
        btNext->setEnabled(false);
        filters->addWidget(btFind);
        filters->addWidget(btNext);
        tree = new QTreeWidget(this);
        tree->setObjectName(QStringLiteral("tree"));
        tree->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Название")});
        tree->header()->resizeSection(0, 120);
        left->addWidget(tree, 1);

        auto* column = new QVBoxLayout;
        body->addLayout(column);
        buttons_ = MakeBookButtons(this, column, use);
        buttons_.remove->setVisible(!deleteHidden);
        // With autoDefault off, a focused Найти or Далее never takes over Enter from the book's
        // own default button.
        for (QPushButton* b : {btFind, btNext})
            b->setAutoDefault(false);

        // Operators can make no changes and see only visible rows, and the filter is locked at
        // that setting.
        if (context.access == AccessLevel::Operator) {
            buttons_.setChangesEnabled(false);
            cbShown->setCurrentIndex(ShowVisible);
            cbShown->setEnabled(false);
        }
        connect(cbShown, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
        connect(edSearch, &QLineEdit::textChanged, this, [this] { SearchPrefix(); });
        connect(btFind, &QPushButton::clicked, this, [this] { Find(nullptr); });
        // Далее searches from the row after the current one, and Найти searches from the top.
        connect(btNext, &QPushButton::clicked, this, [this] { Find(tree->currentItem()); });
        connect(buttons_.add, &QPushButton::clicked, this, [this] { RunAction(this, [this] { Edit(nullptr); }); });
        connect(buttons_.edit, &QPushButton::clicked, this, [this] {
            if (QTreeWidgetItem* item = tree->currentItem())
                RunAction(this, [this, item] { Edit(item); });
        });
        connect(buttons_.remove, &QPushButton::clicked, this, [this] {
            if (tree->currentItem())
                RunAction(this, [this] { Delete(); });
        });
        // With no current row the dialog still accepts, choice stays empty, and OpenObjectBook
        // then returns nullopt.
        connect(buttons_.choose, &QPushButton::clicked, this, [this] {
            if (QTreeWidgetItem* item = tree->currentItem())
                choice = Choice{item->data(0, kIdRole).toInt(), item->text(1)};
            accept();
        });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { buttons_.pressDefault(this); });
        zel::widgets::ApplyVisualStyle(this, context.flatLook);
        // Position 0 normally lands on the first shown row, because MoveTo falls back to it when
        // no key matches.
        RunAction(this, [this] { LoadList(0); });
        edSearch->setFocus();
        resize(640, 480);
    }

    // Runs after construction, so positionId replaces the first-row position chosen by the initial
    // load.
    void Apply(const BookOptions& options)
    {
        if (!options.caption.isEmpty())
            setWindowTitle(options.caption);
        buttons_.hide(options);
        MoveTo(options.positionId);
    }

    std::optional<Choice> choice;

private:
    // Builds the tree in two passes: every row becomes an item keyed by Code, and only then are
    // items attached to parents, so a child may come before its parent in the result. An empty,
    // unknown or self-referring CodeUp makes the item top-level. With duplicate codes, QHash keeps
    // the last item as the parent for that code.
    void LoadList(int32_t positionId)
    {
        zel::db::StoredProc view(connection_, QStringLiteral("ViewSprObj"), {{"@isObj", "bit"}});
        view.setTimeout(0);
        view.setValue(QStringLiteral("@isObj"), objects_ ? zel::Variant::fromBool(*objects_) : zel::Variant::null());
        const auto rows = FetchRows(view);
        tree->clear();
        QHash<QString, QTreeWidgetItem*> byCode;
        QList<std::pair<QTreeWidgetItem*, QString>> parents;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            auto* item = new QTreeWidgetItem(QStringList{rows->value(QStringLiteral("Code")).toTextOr(),
                                              rows->value(QStringLiteral("Naim")).toTextOr()});
            item->setData(0, kIdRole, rows->value(QStringLiteral("idObj")).toInt32Or(0));
            // Visible is true only when the conversion succeeds and the value is nonzero, so null
            // or unconvertible values load as invisible.
            zel::VBool visible = 0;
            item->setData(0, kVisibleRole, rows->value(QStringLiteral("Visible")).toBool(&visible).succeeded() && visible != 0);
            byCode.insert(item->text(0), item);
            parents.append({item, rows->value(QStringLiteral("CodeUp")).toTextOr()});
        }
        for (const auto& [item, codeUp] : parents) {
            QTreeWidgetItem* parent = codeUp.isEmpty() ? nullptr : byCode.value(codeUp);
            if (parent && parent != item)
                parent->addChild(item);
            else
                tree->addTopLevelItem(item);
        }
        // Sorts each level by the Code text as strings, so "10" comes before "9".
        tree->sortItems(0, Qt::AscendingOrder);
        tree->expandAll();
        // The filter must run before MoveTo so that the positioning skips rows the filter hides.
        ApplyFilter();
        MoveTo(positionId);
    }

    // The shown row with the key; the first shown row when there is none.
    void MoveTo(int32_t positionId)
    {
        // Starts at the first shown item and then takes every item whose key matches, so the last
        // matching item wins. If none matches, the first shown item is kept; an empty tree changes
        // nothing.
        QTreeWidgetItem* current = nullptr;
        for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NotHidden); *it; ++it)
            if (!current || (*it)->data(0, kIdRole).toInt() == positionId)
                current = *it;
        if (current)
            tree->setCurrentItem(current);
    }

    void ApplyFilter()
    {
        const int shown = cbShown->currentIndex();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            // Hiding an item in a QTreeWidget also hides its subtree in the view, whatever the
            // children's own flags are.
            const bool visible = (*it)->data(0, kVisibleRole).toBool();
            (*it)->setHidden((shown == ShowVisible && !visible) || (shown == ShowInvisible && visible));
        }
    }

    // Moves to rows as the text is typed: the first shown row whose name starts with the text,
    // matched with letter case. Empty text or no match leaves the current row alone.
    void SearchPrefix()
    {
        const QString text = edSearch->text();
        if (text.isEmpty())
            return;
        for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NotHidden); *it; ++it)
            if ((*it)->text(1).startsWith(text, Qt::CaseSensitive)) {
                tree->setCurrentItem(*it);
                return;
            }
    }

    // The first row after `from` (from the first row when null) whose name
    // holds the text, letter case ignored.
    void Find(QTreeWidgetItem* from)
    {
        const QString text = edSearch->text();
        // The loop skips rows until it passes from, and it skips from itself. A from that is not
        // among the shown rows, or empty search text, ends with the not-found message and Далее
        // disabled.
        bool started = from == nullptr;
        for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NotHidden); *it && !text.isEmpty(); ++it) {
            if (!started) {
                started = *it == from;
                continue;
            }
            if ((*it)->text(1).contains(text, Qt::CaseInsensitive)) {
                tree->setCurrentItem(*it);
                btNext->setEnabled(true);
                return;
            }
        }
        btNext->setEnabled(false);
        zel::widgets::InfoBox(this, QStringLiteral("По запросу ничего не найдено"));
    }

    // One procedure both saves and deletes: isEdit 1 saves, id 0 inserts a new row, and isEdit 0
    // deletes. The callers read a returned @id of 0 as refused: a duplicate name on save, or a row
    // that cannot be removed on delete.
    int32_t Update(int32_t id, const QString& naim, int isEdit, bool visible)
    {
        zel::db::StoredProc update(connection_, QStringLiteral("UpdObj"),
                                   {{"@id", "int", zel::db::ParamDirection::InputOutput},
                                    {"@naim", QStringLiteral("varchar(%1)").arg(kNameSize + 1)},
                                    {"@isEdit", "int"},
                                    {"@visible", "bit"}});
        update.setTimeout(0);
        update.setValue(QStringLiteral("@id"), id);
        update.setValue(QStringLiteral("@naim"), naim);
        update.setValue(QStringLiteral("@isEdit"), isEdit);
        update.setValue(QStringLiteral("@visible"), zel::Variant::fromBool(visible));
        update.execute();
        // A null output key comes back as 0, which the callers also treat as refused.
        return update.value(QStringLiteral("@id")).toInt32Or(0);
    }

    void Edit(QTreeWidgetItem* item)
    {
        CardDialog card(this, QStringLiteral("ObjectCard"), QStringLiteral("Название объекта недвижимости"));
        QLineEdit* edNaim = card.addLine(QStringLiteral("edNaim"), QStringLiteral("Название"), item ? item->text(1) : QString(), kNameSize);
        auto* cbVisible = new QCheckBox(QStringLiteral("Видимость"), &card);
        cbVisible->setObjectName(QStringLiteral("cbVisible"));
        // New objects start visible; existing ones show their stored flag.
        cbVisible->setChecked(item ? item->data(0, kVisibleRole).toBool() : true);
        card.addRow(QString(), cbVisible);
        if (card.exec() != QDialog::Accepted)
            return;
        // The name is trimmed before it is saved, so "  Дом " is stored as "Дом".
        const int32_t id = Update(item ? item->data(0, kIdRole).toInt() : 0, edNaim->text().trimmed(), 1, cbVisible->isChecked());
        if (id == 0) {
            zel::widgets::ErrorBox(this, QStringLiteral("Такое наименование уже есть"));
            return;
        }
        // Reloads positioned on the saved row, which can be a new key.
        LoadList(id);
    }

    void Delete()
    {
        if (!zel::widgets::ConfirmBox(this, QStringLiteral("Вы действительно хотите удалить объект")))
            return;
        // The remove handler runs Delete only with a current item, so currentItem is non-null
        // here.
        if (Update(tree->currentItem()->data(0, kIdRole).toInt(), QString(), 0, false) == 0) {
            zel::widgets::InfoBox(this, QStringLiteral("Объект удалить нельзя"));
            return;
        }
        LoadList(0);
    }

    // A reference to the context's connection, so that connection must outlive the window.
    zel::db::Connection& connection_;
    std::optional<bool> objects_;
    QComboBox* cbShown;
    QLineEdit* edSearch;
    QPushButton* btFind;
    QPushButton* btNext;
    QTreeWidget* tree;
    BookButtons buttons_;
};

}  // namespace

std::optional<Choice> OpenObjectBook(const BookContext& context, std::optional<bool> objects, BookUse use,
                                     bool deleteHidden)
{
    return OpenObjectBook(context, objects, use, BookOptions{.deleteHidden = deleteHidden});
}

std::optional<Choice> OpenObjectBook(const BookContext& context, std::optional<bool> objects, BookUse use,
                                     const BookOptions& options)
{
    ObjectBookWindow window(context, objects, use, options.deleteHidden);
    window.Apply(options);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.choice;
}

}  // namespace certdesk::books
