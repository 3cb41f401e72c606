// The registry browser through Form_Show: where it opens, the level rules,
// moving down and up, the district filter, choosing an element and deleting.
#include "forms_fixture.h"

#include "platform/com/ole_date.h"

#include <QMenu>
#include <QToolButton>

using namespace ZelForm3;
using namespace ZelForm3::testing;

namespace {

const QString kName = QStringLiteral("Название");
const QString kNumber = QStringLiteral("Номер");

QString Level(QDialog* w)
{
    return Combo(w, "cbLevel")->currentText();
}

void PickLevel(QDialog* w, const QString& level)
{
    QComboBox* box = Combo(w, "cbLevel");
    box->setCurrentIndex(box->findText(level));
}

QStringList BackMenu(QDialog* w)
{
    QStringList items;
    for (const QAction* action : Child<QToolButton>(w, QStringLiteral("btBack"))->menu()->actions())
        items << action->text();
    return items;
}

}  // namespace

TEST_F(FormsTest, FormShowOpensOnTheChildrenOfTheDeepestElementTheRegistryHolds)
{
    struct Case {
        const char* name;
        bool given;
        QString adrId;
        QString level;
        QString column;
        QStringList firstNames;
        QString current;
        QString path;
        QString status;
        QString available;
    } cases[] = {
        {"none", false, {}, QStringLiteral("Регион"), kName, {QStringLiteral("Волгоградская")}, QStringLiteral("Волгоградская"),
         QStringLiteral("Россия"), QStringLiteral("Уровень: Страна"), QStringLiteral("Доступные уровни: Регион; Город")},
        {"empty", true, {}, QStringLiteral("Регион"), kName, {QStringLiteral("Волгоградская")}, QStringLiteral("Волгоградская"),
         QStringLiteral("Россия"), QStringLiteral("Уровень: Страна"), QStringLiteral("Доступные уровни: Регион; Город")},
        {"unknown", true, QStringLiteral("c999i004"), QStringLiteral("Регион"), kName, {QStringLiteral("Волгоградская")},
         QStringLiteral("Волгоградская"), QStringLiteral("Россия"), QStringLiteral("Уровень: Страна"),
         QStringLiteral("Доступные уровни: Регион; Город")},
        {"country", true, QStringLiteral("c643i004"), QStringLiteral("Регион"), kName, {QStringLiteral("Волгоградская")},
         QStringLiteral("Волгоградская"), QStringLiteral("Россия"), QStringLiteral("Уровень: Страна"),
         QStringLiteral("Доступные уровни: Регион; Город")},
        {"city", true, QStringLiteral("c643r34t001i004"), QStringLiteral("Район города"), kName,
         {QStringLiteral("Центральный"), QStringLiteral("Северный")}, QStringLiteral("Центральный"),
         QStringLiteral("Россия/ Волгоградская обл./ г. Заречный"), QStringLiteral("Уровень: Город"),
         QStringLiteral("Доступные уровни: Район города; Поселок; Улица")},
        {"street", true, QStringLiteral("c643r34t001s0001i004"), QStringLiteral("Дом"), kNumber,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3 а")}, QStringLiteral("1"),
         QStringLiteral("Россия/ Волгоградская обл./ г. Заречный/ ул. Ленина"), QStringLiteral("Уровень: Улица"),
         QStringLiteral("Доступные уровни: Дом")},
        {"house", true, QStringLiteral("c643r34t001d02s0001h0000002i004"), QStringLiteral("Дом"), kNumber,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3 а")}, QStringLiteral("2"),
         QStringLiteral("Россия/ Волгоградская обл./ г. Заречный/ Северный р-н/ ул. Ленина"), QStringLiteral("Уровень: Дом"),
         QStringLiteral("Доступные уровни: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        ModalScript script;
        script.on(kBrowser, [&](QDialog* w) {
            seen = {Level(w), Column(w, c.column), Current(w, c.column), Text(w, "lbName"), Text(w, "sbLevel"),
                    Text(w, "sbAvailable")};
            w->reject();
        });
        EXPECT_FALSE(Browse(script, c.given ? AddressOf(c.adrId) : ZelLib::IAddressPtr(), true));
        EXPECT_EQ(seen.level, c.level);
        EXPECT_EQ(seen.names.mid(0, int(c.firstNames.size())), c.firstNames) << seen.names.join(u',').toStdString();
        EXPECT_EQ(seen.current, c.current);
        EXPECT_EQ(seen.path, c.path);
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.available, c.available);
    }
}
