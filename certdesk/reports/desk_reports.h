#pragma once
// The desk's printouts and reports wired into the main window's commands:
// the "Печать" drop-down and the "Отчеты" menu ("Ведомость исполнения",
// "Список зданий", "Дизайнер отчетов", "Количество заявок").
namespace certdesk {
class DeskSession;
class MainWindow;
}  // namespace certdesk

namespace certdesk::reports {

class RegisterReports;

// Connects and enables the commands (the window's access rules still hide
// or disable them afterwards); the objects live as long as the window.
RegisterReports& AttachReports(MainWindow& window, DeskSession& session);

// The commands of the "Отчеты" menu, one by one (also for the tests).
void ShowStatement(MainWindow& window, DeskSession& session);
void ShowBuildingList(MainWindow& window, DeskSession& session);
void ShowRequestCounts(MainWindow& window, DeskSession& session);
void ShowDesigner(MainWindow& window);

}  // namespace certdesk::reports
