#pragma once
// The register list: the procedure (ViewSprav, or ViewSprav_1 with the OA
// procedures) and the values of the filter panel bound to it.
#include "platform/db/stored_proc.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace certdesk {

enum class AnnulChoice { All, InForce, Annulled };

struct RegisterFilter {
    QString numberFrom, numberTo;                    // as typed
    std::optional<QDate> dateFrom, dateTo;           // registration date, when its box is checked
    std::optional<QDate> wentFrom, wentTo;           // issue date
    AnnulChoice annul = AnnulChoice::All;
    QString whomTo, prevAdr;
    QString address;                                 // identifiers and masks joined by "|"; empty = none
    QString object, kadastr;
    QString district;                                // full identifier of the district; empty = all
    QString mask, separator;                         // AdrType_spr and the separator
    QString registryConnectionString;                // sent with the OA procedures only
};

// A bad value of the filter panel, with the text for the clerk.
struct FilterError : std::runtime_error {
    explicit FilterError(const QString& text) : std::runtime_error(text.toStdString()), text(text) {}
    QString text;
};

// A registration-number bound: the trimmed digits, 0 when empty. Letters or a
// number beyond 2147483647 throw FilterError.
int32_t registrationNumberBound(const QString& text);

class RegisterQuery {
public:
    RegisterQuery(zel::db::Connection& connection, bool oaProcedures);
    bool oaProcedures() const { return oa_; }
    // Binds every value (throws FilterError before anything is sent) and opens.
    std::shared_ptr<zel::db::Recordset> open(const RegisterFilter& filter);
    zel::db::StoredProc& procedure() { return proc_; }

private:
    bool oa_;
    zel::db::StoredProc proc_;
};

}  // namespace certdesk
