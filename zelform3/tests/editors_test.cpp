// The element editors opened from the browser as clerks use them: every
// control of every level stored in its column and shown again, renaming with
// and without the transfer of the subordinates, the district question, the
// duplicate question before anything is written, the house-marking tool and
// the journal rows of the certificate database.
#include "forms_fixture.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest/QTest>

using namespace ZelForm3;
using namespace ZelForm3::testing;

namespace {

// Column headers and the confirmation box caption, matched as text by GoTo and ModalScript.
const QString kName = QStringLiteral("Название");
const QString kNumber = QStringLiteral("Номер");
const QString kQuestion = QStringLiteral("Подтверждение");

// findText gives -1 for an unknown level, and setCurrentIndex(-1) then clears the box, so the
// level name must be spelled as the combo shows it.
void PickLevel(QDialog* w, const QString& level)
{
    QComboBox* box = Combo(w, "cbLevel");
    box->setCurrentIndex(box->findText(level));
}

// Typing into a control of any kind the editors have.
void Set(QDialog* w, const QString& name, const QString& value)
{
    QWidget* control = Child(w, name);
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(value);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
        text->setPlainText(value);
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        const int index = box->findText(value);
        if (index < 0)
            throw std::runtime_error("No item " + value.toStdString() + " in " + name.toStdString());
        box->setCurrentIndex(index);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(value == QStringLiteral("1"));
    } else {
        throw std::runtime_error("Cannot type into " + name.toStdString());
    }
}

// Get mirrors Set, returning the same text forms, so a reopened editor can be compared string by
// string with what was typed.
QString Get(QDialog* w, const QString& name)
{
    QWidget* control = Child(w, name);
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        return text->toPlainText();
    if (auto* box = qobject_cast<QComboBox*>(control))
        return box->currentText();
    if (auto* check = qobject_cast<QCheckBox*>(control))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    throw std::runtime_error("Cannot read " + name.toStdString());
}

// A control, what the clerk types into it, and the stored column.
struct Field {
    QString control;
    QString typed;
    QString column;  // a query giving the stored value as text
    QString stored;
};

// Run registers the handlers in the order the dialogs come up: the browser, the editor, any extra
// dialogs from then, and the browser a second time, which closes it with reject so Browse returns.
class EditorsTest : public FormsTest {
protected:
    // Opens the browser on the start address, goes where `at` says and
    // presses the button; `editor` works in the editor, the rest follows.
    void Run(const QString& start, const std::function<void(QDialog*)>& at, const QString& button,
             const QString& editorCaption, const std::function<void(QDialog*)>& editor,
             const std::function<void(ModalScript&)>& then = {})
    {
        ModalScript script;
        script.on(kBrowser, [&](QDialog* w) {
            at(w);
            ClickButton(w, button);
        });
        script.on(editorCaption, editor);
        if (then)
            then(script);
        // The browser's second handler runs once the editor has closed and control is back in the
        // browser.
        script.on(kBrowser, [](QDialog* w) { w->reject(); });
        Browse(script, AddressOf(start), false);
    }
};

TEST_F(EditorsTest, EveryControlIsStoredInItsColumnAndShownAgain)
{
    const QString org1 = QStringLiteral("Администрация городского округа Заречный");
    const QString org2 = QStringLiteral("Городская дума Заречного");
    // The attribute lookup shows full names, so the row to type is found through the attribute
    // table by id.
    const auto attr = [&](int id) {
        return SqlText(QStringLiteral("SELECT fullnaim FROM adr.attribute WHERE id_attr = %1").arg(id));
    };
    // Every query casts its column to text so that numbers, dates and strings all compare as
    // QString.
    const auto elem = [](const char* column, int id) {
        return QStringLiteral("SELECT %1::text FROM adr.elem WHERE id_elemadr = %2").arg(QLatin1String(column)).arg(id);
    };
    // own reads from the level's own table (city, rajon, settlement, street, home or country),
    // keyed by the same id_elemadr as adr.elem.
    const auto own = [](const char* table, const char* column, int id) {
        return QStringLiteral("SELECT %1::text FROM adr.%2 WHERE id_elemadr = %3")
            .arg(QLatin1String(column), QLatin1String(table))
            .arg(id);
    };
    // A house may lie in several districts, so they are joined in id order, giving a stable text
    // such as "5,6".
    const auto districts = [](int id) {
        return QStringLiteral("SELECT string_agg(id_rajon::text, ',' ORDER BY id_rajon) FROM adr.elem_rajon "
                              "WHERE id_elemadr = %1")
            .arg(id);
    };
    // The list is at the level picked (none: where the browser opens); the
    // row is found by its old name, and by the new one when reopened.
    struct Case {
        // row is the name in the list before editing and renamed is how the list shows it
        // afterwards. For the house, the number "9" with litera "б" shows as "9 б".
        const char* level;
        QString start;
        QString pick;
        QString column;
        QString row;
        QString renamed;
        QString caption;
        std::vector<Field> fields;
    } cases[] = {
        {"city", QStringLiteral("c643r34i004"), QStringLiteral("Город"), kName, QStringLiteral("Светлый"),
         QStringLiteral("Светлый-2"), QStringLiteral("Редактирование города"),
         {{QStringLiteral("edNaim"), QStringLiteral("Светлый-2"), elem("naim", 4), QStringLiteral("Светлый-2")},
          {QStringLiteral("dpeConcernment"), QStringLiteral("Районный"), own("city", "concernment", 4), QStringLiteral("30")},
          {QStringLiteral("ledOrgPris"), org2, elem("org_award", 4), QStringLiteral("2")},
          {QStringLiteral("mContent"), QStringLiteral("город"), elem("comment", 4), QStringLiteral("город")}}},
        {"city district", QStringLiteral("c643r34t001i004"), QString(), kName, QStringLiteral("Северный"),
         QStringLiteral("Северный-2"), QStringLiteral("Редактирование района города"),
         {{QStringLiteral("edNaim"), QStringLiteral("Северный-2"), elem("naim", 6), QStringLiteral("Северный-2")},
          {QStringLiteral("edNaimFull"), QStringLiteral("Сев.-2"), own("rajon", "shortnaim", 6), QStringLiteral("Сев.-2")}}},
        {"settlement", QStringLiteral("c643r34t001i004"), QStringLiteral("Поселок"), kName, QStringLiteral("Лесной"),
         QStringLiteral("Лесной-2"), QStringLiteral("Редактирование населенного пункта"),
         {{QStringLiteral("edName"), QStringLiteral("Лесной-2"), elem("naim", 7), QStringLiteral("Лесной-2")},
          {QStringLiteral("edPrefix"), QStringLiteral("Верх."), own("settlement", "prefix", 7), QStringLiteral("Верх.")},
          {QStringLiteral("edNamePrint"), QStringLiteral("Малый"), own("settlement", "exchstr", 7), QStringLiteral("Малый")},
          {QStringLiteral("mmSpravka"), QStringLiteral("основан в 1960"), own("settlement", "spravka", 7),
           QStringLiteral("основан в 1960")},
          {QStringLiteral("mmComment"), QStringLiteral("поселок"), elem("comment", 7), QStringLiteral("поселок")}}},
        {"street", QStringLiteral("c643r34t001i004"), QStringLiteral("Улица"), kName, QStringLiteral("Мира"),
         QStringLiteral("Мира-2"), QStringLiteral("Редактирование улицы"),
         {{QStringLiteral("edName"), QStringLiteral("Мира-2"), elem("naim", 14), QStringLiteral("Мира-2")},
          {QStringLiteral("ledAttr"), attr(126), elem("id_attr", 14), QStringLiteral("126")},
          {QStringLiteral("edPrefix"), QStringLiteral("2-я"), own("street", "prefix", 14), QStringLiteral("2-я")},
          {QStringLiteral("edNamePrint"), QStringLiteral("Большая"), own("street", "exchstr", 14), QStringLiteral("Большая")},
          {QStringLiteral("mmSpravka"), QStringLiteral("в честь мира"), own("street", "spravka", 14),
           QStringLiteral("в честь мира")},
          {QStringLiteral("actual"), QStringLiteral("1"), own("street", "act", 14), QStringLiteral("0")},
          {QStringLiteral("mmComment"), QStringLiteral("улица"), elem("comment", 14), QStringLiteral("улица")},
          {QStringLiteral("ledOrgLikv"), org1, elem("org_likv", 14), QStringLiteral("1")},
          {QStringLiteral("dedLikv"), QStringLiteral("01.01.2025"), elem("date_likv", 14), QStringLiteral("2025-01-01")},
          {QStringLiteral("edNumLikv"), QStringLiteral("9"), elem("num_likv", 14), QStringLiteral("9")},
          {QStringLiteral("cbMotive"), QStringLiteral("ошибочные данные"), elem("motive_likv", 14), QStringLiteral("6")}}},
        {"house", QStringLiteral("c643r34t001s0004i004"), QString(), kNumber, QStringLiteral("7"),
         QStringLiteral("9 б"), QStringLiteral("Редактирование дома"),
         {{QStringLiteral("edhome"), QStringLiteral("9"), elem("naim", 38), QStringLiteral("9")},
          {QStringLiteral("cbtype_corpus"), QStringLiteral("литера"), own("home", "litera_type", 38), QStringLiteral("0")},
          {QStringLiteral("edcorpus"), QStringLiteral("б"), own("home", "litera", 38), QStringLiteral("б")},
          {QStringLiteral("cbtype_building"), QStringLiteral("строение"), own("home", "build_type", 38), QStringLiteral("1")},
          {QStringLiteral("edbuilding"), QStringLiteral("3"), own("home", "building", 38), QStringLiteral("3")},
          {QStringLiteral("edindex"), QStringLiteral("400123"), own("home", "zipcode", 38), QStringLiteral("400123")},
          {QStringLiteral("ledRajon"), QStringLiteral("Центральный"), districts(38), QStringLiteral("5")},
          {QStringLiteral("cbTruthLevel"), QStringLiteral("визуальная проверка "), elem("truthlevel", 38), QStringLiteral("1")},
          {QStringLiteral("mContent"), QStringLiteral("дом"), elem("comment", 38), QStringLiteral("дом")},
          {QStringLiteral("ledOrgPris"), org1, elem("org_award", 38), QStringLiteral("1")}}},
        {"country", QStringLiteral("c643i004"), QStringLiteral("<<"), kName, QStringLiteral("Россия"),
         QStringLiteral("Россия-2"), QStringLiteral("Редактирование страны"),
         {{QStringLiteral("edNaim"), QStringLiteral("Россия-2"), elem("naim", 1), QStringLiteral("Россия-2")},
          {QStringLiteral("edNaimFull"), QStringLiteral("Российская Федерация 2"), own("country", "fullnaim", 1),
           QStringLiteral("Российская Федерация 2")},
          {QStringLiteral("edNaim_Engl"), QStringLiteral("Russia 2"), own("country", "naim_eng", 1), QStringLiteral("Russia 2")},
          {QStringLiteral("edNaimFull_Engl"), QStringLiteral("Russian Federation 2"), own("country", "fullnaim_eng", 1),
           QStringLiteral("Russian Federation 2")},
          {QStringLiteral("edNaimFull_RP"), QStringLiteral("Российской Федерации 2"), own("country", "fullnaim_rp", 1),
           QStringLiteral("Российской Федерации 2")},
          {QStringLiteral("edCodeA2"), QStringLiteral("RX"), own("country", "code_a2", 1), QStringLiteral("RX")},
          {QStringLiteral("edCodeA3"), QStringLiteral("RUX"), own("country", "code_a3", 1), QStringLiteral("RUX")},
          {QStringLiteral("mContent"), QStringLiteral("страна"), elem("comment", 1), QStringLiteral("страна")},
          {QStringLiteral("dedPris"), QStringLiteral("12.06.1992"), elem("date_award", 1), QStringLiteral("1992-06-12")},
          {QStringLiteral("edNumPris"), QStringLiteral("1-ФЗ"), elem("num_award", 1), QStringLiteral("1-ФЗ")}}},
    };
    // Each case edits and saves once, checks every column, and then reopens the same element under
    // its new name to read each control back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // row is captured by value because the argument of at does not outlive the call, while c
        // stays alive for the whole iteration.
        const auto at = [&](const QString& row) {
            return [&c, row](QDialog* w) {
                // "<<" means the element lies one level above where the browser opens, so btBack
                // is pressed instead of picking a level.
                if (c.pick == QStringLiteral("<<"))
                    ClickButton(w, QStringLiteral("btBack"));
                else if (!c.pick.isEmpty())
                    PickLevel(w, c.pick);
                GoTo(w, c.column, row);
            };
        };
        Run(c.start, at(c.row), QStringLiteral("btEdit"), c.caption, [&](QDialog* w) {
            for (const Field& f : c.fields)
                Set(w, f.control, f.typed);
            ClickButton(w, QStringLiteral("btOk"));
        });
        // The stored values are read straight from the database after the editor and the browser
        // have closed.
        for (const Field& f : c.fields)
            EXPECT_EQ(SqlText(f.column), f.stored) << f.control.toStdString();
        QStringList shown, typed;
        Run(c.start, at(c.renamed), QStringLiteral("btEdit"), c.caption, [&](QDialog* w) {
            for (const Field& f : c.fields) {
                shown << f.control + u'=' + Get(w, f.control);
                typed << f.control + u'=' + f.typed;
            }
            // reject closes the second opening without saving, so reading the controls changes
            // nothing.
            w->reject();
        });
        // Comparing whole lists of "control=value" reports every control that differs in one
        // failure.
        EXPECT_EQ(shown, typed);
    }
}

TEST_F(EditorsTest, RenamingAStreetMovesItsLivingHousesOnlyWhenAsked)
{
    // Renames the street by the decree of 01.05.2024 and answers the transfer
    // question; gives the new street's id.
    const auto rename = [&](const QString& street, const QString& shown, const QString& newName, bool transfer) {
        QString question;
        Run(
            QStringLiteral("c643r34t001i004"),
            [&](QDialog* w) {
                PickLevel(w, QStringLiteral("Улица"));
                GoTo(w, kName, street);
            },
            QStringLiteral("btRename"), QStringLiteral("Переименование улицы"),
            [&](QDialog* w) {
                // While renaming, the parent cannot be changed. dxParent shows the street's full
                // name with its attribute, such as "пр-кт Мира".
                EXPECT_FALSE(Child<QWidget>(w, QStringLiteral("btParentBrowser"))->isEnabled());
                EXPECT_EQ(Get(w, QStringLiteral("dxParent")), shown);
                Set(w, QStringLiteral("edName"), newName);
                Set(w, QStringLiteral("dedPris"), QStringLiteral("01.05.2024"));
                Set(w, QStringLiteral("edNumPris"), QStringLiteral("77"));
                Set(w, QStringLiteral("ledOrgPris"), QStringLiteral("Городская дума Заречного"));
                ClickButton(w, QStringLiteral("btOk"));
            },
            [&](ModalScript& script) {
                script.on(kQuestion, [&](QDialog* box) {
                    question = MessageText(box);
                    Answer(box, transfer ? QMessageBox::Yes : QMessageBox::No);
                });
            });
        // The transfer question is asked whether the answer is Yes or No.
        EXPECT_EQ(question, QStringLiteral("Перенести в переименованный объект всю подчиненную инфраструктуру?"));
        return SqlText(QStringLiteral("SELECT id_elemadr FROM adr.elem WHERE naim = '%1'").arg(newName));
    };
    // The new element gets the old one as id_parent, plus the decree's date, number and
    // organisation 2. concat_ws drops NULLs, so the missing date_likv leaves nothing after "2".
    const auto renamed = [&](const QString& newId, const QString& oldId, const QString& districts) {
        EXPECT_EQ(SqlText(QStringLiteral("SELECT concat_ws('|', id_parent, date_award, num_award, org_award, date_likv) "
                                         "FROM adr.elem WHERE id_elemadr = %1")
                              .arg(newId)),
                  oldId + QStringLiteral("|2024-05-01|77|2"));
        // Motive 2 is the renaming entry of the motive list.
        EXPECT_EQ(SqlText(QStringLiteral("SELECT concat_ws('|', date_likv, num_likv, org_likv, motive_likv) FROM adr.elem "
                                         "WHERE id_elemadr = %1")
                              .arg(oldId)),
                  QStringLiteral("2024-05-01|77|2|2"))
            << "the old street is liquidated by the renaming decree";
        // elem_link ties the new street to the old one with relation type 2.
        EXPECT_EQ(SqlText(QStringLiteral("SELECT type_relation FROM adr.elem_link WHERE id_elemadr = %1 AND id_parent = %2")
                              .arg(newId, oldId)),
                  QStringLiteral("2"));
        // The districts are copied from the old street.
        EXPECT_EQ(SqlText(QStringLiteral("SELECT string_agg(id_rajon::text, ',' ORDER BY id_rajon) FROM adr.elem_rajon "
                                         "WHERE id_elemadr = %1")
                              .arg(newId)),
                  districts);
    };
    // NULL columns vanish from concat_ws, so houses with missing values give shorter entries. The
    // id_parent order follows the old houses.
    const auto housesUnder = [&](const QString& chain) {
        return SqlText(
            QStringLiteral("SELECT string_agg(concat_ws('|', e.naim, e.id_parent, e.date_award, h.zipcode, h.litera, "
                           "r.id_rajon), ';' ORDER BY e.id_parent) FROM adr.elem e JOIN adr.home h USING (id_elemadr) "
                           "LEFT JOIN adr.elem_rajon r USING (id_elemadr) WHERE e.codeup = '%1'")
                .arg(chain));
    };
    // A child's codeup equals its parent's codeup followed by the parent's codeadr, so this gives
    // the codeup of the new street's houses.
    const auto chainOf = [&](const QString& id) {
        return SqlText(QStringLiteral("SELECT codeup || codeadr FROM adr.elem WHERE id_elemadr = %1").arg(id));
    };

    // No: house 7 stays on the old street, alive.
    const QString mirnaya = rename(QStringLiteral("Мира"), QStringLiteral("пр-кт Мира"), QStringLiteral("Мирная"), false);
    renamed(mirnaya, QStringLiteral("14"), QStringLiteral("5"));
    EXPECT_EQ(housesUnder(chainOf(mirnaya)), QString());
    EXPECT_EQ(SqlText(QStringLiteral("SELECT concat_ws('|', naim, date_likv) FROM adr.elem WHERE id_elemadr = 38")),
              QStringLiteral("7"));

    // Yes: the living houses (not the liquidated 12) move, each with its old
    // house as the previous one, its own data and its district.
    const QString leninskaya = rename(QStringLiteral("Ленина"), QStringLiteral("ул. Ленина"), QStringLiteral("Ленинская"), true);
    renamed(leninskaya, QStringLiteral("11"), QStringLiteral("5,6"));
    EXPECT_EQ(housesUnder(chainOf(leninskaya)),
              QStringLiteral("1|31|2024-05-01|400001||5;2|32|2024-05-01|400002||6;3|33|2024-05-01|400001|А;"
                             "5|34|2024-05-01||;5|35|2024-05-01||1;10|36|2024-05-01|400001|"));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT string_agg(concat_ws('|', naim, date_likv), ';' ORDER BY id_elemadr) "
                                     "FROM adr.elem WHERE codeup = 'c643r34t001s0001'")),
              QStringLiteral("1|2024-05-01;2|2024-05-01;3|2024-05-01;5|2024-05-01;5|2024-05-01;10|2024-05-01;"
                             "12|2015-03-01"));
}

TEST_F(EditorsTest, TheDistrictQuestionComesOnlyWhenADistrictIsRemoved)
{
    // Ленина lies in Северный and Центральный; Северный is removed and the
    // houses follow the street into its only district.
    QStringList questions;
    const auto takeQuestion = [&](ModalScript& script) {
        script.on(kQuestion, [&](QDialog* box) {
            questions << MessageText(box);
            Answer(box, QMessageBox::Yes);
        });
    };
    const auto street = [](const QString& name) {
        return [name](QDialog* w) {
            PickLevel(w, QStringLiteral("Улица"));
            GoTo(w, kName, name);
        };
    };
    Run(QStringLiteral("c643r34t001i004"), street(QStringLiteral("Ленина")), QStringLiteral("btEdit"),
        QStringLiteral("Редактирование улицы"),
        [](QDialog* w) {
            // The fixture street starts with two districts. Row 0 must be Северный, or the wrong
            // district would be removed.
            auto* list = Child<QListWidget>(w, QStringLiteral("lbRajon"));
            ASSERT_EQ(list->count(), 2);
            list->setCurrentRow(0);
            EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Северный"));
            ClickButton(w, QStringLiteral("btDelDistrict"));
            ClickButton(w, QStringLiteral("btOk"));
        },
        takeQuestion);
    // Exactly one question is asked. Because of the Yes, every living house on the street ends up
    // in district 5 alone.
    EXPECT_EQ(questions, QStringList{QStringLiteral("Изменился список районов. Изменить районы в подчиненных объектах?")});
    EXPECT_EQ(SqlText(QStringLiteral("SELECT string_agg(id_rajon::text, ',') FROM adr.elem_rajon WHERE id_elemadr = 11")),
              QStringLiteral("5"));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT string_agg(concat_ws(':', e.naim, r.id_rajon), ',' ORDER BY e.id_elemadr) "
                                     "FROM adr.elem e LEFT JOIN adr.elem_rajon r USING (id_elemadr) "
                                     "WHERE e.codeup = 'c643r34t001s0001' AND e.date_likv IS NULL")),
              QStringLiteral("1:5,2:5,3:5,5:5,5:5,10:5"));

    // Мира gets Северный besides Центральный: nothing is asked.
    questions.clear();
    // The editor caption is registered twice. The first visit opens the district picker, and the
    // second, after the picker has closed, checks that the list holds two districts and saves.
    Run(QStringLiteral("c643r34t001i004"), street(QStringLiteral("Мира")), QStringLiteral("btEdit"),
        QStringLiteral("Редактирование улицы"),
        [](QDialog* w) { ClickButton(w, QStringLiteral("btAddDistrict")); },
        [&](ModalScript& script) {
            script.on(QStringLiteral("Районы"), [](QDialog* w) {
                GoTo(w, QStringLiteral("Наименование района"), QStringLiteral("Северный"), "grRajon");
                ClickButton(w, QStringLiteral("btChoose"));
            });
            script.on(QStringLiteral("Редактирование улицы"), [](QDialog* w) {
                EXPECT_EQ(Child<QListWidget>(w, QStringLiteral("lbRajon"))->count(), 2);
                ClickButton(w, QStringLiteral("btOk"));
            });
        });
    // The question is asked only when a district is removed. Adding one leaves the houses
    // untouched.
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'|').toStdString();
    EXPECT_EQ(SqlText(QStringLiteral("SELECT string_agg(id_rajon::text, ',' ORDER BY id_rajon) FROM adr.elem_rajon "
                                     "WHERE id_elemadr = 14")),
              QStringLiteral("5,6"));
}

// The house before the new one is liquidated only once the clerk has said
// Yes to the duplicate question: No leaves everything as it was.
TEST_F(EditorsTest, NothingIsWrittenBeforeTheDuplicateQuestionIsAnswered)
{
    // No runs before Yes, because the scratch database is shared between the iterations. The No
    // check must see the fixture before the Yes has added a house.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        QString question;
        Run(
            QStringLiteral("c643r34t001s0004i004"), [](QDialog*) {}, QStringLiteral("btAdd"),
            QStringLiteral("Добавление дома"),
            [](QDialog* w) {
                // A new house starts at the truth level "прочие источники", which is stored as 2.
                EXPECT_EQ(Get(w, QStringLiteral("cbTruthLevel")), QStringLiteral("прочие источники"));
                // The parent browser picks house 8 of another street as the previous house. The
                // new house itself stays on the street the browser opened at, as the codeup count
                // shows.
                ClickButton(w, QStringLiteral("btParentBrowser"));
            },
            [&](ModalScript& script) {
                script.on(kBrowser, [](QDialog* w) {
                    PickLevel(w, QStringLiteral("Поселок"));
                    GoTo(w, kName, QStringLiteral("Лесной"));
                    ClickButton(w, QStringLiteral("btNext"));
                    ClickButton(w, QStringLiteral("btNext"));
                    GoTo(w, kNumber, QStringLiteral("8"));
                    ClickButton(w, QStringLiteral("btOk"));
                });
                script.on(QStringLiteral("Добавление дома"), [](QDialog* w) {
                    EXPECT_EQ(Get(w, QStringLiteral("dxParent")), QStringLiteral("пос. Лесной, ул. Лесная, д. 8"));
                    Set(w, QStringLiteral("edhome"), QStringLiteral("7"));
                    Set(w, QStringLiteral("dedPris"), QStringLiteral("01.06.2024"));
                    Set(w, QStringLiteral("edNumPris"), QStringLiteral("5"));
                    ClickButton(w, QStringLiteral("btOk"));
                });
                script.on(kQuestion, [&](QDialog* box) {
                    question = MessageText(box);
                    Answer(box, answer);
                });
            });
        EXPECT_EQ(question, QStringLiteral("Такой объект уже есть. Сохранить?"));
        const bool saved = answer == QMessageBox::Yes;
        // On Yes, house 41 (number 8) is liquidated with the new house's award date and number. On
        // No, it keeps no date_likv, so concat_ws gives an empty string.
        EXPECT_EQ(SqlText(QStringLiteral("SELECT concat_ws('|', date_likv, num_likv) FROM adr.elem WHERE id_elemadr = 41")),
                  saved ? QStringLiteral("2024-06-01|5") : QString());
        EXPECT_EQ(SqlText(QStringLiteral("SELECT count(*) FROM adr.elem WHERE codeup = 'c643r34t001s0004'")),
                  saved ? QStringLiteral("2") : QStringLiteral("1"));
        if (saved) {
            // The new row is told apart from the fixture rows by its id of 1000 or more. It points
            // to house 41 as its predecessor.
            EXPECT_EQ(SqlText(QStringLiteral("SELECT concat_ws('|', id_parent, truthlevel) FROM adr.elem "
                                             "WHERE codeup = 'c643r34t001s0004' AND id_elemadr >= 1000")),
                      QStringLiteral("41|2"));
        }
    }
}

TEST_F(EditorsTest, BadInputIsRefusedWithItsMessageAndTheEditorStaysOpen)
{
    struct Case {
        const char* name;
        QString start;
        std::function<void(QDialog*)> at;
        QString button;
        QString caption;
        std::function<void(QDialog*)> type;
        QString boxCaption;
        QString message;
    } cases[] = {
        {"litera letter", QStringLiteral("c643r34t001s0004i004"), [](QDialog*) {}, QStringLiteral("btAdd"),
         QStringLiteral("Добавление дома"),
         [](QDialog* w) {
             Set(w, QStringLiteral("cbtype_corpus"), QStringLiteral("литера"));
             auto* litera = Child<QLineEdit>(w, QStringLiteral("edcorpus"));
             litera->setFocus();
             const auto type = [litera](const QString& key) {
                 // Key_unknown with text sends a bare character, so the editor's filter judges the
                 // character itself, as LiteraKeyAllowed does.
                 QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
                 QApplication::sendEvent(litera, &press);
             };
             type(QStringLiteral("а"));
             // "а" is accepted into the field before "в" is refused, so the filter works key by
             // key rather than blocking the whole field.
             EXPECT_EQ(litera->text(), QStringLiteral("а"));
             type(QStringLiteral("в"));
         },
         QStringLiteral("Ошибка"),
         QStringLiteral("Вы не можете использовать символ\n\r                \"в\"\n\rдля обозначения литеры!")},
        {"partial postal code", QStringLiteral("c643r34t001s0004i004"), [](QDialog*) {}, QStringLiteral("btAdd"),
         QStringLiteral("Добавление дома"),
         [](QDialog* w) {
             Set(w, QStringLiteral("edhome"), QStringLiteral("11"));
             Set(w, QStringLiteral("edindex"), QStringLiteral("4001"));
             ClickButton(w, QStringLiteral("btOk"));
         },
         QStringLiteral("Ошибка"), QStringLiteral("Почтовый индекс должен состоять из шести цифр.")},
        {"litera type without litera", QStringLiteral("c643r34t001s0004i004"), [](QDialog*) {}, QStringLiteral("btAdd"),
         QStringLiteral("Добавление дома"),
         [](QDialog* w) {
             Set(w, QStringLiteral("edhome"), QStringLiteral("11"));
             Set(w, QStringLiteral("cbtype_corpus"), QStringLiteral("дробь"));
             ClickButton(w, QStringLiteral("btOk"));
         },
         QStringLiteral("Предупреждение"), QStringLiteral("Вы выбрали тип корпуса, но не указали номер.")},
        {"disallowed motive", QStringLiteral("c643r34t001s0004i004"), [](QDialog* w) { GoTo(w, kNumber, QStringLiteral("7")); },
         QStringLiteral("btEdit"), QStringLiteral("Редактирование дома"),
         [](QDialog* w) {
             QComboBox* motive = Combo(w, "cbMotive");
             // Motive 4 is refused for houses. activated is emitted by hand because
             // setCurrentIndex alone never emits it, and the check hangs on that signal.
             motive->setCurrentIndex(4);
             emit motive->activated(4);
         },
         QStringLiteral("Ошибка"), QStringLiteral("Недопустимый мотив ликвидации!")},
        {"street award before the city's", QStringLiteral("c643r34t001i004"),
         [](QDialog* w) { PickLevel(w, QStringLiteral("Улица")); }, QStringLiteral("btAdd"),
         QStringLiteral("Добавление улицы"),
         [](QDialog* w) {
             Set(w, QStringLiteral("edName"), QStringLiteral("Вишневая"));
             // The date lies before the parent city's award, so CheckAwardDate gives
             // BeforeSuperiorAward and the editor refuses.
             Set(w, QStringLiteral("dedPris"), QStringLiteral("01.01.1940"));
             ClickButton(w, QStringLiteral("btOk"));
         },
         QStringLiteral("Ошибка"),
         QStringLiteral("Дата присвоение раньше даты присвоения объекта верхнего уровня или больше даты ликвидации "
                        "объекта предыдущего уровня!")},
        {"street without a district", QStringLiteral("c643r34t001i004"),
         [](QDialog* w) { PickLevel(w, QStringLiteral("Улица")); }, QStringLiteral("btAdd"),
         QStringLiteral("Добавление улицы"),
         [](QDialog* w) {
             // Without a district the street is refused with the same message that covers a
             // missing name or missing award data.
             Set(w, QStringLiteral("edName"), QStringLiteral("Вишневая"));
             ClickButton(w, QStringLiteral("btOk"));
         },
         QStringLiteral("Ошибка"), QStringLiteral("Не задано название улицы, нет района или данных о присвоении наименования!")},
        {"renaming without a date", QStringLiteral("c643r34t001i004"), [](QDialog* w) { GoTo(w, kName, QStringLiteral("Северный")); },
         QStringLiteral("btRename"), QStringLiteral("Переименование района города"),
         [](QDialog* w) {
             Set(w, QStringLiteral("dedPris"), QString());
             ClickButton(w, QStringLiteral("btOk"));
         },
         QStringLiteral("Ошибка"), QStringLiteral("Не задано наименование или данные о присвоении наименования!")},
    };
    // The fingerprint is the row count plus the sum of a hash of each whole row of adr.elem. Any
    // insert or change by any case shows up when it is compared at the end.
    const QString before = SqlText(QStringLiteral("SELECT count(*) || '/' || sum(hashtext(concat_ws('|', e.*)::text)) FROM adr.elem e"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        bool stayedOpen = false;
        // The editor caption is registered twice. The first handler types, the message box is
        // accepted, and the second handler proves that the editor got control back instead of
        // closing.
        ModalScript script;
        script.on(kBrowser, [&](QDialog* w) {
            c.at(w);
            ClickButton(w, c.button);
        });
        script.on(c.caption, c.type);
        script.on(c.boxCaption, [&](QDialog* box) {
            message = MessageText(box);
            // accept closes the box, and then the editor's second handler must run.
            box->accept();
        });
        script.on(c.caption, [&](QDialog* w) {
                stayedOpen = true;
                w->reject();
            });
        script.on(kBrowser, [](QDialog* w) { w->reject(); });
        Browse(script, AddressOf(c.start), false);
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(stayedOpen);
    }
    EXPECT_EQ(SqlText(QStringLiteral("SELECT count(*) || '/' || sum(hashtext(concat_ws('|', e.*)::text)) FROM adr.elem e")),
              before)
        << "nothing changed";
}

TEST_F(EditorsTest, TheMarkingToolWritesTheFullPostalCodeToTheMarkedHouses)
{
    const auto zipCodes = [&] {
        return SqlText(QStringLiteral("SELECT string_agg(concat_ws(':', e.id_elemadr, h.zipcode), ',' ORDER BY e.id_elemadr) "
                                      "FROM adr.elem e JOIN adr.home h USING (id_elemadr) "
                                      "WHERE e.codeup = 'c643r34t001s0001'"));
    };
    struct Case {
        const char* name;
        // The choice is the number in the radio button's name, rbChoice0 to rbChoice3.
        int choice;             // 0 Выбранные, 1 Четные, 2 Нечетные, 3 Все
        QStringList clicked;    // rows clicked (by number) after the choice
        QString code;
        QString expected;
    } cases[] = {
        // 3 а and 5/1 are no numbers; 12 is liquidated but a house of the list.
        {"odd", 2, {}, QStringLiteral("400555"),
         QStringLiteral("31:400555,32:400002,33:400001,34:400555,35:,36:400001,37:")},
        {"even", 1, {}, QStringLiteral("400666"),
         QStringLiteral("31:400555,32:400666,33:400001,34:400555,35:,36:400666,37:400666")},
        {"all, one clicked off", 3, {QStringLiteral("2")}, QStringLiteral("400777"),
         QStringLiteral("31:400777,32:400666,33:400001,34:400777,35:,36:400777,37:400777")},
        {"chosen and clicked", 0, {QStringLiteral("3 а")}, QStringLiteral("400888"),
         QStringLiteral("31:400888,32:400666,33:400888,34:400777,35:,36:400777,37:400777")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString refusal;
        ModalScript script;
        script.on(kBrowser, [&](QDialog* w) {
            GoTo(w, kNumber, QStringLiteral("1"));
            // Ctrl+Z on the focused grid opens the marking tool as a child dialog of the browser,
            // so it is found with findChild, not through the ModalScript.
            QAbstractItemView* grid = Grid(w);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
            auto* tool = w->findChild<QDialog*>(QStringLiteral("frmIndex"));
            ASSERT_TRUE(tool && tool->isVisible());
            EXPECT_EQ(tool->windowTitle(), QStringLiteral("Выделить объекты"));
            Child<QRadioButton>(tool, QStringLiteral("rbChoice%1").arg(c.choice))->click();
            for (const QString& number : c.clicked) {
                // The row is found by its text in the number column, and the click lands in the
                // centre of its first cell.
                const int row = int(Column(w, kNumber).indexOf(number));
                const QRect cell = grid->visualRect(grid->model()->index(row, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            }
            // The first five digits are refused with the error box handled below. The tool stays
            // open, and the full code is typed next.
            Set(tool, QStringLiteral("edIndex"), c.code.left(5));
            ClickButton(tool, QStringLiteral("btOk"));
            EXPECT_TRUE(tool->isVisible()) << "a partial code writes nothing";
            Set(tool, QStringLiteral("edIndex"), c.code);
            ClickButton(tool, QStringLiteral("btOk"));
            EXPECT_FALSE(tool->isVisible());
            w->reject();
        });
        script.on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            refusal = MessageText(box);
            box->accept();
        });
        Browse(script, AddressOf(QStringLiteral("c643r34t001s0001i004")), false);
        // Each case must see the refusal of the partial code exactly once before the full code is
        // written.
        EXPECT_EQ(refusal, QStringLiteral("Почтовый индекс должен состоять из шести цифр."));
        EXPECT_EQ(zipCodes(), c.expected);
    }
}

// Which rows of the house list are drawn in pure blue or red (text or
// background): the numbers of the rows with a pixel close to it.
QStringList RowsDrawnIn(QDialog* w, Qt::GlobalColor colour)
{
    // A pixel counts when its own channel is above 200 and both other channels are below 60, which
    // catches pure blue or pure red but not blended shades.
    const auto close = [colour](const QColor& c) {
        const int own = colour == Qt::blue ? c.blue() : c.red();
        return own > 200 && c.green() < 60 && (colour == Qt::blue ? c.red() : c.blue()) < 60;
    };
    QAbstractItemView* grid = Grid(w);
    const QImage picture = grid->viewport()->grab().toImage();
    const QStringList numbers = Column(w, kNumber);
    QStringList drawn;
    // Each row is scanned over its own height across the whole viewport width, so a colour
    // anywhere in the row counts, whether in the text or the background.
    for (int row = 0; row < numbers.size(); ++row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        bool found = false;
        for (int y = cell.top(); y <= cell.bottom() && !found; ++y)
            for (int x = 0; x < picture.width() && !found; ++x)
                found = close(picture.pixelColor(x, y));
        if (found)
            drawn << numbers[row];
    }
    return drawn;
}

// Every house of the fixture's street stands as it is (blue); while the
// marking tool is shown only the marked ones are blue, so the marks show.
TEST_F(EditorsTest, WhileTheMarkingToolIsShownOnlyTheMarkedHousesAreBlue)
{
    QStringList usual, marking, after, liquidated;
    ModalScript script;
    script.on(kBrowser, [&](QDialog* w) {
        // The current row (bold on the colour) is one that stays apart.
        GoTo(w, kNumber, QStringLiteral("12"));
        usual = RowsDrawnIn(w, Qt::blue);
        QAbstractItemView* grid = Grid(w);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        auto* tool = w->findChild<QDialog*>(QStringLiteral("frmIndex"));
        ASSERT_TRUE(tool && tool->isVisible());
        Child<QRadioButton>(tool, QStringLiteral("rbChoice2"))->click();
        // With the odd choice, only houses 1 and 5 stay blue, while the liquidated 12 stays red.
        marking = RowsDrawnIn(w, Qt::blue);
        liquidated = RowsDrawnIn(w, Qt::red);
        tool->reject();
        // After the tool closes, every living house is blue again.
        after = RowsDrawnIn(w, Qt::blue);
        w->reject();
    });
    Browse(script, AddressOf(QStringLiteral("c643r34t001s0001i004")), false);
    const QStringList all = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3 а"), QStringLiteral("5"),
                             QStringLiteral("5/1"), QStringLiteral("10")};
    EXPECT_EQ(usual, all);
    EXPECT_EQ(marking, (QStringList{QStringLiteral("1"), QStringLiteral("5")}));
    EXPECT_EQ(liquidated, QStringList{QStringLiteral("12")});
    EXPECT_EQ(after, all);
}

TEST_F(EditorsTest, AddingEditingAndRenamingWriteJournalRows)
{
    zel::db::testing::ScratchDatabase certificates(QStringLiteral("zel_cert_fixture"));
    // setConSpr points the editors at the certificate database, and setEmployee gives the
    // employee_id written to each journal row.
    forms.setConSpr(certificates.connectionString(QStringLiteral("TVKUser"), QStringLiteral("Tvk5Spr8q")));
    forms.setEmployee(1);
    const auto house = [](QDialog* w) { GoTo(w, kNumber, QStringLiteral("7")); };
    Run(QStringLiteral("c643r34t001s0004i004"), [](QDialog*) {}, QStringLiteral("btAdd"), QStringLiteral("Добавление дома"),
        [](QDialog* w) {
            Set(w, QStringLiteral("edhome"), QStringLiteral("11"));
            ClickButton(w, QStringLiteral("btOk"));
        });
    Run(QStringLiteral("c643r34t001s0004i004"), house, QStringLiteral("btEdit"), QStringLiteral("Редактирование дома"),
        [](QDialog* w) {
            Set(w, QStringLiteral("mContent"), QStringLiteral("проверен"));
            ClickButton(w, QStringLiteral("btOk"));
        });
    Run(
        QStringLiteral("c643r34t001i004"),
        [](QDialog* w) {
            PickLevel(w, QStringLiteral("Улица"));
            GoTo(w, kName, QStringLiteral("Мира"));
        },
        QStringLiteral("btRename"), QStringLiteral("Переименование улицы"),
        [](QDialog* w) {
            Set(w, QStringLiteral("edName"), QStringLiteral("Яблоневая"));
            ClickButton(w, QStringLiteral("btOk"));
        },
        [](ModalScript& script) { script.on(kQuestion, [](QDialog* box) { Answer(box, QMessageBox::No); }); });
    // The connection string is cleared before the journal is read, so the editors stop using the
    // certificate database.
    forms.setConSpr(QString());
    zel::db::Connection admin;
    admin.open(certificates.connectionString());
    // One journal row per save is kept in id order. date_edit is compared with today as a boolean,
    // which comes out as "t".
    const zel::db::Recordset rows = admin.execute(QStringLiteral(
        "SELECT string_agg(concat_ws('|', employee_id, adr_id, date_edit::date = current_date, is_add), ';' "
        "ORDER BY id) FROM spr.adr_edit"));
    const QString newHouse = SqlText(QStringLiteral("SELECT codeadr FROM adr.elem WHERE codeup = 'c643r34t001s0004' "
                                                    "AND naim = '11'"));
    const QString newStreet = SqlText(QStringLiteral("SELECT codeadr FROM adr.elem WHERE naim = 'Яблоневая'"));
    // is_add is 1 for the added house, 0 for the edited house 7 and 2 for the renamed street.
    // adr_id is the element's full address code, with the new house's and new street's codeadr put
    // in its place.
    EXPECT_EQ(rows.value(0).toTextOr(),
              QStringLiteral("1|c643r34t001d01s0004%1i004|t|1;1|c643r34t001d01s0004h0000001i004|t|0;"
                             "1|c643r34t001d01%2i004|t|2")
                  .arg(newHouse, newStreet));
}

}  // namespace
