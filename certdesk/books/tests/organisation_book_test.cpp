// Organisations: the card round trip and the order of the selection.
#include "books_fixture.h"

#include <QTest>

using namespace certdesk::books;
using namespace certdesk::books::testing;

namespace {

const QString kBook = QStringLiteral("Справочник организаций");
const QString kCard = QStringLiteral("Карточка организации");

// In the selection mode a right click on a row is what selects it. Every row whose column 0 equals
// naim is clicked; if none does, nothing happens.
void RightClick(QDialog* w, const QString& naim)
{
    auto* grid = Child<QAbstractItemView>(w, QStringLiteral("grid"));
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QModelIndex index = grid->model()->index(r, 0);
        if (index.data().toString() == naim)
            QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(index).center());
    }
}

// Queues two steps: press Add in the book, then fill the card's name and boss and press OK.
void Add(ModalScript& script, const QString& naim, const QString& boss)
{
    script.on(kBook, [](QDialog* w) { ClickButton(w, QStringLiteral("btAdd")); })
        .on(kCard, [=](QDialog* d) {
            Type(d, "edNaim", naim);
            Type(d, "edBoss", boss);
            ClickButton(d, QStringLiteral("btOk"));
        });
}

}  // namespace

TEST_F(BooksTest, OrganisationsAreKeptAndChosenInTheOrderOfSelection)
{
    QString current;
    ModalScript maintain;
    // Both additions happen in one session, so the list ends on the last one added.
    Add(maintain, QStringLiteral("Росреестр"), QStringLiteral("Орлов"));
    Add(maintain, QStringLiteral("Налоговая"), QStringLiteral("Львова"));
    maintain.on(kBook, [&](QDialog* w) {
        current = CurrentText(w, QStringLiteral("Название"));
        w->reject();
    });
    EXPECT_FALSE(OpenOrganisationBook(Context(), BookUse::Maintain).has_value());
    ASSERT_TRUE(maintain.finished()) << maintain.pending().toStdString();
    EXPECT_EQ(current, QStringLiteral("Налоговая"));
    // Descending names put "Росреестр" before "Налоговая", which is also the order of the right
    // clicks, so keys lines up with the expected choice.
    const QStringList keys = Query(QStringLiteral("SELECT id FROM spr.org WHERE naim IN ('Росреестр','Налоговая') ORDER BY naim DESC"));
    ASSERT_EQ(keys.size(), 2);  // Росреестр, Налоговая

    QString hint;
    ModalScript pick;
    pick.on(kBook, [&](QDialog* w) {
        hint = Child<QWidget>(w, QStringLiteral("grid"))->toolTip();
        RightClick(w, QStringLiteral("Росреестр"));
        // "БТИ", which the fixture already holds, is clicked twice; the second click takes it off
        // the selection again.
        RightClick(w, QStringLiteral("БТИ"));
        RightClick(w, QStringLiteral("Налоговая"));
        RightClick(w, QStringLiteral("БТИ"));  // again: off the selection
        ClickButton(w, QStringLiteral("btChoose"));
    });
    const auto chosen = OpenOrganisationBook(Context(), BookUse::Pick);
    ASSERT_TRUE(pick.finished()) << pick.pending().toStdString();
    EXPECT_EQ(hint, QStringLiteral("Выбор производится правой кнопкой мыши"));
    ASSERT_TRUE(chosen.has_value());
    // The chosen ids come in the order of the clicks, not in key order.
    EXPECT_EQ(*chosen, (QList<int32_t>{keys[0].toInt(), keys[1].toInt()}));
}
