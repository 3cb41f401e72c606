// The list editor in its four modes, its search rule and the rights.
#include "books_fixture.h"

#include <QPlainTextEdit>

using namespace certdesk::books;
using namespace certdesk::books::testing;

namespace {

// Links a list mode to the caption its editor window is expected to carry and to the spr table
// that holds its names, so each test can wait for the right window and check the database.
struct Mode {
    ListBook book;
    const char16_t* caption;
    const char16_t* table;  // spr.<table> holding the names
};
// The rights test looks a caption up with kModes[int(book) - 1], so the rows must stay in the
// order of the ListBook values, starting at 1 for Reasons.
const Mode kModes[] = {
    {ListBook::Reasons, u"Справочник причин предварительной регистрации", u"prichina"},
    {ListBook::CertificateTypes, u"Типов справок", u"type_spr"},
    {ListBook::Categories, u"Справочник категорий ИАР", u"kategory"},
    {ListBook::DocumentTypes, u"Типов документов", u"type_doc"},
};

// Fills the record dialog and presses OK. When the text is too long, OK leaves the dialog open and
// raises an error box, so the script must answer that box next.
void Write(QDialog* w, const QString& text)
{
    Child<QPlainTextEdit>(w, QStringLiteral("memo"))->setPlainText(text);
    ClickButton(w, QStringLiteral("btOk"));
}

}  // namespace

TEST_F(BooksTest, ListEditorAddsEditsAndDeletesInEveryMode)
{
    // Quotes, a semicolon, a percent sign and an underscore all have meaning in SQL literals and
    // LIKE patterns, so the test can show that the entry is stored exactly as typed.
    const QString added = QStringLiteral("Ёлка «новая»; 100%_ 'x'");
    // The blanks at both ends must survive: afterEdit and stored are compared with this text
    // untrimmed.
    const QString edited = QStringLiteral("  отредактировано  ");
    for (const Mode& m : kModes) {
        const QString caption = QString::fromUtf16(m.caption);
        SCOPED_TRACE(caption.toStdString());
        // ORDER BY makes the before and after lists comparable as plain lists, whatever order the
        // rows are stored in.
        const QString names = QStringLiteral("SELECT naim FROM spr.%1 ORDER BY naim").arg(QString::fromUtf16(m.table));
        const QStringList before = Query(names);
        QString afterAdd, afterEdit, editShown;
        QStringList stored;
        // The steps follow one another: add, then see the list on the new entry and edit it, then
        // see it on the edited entry and delete it with confirmation, then close. A step whose
        // window never shows leaves the script unfinished.
        ModalScript script;
        script.on(caption, [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
            .on(QStringLiteral("Запись справочника"), [&](QDialog* d) { Write(d, added); })
            .on(caption, [&](QDialog* w) {
                afterAdd = CurrentText(w, QStringLiteral("Название"));
                ClickButton(w, QStringLiteral("btEdit"));
            })
            .on(QStringLiteral("Запись справочника"), [&](QDialog* d) {
                // Shows that the edit dialog opens with the current entry's text, which is the one
                // just added.
                editShown = Child<QPlainTextEdit>(d, QStringLiteral("memo"))->toPlainText();
                Write(d, edited);
            })
            .on(caption, [&](QDialog* w) {
                afterEdit = CurrentText(w, QStringLiteral("Название"));
                // Read while the editor is still open, before the delete removes the edited row
                // again.
                stored = Query(names);
                ClickButton(w, QStringLiteral("btDelete"));
            })
            .on(QStringLiteral("Подтверждение"), Yes)
            .on(caption, [](QDialog* w) { w->reject(); });
        // A Maintain session closed with reject returns no choice.
        EXPECT_FALSE(OpenListBook(Context(), m.book, BookUse::Maintain).has_value());
        // An unfinished script means some window never came, so the captured values are not
        // checked.
        ASSERT_TRUE(script.finished()) << script.pending().toStdString();
        EXPECT_EQ(script.error(), QString()) << script.error().toStdString();
        EXPECT_EQ(afterAdd, added) << "the list is on the new entry";
        EXPECT_EQ(editShown, added);
        EXPECT_EQ(afterEdit, edited) << "kept as typed, on the edited entry";
        EXPECT_TRUE(stored.contains(edited));
        // Each mode has to leave its table as it found it, so the next mode and the other tests
        // start from the fixture's rows.
        EXPECT_EQ(Query(names), before) << "deleted again";
    }
}

TEST_F(BooksTest, ListEditorPicksTheChosenRowAndRefusesOverlongText)
{
    QStringList errors;
    ModalScript script;
    script.on(QStringLiteral("Справочник категорий ИАР"), [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
        .on(QStringLiteral("Запись справочника"), [](QDialog* d) { Write(d, QString(251, QChar(u'я'))); })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            errors << MessageText(box);
            box->accept();
        })
        .on(QStringLiteral("Запись справочника"), [](QDialog* d) { d->reject(); })
        .on(QStringLiteral("Справочник категорий ИАР"), [](QDialog* w) {
            // Typed search moves the list to the first name that begins with the text, and Choose
            // returns that row as an id and a name; in the fixture's categories that is id 2.
            Type(w, "edSearch", QStringLiteral("спр"));
            ClickButton(w, QStringLiteral("btChoose"));
        });
    const auto choice = OpenListBook(Context(), ListBook::Categories, BookUse::Pick);
    ASSERT_TRUE(script.finished()) << script.pending().toStdString();
    // Exactly one error: the refused text is reported once, and the cancel that follows adds no
    // message.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Название: не более 250 знаков (введено 251)")});
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(*choice, (Choice{2, QStringLiteral("справка по телефону")}));
}

TEST_F(BooksTest, ListEditorSearchMatchesTheBeginningWithLetterCase)
{
    // Document types of the fixture: "заявление", "копия паспорта".
    struct Case {
        const char16_t* typed;
        const char16_t* current;
    } cases[] = {
        {u"коп", u"копия паспорта"},
        {u"з", u"заявление"},
        {u"Коп", u"заявление"},      // letter case counts: no move
        {u"паспорт", u"заявление"},  // only the beginning
        {u"копия паспорта!", u"заявление"},
        {u"", u"заявление"},
    };
    // Each case opens a fresh editor, so it starts on the first name in order, "заявление", and
    // that is where a search without a match leaves it. "Коп" fails because letter case counts,
    // "паспорт" because only the beginning counts, the trailing "!" because no name is that long,
    // and "" moves nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        QString current;
        ModalScript script;
        script.on(QStringLiteral("Типов документов"), [&](QDialog* w) {
            Type(w, "edSearch", QString::fromUtf16(c.typed));
            current = CurrentText(w, QStringLiteral("Название"));
            w->reject();
        });
        OpenListBook(Context(), ListBook::DocumentTypes, BookUse::Maintain);
        ASSERT_TRUE(script.finished()) << script.pending().toStdString();
        EXPECT_EQ(current, QString::fromUtf16(c.current));
    }
}

TEST_F(BooksTest, ListEditorRightsByAccessLevel)
{
    // changesEnabled says whether Add, Edit and Delete are all enabled. refused marks the cases
    // where the buttons are on but the database rejects the insert.
    struct Case {
        const FixtureUser* user;
        ListBook book;
        bool changesEnabled;
        bool refused;  // adding is refused by the database
    } cases[] = {
        {&kOperator, ListBook::Reasons, true, false},
        {&kOperator, ListBook::CertificateTypes, false, false},
        {&kOperator, ListBook::Categories, false, false},
        {&kOperator, ListBook::DocumentTypes, true, false},
        {&kConsultant, ListBook::Reasons, true, true},
        {&kConsultant, ListBook::DocumentTypes, true, true},
        {&kAdmin, ListBook::CertificateTypes, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.user->login).toStdString() + " mode " + std::to_string(int(c.book)));
        // The user is switched before the book is opened, so the Context() passed below carries
        // that user's access level.
        LogIn(*c.user);
        const QString caption = QString::fromUtf16(kModes[int(c.book) - 1].caption);
        bool enabled = false;
        QString refusal;
        ModalScript script;
        script.on(caption, [&](QDialog* w) {
            // A single disabled button counts as no rights, so a partly enabled window fails the
            // case either way.
            enabled = Child<QPushButton>(w, QStringLiteral("btAdd"))->isEnabled() &&
                      Child<QPushButton>(w, QStringLiteral("btEdit"))->isEnabled() &&
                      Child<QPushButton>(w, QStringLiteral("btDelete"))->isEnabled();
            // With the buttons on, the test really tries an add, so the database grant is checked
            // as well as the screen.
            if (enabled)
                ClickButton(w, QStringLiteral("btAdd"));
            else
                w->reject();
        });
        // When the buttons are off, only the closing step is registered; any extra step would be
        // left pending and fail the ASSERT below.
        if (c.changesEnabled) {
            script.on(QStringLiteral("Запись справочника"), [](QDialog* d) { Write(d, QStringLiteral("права")); });
            if (c.refused)
                script.on(QStringLiteral("Ошибка"), [&](QDialog* box) {
                    refusal = MessageText(box);
                    box->accept();
                });
            // In the refused case the record dialog has already closed: TextDialog checks only the
            // length, so the database's refusal comes after OK and returns to the list.
            script.on(caption, [](QDialog* w) { w->reject(); });
        }
        OpenListBook(Context(), c.book, BookUse::Maintain);
        ASSERT_TRUE(script.finished()) << script.pending().toStdString();
        EXPECT_EQ(enabled, c.changesEnabled);
        // Only the fixed first line, up to its newline, is compared; whatever follows is not
        // checked.
        EXPECT_EQ(refusal.startsWith(QStringLiteral("Недостаточно прав для этого действия.\n")), c.refused)
            << refusal.toStdString();
    }
}
