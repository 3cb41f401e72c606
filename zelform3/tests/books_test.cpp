// The books of attributes and organisations.
#include "forms_fixture.h"

using namespace ZelForm3;
using namespace ZelForm3::testing;

#include <QCheckBox>

namespace {

// Captions the scripts wait for; each step runs when a window with that caption comes up.
const QString kAttributes = QStringLiteral("Атрибуты");
const QString kOrganisations = QStringLiteral("Организации");
const QString kAttributeEditor = QStringLiteral("Редактирование атрибута");
const QString kOrgEditor = QStringLiteral("Редактирование организации");
// Column headers used to find a column of the grid.
const QString kFull = QStringLiteral("Полное наименование");
const QString kShort = QStringLiteral("Краткое наименование");

// Sets the text directly, without keystrokes; QLineEdit::setText still cuts it to the edit's
// maximum length, which the last test relies on.
void Type(QDialog* w, const char* edit, const QString& text)
{
    Child<QLineEdit>(w, QLatin1String(edit))->setText(text);
}

// Only ticks boxes and never clears them; the boxes are named cbLevel1 to cbLevel9.
void Tick(QDialog* w, std::initializer_list<int> boxes)
{
    for (const int box : boxes)
        Child<QCheckBox>(w, QStringLiteral("cbLevel%1").arg(box))->setChecked(true);
}

}  // namespace

TEST_F(FormsTest, AttributesAreAddedEditedAndDeletedThroughTheirEditor)
{
    QString current;
    QStringList refusals;
    bool fullNameLocked = false;
    QList<bool> ticked;
    ModalScript script;
    // Steps are consumed in order, so the editor caption appears several times: after each refusal
    // the same editor is shown again with what was typed.
    script.on(kAttributes, [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
        // Blank name, then no level: refused, the editor stays.
        .on(kAttributeEditor, [](QDialog* e) {
            // A name made of spaces counts as blank, so this is refused although level 7 is
            // ticked.
            Type(e, "edFullNaim", QStringLiteral("   "));
            Tick(e, {7});
            ClickButton(e, QStringLiteral("btOK"));
        })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            refusals << MessageText(box);
            box->accept();
        })
        .on(kAttributeEditor, [](QDialog* e) {
            // Now the name is given but level 7 is cleared, leaving no level, so the second
            // refusal follows; the quotes and the semicolon must reach the database unaltered.
            Type(e, "edFullNaim", QStringLiteral("тупик; \"глухой\""));
            Child<QCheckBox>(e, QStringLiteral("cbLevel7"))->setChecked(false);
            ClickButton(e, QStringLiteral("btOK"));
        })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            refusals << MessageText(box);
            box->accept();
        })
        .on(kAttributeEditor, [](QDialog* e) {
            Type(e, "edNaim", QStringLiteral("туп."));
            Type(e, "edNaim1", QStringLiteral("т-к"));
            // All nine boxes are ticked; the editor opened again by btEdit must show all nine.
            Tick(e, {1, 2, 3, 4, 5, 6, 7, 8, 9});
            // Index 2 of the visibility combo is what the database row must hold as showmode.
            Child<QComboBox>(e, QStringLiteral("cbVisible"))->setCurrentIndex(2);
            ClickButton(e, QStringLiteral("btOK"));
        })
        .on(kAttributes, [&](QDialog* w) {
            // Read right after the add, to show that the list moved to the new attribute.
            current = Current(w, kFull, "grid");
            ClickButton(w, QStringLiteral("btEdit"));
        })
        .on(kAttributeEditor, [&](QDialog* e) {
            // When an existing attribute is edited, the full name edit must be disabled.
            fullNameLocked = !Child<QLineEdit>(e, QStringLiteral("edFullNaim"))->isEnabled();
            for (int i = 1; i <= 9; ++i)
                ticked << Child<QCheckBox>(e, QStringLiteral("cbLevel%1").arg(i))->isChecked();
            // Only edNaim2 changes here; the row checked below must still hold naim and naim1 from
            // the add.
            Type(e, "edNaim2", QStringLiteral("тп"));
            ClickButton(e, QStringLiteral("btOK"));
        })
        .on(kAttributes, [](QDialog* w) { w->reject(); });
    forms.Get_Atribut();
    ASSERT_TRUE(script.finished()) << script.pending().toStdString();
    // Both refusals, for a blank name and for no level, give the same message.
    EXPECT_EQ(refusals, QStringList(2, QStringLiteral("Нет названия или не указаны уровни!")));
    EXPECT_EQ(current, QStringLiteral("тупик; \"глухой\"")) << "the list is on the new attribute";
    EXPECT_TRUE(fullNameLocked);
    EXPECT_EQ(ticked, QList<bool>(9, true));
    const zel::db::Recordset row = Sql(QStringLiteral(
        "SELECT naim, naim1, naim2, showmode, levels FROM adr.attribute WHERE fullnaim = 'тупик; \"глухой\"'"));
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.value(0).toTextOr(), QStringLiteral("туп."));
    EXPECT_EQ(row.value(1).toTextOr(), QStringLiteral("т-к"));
    EXPECT_EQ(row.value(2).toTextOr(), QStringLiteral("тп"));
    EXPECT_EQ(row.value(3).toInt32Or(-1), 2);
    // Nine boxes, all ticked, give 511: nine low bits set, one for each level.
    EXPECT_EQ(row.value(4).toInt32Or(-1), 511);
}

TEST_F(FormsTest, AnAttributeInUseStaysAndAnUnusedOneGoes)
{
    // The id is given explicitly so the test can rely on it; levels 4 is any non-empty set of
    // levels.
    Sql(QStringLiteral("INSERT INTO adr.attribute (id_attr, naim, fullnaim, levels) OVERRIDING SYSTEM VALUE "
                       "VALUES (900, 'яя', 'яяя неиспользуемый', 4)"));
    // Attribute 126 is in use in the fixture's data, so its deletion must be refused.
    const QString used = SqlText(QStringLiteral("SELECT fullnaim FROM adr.attribute WHERE id_attr = 126"));
    struct Case {
        QString row;
        QString message;
        bool deleted;
    } cases[] = {
        {used, QStringLiteral("Атрибут нельзя удалить."), false},
        {QStringLiteral("яяя неиспользуемый"), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        QString question;
        QString message;
        QString caption;
        QStringList after;
        ModalScript script;
        script.on(kAttributes, [&](QDialog* w) {
                  GoTo(w, kFull, c.row, "grid");
                  ClickButton(w, QStringLiteral("btDelete"));
              })
            .on(QStringLiteral("Подтверждение"), [&](QDialog* box) {
                question = MessageText(box);
                Answer(box, QMessageBox::Yes);
            });
        // The message step is added only for the refused row; the unused attribute is removed
        // without any message.
        if (!c.message.isEmpty())
            script.on(QStringLiteral("Сообщение"), [&](QDialog* box) {
                message = MessageText(box);
                box->accept();
            });
        script.on(kAttributes, [&](QDialog* w) {
            after = Column(w, kFull, "grid");
            w->reject();
        });
        forms.Get_Atribut();
        ASSERT_TRUE(script.finished()) << script.pending().toStdString();
        EXPECT_EQ(question, QStringLiteral("Вы действительно хотите удалить атрибут?"));
        EXPECT_EQ(message, c.message);
        // The row must still be listed exactly when the delete was refused.
        EXPECT_EQ(after.contains(c.row), !c.deleted);
    }
}

TEST_F(FormsTest, TheAttributeSearchFindsTheFirstFullNameStartingWithTheTextInItsCase)
{
    QStringList found;
    ModalScript script;
    script.on(kAttributes, [&](QDialog* w) {
        auto* key = Child<QLineEdit>(w, QStringLiteral("edKey"));
        const QStringList names = Column(w, kFull, "grid");
        // The names are expected in the order of QString::localeAwareCompare, the order the search
        // walks.
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return QString::localeAwareCompare(a, b) < 0;
        })) << "sorted by full name";
        // Typing "ули" finds "улица"; "Ули" finds no row because the search keeps the case, so the
        // row stays on "улица"; "про" finds some name starting with it.
        for (const QString& text : {QStringLiteral("ули"), QStringLiteral("Ули"), QStringLiteral("про")}) {
            key->setText(text);
            found << Current(w, kFull, "grid");
        }
        w->reject();
    });
    forms.Get_Atribut();
    ASSERT_TRUE(script.finished());
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0], QStringLiteral("улица"));
    EXPECT_EQ(found[1], QStringLiteral("улица")) << "a text no row begins with leaves the row where it was";
    EXPECT_TRUE(found[2].startsWith(QStringLiteral("про"))) << found[2].toStdString();
}

TEST_F(FormsTest, OrganisationsAreAddedEditedAndRefusedAsTheBookSays)
{
    QStringList refusals;
    QString current;
    QString deleteMessage;
    ModalScript script;
    script.on(kOrganisations, [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
        .on(kOrgEditor, [](QDialog* e) {
            // The full name holds quotes, a semicolon and an equals sign; the short name of spaces
            // is blank and is refused.
            Type(e, "edFullNaim", QStringLiteral("Комитет \"Архитектура\"; отдел=2"));
            Type(e, "edNaim", QStringLiteral("  "));
            ClickButton(e, QStringLiteral("btOK"));
        })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            refusals << MessageText(box);
            box->accept();
        })
        .on(kOrgEditor, [](QDialog* e) {
            // Only the short name is fixed; the full name typed before is kept by the editor shown
            // again.
            Type(e, "edNaim", QStringLiteral("Комитет"));
            ClickButton(e, QStringLiteral("btOK"));
        })
        .on(kOrganisations, [&](QDialog* w) {
            // After the add the list is on the new organisation, found by its short name.
            current = Current(w, kShort, "grid");
            ClickButton(w, QStringLiteral("btEdit"));
        })
        .on(kOrgEditor, [](QDialog* e) {
            // Emptying the full name is accepted; only the short name is required.
            Type(e, "edFullNaim", QString());  // the full name may stay empty
            Type(e, "edNaim", QStringLiteral("Комитет по архитектуре"));
            ClickButton(e, QStringLiteral("btOK"));
        })
        .on(kOrganisations, [](QDialog* w) {
            // This organisation is referred to, so the delete is refused after the confirmation.
            GoTo(w, kShort, QStringLiteral("Администрация"), "grid");  // issued decrees
            ClickButton(w, QStringLiteral("btDelete"));
        })
        .on(QStringLiteral("Подтверждение"), [](QDialog* box) { Answer(box, QMessageBox::Yes); })
        .on(QStringLiteral("Сообщение"), [&](QDialog* box) {
            deleteMessage = MessageText(box);
            box->accept();
        })
        .on(kOrganisations, [](QDialog* w) { ClickButton(w, QStringLiteral("btClose")); });
    forms.Get_Org();
    ASSERT_TRUE(script.finished()) << script.pending().toStdString();
    EXPECT_EQ(refusals, QStringList{QStringLiteral("Нет названия организации")});
    EXPECT_EQ(current, QStringLiteral("Комитет"));
    EXPECT_EQ(deleteMessage, QStringLiteral("Организацию нельзя удалить."));
    // New rows get ids of 100 or more; a single such row shows that the edit changed the added row
    // and did not add another.
    const zel::db::Recordset rows = Sql(QStringLiteral("SELECT naim, fullnaim FROM adr.organ WHERE id_org >= 100"));
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.value(0).toTextOr(), QStringLiteral("Комитет по архитектуре"));
    EXPECT_EQ(rows.value(1).toTextOr(), QString());
    // The refused organisation with id 1 is still there.
    EXPECT_EQ(SqlText(QStringLiteral("SELECT count(*) FROM adr.organ WHERE id_org = 1")), QStringLiteral("1"));
}

TEST_F(FormsTest, EditorsAcceptNoMoreThanTheRegistryStores)
{
    QList<int> lengths;
    ModalScript script;
    script.on(kAttributes, [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
        .on(kAttributeEditor, [&](QDialog* e) {
            for (const char* name : {"edFullNaim", "edNaim", "edNaim1", "edNaim2"}) {
                auto* edit = Child<QLineEdit>(e, QLatin1String(name));
                // setText cuts the 200 characters to the edit's maximum length, so the length read
                // back is that limit.
                edit->setText(QString(200, QChar(u'ж')));
                lengths << int(edit->text().size());
            }
            e->reject();
        })
        .on(kAttributes, [](QDialog* w) { w->reject(); });
    forms.Get_Atribut();
    ModalScript orgs;
    orgs.on(kOrganisations, [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
        .on(kOrgEditor, [&](QDialog* e) {
            for (const char* name : {"edFullNaim", "edNaim"}) {
                auto* edit = Child<QLineEdit>(e, QLatin1String(name));
                edit->setText(QString(200, QChar(u'ж')));
                lengths << int(edit->text().size());
            }
            e->reject();
        })
        .on(kOrganisations, [](QDialog* w) { w->reject(); });
    forms.Get_Org();
    EXPECT_TRUE(script.finished() && orgs.finished());
    // 30, 15, 15 and 15 are for the attribute's full name and its three short forms; 150 and 100
    // are for the organisation's full and short name.
    EXPECT_EQ(lengths, (QList<int>{30, 15, 15, 15, 150, 100}));
    // Both editors were cancelled, so the organisations table keeps only the two rows it had.
    EXPECT_EQ(SqlText(QStringLiteral("SELECT count(*) FROM adr.organ")), QStringLiteral("2")) << "cancel stores nothing";
}
