#pragma once
// The "Печать" commands over the register list: "Список справок",
// "Уведомления" (to the organisations picked, in the order picked),
// "Приложение", "Список в Excel", "Уведомления в Excel" and "Выданные
// справки".
//
// The notices and their appendix need the list with its addresses in the
// notices' form and by district (`@is_r` 1): the list is queried again with
// that mask only when it was not already queried so; "Список справок"
// always queries it again in the register's form. Every other filter stays
// as the last "Получить данные" set it. The grid shows the list as queried.
#include "certdesk/reports/district_names.h"

#include "platform/db/recordset.h"
#include "platform/workbook/workbook.h"

#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace certdesk {
class DeskSession;
class MainWindow;
}  // namespace certdesk

namespace certdesk::reports {

enum class ListForm { Register, Notices, Appendix };

class RegisterReports : public QObject {
    Q_OBJECT
public:
    RegisterReports(MainWindow& window, DeskSession& session);

    void printList();
    void printNotices();
    void printAppendix();
    void listToWorkbook();
    void noticesToWorkbook();
    void issuedToWorkbook();

    // How many times the list was queried by the printouts (tests).
    int queries() const { return queries_; }
    // The recipients text of the last notices.
    const QString& recipients() const { return recipients_; }

private:
    struct ListRows {
        std::shared_ptr<zel::db::Recordset> rows;
        std::vector<int> records;  // in the list's order, as far as the grid shows them
    };
    // The list in the wanted form: pending toggles sent, queried again when
    // the rule asks for it; none (after telling why) when there is nothing
    // to print.
    std::optional<ListRows> listIn(ListForm form);
    // The list as it is, without a new query.
    std::optional<ListRows> listAsIs();
    bool requery(const QString& mask, bool notices);
    // The district names of the rows: the OA list's own column, else the registry's.
    std::function<QString(int record)> districtOf(const ListRows& list);
    // The notices also get the recipients table (its one row: the recipients text).
    void printRegister(const QString& templateName, const ListRows& list, const QString* recipients = nullptr);
    QString pickRecipients(bool* chosen);
    // The list into the workbook template from row 21, one boxed line per
    // row: the first field, the district name, the other fields; `titles`
    // writes the rows above first.
    void fillWorkbook(const QString& templateName, const ListRows& list, std::initializer_list<const char*> fields,
                      const std::function<void(zel::workbook::Sheet&)>& titles = {});

    MainWindow& window_;
    DeskSession& session_;
    int queries_ = 0;
    QString recipients_;
};

}  // namespace certdesk::reports
