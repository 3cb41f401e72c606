#pragma once
// "Количество заявок": certificates registered in a period per district of
// administrative subordination (ViewQuantSprav), each district named by the
// registry, with the total; the list goes to a workbook on request.
#include "ZelLib_tlb.h"

#include "platform/db/connection.h"

#include <QDialog>

class QLabel;

namespace zel::widgets {
class DataGrid;
class NullableDateEdit;
class RecordsetModel;
}  // namespace zel::widgets

namespace certdesk::reports {

class RequestCountsWindow : public QDialog {
    Q_OBJECT
public:
    RequestCountsWindow(zel::db::Connection& connection, ZelLib::IAdrReestrPtr reestr, QString city, bool flatLook,
                        QWidget* parent = nullptr);

    // "Обновить": false (after telling why) when the period is incomplete or the call failed.
    bool refresh();
    // "--> Microsoft Excel": the file written, "" when nothing was.
    QString toWorkbook();

    zel::widgets::RecordsetModel* model() const { return model_; }
    QString totalText() const;

private:
    zel::db::Connection& connection_;
    ZelLib::IAdrReestrPtr reestr_;
    QString city_;
    zel::widgets::NullableDateEdit* from_;
    zel::widgets::NullableDateEdit* to_;
    zel::widgets::RecordsetModel* model_;
    zel::widgets::DataGrid* grid_;
    QLabel* total_;
};

// "# ##0": thousands separated by a space.
QString groupedNumber(qlonglong number);

}  // namespace certdesk::reports
