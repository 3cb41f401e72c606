/*
 * "Ведомость исполнения": StatementDialog gathers the period kind, the dates, the operator and the
 * issued and paid filters into a StatementRequest. readStatement sends that request, along with
 * the registry connection string, to SprRepDone1, then reads back six counters and the certificate
 * rows. Statement::variables turns the counters and dates into the report's text variables, adding
 * the derived sums. The dialog fills its operator list from ViewEmployee when it is constructed,
 * so it needs a working connection. Each radio choice travels to the procedure as its index, from
 * 0 to 2.
 */
#include "statement.h"

#include "certdesk/reports/report_output.h"

#include "platform/db/stored_proc.h"
#include "platform/widgets/look.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace certdesk::reports {
namespace {

// This is the same day-first form the date editors display, and it is also the text sent to the
// procedure's varchar date parameters.
QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Three choices in a frame; the first is checked.
QGroupBox* choices(QWidget* parent, const char* name, const QStringList& captions, QRadioButton* (&buttons)[3])
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(box);
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QRadioButton(captions[i], box);
        // A button's object name is the frame name plus its index; for example, "payed2" is the
        // third paid choice.
        buttons[i]->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i));
        row->addWidget(buttons[i]);
    }
    buttons[0]->setChecked(true);
    return box;
}

// Returns the first checked index, or 0 when none is checked, which is the "Все" default.
int checkedIndex(QRadioButton* const (&buttons)[3])
{
    for (int i = 0; i < 3; ++i)
        if (buttons[i]->isChecked())
            return i;
    return 0;
}

}  // namespace

QVariantHash Statement::variables() const
{
    const StatementCounts& c = counts;
    // The report receives every counter as text.
    auto text = [](int n) { return QVariant(QString::number(n)); };
    // Derived sums: vSprPer adds the legal and physical counts, and vSumPer also adds iar. For
    // example, sprJur 3, sprPhys 5 and iar 2 give vSprPer "8" and vSumPer "10"; the totals follow
    // the same rule.
    return {
        {QStringLiteral("vDateBegin"), dateText(from)},
        {QStringLiteral("vDateEnd"), dateText(to)},
        {QStringLiteral("vSprJur"), text(c.sprJur)},
        {QStringLiteral("vSprJurTotal"), text(c.totalJur)},
        {QStringLiteral("vSprPhys"), text(c.sprPhys)},
        {QStringLiteral("vSprPhysTotal"), text(c.totalPhys)},
        {QStringLiteral("vIARPer"), text(c.iar)},
        {QStringLiteral("vIARTotal"), text(c.totalIar)},
        {QStringLiteral("vSprPer"), text(c.sprJur + c.sprPhys)},
        {QStringLiteral("vSprTotal"), text(c.totalJur + c.totalPhys)},
        {QStringLiteral("vSumPer"), text(c.sprJur + c.sprPhys + c.iar)},
        {QStringLiteral("vSumTotal"), text(c.totalJur + c.totalPhys + c.totalIar)},
    };
}

Statement readStatement(zel::db::Connection& connection, const StatementRequest& request,
                        const QString& registryConnectionString)
{
    using zel::db::ParamDirection;
    // The six InputOutput parameters are the counters, read back with proc.value after open().
    zel::db::StoredProc proc(connection, QStringLiteral("SprRepDone1"),
                             {{"@start_date", "varchar(15)"},
                              {"@end_date", "varchar(15)"},
                              {"@sprjur", "int", ParamDirection::InputOutput},
                              {"@sprph", "int", ParamDirection::InputOutput},
                              {"@totaljur", "int", ParamDirection::InputOutput},
                              {"@totalph", "int", ParamDirection::InputOutput},
                              {"@n_user", "int"},
                              {"@vcZELConnStr", "varchar(4000)"},
                              {"@iar", "int", ParamDirection::InputOutput},
                              {"@totaliar", "int", ParamDirection::InputOutput},
                              {"@period", "int"},
                              {"@finish", "int"},
                              {"@payed", "int"}});
    // The dates go as dd.MM.yyyy text, because these parameters are varchar(15).
    proc.setValue(QStringLiteral("@start_date"), dateText(request.from));
    proc.setValue(QStringLiteral("@end_date"), dateText(request.to));
    // 0 comes from the dialog's "все" entry.
    proc.setValue(QStringLiteral("@n_user"), request.employee);
    proc.setValue(QStringLiteral("@vcZELConnStr"), registryConnectionString);
    // The period is sent as the StatementPeriod value, that is, the period combo's index.
    proc.setValue(QStringLiteral("@period"), int32_t(request.period));
    // finished and payed are radio indexes: 0 means all, 1 not issued or not paid, 2 issued or
    // paid.
    proc.setValue(QStringLiteral("@finish"), request.finished);
    proc.setValue(QStringLiteral("@payed"), request.payed);
    proc.open();

    Statement statement;
    statement.from = request.from;
    statement.to = request.to;
    // A counter that is null or not an integer reads as 0.
    auto out = [&](const char* name) { return proc.value(QString::fromLatin1(name)).toInt32Or(0); };
    // The brace order follows StatementCounts' member declaration order, so reordering either one
    // changes which counter lands in which member.
    statement.counts = {out("@sprjur"), out("@sprph"), out("@totaljur"), out("@totalph"), out("@iar"), out("@totaliar")};
    // The counters travel on every row; a period without certificates
    // brings one row of counters only, which is no certificate.
    const zel::db::Recordset& rows = *proc.recordset();
    // Without an a_id column, key is -1 and every row is kept.
    const int key = rows.fieldIndex(QStringLiteral("a_id"));
    std::vector<int> records;
    for (int r = 0; r < rows.recordCount(); ++r)
        if (key < 0 || !rows.at(r, key).isNull())
            records.push_back(r);
    // Every column is kept, in the procedure's order.
    statement.rows = tableOf(rows, records);
    return statement;
}

StatementDialog::StatementDialog(zel::db::Connection& connection, bool flatLook, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ведомость исполнения"));
    setObjectName(QStringLiteral("StatementDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    period_ = new QComboBox(this);
    period_->setObjectName(QStringLiteral("period"));
    period_->addItems({QStringLiteral("по дате регистрации"), QStringLiteral("по дате выдачи"),
                       QStringLiteral("по дате оплаты")});
    form->addRow(QStringLiteral("Период"), period_);

    // The default range is the current month, from day 1 to its last day; in a 30-day month that
    // is 1 to 30.
    const QDate today = QDate::currentDate();
    from_ = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    to_ = new QDateEdit(QDate(today.year(), today.month(), today.daysInMonth()), this);
    from_->setObjectName(QStringLiteral("from"));
    to_->setObjectName(QStringLiteral("to"));
    auto* dates = new QHBoxLayout;
    for (QDateEdit* edit : {from_, to_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    dates->addWidget(from_);
    dates->addWidget(new QLabel(QStringLiteral("по"), this));
    dates->addWidget(to_);
    dates->addStretch();
    form->addRow(QStringLiteral("C"), dates);

    employee_ = new QComboBox(this);
    employee_->setObjectName(QStringLiteral("employee"));
    // Data 0 stands for every operator; the real operators follow with their EmployeeId.
    employee_->addItem(QStringLiteral("все"), 0);
    zel::db::StoredProc users(connection, QStringLiteral("ViewEmployee"));
    users.setTimeout(0);
    users.open();
    const auto rows = users.recordset();
    // Names come from Naim, and an EmployeeId that is not an integer becomes 0, the same as "все".
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        employee_->addItem(rows->value(QStringLiteral("Naim")).toTextOr(),
                           rows->value(QStringLiteral("EmployeeId")).toInt32Or(0));
    form->addRow(QStringLiteral("Оператор"), employee_);
    layout->addLayout(form);
    layout->addWidget(choices(this, "finished", {QStringLiteral("Все"), QStringLiteral("Не выданные"), QStringLiteral("Выданные")},
                              finished_));
    layout->addWidget(choices(this, "payed", {QStringLiteral("Все"), QStringLiteral("Не оплаченные"), QStringLiteral("Оплаченные")},
                              payed_));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // periodChosen runs only when the selection changes, so both choice frames start enabled.
    connect(period_, &QComboBox::currentIndexChanged, this, &StatementDialog::periodChosen);
    zel::widgets::ApplyVisualStyle(this, flatLook);
}

void StatementDialog::periodChosen()
{
    const auto period = StatementPeriod(period_->currentIndex());
    // By issue date only issued certificates have a date to count by; by
    // payment date only paid ones.
    finished_[0]->parentWidget()->setEnabled(period != StatementPeriod::Issued);
    payed_[0]->parentWidget()->setEnabled(period != StatementPeriod::Paid);
    // Choosing the issue date forces "Выданные"; switching back re-enables the frame but leaves
    // that choice checked.
    if (period == StatementPeriod::Issued)
        finished_[2]->setChecked(true);
    if (period == StatementPeriod::Paid)
        payed_[2]->setChecked(true);
}

StatementRequest StatementDialog::request() const
{
    StatementRequest r;
    r.from = from_->date();
    r.to = to_->date();
    // "все" yields 0 here.
    r.employee = employee_->currentData().toInt();
    r.period = StatementPeriod(period_->currentIndex());
    r.finished = checkedIndex(finished_);
    r.payed = checkedIndex(payed_);
    return r;
}

void StatementDialog::accept()
{
    // Equal dates pass; only a start later than the end keeps the dialog open.
    if (from_->date() > to_->date()) {
        QMessageBox::information(this, QStringLiteral("Информация"),
                                 QStringLiteral("Начало периода позже его окончания!"));
        return;
    }
    QDialog::accept();
}

}  // namespace certdesk::reports
