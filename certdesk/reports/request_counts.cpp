/*
 * "Количество заявок": the clerk picks a period, refresh() runs ViewQuantSprav for it, and the
 * grid shows the count per district with a total below it. Each returned row is copied into a new
 * recordset with one extra text column, holding the district name that the address registry
 * formats from the row's a_raionadmcode. totalText() sums the Quantity column of whatever the
 * model holds, so it reflects only the last successful refresh. toWorkbook() writes the model's
 * columns 0 and 1 to a time-stamped workbook and opens it.
 */
#include "request_counts.h"

#include "certdesk/reports/report_output.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/stored_proc.h"
#include "platform/files/file_names.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/look.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/nullable_date_edit.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/workbook_export.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace certdesk::reports {
namespace {

// These names serve as model column keys and as field names; kDistrict is the column refresh
// appends.
const QString kDistrict = QStringLiteral("DistrictAdm");
const QString kQuantity = QStringLiteral("Quantity");

}  // namespace

// Spaces are inserted every three digits counting from the right of the magnitude, and the sign is
// put back afterwards. For 1234567 the inserts come at 4 and then 1, giving "1 234 567"; -1000
// gives "-1 000" and 999 stays "999".
QString groupedNumber(qlonglong number)
{
    QString digits = QString::number(number < 0 ? -number : number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return number < 0 ? u'-' + digits : digits;
}

RequestCountsWindow::RequestCountsWindow(zel::db::Connection& connection, ZelLib::IAdrReestrPtr reestr, QString city,
                                         bool flatLook, QWidget* parent)
    : QDialog(parent), connection_(connection), reestr_(std::move(reestr)), city_(std::move(city))
{
    setWindowTitle(QStringLiteral("Количество заявок"));
    setObjectName(QStringLiteral("RequestCountsWindow"));
    auto* layout = new QVBoxLayout(this);
    auto* period = new QGroupBox(QStringLiteral("Период"), this);
    auto* dates = new QHBoxLayout(period);
    from_ = new zel::widgets::NullableDateEdit(period);
    to_ = new zel::widgets::NullableDateEdit(period);
    from_->setObjectName(QStringLiteral("from"));
    to_->setObjectName(QStringLiteral("to"));
    auto* refreshButton = new QPushButton(QStringLiteral("Обновить"), period);
    refreshButton->setObjectName(QStringLiteral("refresh"));
    dates->addWidget(new QLabel(QStringLiteral("C"), period));
    dates->addWidget(from_);
    dates->addWidget(new QLabel(QStringLiteral("по"), period));
    dates->addWidget(to_);
    dates->addWidget(refreshButton);
    dates->addStretch();
    layout->addWidget(period);

    auto* band = new QLabel(QStringLiteral("Количество заявок по районам"), this);
    band->setObjectName(QStringLiteral("band"));
    layout->addWidget(band);
    // Each column's key names a recordset field; the district column reads the field refresh
    // appends, not one from the procedure.
    model_ = new zel::widgets::RecordsetModel(this);
    model_->setColumns({{kDistrict, QStringLiteral("Район административного подчинения"), kDistrict, 320},
                        {kQuantity, QStringLiteral("Количество справок"), kQuantity, 130, zel::widgets::ColumnKind::Number}});
    grid_ = new zel::widgets::DataGrid(model_, this);
    grid_->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid_, 1);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("total"));
    total_->setAlignment(Qt::AlignRight);
    layout->addWidget(total_);

    auto* buttons = new QHBoxLayout;
    auto* excel = new QPushButton(QStringLiteral("--> Microsoft Excel"), this);
    excel->setObjectName(QStringLiteral("excel"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("close"));
    buttons->addWidget(excel);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    connect(excel, &QPushButton::clicked, this, [this] { toWorkbook(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The style is applied after every child widget exists, so all of them receive it.
    zel::widgets::ApplyVisualStyle(this, flatLook);
    resize(560, 420);
}

QString RequestCountsWindow::totalText() const
{
    // A Quantity that is not an integer counts as 0, and an empty model gives "0".
    qlonglong sum = 0;
    for (int row = 0; row < model_->rowCount(); ++row)
        sum += model_->value(row, kQuantity).toInt32Or(0);
    return groupedNumber(sum);
}

bool RequestCountsWindow::refresh()
{
    const QDate from = from_->date();
    const QDate to = to_->date();
    // If either date is empty, nothing is queried and the grid and total keep their previous
    // content.
    if (!from.isValid() || !to.isValid()) {
        QMessageBox::information(this, QStringLiteral("Информация"), QStringLiteral("Определите запрашиваемый период!"));
        return false;
    }
    // WaitCursor restores the cursor when it leaves scope, including when the ComError path
    // returns.
    zel::widgets::WaitCursor wait;
    try {
        zel::db::StoredProc counts(connection_, QStringLiteral("ViewQuantSprav"),
                                   {{"@dateBeg", "datetime"}, {"@dateEnd", "datetime"}});
        counts.setValue(QStringLiteral("@dateBeg"), zel::Variant::fromDate(zel::toOleDate(from)));
        counts.setValue(QStringLiteral("@dateEnd"), zel::Variant::fromDate(zel::toOleDate(to)));
        counts.open();
        const zel::db::Recordset& rows = *counts.recordset();
        // The new recordset takes every returned field plus kDistrict as its last text column, so
        // kDistrict's index equals the source field count.
        QList<zel::db::Field> fields = rows.fields();
        fields.append({kDistrict, zel::VarType::Text, 0});
        auto table = std::make_shared<zel::db::Recordset>(fields);
        // Without an a_raionadmcode column, code is -1; every row then gets an empty identifier,
        // and so the city.
        const int code = rows.fieldIndex(QStringLiteral("a_raionadmcode"));
        // One address, reused for every district; an empty identifier gives the city.
        const ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
        address.setFmtString(QStringLiteral("%co2%re2%ar2%ci2%ra0"));
        address.setCharSepar(QStringLiteral(", "));
        address.setDefaultAdr(city_);
        for (int r = 0; r < rows.recordCount(); ++r) {
            zel::db::Row row;
            for (int f = 0; f < rows.fieldCount(); ++f)
                row.append(rows.at(r, f));
            // GetAddress must refill the shared address object for this row's identifier before
            // the formatted text is read; otherwise the previous row's district would be written.
            address.setAdrId(code < 0 ? QString() : rows.at(r, code).toTextOr());
            reestr_.GetAddress(address.get(), zel::VFalse);
            row.append(zel::Variant(address.GetFormatAddress2(ZelLib::fmtDefault)));
            table->append(row);
        }
        // The recordset is positioned on its first record before the model takes it.
        table->moveFirst();
        model_->setRecordset(table);
        // Widths and column kinds are reapplied after the model's recordset changes.
        grid_->applyColumns();
    } catch (const zel::ComError& e) {
        zel::widgets::ErrorBox(this, e.message());
        return false;
    }
    // The total is recomputed only after a successful query.
    total_->setText(totalText());
    return true;
}

QString RequestCountsWindow::toWorkbook()
{
    const QString fileName =
        zel::files::timeStampedFileName(zel::files::documentsFolder(), QStringLiteral("QuantSprav"), QDateTime::currentDateTime());
    // A write failure shows the exception text and returns an empty name, and nothing is opened.
    try {
        zel::widgets::WriteWorkbook(fileName, *model_, {0, 1});
    } catch (const std::runtime_error& e) {
        zel::widgets::ErrorBox(this, QString::fromUtf8(e.what()));
        return {};
    }
    // openWritten reports a missing program later, through its callback; the file stays written
    // either way.
    openWritten(this, fileName);
    return fileName;
}

}  // namespace certdesk::reports
