// The register of registry-information issues: the filter, the card with its
// category picker and check, saving and deleting.
#include "books_fixture.h"

#include <QComboBox>

using namespace certdesk::books;
using namespace certdesk::books::testing;

namespace {

// The window titles that the script steps are matched against.
const QString kBook = QStringLiteral("Информация из адресного реестра (ИАР)");
const QString kCard = QStringLiteral("Редактирование ИАР");
const QString kCategories = QStringLiteral("Справочник категорий ИАР");

// Counts the rows of the grid's model after the filter has run.
int Rows(QDialog* w)
{
    return Child<QAbstractItemView>(w, QStringLiteral("grid"))->model()->rowCount();
}

// Selects the user by visible text; findText returns -1 for an absent name, which clears the box.
// An empty date is typed as empty text.
void Filter(QDialog* w, const QString& user, const QString& from, const QString& to)
{
    auto* box = Child<QComboBox>(w, QStringLiteral("cbUser"));
    box->setCurrentIndex(box->findText(user));
    Type(w, "edDate1", from);
    Type(w, "edDate2", to);
    ClickButton(w, QStringLiteral("btFind"));
}

}  // namespace

// Each case is traced from the fixture dates. For all users from 01.01.2024 the rows are 15.01,
// 05.03 and 20.03, which makes 3; up to 31.12.2023 only 01.12.2023 remains, which makes 1; for
// Петрова in March only 20.03 remains, which makes 1.
TEST_F(BooksTest, IarFilterByUserAndDates)
{
    // Fixture: Иванова 15.01.2024 and 05.03.2024; Петрова 20.03.2024 and 01.12.2023.
    struct Case {
        const char16_t* user;
        const char16_t* from;
        const char16_t* to;
        int rows;
    } cases[] = {
        {u"все", u"", u"", 4},
        {u"Иванова", u"", u"", 2},
        {u"все", u"01.01.2024", u"", 3},
        {u"все", u"", u"31.12.2023", 1},
        {u"Петрова", u"01.03.2024", u"31.03.2024", 1},
        {u"Консультант", u"", u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.user).toStdString() + " " + QString::fromUtf16(c.from).toStdString() + "-" +
                     QString::fromUtf16(c.to).toStdString());
        // Starts at -1 so that a counting step that never ran fails the comparison too.
        int rows = -1;
        ModalScript script;
        script.on(kBook, [&](QDialog* w) { Filter(w, QString::fromUtf16(c.user), QString::fromUtf16(c.from), QString::fromUtf16(c.to)); })
            .on(kBook, [&](QDialog* w) {
                rows = Rows(w);
                w->reject();
            });
        OpenIarBook(Context());
        // Every step must have run; pending lists any that did not.
        ASSERT_TRUE(script.finished()) << script.pending().toStdString();
        EXPECT_EQ(rows, c.rows);
    }
}

// The first OK has no category, cancelling the picker must leave the category empty, and the
// picker must show no delete button. After choosing via the search "спр", a non-existent date must
// give the same error as the missing category. The 29.02.2024 leap day must then save.
TEST_F(BooksTest, IarCardPicksACategoryChecksAndSaves)
{
    QStringList errors;
    bool deleteShown = true;
    QString categoryAfterCancel, current;
    ModalScript script;
    script.on(kBook, [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
        .on(kCard, [](QDialog* d) { ClickButton(d, QStringLiteral("btOk")); })  // no category
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            errors << MessageText(box);
            box->accept();
        })
        .on(kCard, [](QDialog* d) { ClickButton(d, QStringLiteral("btCategory")); })
        .on(kCategories, [&](QDialog* w) {
            deleteShown = Child<QWidget>(w, QStringLiteral("btDelete"))->isVisibleTo(w);
            ClickButton(w, QStringLiteral("btCancel"));
        })
        .on(kCard, [&](QDialog* d) {
            categoryAfterCancel = Child<QLineEdit>(d, QStringLiteral("edCategory"))->text();
            ClickButton(d, QStringLiteral("btCategory"));
        })
        .on(kCategories, [](QDialog* w) {
            Type(w, "edSearch", QStringLiteral("спр"));
            ClickButton(w, QStringLiteral("btChoose"));
        })
        .on(kCard, [](QDialog* d) {
            auto* user = Child<QComboBox>(d, QStringLiteral("cbUser"));
            user->setCurrentIndex(user->findText(QStringLiteral("Петрова")));
            Type(d, "edDate", QStringLiteral("31.02.2024"));  // no such day
            ClickButton(d, QStringLiteral("btOk"));
        })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            errors << MessageText(box);
            box->accept();
        })
        .on(kCard, [](QDialog* d) {
            Type(d, "edDate", QStringLiteral("29.02.2024"));
            Type(d, "edPrim", QStringLiteral("по телефону; «срочно»"));
            ClickButton(d, QStringLiteral("btOk"));
        })
        .on(kBook, [&](QDialog* w) {
            current = CurrentText(w, QStringLiteral("Категория")) + QLatin1Char('|') + CurrentText(w, QStringLiteral("Оператор"));
            w->reject();
        });
    OpenIarBook(Context());
    ASSERT_TRUE(script.finished()) << script.pending().toStdString();
    // Both refused attempts, the missing category and the impossible date, show the same message.
    EXPECT_EQ(errors, QStringList(2, QStringLiteral("Не заполнены категория или дата")));
    EXPECT_FALSE(deleteShown);
    EXPECT_EQ(categoryAfterCancel, QString()) << "cancelling the picker changes nothing";
    EXPECT_EQ(current, QStringLiteral("справка по телефону|Петрова"));
    // Only the new row has a non-empty prim, so this query checks exactly the row that was saved,
    // with its date and text unchanged.
    EXPECT_EQ(Query(QStringLiteral("SELECT user_id, kategory_id, to_char(date_iar, 'DD.MM.YYYY'), prim FROM spr.iar WHERE prim <> ''")),
              QStringList{QStringLiteral("4|2|29.02.2024|по телефону; «срочно»")});
}
