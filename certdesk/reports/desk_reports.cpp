/*
 * Wires the desk's print and report commands to their handlers and carries out the four "Отчеты"
 * commands. AttachReports creates one RegisterReports owned by the window and connects each
 * command found by its caption, using that object as the connection context. The statement and
 * building-list handlers follow the same pattern: ask in a dialog, read under a wait cursor, then
 * show the result, reporting ComError in an error box. The designer opens without blocking and
 * lists the source and variable names that the register printouts and the statement supply.
 */
#include "desk_reports.h"

#include "certdesk/desk_session.h"
#include "certdesk/main_window.h"
#include "certdesk/reports/building_list.h"
#include "certdesk/reports/register_reports.h"
#include "certdesk/reports/report_output.h"
#include "certdesk/reports/request_counts.h"
#include "certdesk/reports/statement.h"

#include "platform/com/class_registry.h"
#include "platform/report/designer_window.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/wait_cursor.h"

#include "ZelForm3_tlb.h"

#include <QAction>
#include <QMessageBox>

namespace certdesk::reports {

RegisterReports& AttachReports(MainWindow& window, DeskSession& session)
{
    auto* reports = new RegisterReports(window, session);
    // Captions must match the window's commands exactly. A caption for which the window has no
    // action is skipped without any message.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Список справок", [reports] { reports->printList(); }},
        {"Уведомления", [reports] { reports->printNotices(); }},
        {"Приложение", [reports] { reports->printAppendix(); }},
        {"Список в Excel", [reports] { reports->listToWorkbook(); }},
        {"Уведомления в Excel", [reports] { reports->noticesToWorkbook(); }},
        {"Выданные справки", [reports] { reports->issuedToWorkbook(); }},
        {"Ведомость исполнения", [&window, &session] { ShowStatement(window, session); }},
        {"Список зданий", [&window, &session] { ShowBuildingList(window, session); }},
        {"Дизайнер отчетов", [&window] { ShowDesigner(window); }},
        {"Количество заявок", [&window, &session] { ShowRequestCounts(window, session); }},
    };
    for (const auto& [caption, run] : commands) {
        QAction* action = window.command(QString::fromUtf8(caption));
        if (!action)
            continue;
        action->setEnabled(true);
        // With reports as the context object, the connections end when reports is destroyed. The
        // lambdas that capture window and session by reference rely on both outliving it.
        QObject::connect(action, &QAction::triggered, reports, run);
    }
    // Ownership stays with the window, which is the QObject parent set in the RegisterReports
    // constructor.
    return *reports;
}

void ShowStatement(MainWindow& window, DeskSession& session)
{
    try {
        StatementDialog dialog(session.cert().connection(), session.settings().styleXP, &window);
        if (dialog.exec() != QDialog::Accepted)
            return;
        Statement statement;
        {
            // The wait cursor covers only the read, so it is restored before the report is shown.
            zel::widgets::WaitCursor wait;
            statement = readStatement(session.cert().connection(), dialog.request(), session.registryConnectionString());
        }
        zel::report::ReportData data;
        data.sources.insert(QStringLiteral("SprRepDone"), statement.rows);
        data.setVariables(statement.variables());
        showReport(&window, QStringLiteral("vedomost.frf"), data);
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(&window, e.message());
    }
}

void ShowBuildingList(MainWindow& window, DeskSession& session)
{
    try {
        // The address picker is given the registry, look, certificate connection and employee, and
        // opens at the default address from the settings.
        const ZelForm3::IZel_FormsPtr forms = zel::create<ZelForm3::Zel_Forms>();
        forms.setAdrReestr(session.reestr().get());
        forms.setisStyleXP(zel::toVBool(session.settings().styleXP));
        forms.setConSpr(session.cert().connectionString());
        forms.setEmployee(session.employee().id);
        const ZelLib::IAddressPtr start = zel::create<ZelLib::Address>();
        start.setAdrId(session.settings().defAdr);
        const ZelLib::IAddressPtr chosen = forms.Form_Show(start.get(), zel::VTrue);
        // A null result means no address was chosen, and nothing further happens.
        if (!chosen)
            return;
        BuildingList list;
        {
            zel::widgets::WaitCursor wait;
            list = readBuildings({session.reestr(), session.cert().connection(), session.settings().adrType,
                                  session.settings().defSepar},
                                 chosen);
        }
        // With no buildings found, the command ends without opening a window or showing a message.
        if (list.rows->recordCount() == 0)
            return;
        BuildingListWindow(std::move(list), session.settings().styleXP, &window).exec();
    } catch (const NotAStreet&) {
        // NotAStreet is shown as information asking for a street or settlement, not as an error.
        QMessageBox::information(&window, QStringLiteral("Информация"), kChooseStreet);
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(&window, e.message());
    }
}

void ShowRequestCounts(MainWindow& window, DeskSession& session)
{
    // Unlike the other commands, this one has no handler here, so any exception from the window
    // reaches the caller.
    RequestCountsWindow(session.cert().connection(), session.reestr(), session.settings().city,
                        session.settings().styleXP, &window)
        .exec();
}

void ShowDesigner(MainWindow& window)
{
    // Not modal: the register stays at hand while a template is made.
    auto* designer = new zel::report::DesignerWindow(&window);
    designer->setWindowFlag(Qt::Window);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->newReport();
    // The names the desk's printouts answer.
    QStringList listFields;
    // The ViewSpr names are the fields of the list currently loaded, or none if it was never
    // opened. The same names go into the source that RegisterReports prints under kListSource.
    if (const auto& rows = window.model()->recordset())
        for (const zel::db::Field& field : rows->fields())
            listFields << field.name;
    designer->setPalette({{QStringLiteral("ViewSpr"), listFields}, {QStringLiteral("Recipients"), {QStringLiteral("orgName")}}},
                         QStringList{QStringLiteral("RaionAdmName")} + Statement().variables().keys());
    designer->show();
}

}  // namespace certdesk::reports
