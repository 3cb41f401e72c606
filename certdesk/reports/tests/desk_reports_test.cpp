// The "Отчеты" commands: the execution statement (its sums and the coupling
// of the period with the issued and paid choices), the counts per district,
// the buildings of a street with their certificates, the designer.
#include "reports_fixture.h"

#include "certdesk/reports/building_list.h"
#include "certdesk/reports/report_output.h"
#include "certdesk/reports/request_counts.h"
#include "certdesk/reports/statement.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/report/designer_window.h"
#include "platform/widgets/nullable_date_edit.h"
#include "platform/widgets/recordset_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace certdesk::reports::testing {
namespace {

using zel::widgets::testing::Child;
using zel::widgets::testing::ClickButton;

// Reads a_regid from each row, in row order, as an int. An empty table gives an empty list, which
// is what the "nothing in the period" case expects.
QList<int> numbersOf(const zel::report::DataTable& rows)
{
    QList<int> numbers;
    for (int r = 0; r < rows.rowCount(); ++r)
        numbers << rows.value(r, rows.columnIndex(QStringLiteral("a_regid"))).toInt();
    return numbers;
}

// Each case runs readStatement against the fixture database, then compares the certificate numbers
// and the ten variables as text. A zero count must therefore read as "0", not as an empty value.
// The expected sums also obey vSprPer = vSprJur + vSprPhys and vSumPer = vSprPer + vIARPer, and
// the same holds for the totals. For example, in "not issued, registered in March" 0 + 1 = 1, 1 +
// 2 = 3, and the totals give 0 + 2 = 2 and 2 + 3 = 5.
TEST_F(ReportsTest, StatementCountsAsTheProcedureGivesThem)
{
    open();
    struct Case {
        const char* what;
        StatementRequest request;
        QList<int> numbers;
        // vSprJur, vSprJurTotal, vSprPhys, vSprPhysTotal, vIARPer, vIARTotal, vSprPer, vSprTotal, vSumPer, vSumTotal
        std::array<int, 10> sums;
    } const cases[] = {
        {"registered in February", {{2024, 2, 1}, {2024, 2, 29}, 0, StatementPeriod::Registered, 0, 0}, {10, 100},
         {1, 2, 1, 1, 0, 1, 2, 3, 2, 4}},
        {"issued in the quarter", {{2024, 1, 1}, {2024, 3, 31}, 0, StatementPeriod::Issued, 2, 0}, {9, 11, 100},
         {2, 2, 1, 1, 3, 3, 3, 3, 6, 6}},
        {"paid in January by one executor", {{2024, 1, 1}, {2024, 1, 31}, 2, StatementPeriod::Paid, 0, 2}, {9, 11},
         {1, 1, 1, 1, 1, 1, 2, 2, 3, 3}},
        {"not issued, registered in March", {{2024, 3, 1}, {2024, 3, 31}, 0, StatementPeriod::Registered, 1, 0}, {12},
         {0, 0, 1, 2, 2, 3, 1, 2, 3, 5}},
        {"nothing in the period", {{2025, 1, 1}, {2025, 1, 31}, 0, StatementPeriod::Registered, 0, 0}, {},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // names[i] pairs with sums[i]. This order differs from the field order of StatementCounts, so
    // reordering either array silently compares the wrong variable.
    const char* names[] = {"vSprJur", "vSprJurTotal", "vSprPhys", "vSprPhysTotal", "vIARPer",
                           "vIARTotal", "vSprPer", "vSprTotal", "vSumPer", "vSumTotal"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A server failure throws zel::ComError out of the loop, which fails the whole test rather
        // than one case.
        const Statement statement = readStatement(session_->cert().connection(), c.request, session_->registryConnectionString());
        EXPECT_EQ(numbersOf(*statement.rows), c.numbers);
        const QVariantHash variables = statement.variables();
        for (size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(variables.value(QString::fromLatin1(names[i])).toString(), QString::number(c.sums[i])) << names[i];
        // Both period ends come back as dd.MM.yyyy text, including for a period with no rows.
        EXPECT_EQ(variables.value("vDateBegin").toString(), c.request.from.toString("dd.MM.yyyy"));
        EXPECT_EQ(variables.value("vDateEnd").toString(), c.request.to.toString("dd.MM.yyyy"));
    }
}

// The cases run in sequence and each builds on the dialog state the previous one left. Index 1
// (Issued) disables the issued group and forces finished to 2, and index 2 (Paid) disables the
// paid group and forces payed to 2. The final return to index 0 re-enables both groups but leaves
// them at 2 and 2, so freeing a group does not reset its choice.
TEST_F(ReportsTest, StatementPeriodFixesTheIssuedOrPaidChoice)
{
    open();
    StatementDialog dialog(session_->cert().connection(), true, window_.get());
    auto* period = Child<QComboBox>(&dialog, QStringLiteral("period"));
    auto* finished = Child<QGroupBox>(&dialog, QStringLiteral("finished"));
    auto* payed = Child<QGroupBox>(&dialog, QStringLiteral("payed"));
    const QDate today = QDate::currentDate();
    // The default period is the current calendar month. For example, in February 2024 daysInMonth
    // gives 29, so the period runs from 01.02.2024 to 29.02.2024.
    EXPECT_EQ(dialog.request().from, QDate(today.year(), today.month(), 1));
    EXPECT_EQ(dialog.request().to, QDate(today.year(), today.month(), today.daysInMonth()));
    // The "все" entry stands for every executor and maps to employee 0.
    EXPECT_EQ(Child<QComboBox>(&dialog, QStringLiteral("employee"))->currentText(), "все");
    EXPECT_EQ(dialog.request().employee, 0);
    struct Case {
        int period;
        bool finishedFree, payedFree;
        int finished, payed;
    } const cases[] = {
        {0, true, true, 0, 0}, {1, false, true, 2, 0}, {2, true, false, 2, 2}, {0, true, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        period->setCurrentIndex(c.period);
        EXPECT_EQ(finished->isEnabled(), c.finishedFree);
        EXPECT_EQ(payed->isEnabled(), c.payedFree);
        EXPECT_EQ(dialog.request().finished, c.finished);
        EXPECT_EQ(dialog.request().payed, c.payed);
        EXPECT_EQ(int(dialog.request().period), c.period);
    }
}

// Choosing Issued forces finished to 2 and leaves the executor at "все". That gives the same
// request as the "issued in the quarter" case above, so the printed totals line must read 6 and 6.
TEST_F(ReportsTest, StatementIsPrintedWithItsSums)
{
    open();
    QString text;
    ModalScript script;
    script
        .on(QStringLiteral("Ведомость исполнения"),
            [](QDialog* dialog) {
                // The period is set before the dates, so the dates typed here are the ones the
                // request uses.
                Child<QComboBox>(dialog, QStringLiteral("period"))->setCurrentIndex(1);
                Child<QDateEdit>(dialog, QStringLiteral("from"))->setDate(QDate(2024, 1, 1));
                Child<QDateEdit>(dialog, QStringLiteral("to"))->setDate(QDate(2024, 3, 31));
                ClickButton(dialog, QStringLiteral("ok"));
            })
        .on(kPreview, savePreview(&text));
    trigger("Ведомость исполнения");
    // pending() names the dialog that never appeared and error() any failure inside a handler,
    // which shows where the script stopped.
    ASSERT_TRUE(script.finished()) << script.pending().toStdString() << script.error().toStdString();
    EXPECT_TRUE(text.contains("с 01.01.2024 по 31.03.2024")) << text.toStdString();
    for (const char* line : {"Справки юридическим лицам", "Итого"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(text.contains(QRegularExpression("Итого\\s+6\\s+6"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Ромашка"));
    // That certificate is not issued, so the forced issued filter must leave it out.
    EXPECT_FALSE(text.contains("Иванов Пётр")) << "not issued";
}

// The window refuses to refresh until both ends of the period are set, and says so in an
// information box. With a full year it gives one row per district plus a row without a district.
// Its workbook copies those rows below a header row.
TEST_F(ReportsTest, RequestCountsPerDistrictAndTheirWorkbook)
{
    open();
    RequestCountsWindow counts(session_->cert().connection(), session_->reestr(), session_->settings().city, true,
                               window_.get());
    counts.show();
    QStringList messages;
    {
        ModalScript script;
        script.on(kInformation, noteMessage(&messages));
        Child<zel::widgets::NullableDateEdit>(&counts, QStringLiteral("from"))->setDate(QDate(2024, 1, 1));
        // refresh reports failure through its return value, and the message is the only visible
        // effect.
        EXPECT_FALSE(counts.refresh());
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(messages, QStringList{"Определите запрашиваемый период!"});
    }
    Child<zel::widgets::NullableDateEdit>(&counts, QStringLiteral("to"))->setDate(QDate(2024, 12, 31));
    ASSERT_TRUE(counts.refresh());
    const zel::widgets::RecordsetModel& model = *counts.model();
    ASSERT_EQ(model.rowCount(), 3);  // two districts and the certificate without one
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.text(r, "DistrictAdm") + " = " + model.text(r, "Quantity");
    // The parts of the city of the settings are left out of the names.
    EXPECT_EQ(rows, (QStringList{"Центральный = 2", "Северный = 1", " = 1"}));
    // The total is the sum of Quantity over the rows: 2 + 1 + 1 = 4.
    EXPECT_EQ(Child<QLabel>(&counts, QStringLiteral("total"))->text(), "4");

    const QString file = counts.toWorkbook();
    EXPECT_EQ(opened(1), QStringList{file});
    // The workbook lands in the documents folder under a "QuantSprav " prefix. opened(1) confirms
    // the test opener received exactly that path.
    EXPECT_TRUE(file.startsWith(zel::files::documentsFolder() + "/QuantSprav ")) << file.toStdString();
    const QJsonObject sheet = firstSheet(file);
    EXPECT_EQ(cell(sheet, "A1"), "Район административного подчинения");
    EXPECT_EQ(cell(sheet, "B1"), "Количество справок");
    // Data starts on row 2, so model row r is sheet row r + 2.
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(cell(sheet, QStringLiteral("A%1").arg(r + 2)), model.text(r, "DistrictAdm"));
        EXPECT_EQ(cell(sheet, QStringLiteral("B%1").arg(r + 2)), model.text(r, "Quantity"));
    }
    // Digits are grouped by threes with spaces, and numbers below 1000 come back unchanged.
    EXPECT_EQ(groupedNumber(1234567), "1 234 567");
    EXPECT_EQ(groupedNumber(999), "999");
}

TEST_F(ReportsTest, BuildingsOfAStreetWithTheirCertificates)
{
    open();
    const BuildingSource source{session_->reestr(), session_->cert().connection(), session_->settings().adrType,
                                session_->settings().defSepar};
    // Builds a registry address from the identifier, dated today in OLE date form, as
    // readBuildings expects its input.
    auto addressOf = [](const QString& adrId) {
        const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
        address.setAdrId(adrId);
        address.setDateAdr(zel::Variant::fromDate(zel::oleToday()));
        return address;
    };
    // This identifier is refused with NotAStreet, while the longer one below yields a building
    // list.
    EXPECT_THROW(readBuildings(source, addressOf(QStringLiteral("c643r34t001i004"))), NotAStreet);

    BuildingList list = readBuildings(source, addressOf(QStringLiteral("c643r34t001s0001h0000001i004")));
    ASSERT_TRUE(list.rows);
    const zel::db::Recordset& rows = *list.rows;
    QStringList lines;
    for (int r = 0; r < rows.recordCount(); ++r)
        lines << rows.at(r, rows.fieldIndex("NumHome")).toTextOr() + "|" + rows.at(r, rows.fieldIndex("Code")).toTextOr()
                     + "|" + rows.at(r, rows.fieldIndex("SpSpr")).toTextOr();
    EXPECT_TRUE(list.street.startsWith("г. Заречный, ул. Ленина")) << list.street.toStdString();
    ASSERT_GE(rows.recordCount(), 2) << lines.join("\n").toStdString();
    // The SpSpr text starts with a space before "№", so the anchored patterns include it.
    EXPECT_TRUE(lines.contains(QRegularExpression("^1\\|c643r34t001.*h0000001i004\\| № 9$"))) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains(QRegularExpression("^2\\|.*\\| № 10$"))) << lines.join("\n").toStdString();

    // Each building's code is its full identifier as the registry gives it.
    for (int r = 0; r < rows.recordCount(); ++r) {
        auto text = [&](const char* field) { return rows.at(r, rows.fieldIndex(field)).toTextOr(); };
        // LevelAdr falls back to 0 when null. Both code parts are trimmed before being joined, so
        // padding in the stored fields must not change the result.
        EXPECT_EQ(text("Code"), session_->reestr().GetFullAdrId(text("CodeUp").trimmed() + text("CodeAdr").trimmed(),
                                                                ZelLib::enLevel(rows.at(r, rows.fieldIndex("LevelAdr")).toInt32Or(0))))
            << lines[r].toStdString();
    }

    // list is moved into the window and must not be used after this line.
    BuildingListWindow window(std::move(list), true, window_.get());
    window.show();
    const QString file = window.toWorkbook();
    EXPECT_EQ(opened(1), QStringList{file});
    const QJsonObject sheet = firstSheet(file);
    EXPECT_EQ(cell(sheet, "A1"), Child<QLineEdit>(&window, "street")->text());
    const zel::widgets::RecordsetModel& model = *window.model();
    // Buildings start on sheet row 4, so model row r is row r + 4. Column A holds the 1-based
    // ordinal, C the number, E the code and H the certificates, each with a thin border.
    for (int r = 0; r < model.rowCount(); ++r) {
        const QString row = QString::number(r + 4);
        EXPECT_EQ(cell(sheet, "A" + row), QString::number(r + 1));
        EXPECT_EQ(cell(sheet, "C" + row), model.text(r, "NumHome"));
        EXPECT_EQ(cell(sheet, "E" + row), model.text(r, "Code"));
        EXPECT_EQ(cell(sheet, "H" + row), model.text(r, "SpSpr"));
        EXPECT_EQ(border(sheet, "H" + row), "thin");
        // Buildings with certificates are blue.
        const QVariant colour = model.data(model.index(r, 0), Qt::ForegroundRole);
        // A foreground colour is set only for rows whose SpSpr is non-empty.
        EXPECT_EQ(colour.isValid(), !model.text(r, "SpSpr").isEmpty()) << r;
    }
    // The row after the last building is empty, so nothing is written past the list.
    EXPECT_EQ(cell(sheet, QStringLiteral("A%1").arg(model.rowCount() + 4)), QString());
}

// Makes the row of the registry browser's list whose column holds the text
// current and chooses it ("Выбор").
void chooseInBrowser(QDialog* browser, const QString& column, const QString& text)
{
    // The column is located by header text, and a later matching header overrides an earlier one.
    // Among the rows, the last row whose text matches becomes current.
    auto* grid = Child<QAbstractItemView>(browser, QStringLiteral("cxvLevel"));
    const QAbstractItemModel* model = grid->model();
    int shown = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == column)
            shown = c;
    ASSERT_GE(shown, 0) << column.toStdString();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, shown).data().toString() == text)
            grid->setCurrentIndex(model->index(r, 0));
    // An assertion failure here returns from this helper before btOk is clicked. The browser stays
    // open, so the caller's script reports it as pending.
    ASSERT_EQ(grid->currentIndex().siblingAtColumn(shown).data().toString(), text);
    ClickButton(browser, QStringLiteral("btOk"));
}

// settings().defAdr decides where the browser opens. The handlers for the message box and the list
// window are registered only when the case expects them. The district case is refused with
// kChooseStreet and shows no list, and the cancelled case shows neither a message nor a list.
TEST_F(ReportsTest, BuildingListOfWhatIsPickedInTheRegistryBrowser)
{
    const QString browser = QStringLiteral("Адресный Реестр");
    const QString number = QStringLiteral("Номер"), name = QStringLiteral("Название");
    const struct {
        const char* what;
        const char* start;  // the browser opens there (the desk's start address)
        QString column, pick;  // "" : the browser is closed
        QString message;
        QString street;  // the picked address with the street's dates; "" : no building list
        QStringList buildings;  // number|certificates
    } cases[] = {
        {"a house of a street: that street", "c643r34t001s0001i004", number, "2", {}, "г. Заречный, ул. Ленина, д. 2 // утв. 01.01.1950",
         {"1| № 9", "2| № 10", "3 а|", "5|", "5/1|", "10|", "12| № 11 № 100"}},
        {"a street in a settlement", "c643r34t001v001s0001i004", number, "8", {}, "г. Заречный, пос. Лесной, ул. Лесная, д. 8 // утв. 01.01.1960",
         {"8|"}},
        {"a district of the city: refused", "c643r34t001i004", name, QStringLiteral("Центральный"), kChooseStreet, {}, {}},
        {"nothing picked", "c643r34t001s0001i004", {}, {}, {}, {}, {}},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session_->settings().defAdr = QString::fromLatin1(c.start);
        QStringList messages;
        QString street;
        QStringList buildings;
        QList<bool> blue;
        ModalScript script;
        script.on(browser, [&](QDialog* w) {
            // An empty pick means the user cancels the browser.
            if (c.pick.isEmpty())
                w->reject();
            else
                chooseInBrowser(w, c.column, c.pick);
        });
        if (!c.message.isEmpty())
            script.on(kInformation, noteMessage(&messages));
        if (!c.street.isEmpty())
            script.on(QStringLiteral("Список зданий"), [&](QDialog* w) {
                street = Child<QLineEdit>(w, QStringLiteral("street"))->text();
                const zel::widgets::RecordsetModel& model = *static_cast<BuildingListWindow*>(w)->model();
                for (int r = 0; r < model.rowCount(); ++r) {
                    buildings << model.text(r, "NumHome") + "|" + model.text(r, "SpSpr");
                    blue << model.data(model.index(r, 0), Qt::ForegroundRole).isValid();
                }
                // The list window is closed so the trigger call can return and the next case can
                // start.
                w->reject();
            });
        trigger("Список зданий");
        EXPECT_TRUE(script.finished()) << script.pending().toStdString();
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(street, c.street);
        EXPECT_EQ(buildings, c.buildings);
        // A row is blue exactly when its line has certificate text after the '|'. For example, "1|
        // № 9" is blue and "3 а|" is not.
        for (int r = 0; r < blue.size(); ++r)
            EXPECT_EQ(blue[r], !buildings[r].endsWith('|')) << r;
    }
}

// A list of 1502 codes is sent in one call. The result must keep one entry per code, in the same
// positions, with empty text where a house has no certificate.
TEST_F(ReportsTest, CertificatesOfManyHousesAreAskedInBatches)
{
    open();
    QStringList codes;
    for (int i = 0; i < 1500; ++i)
        codes << QStringLiteral("c643r34t001s0099h%1i004").arg(i, 7, 10, QLatin1Char('0'));
    codes << QStringLiteral("c643r34t001s0001h0000002i004");
    // Inserting at index 2 moves this code's answer to numbers[2]. The appended code's answer
    // stays last.
    codes.insert(2, QStringLiteral("c643r34t001d01s0001h0000001i004"));
    const QStringList numbers = certificatesOf(session_->cert().connection(), codes);
    ASSERT_EQ(numbers.size(), codes.size());
    EXPECT_EQ(numbers[2], " № 9");
    EXPECT_EQ(numbers.last(), " № 10");
    // Only two codes have certificates, so 1502 − 2 = 1500 entries must be empty.
    EXPECT_EQ(numbers.count(QString()), codes.size() - 2);
}

// The designer is found among the visible top-level windows. It must start without a file and
// unmodified, and it is closed so it does not outlive the test.
TEST_F(ReportsTest, DesignerOpensOnAnEmptyReport)
{
    open();
    trigger("Дизайнер отчетов");
    zel::report::DesignerWindow* designer = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<zel::report::DesignerWindow*>(top); d && d->isVisible())
            designer = d;
    ASSERT_NE(designer, nullptr);
    EXPECT_TRUE(designer->fileName().isEmpty());
    EXPECT_FALSE(designer->isModified());
    designer->close();
}

}  // namespace
}  // namespace certdesk::reports::testing
