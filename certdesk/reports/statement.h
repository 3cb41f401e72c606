#pragma once
// "Ведомость исполнения": the dialog that chooses the period (by
// registration, issue or payment date), the executor and the issued and
// paid choices, and the statement read from SprRepDone1 with its variables.
#include "platform/db/connection.h"
#include "platform/report/report_data.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class QComboBox;
class QDateEdit;
class QRadioButton;

namespace certdesk::reports {

enum class StatementPeriod { Registered = 0, Issued = 1, Paid = 2 };

struct StatementRequest {
    QDate from, to;
    int32_t employee = 0;  // 0: all executors
    StatementPeriod period = StatementPeriod::Registered;
    int finished = 0;  // 0 all, 1 not issued, 2 issued
    int payed = 0;     // 0 all, 1 not paid, 2 paid
};

// The statement's counters as the procedure returns them.
struct StatementCounts {
    int sprJur = 0, sprPhys = 0, totalJur = 0, totalPhys = 0, iar = 0, totalIar = 0;
};

struct Statement {
    std::shared_ptr<zel::report::DataTable> rows;  // the certificates (source "SprRepDone")
    StatementCounts counts;
    QDate from, to;
    // vDateBegin ... vSumTotal.
    QVariantHash variables() const;
};

// Calls SprRepDone1; throws zel::ComError with the server's message.
Statement readStatement(zel::db::Connection& connection, const StatementRequest& request,
                        const QString& registryConnectionString);

class StatementDialog : public QDialog {
    Q_OBJECT
public:
    StatementDialog(zel::db::Connection& connection, bool flatLook, QWidget* parent = nullptr);

    StatementRequest request() const;

protected:
    void accept() override;

private:
    void periodChosen();

    QComboBox* period_;
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* employee_;
    QRadioButton* finished_[3];
    QRadioButton* payed_[3];
};

}  // namespace certdesk::reports
