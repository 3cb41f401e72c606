// The user list ("Пользователи"). Passwords are never shown: the card's
// password fields start empty, and left empty they keep the user's password;
// a new user must be given one. Passwords are sent as typed (never trimmed);
// the database keeps only their hashes.
#include "book_action.h"
#include "book_window.h"
#include "card_dialog.h"

#include "platform/widgets/message_boxes.h"

#include <QComboBox>
#include <QLineEdit>

namespace certdesk::books {
namespace {

constexpr int kNameSize = 20;
constexpr int kLoginSize = 20;
constexpr int kPasswordSize = 100;

class UserBookWindow : public BookWindow {
public:
    // Sets up the columns, marks administrator rows and runs the first load through Run, in that
    // order.
    explicit UserBookWindow(const BookContext& context)
        : BookWindow(context, QStringLiteral("UserBook"), QStringLiteral("Пользователи"), BookUse::Maintain, false,
                     QStringLiteral("Naim"), QStringLiteral("EmployeeId"))
    {
        model_.setColumns({{QStringLiteral("Naim"), QStringLiteral("Имя"), QStringLiteral("Naim"), 260},
                           {QStringLiteral("SQLLogin"), QStringLiteral("Логин"), QStringLiteral("SQLLogin"), 200},
                           {QStringLiteral("Access"), QStringLiteral("Access"), QStringLiteral("Access"), 40, {}, false}});
        // Runs after setColumns so that the grid takes the columns just declared.
        grid()->applyColumns();
        // A row is marked when its Access value equals the administrator level. A missing or
        // unreadable value counts as 0.
        model_.setMarked([this](int row) {
            return model_.value(row, QStringLiteral("Access")).toInt32Or(0) == int(AccessLevel::Administrator);
        });
        Run([this] { LoadList(0); });
    }

protected:
    void LoadList(int32_t positionId) override
    {
        // Reloads every user and passes positionId on to ShowRows. The constructor, Add and a
        // successful delete all pass 0.
        zel::db::StoredProc view(connection_, QStringLiteral("ViewEmployee"));
        view.setTimeout(0);
        ShowRows(FetchRows(view), positionId);
    }

    // Id 0 is how Edit tells a new user: the card starts with no name or login, with operator
    // access, and its check demands a password.
    void AddClick() override { Edit(0, {}, {}, AccessLevel::Operator); }

    void EditClick() override
    {
        // An existing user's card starts from the current row's name, login and access. An
        // unreadable Access gives level 0.
        Edit(CurrentId(), CurrentText(QStringLiteral("Naim")), CurrentText(QStringLiteral("SQLLogin")),
             AccessLevel(CurrentValue(QStringLiteral("Access")).toInt32Or(0)));
    }

    void DeleteClick() override
    {
        if (!zel::widgets::ConfirmBox(this, QStringLiteral("Вы действительно хотите удалить пользователя?")))
            return;
        // The id is read before the call so that the reload can come back to this user if the
        // deletion is refused.
        const int32_t id = CurrentId();
        // Run's result picks the reload. After a deletion the list starts from position 0;
        // otherwise it stays on the user that could not be deleted. The second argument goes to
        // Run as the start of its failure text.
        const bool deleted = Run(
            [&] {
                zel::db::StoredProc remove(connection_, QStringLiteral("DelUser"), {{"@id", "int"}});
                remove.setValue(QStringLiteral("@id"), id);
                remove.execute();
            },
            QStringLiteral("Пользователя удалить нельзя: "));
        LoadList(deleted ? 0 : id);
    }

private:
    // Builds the card, checks it and saves through UpdUser, then reloads. A cancelled card saves
    // nothing and leaves the list as it was.
    void Edit(int32_t id, const QString& naim, const QString& login, AccessLevel access)
    {
        CardDialog card(this, QStringLiteral("UserCard"), QStringLiteral("Редактирования пользователя"));
        QLineEdit* edNaim = card.addLine(QStringLiteral("edNaim"), QStringLiteral("Имя"), naim, kNameSize);
        QLineEdit* edLogin = card.addLine(QStringLiteral("edLogin"), QStringLiteral("Логин"), login, kLoginSize);
        QLineEdit* edPass = card.addLine(QStringLiteral("edPass"), QStringLiteral("Пароль"), {}, kPasswordSize);
        QLineEdit* edConfirm = card.addLine(QStringLiteral("edConfirm"), QStringLiteral("Подтверждение"), {}, kPasswordSize);
        // Both password fields hide what is typed. For an existing user the placeholder says that
        // leaving them empty changes nothing.
        for (QLineEdit* e : {edPass, edConfirm}) {
            e->setEchoMode(QLineEdit::Password);
            e->setPlaceholderText(id == 0 ? QString() : QStringLiteral("не менять"));
        }
        auto* cbAccess = new QComboBox(&card);
        cbAccess->setObjectName(QStringLiteral("cbAccess"));
        cbAccess->addItems({QStringLiteral("Оператор"), QStringLiteral("Администратор"), QStringLiteral("Консультант")});
        // int(access) picks the item and currentIndex() is saved as @Access, so the item order
        // stands for the level numbers 0, 1 and 2.
        cbAccess->setCurrentIndex(int(access));
        card.addRow(QStringLiteral("Права"), cbAccess);
        // The card refuses to close while this returns text. Example: a new user with "a" in both
        // fields passes, a new user with both empty is refused, and an existing user with both
        // empty passes.
        card.setCheck([&] {
            if (edPass->text() != edConfirm->text())
                return QStringLiteral("Пароль и подтверждение не совпадают!");
            if (id == 0 && edPass->text().isEmpty())
                return QStringLiteral("Новому пользователю нужен пароль");
            return QString();
        });
        if (card.exec() != QDialog::Accepted)
            return;
        // @id goes both ways: 0 goes in for a new user, and the id that comes back positions the
        // reload. Each varchar is one character longer than its line edit's limit.
        zel::db::StoredProc save(connection_, QStringLiteral("UpdUser"),
                                 {{"@id", "int", zel::db::ParamDirection::InputOutput},
                                  {"@Access", "tinyint"},
                                  {"@SQLLogin", QStringLiteral("varchar(%1)").arg(kLoginSize + 1)},
                                  {"@Naim", QStringLiteral("varchar(%1)").arg(kNameSize + 1)},
                                  {"@Pass", QStringLiteral("varchar(%1)").arg(kPasswordSize + 1)}});
        save.setValue(QStringLiteral("@id"), id);
        save.setValue(QStringLiteral("@Access"), cbAccess->currentIndex());
        // Login and name lose surrounding spaces here; the password field is sent untouched.
        save.setValue(QStringLiteral("@SQLLogin"), edLogin->text().trimmed());
        save.setValue(QStringLiteral("@Naim"), edNaim->text().trimmed());
        save.setValue(QStringLiteral("@Pass"), edPass->text());
        save.execute();
        // When @id brings nothing readable back, the list stays on the id that went in.
        LoadList(save.value(QStringLiteral("@id")).toInt32Or(id));
    }
};

}  // namespace

// Shows the user list modally; the window lives only until it is closed.
void OpenUserBook(const BookContext& context)
{
    UserBookWindow window(context);
    window.exec();
}

}  // namespace certdesk::books
