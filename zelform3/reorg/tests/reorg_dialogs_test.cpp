// The windows of readdressing, reorganisation and history, driven as a
// clerk drives them, on a throw-away registry.
#include "reorg_fixture.h"

#include "zelform3/reorg/history_view.h"
#include "zelform3/reorg/p_adr.h"
#include "zelform3/reorg/reorg_actions.h"
#include "zelform3/reorg/union_ea.h"

#include "platform/widgets/nullable_date_edit.h"

#include <QComboBox>
#include <QLineEdit>

namespace ZelForm3::testing {
namespace {

// True when the named label's style sheet mentions red, which these tests read as the label
// flagging a missing value.
bool Red(QDialog* w, const char* label)
{
    return Child<QLabel>(w, QLatin1String(label))->styleSheet().contains(QStringLiteral("red"));
}

void SetDate(QDialog* w, const QDate& day)
{
    // An empty QDate leaves the date edit without a value.
    Child<zel::widgets::NullableDateEdit>(w, QStringLiteral("edDate"))->setDate(day);
}

ZelLib::IAddressPtr ReadAddress(const ZelLib::IAdrReestrPtr& registry, const QString& adrId)
{
    // Fills an address from its id, the same way the browser does before opening these windows.
    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    address.setAdrId(adrId);
    registry.GetAddress(address.get(), zel::VFalse);
    return address;
}

class ReorgDialogsTest : public ReorgTest {};

TEST_F(ReorgDialogsTest, ReaddressingAsksForWhatIsMissingThenReaddressesInOneChange)
{
    // The script answers each modal window in turn. First OK on the empty form and the
    // missing-parameters error; then old and new addresses are filled, the date cleared and the
    // same error answered; finally a date and OK.
    TfrmP_Adres dialog(registry, TfrmP_Adres::Mode::Readdressing, nullptr);
    QStringList errors;
    bool redAtFirst = false, dateRedLater = false;
    QString decreeTaken;
    // Handlers run in order, each on the next modal window with the given title; finished() tells
    // whether all of them ran.
    ModalScript script;
    script.on(QStringLiteral("Переадресация"), [&](QDialog* w) { ClickButton(w, QStringLiteral("btOk")); })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            errors << MessageText(box);
            box->accept();
        })
        .on(QStringLiteral("Переадресация"), [&](QDialog* w) {
            redAtFirst = Red(w, "lbOld") && Red(w, "lbNew") && Red(w, "lbDate");
            dialog.SetOldAddress(ReadAddress(registry, QStringLiteral("c643r34t001s0001h0000006i004")));  // «Ленина 10»
            // «Мира 7» carries the award decree 88 of 01.03.2015 from the Администрация.
            dialog.TakeNewAddress(QStringLiteral("c643r34t001s0004h0000001i004"), zel::Variant::fromDate(zel::oleToday()));
            // Once the new house is taken, the decree fields hold its award decree. The date is
            // then cleared, so afterwards only the date label should stay red.
            decreeTaken = Combo(w, "cbOrg")->currentText() + QLatin1Char('|') +
                          Child<QLineEdit>(w, QStringLiteral("edNum"))->text() + QLatin1Char('|') +
                          Child<QLineEdit>(w, QStringLiteral("edDate"))->text();
            SetDate(w, QDate());
            ClickButton(w, QStringLiteral("btOk"));
        })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            errors << MessageText(box);
            box->accept();
        })
        .on(QStringLiteral("Переадресация"), [&](QDialog* w) {
            dateRedLater = Red(w, "lbDate") && !Red(w, "lbOld") && !Red(w, "lbNew");
            SetDate(w, {2016, 4, 1});
            ClickButton(w, QStringLiteral("btOk"));
        });
    // exec returns Accepted only after the third OK, with both refusals answered in between.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(script.finished()) << script.pending().toStdString();
    EXPECT_EQ(errors, QStringList(2, kMissingParameters));
    EXPECT_TRUE(redAtFirst);
    EXPECT_TRUE(dateRedLater);
    EXPECT_EQ(decreeTaken, QStringLiteral("Администрация|88|01.03.2015"));
    // One query joins the old house 36, the new house 38 and the link between them. It expects the
    // motive, the liquidation and award on the decree date, 36 as the parent, and the link type.
    EXPECT_EQ(SqlText(QStringLiteral("SELECT concat_ws('|', e.motive_likv, e.date_likv, n.id_parent, n.date_award, l.type_relation) "
                                     "FROM adr.elem e, adr.elem n, adr.elem_link l "
                                     "WHERE e.id_elemadr = 36 AND n.id_elemadr = 38 AND l.id_elemadr = 38 AND l.id_parent = 36")),
              QStringLiteral("3|2016-04-01|36|2016-04-01|3"));
}

TEST_F(ReorgDialogsTest, ReorganisationRefusesEmptyListsAndTypedPartsThenUnites)
{
    // lbBase should show the base's full path from country to city.
    TfrmUnionEA dialog(registry, QStringLiteral("c643r34t001i004"), nullptr);
    QStringList errors;
    QString base;
    bool typedRefused = false;
    ModalScript script;
    script.on(QStringLiteral("Слияние/разделение"), [&](QDialog* w) {
              base = Text(w, "lbBase");
              // OK with both lists empty must raise kNoData.
              ClickButton(w, QStringLiteral("btOk"));
          })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            errors << MessageText(box);
            box->accept();
        })
        .on(QStringLiteral("Слияние/разделение"), [&](QDialog* w) {
            dialog.AddRow(TfrmUnionEA::List::Old);
            ZelLib::IAddressPtr typed = ReadAddress(registry, QStringLiteral("c643r34t001i004"));
            // An address with a typed street part the registry does not hold: TakeAddress refuses
            // it and an error box follows.
            typed.setAdrOut(QStringLiteral("/sНеизвестная;"));
            typedRefused = !dialog.TakeAddress(TfrmUnionEA::List::Old, 0, typed);
        })
        .on(QStringLiteral("Ошибка"), [&](QDialog* box) {
            errors << MessageText(box);
            box->accept();
        })
        .on(QStringLiteral("Слияние/разделение"), [&](QDialog* w) {
            // A registry street fills the empty first row. Street 13 joins it as old and street 14
            // becomes the single new element, so OK unites 12 and 13 into 14.
            EXPECT_TRUE(dialog.TakeAddress(TfrmUnionEA::List::Old, 0, ReadAddress(registry, QStringLiteral("c643r34t001s0002i004"))));
            dialog.AddRow(TfrmUnionEA::List::Old, {13, QStringLiteral("2-я Продольная"), QString()});
            dialog.AddRow(TfrmUnionEA::List::New, {14, QStringLiteral("Мира"), QString()});
            SetDate(w, {2020, 5, 1});
            ClickButton(w, QStringLiteral("btOk"));
        });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(script.finished()) << script.pending().toStdString();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], kNoData);
    EXPECT_TRUE(typedRefused);
    EXPECT_EQ(base, QStringLiteral("Россия/Волгоградская обл./г. Заречный")) << base.toStdString();
    EXPECT_EQ(dialog.Rows(TfrmUnionEA::List::Old).front().id, 12);
    EXPECT_EQ(dialog.Rows(TfrmUnionEA::List::Old).front().name, QStringLiteral("ул. 1-я Продольная")) << "without the base's country, region and city";
    // Two union links to 14, one from each old street, ordered by parent id.
    EXPECT_EQ(SqlText(QStringLiteral("SELECT string_agg(id_parent || ':' || type_relation, ',' ORDER BY id_parent) FROM adr.elem_link WHERE id_elemadr = 14")),
              QStringLiteral("12:4,13:4"));
}

TEST_F(ReorgDialogsTest, HistoryRemovesALinkAndReadsTheElementsHistoryAgain)
{
    TfrmHistory view(registry, 16, nullptr);  // «Победы», renamed from «Сталина»
    int rowsBefore = 0, rowsAfter = 0;
    QString question;
    ModalScript script;
    script.on(QStringLiteral("История переименования/переадресации"), [&](QDialog* w) {
              rowsBefore = Grid(w, "grHistory")->model()->rowCount();
              // Selects the row whose old name is «Сталина» and deletes its link.
              GoTo(w, QStringLiteral("Старое наименование"), Column(w, QStringLiteral("Старое наименование"), "grHistory").filter(QStringLiteral("Сталина")).value(0), "grHistory");
              ClickButton(w, QStringLiteral("btDelLink"));
          })
        .on(QStringLiteral("Подтверждение"), [&](QDialog* box) {
            question = MessageText(box);
            Answer(box, QMessageBox::Yes);
        })
        .on(QStringLiteral("История переименования/переадресации"), [&](QDialog* w) {
            // The history is read again after the deletion, so the grid should have fewer rows.
            rowsAfter = Grid(w, "grHistory")->model()->rowCount();
            ClickButton(w, QStringLiteral("btClose"));
        });
    view.exec();
    EXPECT_TRUE(script.finished()) << script.pending().toStdString();
    EXPECT_EQ(question, QStringLiteral("Вы действительно хотите удалить связь"));
    EXPECT_GT(rowsBefore, rowsAfter);
    // No link of element 16 remains.
    EXPECT_EQ(SqlText(QStringLiteral("SELECT count(*) FROM adr.elem_link WHERE id_elemadr = 16")), QStringLiteral("0"));
}

TEST_F(ReorgDialogsTest, NoToTheDuplicateQuestionLeavesNothingYesMoves)
{
    // An «ул. Мира» stands in the settlement «Лесной» already.
    Sql(QStringLiteral("INSERT INTO adr.elem (id_elemadr, id_level, codeup, codeadr, code_num, id_up, naim, id_attr) "
                       "OVERRIDING SYSTEM VALUE VALUES (50, 70, 'c643r34t001v001', 's0002', 2, 7, 'Мира', 127);"
                       "INSERT INTO adr.street (id_elemadr, act, prefix, exchstr, exch, spravka) VALUES (50, 0, '', '', 0, '')"));
    // The target superior is the settlement «Лесной», which already holds the «Мира» inserted
    // above.
    const ChosenSuperior settlement = SuperiorOf(registry, ReadAddress(registry, QStringLiteral("c643r34t001v001i004")));
    // Snapshot of the tables, compared after the No answer.
    const QString before = Tables();
    QWidget owner;
    // The same owner serves both rounds, so the second round finds the first round's decree window
    // by name; the date is set again anyway.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString question;
        ModalScript script;
        script.on(QStringLiteral("Данные о переподчинении"), [&](QDialog* w) {
                  SetDate(w, {2020, 5, 1});
                  ClickButton(w, QStringLiteral("btOk"));
              })
            .on(QStringLiteral("Подтверждение"), [&](QDialog* box) {
                question = MessageText(box);
                Answer(box, answer);
            });
        // AskAndMove returns true only for Yes; No ends before anything is written.
        EXPECT_EQ(AskAndMove(&owner, registry, {14, 70}, settlement), answer == QMessageBox::Yes);
        EXPECT_TRUE(script.finished()) << script.pending().toStdString();
        EXPECT_EQ(question, QStringLiteral("Такой объект уже есть. Сохранить?"));
        if (answer == QMessageBox::No) {
            EXPECT_EQ(Tables(), before) << "nothing written before the answer";
        }
    }
    // After Yes, the settlement holds two living «Мира».
    EXPECT_EQ(SqlText(QStringLiteral("SELECT count(*) FROM adr.elem WHERE naim = 'Мира' AND codeup = 'c643r34t001v001' "
                                     "AND date_likv IS NULL")), QStringLiteral("2"));
    // The moved element 14 itself ends liquidated on the decree date.
    EXPECT_EQ(SqlText(QStringLiteral("SELECT date_likv::text FROM adr.elem WHERE id_elemadr = 14")), QStringLiteral("2020-05-01"));
}

}  // namespace
}  // namespace ZelForm3::testing
