// The object tree: its two search rules, the visibility choice, the rights
// and the card's round trip with the database's refusals.
#include "books_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

using namespace certdesk::books;
using namespace certdesk::books::testing;

namespace {

const QString kBook = QStringLiteral("Справочник объектов недвижимости");
const QString kCard = QStringLiteral("Название объекта недвижимости");

// Names sit in column 1 of the tree. Returns "" when no item is current.
QString CurrentName(QDialog* w)
{
    QTreeWidgetItem* item = Child<QTreeWidget>(w, QStringLiteral("tree"))->currentItem();
    return item ? item->text(1) : QString();
}

// Lists the names of the items that are not hidden, in the tree's own order, so the result
// reflects the visibility filter.
QStringList ShownNames(QDialog* w)
{
    QStringList names;
    for (QTreeWidgetItemIterator it(Child<QTreeWidget>(w, QStringLiteral("tree")), QTreeWidgetItemIterator::NotHidden); *it; ++it)
        names << (*it)->text(1);
    return names;
}

// Makes the last item with that name current. If no item matches, the current item stays as it
// was.
void Select(QDialog* w, const QString& naim)
{
    auto* tree = Child<QTreeWidget>(w, QStringLiteral("tree"));
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(1) == naim)
            tree->setCurrentItem(*it);
}

}  // namespace

TEST_F(BooksTest, ObjectBookSearchRules)
{
    // Tree of the fixture in code order: Жилой дом, Нежилое здание, Магазин,
    // Гараж, Для проживания, Коммерческое использование.
    enum Action { TypeText, Find, Next };
    // text goes into edSearch; Find and Next then press their button, while TypeText relies on
    // typing alone.
    struct Step {
        Action action;
        const char16_t* text;
        const char16_t* current;  // after the step
        bool nothingFound;        // "По запросу ничего не найдено" shown
        bool nextEnabled;
    };
    // Trace of the second case: "ИЛ" typed starts no name, so the tree stays on "Жилой дом". Find
    // ignores case and matches inside it, enabling Next. Next reaches "Нежилое здание". A second
    // Next finds no more, shows the message, keeps the row and disables Next. Find "ЗДАНИЕ" then
    // lands on "Нежилое здание".
    struct Case {
        const char* name;
        QList<Step> steps;
    } cases[] = {
        {"typing: the beginning, letter case counting",
         {{TypeText, u"Маг", u"Магазин", false, false},
          {TypeText, u"маг", u"Магазин", false, false},
          {TypeText, u"зин", u"Магазин", false, false},
          {TypeText, u"Г", u"Гараж", false, false}}},
        {"find and next: anywhere, letter case ignored",
         {{TypeText, u"ИЛ", u"Жилой дом", false, false},
          {Find, u"ИЛ", u"Жилой дом", false, true},
          {Next, u"ИЛ", u"Нежилое здание", false, true},
          {Next, u"ИЛ", u"Нежилое здание", true, false},
          {Find, u"ЗДАНИЕ", u"Нежилое здание", false, true}}},
        {"find with nothing typed finds nothing", {{Find, u"", u"Жилой дом", true, false}}},
        {"find without a match keeps the row",
         {{TypeText, u"Для", u"Для проживания", false, false}, {Find, u"Для!", u"Для проживания", true, false}}},
    };
    // A fresh tree per case starts on "Жилой дом", which the empty Find case shows being kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList seen, expected;
        int messages = 0, expectedMessages = 0;
        ModalScript script;
        for (const Step& s : c.steps) {
            // One string checks two things: the current name, plus " +" while Next is enabled.
            expected << QString::fromUtf16(s.current) + (s.nextEnabled ? QStringLiteral(" +") : QString());
            // Each step takes two turns of the window: one acts, and then, after an optional
            // message box, one records the state and leaves the window open for the next step.
            script.on(kBook, [&s](QDialog* w) {
                Child<QLineEdit>(w, QStringLiteral("edSearch"))->setText(QString::fromUtf16(s.text));
                if (s.action != TypeText)
                    ClickButton(w, s.action == Find ? QStringLiteral("btFind") : QStringLiteral("btNext"));
            });
            if (s.nothingFound) {
                ++expectedMessages;
                script.on(QStringLiteral("Информация"), [&](QDialog* box) {
                    // Any box is accepted, but only one with exactly this text is counted, so a
                    // wrong message fails the count check.
                    messages += MessageText(box) == QStringLiteral("По запросу ничего не найдено");
                    box->accept();
                });
            }
            script.on(kBook, [&](QDialog* w) {
                seen << CurrentName(w) + (Child<QPushButton>(w, QStringLiteral("btNext"))->isEnabled() ? QStringLiteral(" +") : QString());
                // Stay for the next step: nothing else to do here.
            });
        }
        script.on(kBook, [](QDialog* w) { w->reject(); });
        // With std::nullopt the visibility choice is left open; the next test shows an admin then
        // sees all six entries.
        OpenObjectBook(Context(), std::nullopt, BookUse::Maintain);
        ASSERT_TRUE(script.finished()) << script.pending().toStdString();
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(messages, expectedMessages);
    }
}

TEST_F(BooksTest, ObjectBookShowsOperatorsTheVisibleEntriesOnly)
{
    // objects is passed on as the visibility choice, and shown lists the expected names that are
    // not hidden, in order. The visibility combo is expected to be locked exactly when adding is
    // disabled.
    struct Case {
        const FixtureUser* user;
        std::optional<bool> objects;
        QStringList shown;
        bool changes;
    } cases[] = {
        {&kAdmin, std::nullopt,
         {u"Жилой дом"_qs, u"Нежилое здание"_qs, u"Магазин"_qs, u"Гараж"_qs, u"Для проживания"_qs, u"Коммерческое использование"_qs},
         true},
        {&kAdmin, false, {u"Для проживания"_qs, u"Коммерческое использование"_qs}, true},
        {&kOperator, true, {u"Жилой дом"_qs, u"Нежилое здание"_qs, u"Магазин"_qs}, false},
        {&kConsultant, true, {u"Жилой дом"_qs, u"Нежилое здание"_qs, u"Магазин"_qs, u"Гараж"_qs}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.user->login).toStdString());
        LogIn(*c.user);
        QStringList shown;
        bool changes = false, choiceFixed = false;
        ModalScript script;
        script.on(kBook, [&](QDialog* w) {
            shown = ShownNames(w);
            changes = Child<QPushButton>(w, QStringLiteral("btAdd"))->isEnabled();
            choiceFixed = !Child<QComboBox>(w, QStringLiteral("cbShown"))->isEnabled();
            w->reject();
        });
        OpenObjectBook(Context(), c.objects, BookUse::Maintain);
        ASSERT_TRUE(script.finished()) << script.pending().toStdString();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(choiceFixed, !c.changes);
    }
}

TEST_F(BooksTest, ObjectBookRoundTripWithTheDatabasesRefusals)
{
    QStringList messages;
    QString afterAdd;
    // Records a message box's text and closes it; it serves both the error box and the information
    // box.
    const auto take = [&](QDialog* box) {
        messages << MessageText(box);
        box->accept();
    };
    // Builds a card step that types the name, clears the visible box and presses OK. naim is
    // copied into the step because the step runs after add has returned.
    const auto add = [](const QString& naim) {
        return [naim](QDialog* d) {
            Type(d, "edNaim", naim);
            Child<QCheckBox>(d, QStringLiteral("cbVisible"))->setChecked(false);
            ClickButton(d, QStringLiteral("btOk"));
        };
    };
    ModalScript script;
    // Order of events: the first add is stored trimmed; the second, with the same name, is refused
    // as a duplicate and the tree comes back; deleting "Жилой дом" is confirmed but then refused
    // with a message; deleting "Склад" goes through.
    script.on(kBook, [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
        .on(kCard, add(QStringLiteral("  Склад  ")))
        .on(kBook, [&](QDialog* w) {
            afterAdd = CurrentName(w);
            ClickButton(w, QStringLiteral("btAdd"));
        })
        .on(kCard, add(QStringLiteral("Склад")))
        .on(QStringLiteral("Ошибка"), take)
        .on(kBook, [](QDialog* w) {
            Select(w, QStringLiteral("Жилой дом"));
            ClickButton(w, QStringLiteral("btDelete"));
        })
        .on(QStringLiteral("Подтверждение"), Yes)
        .on(QStringLiteral("Информация"), take)
        .on(kBook, [](QDialog* w) {
            Select(w, QStringLiteral("Склад"));
            ClickButton(w, QStringLiteral("btDelete"));
        })
        .on(QStringLiteral("Подтверждение"), Yes)
        .on(kBook, [](QDialog* w) { w->reject(); });
    OpenObjectBook(Context(), true, BookUse::Maintain);
    ASSERT_TRUE(script.finished()) << script.pending().toStdString();
    // The blanks of "  Склад  " were trimmed, and after adding, the tree is on the new item.
    EXPECT_EQ(afterAdd, QStringLiteral("Склад")) << "trimmed, and the tree is on it";
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Такое наименование уже есть"), QStringLiteral("Объект удалить нельзя")}));
    // Exactly one row of the two names is left: the refused delete kept "Жилой дом", "Склад" was
    // deleted, and the duplicate never became a second row.
    EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM spr.obj WHERE naim IN ('Склад', 'Жилой дом')")),
              QStringList{QStringLiteral("1")});
}
