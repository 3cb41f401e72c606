// The register of registry-information issues ("Информация из адресного
// реестра (ИАР)") and its card.
#include "book_action.h"
#include "book_window.h"
#include "card_dialog.h"

#include "platform/com/ole_date.h"
#include "platform/widgets/message_boxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace certdesk::books {
namespace {

// Length of the note field; the save declares @prim one longer, varchar(251).
constexpr int kPrimSize = 250;

// A date box's value: Null when empty, nullopt when it is not a date.
std::optional<zel::Variant> DateValue(const QLineEdit* edit)
{
    // Trimmed first, so a box holding only spaces counts as empty and gives Null.
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return zel::Variant::null();
    const auto date = zel::parseOleDate(text);
    if (!date)
        return std::nullopt;
    return zel::Variant::fromDate(*date);
}

QLineEdit* DateEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    // Ten characters fit the dd.mm.yyyy form exactly.
    edit->setMaxLength(10);
    edit->setMaximumWidth(110);
    return edit;
}

// The users as ViewEmployee lists them, with "все" (key 0) first when asked.
void FillUsers(zel::db::Connection& connection, QComboBox* box, bool withAll)
{
    zel::db::StoredProc view(connection, QStringLiteral("ViewEmployee"));
    view.setTimeout(0);
    const auto rows = FetchRows(view);
    box->clear();
    // Key 0 stands for every user; filterUser_ starts at 0 as well, so the first list is
    // unfiltered by user.
    if (withAll)
        box->addItem(QStringLiteral("все"), 0);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        box->addItem(rows->value(QStringLiteral("Naim")).toTextOr(), rows->value(QStringLiteral("EmployeeId")).toInt32Or(0));
}

class IarBookWindow : public BookWindow {
public:
    explicit IarBookWindow(const BookContext& context)
        : BookWindow(context, QStringLiteral("IarBook"), QStringLiteral("Информация из адресного реестра (ИАР)"),
                     BookUse::Maintain, false, QStringLiteral("usernaim"), QStringLiteral("id_iar")),
          context_(context)
    {
        auto* filter = new QHBoxLayout;
        top()->addLayout(filter);
        cbUser = new QComboBox(this);
        cbUser->setObjectName(QStringLiteral("cbUser"));
        edDate1 = DateEdit(this, QStringLiteral("edDate1"));
        edDate2 = DateEdit(this, QStringLiteral("edDate2"));
        auto* btFind = new QPushButton(QStringLiteral("Найти"), this);
        btFind->setObjectName(QStringLiteral("btFind"));
        btFind->setAutoDefault(false);
        filter->addWidget(new QLabel(QStringLiteral("Оператор"), this));
        filter->addWidget(cbUser, 1);
        filter->addWidget(new QLabel(QStringLiteral("Дата с"), this));
        filter->addWidget(edDate1);
        filter->addWidget(new QLabel(QStringLiteral("по"), this));
        filter->addWidget(edDate2);
        filter->addWidget(btFind);
        // The register is only maintained, so the cancel button, already "Закрыть", is renamed
        // "Выход".
        buttons_.cancel->setText(QStringLiteral("Выход"));
        model_.setColumns({{QStringLiteral("usernaim"), QStringLiteral("Оператор"), QStringLiteral("usernaim"), 220},
                           {QStringLiteral("date_iar"), QStringLiteral("Дата"), QStringLiteral("date_iar"), 100,
                            zel::widgets::ColumnKind::Date},
                           {QStringLiteral("kategorynaim"), QStringLiteral("Категория"), QStringLiteral("kategorynaim"), 240}});
        grid()->applyColumns();
        connect(btFind, &QPushButton::clicked, this, [this] { FindClick(); });
        resize(760, 480);
        // The user list and the first load run in one Run: a failure shows a box and the window
        // still opens with whatever was filled.
        Run([this] {
            FillUsers(connection_, cbUser, true);
            LoadList(0);
        });
    }

protected:
    void LoadList(int32_t positionId) override
    {
        zel::db::StoredProc view(connection_, QStringLiteral("ViewIAR"),
                                 {{"@userId", "int"}, {"@date1", "datetime"}, {"@date2", "datetime"}});
        // The filters are the values taken at the last "Найти", not what the boxes show now, and
        // they also apply to every reload after a save or delete.
        view.setValue(QStringLiteral("@userId"), filterUser_);
        view.setValue(QStringLiteral("@date1"), filterDate1_);
        view.setValue(QStringLiteral("@date2"), filterDate2_);
        ShowRows(FetchRows(view), positionId);
    }

    // A new record starts with key 0, user 0 (the card falls back to the first user), today's date
    // and no category.
    void AddClick() override { Edit(0, 0, zel::oleToday(), 0, {}, {}); }

    void EditClick() override
    {
        // date stays 0 when the value is not a date, and the card then shows an empty date box.
        double date = 0;
        (void)CurrentValue(QStringLiteral("date_iar")).toDate(&date);
        Edit(CurrentId(), CurrentValue(QStringLiteral("userid")).toInt32Or(0), date,
             CurrentValue(QStringLiteral("kategoryid")).toInt32Or(0), CurrentText(QStringLiteral("kategorynaim")),
             CurrentText(QStringLiteral("prim")));
    }

    void DeleteClick() override
    {
        if (!zel::widgets::ConfirmBox(this, QStringLiteral("Вы действительно хотите удалить запись")))
            return;
        // isEdit 2 sends only the key; the other values are zero or Null. The list then returns to
        // its first row.
        Save(CurrentId(), 0, 0, zel::Variant::null(), {}, 2);
        LoadList(0);
    }

private:
    void FindClick()
    {
        const auto date1 = DateValue(edDate1);
        const auto date2 = DateValue(edDate2);
        // One bad box stops the search and leaves the previous filters as they were; an empty box
        // is accepted as Null.
        if (!date1 || !date2) {
            zel::widgets::ErrorBox(this, QStringLiteral("Неверная дата: нужна дата вида дд.мм.гггг"));
            return;
        }
        // "все" carries 0, so choosing it removes the user filter.
        filterUser_ = cbUser->currentData().toInt();
        filterDate1_ = *date1;
        filterDate2_ = *date2;
        Run([this] { LoadList(0); });
    }

    void Edit(int32_t id, int32_t userId, double date, int32_t categoryId, const QString& categoryName, const QString& prim)
    {
        CardDialog card(this, QStringLiteral("IarCard"), QStringLiteral("Редактирование ИАР"));
        auto* cbCardUser = new QComboBox(&card);
        cbCardUser->setObjectName(QStringLiteral("cbUser"));
        FillUsers(connection_, cbCardUser, false);
        // findData gives -1 when the user is not in the list, e.g. userId 0 for a new record, and
        // max turns that into the first item.
        cbCardUser->setCurrentIndex(std::max(0, cbCardUser->findData(userId)));
        card.addRow(QStringLiteral("Оператор"), cbCardUser);
        QLineEdit* edDate = DateEdit(&card, QStringLiteral("edDate"));
        edDate->setText(date > 0 ? zel::formatOleDate(date) : QString());
        card.addRow(QStringLiteral("Дата"), edDate);
        auto* category = new QWidget(&card);
        auto* categoryRow = new QHBoxLayout(category);
        categoryRow->setContentsMargins(0, 0, 0, 0);
        auto* edCategory = new QLineEdit(categoryName, category);
        edCategory->setObjectName(QStringLiteral("edCategory"));
        edCategory->setReadOnly(true);
        auto* btCategory = new QToolButton(category);
        btCategory->setText(QStringLiteral("..."));
        btCategory->setObjectName(QStringLiteral("btCategory"));
        categoryRow->addWidget(edCategory, 1);
        categoryRow->addWidget(btCategory);
        card.addRow(QStringLiteral("Категория"), category);
        QLineEdit* edPrim = card.addLine(QStringLiteral("edPrim"), QStringLiteral("Примечание"), prim, kPrimSize);
        // The lambda captures Edit's parameter categoryId and the card's widgets by reference; all
        // of them live while card.exec() runs below. A cancelled picker leaves the category
        // unchanged.
        connect(btCategory, &QToolButton::clicked, &card, [&] {
            BookContext pickerContext = context_;
            pickerContext.parent = &card;
            // The picker opens over the card with its delete button hidden, and a choice replaces
            // both the key and the shown name.
            if (const auto chosen = OpenListBook(pickerContext, ListBook::Categories, BookUse::Pick, {}, true)) {
                categoryId = chosen->id;
                edCategory->setText(chosen->naim);
            }
        });
        card.setCheck([&] {
            const auto value = DateValue(edDate);
            // The category and a valid non-empty date are both required; the note may stay empty.
            if (categoryId == 0 || !value || value->isNull())
                return QStringLiteral("Не заполнены категория или дата");
            return QString();
        });
        if (card.exec() != QDialog::Accepted)
            return;
        // The check passed before the card could be accepted, so DateValue here holds a date.
        // isEdit is 1 for both new and existing records, and the list reloads on the key Save
        // returns.
        LoadList(Save(id, cbCardUser->currentData().toInt(), categoryId, *DateValue(edDate), edPrim->text(), 1));
    }

    int32_t Save(int32_t id, int32_t userId, int32_t categoryId, const zel::Variant& date, const QString& prim, int isEdit)
    {
        zel::db::StoredProc save(connection_, QStringLiteral("UpdIAR"),
                                 {{"@id", "int", zel::db::ParamDirection::InputOutput},
                                  {"@UserId", "int"},
                                  {"@KategoryId", "int"},
                                  {"@date_iar", "datetime"},
                                  {"@prim", QStringLiteral("varchar(%1)").arg(kPrimSize + 1)},
                                  {"@isEdit", "int"}});
        save.setValue(QStringLiteral("@id"), id);
        save.setValue(QStringLiteral("@UserId"), userId);
        save.setValue(QStringLiteral("@KategoryId"), categoryId);
        save.setValue(QStringLiteral("@date_iar"), date);
        save.setValue(QStringLiteral("@prim"), prim);
        save.setValue(QStringLiteral("@isEdit"), isEdit);
        save.execute();
        // @id is input-output, so after the call it holds the saved row's key; 0 when that value
        // is not a number.
        return save.value(QStringLiteral("@id")).toInt32Or(0);
    }

    BookContext context_;
    QComboBox* cbUser;
    QLineEdit* edDate1;
    QLineEdit* edDate2;
    int32_t filterUser_ = 0;
    zel::Variant filterDate1_ = zel::Variant::null();
    zel::Variant filterDate2_ = zel::Variant::null();
};

}  // namespace

void OpenIarBook(const BookContext& context)
{
    IarBookWindow window(context);
    window.exec();
}

}  // namespace certdesk::books
