/*
 * Moves one certificate between the editor and the database through stored procedures.
 * readCertificate maps the first row of GetSpravka into a CertificateRecord, and saveCertificate
 * sends a record back through InsertSprav or UpdateSprav, both built from the one 37-parameter
 * list in recordProcedure. Dates cross in two forms: some parameters take them as short text,
 * others as OLE datetimes; empty dates and zero keys become NULL on the way out. The remaining
 * functions propose a registration number, find an earlier certificate by address code, list the
 * other certificates of a set of addresses and change one certificate's annulment state.
 */
#include "certdesk/editor/certificate_record.h"

#include "certdesk/editor/document_store.h"

#include "platform/com/ole_date.h"
#include "platform/db/stored_proc.h"
#include "platform/widgets/date_text.h"

namespace certdesk::editor {
namespace {

// Returns an invalid QDate for a null, empty or unconvertible value and for a zero or negative OLE
// date, so a stored 0 reads as "no date" rather than as the OLE epoch.
QDate dateOf(const zel::Variant& value)
{
    double date = 0;
    if (value.isNull() || value.isEmpty() || value.toDate(&date).failed() || date <= 0)
        return {};
    return zel::fromOleDate(date).date();
}

// Serves the varchar(11) date parameters: a valid date goes as the widget library's date text, an
// invalid one as NULL.
zel::Variant dateText(const QDate& date)
{
    return date.isValid() ? zel::Variant(zel::widgets::dateToText(date)) : zel::Variant::null();
}

// Serves the datetime parameters (@a_prevadrdate, @a_adrdate, @a_dateschet): a valid date goes as
// an OLE date, an invalid one as NULL.
zel::Variant dateValue(const QDate& date)
{
    return date.isValid() ? zel::Variant::fromDate(zel::toOleDate(date)) : zel::Variant::null();
}

// Keys of 0 or below go as NULL, so an unchosen object (0) is stored as no reference; key 15 goes
// as 15.
zel::Variant keyOrNull(int32_t key)
{
    return key > 0 ? zel::Variant(key) : zel::Variant::null();
}

// The 37 parameters of InsertSprav and UpdateSprav; texts declared one longer
// than their columns, so that an over-long text is refused, never cut.
std::unique_ptr<zel::db::StoredProc> recordProcedure(zel::db::Connection& connection, const QString& name)
{
    // @a_id is InputOutput so that saveCertificate can read the key back after the call; the other
    // parameters are inputs only.
    auto procedure = std::make_unique<zel::db::StoredProc>(
        connection, name,
        std::initializer_list<zel::db::ParamDecl>{
            {"@a_id", "int", zel::db::ParamDirection::InputOutput},
            {"@regN", "varchar(16)"},
            {"@dreg", "varchar(11)"},
            {"@typespr", "int"},
            {"@typereg", "int"},
            {"@income", "varchar(16)"},
            {"@a_incomedate", "varchar(11)"},
            {"@a_whomto", "varchar(201)"},
            {"@a_adrcode", "varchar(101)"},
            {"@a_adrstr", "varchar(501)"},
            {"@a_idobject", "int"},
            {"@a_raionadm", "int"},
            {"@a_raifact", "varchar(101)"},
            {"@a_kvart", "varchar(11)"},
            {"@a_reason", "varchar(751)"},
            {"@a_speccond", "varchar(151)"},
            {"@a_idoperator", "int"},
            {"@a_finished", "int"},
            {"@a_whotype", "int"},
            {"@a_image", "varbinary(20971521)"},
            {"@a_come", "varchar(11)"},
            {"@a_went", "varchar(11)"},
            {"@a_payed", "int"},
            {"@a_paydate", "varchar(11)"},
            {"@a_prevadr", "varchar(301)"},
            {"@a_note", "varchar(501)"},
            {"@a_prim", "varchar(501)"},
            {"@a_kadastr", "varchar(51)"},
            {"@a_prevadrcode", "varchar(101)"},
            {"@a_raionadmcode", "varchar(101)"},
            {"@annul", "tinyint"},
            {"@a_prevadrdate", "datetime"},
            {"@adrstr", "varchar(100000)"},
            {"@a_adrdate", "datetime"},
            {"@a_numschet", "varchar(51)"},
            {"@a_dateschet", "datetime"},
            {"@a_idUsageGoal", "int"},
        });
    procedure->setTimeout(0);
    return procedure;
}

}  // namespace

std::optional<CertificateRecord> readCertificate(zel::db::Connection& connection, int32_t key)
{
    // The key is the only input; of the returned rows only the first is read.
    zel::db::StoredProc get(connection, QStringLiteral("GetSpravka"), {{"@a_id", "int"}});
    get.setTimeout(0);
    get.setValue(QStringLiteral("@a_id"), key);
    get.open();
    const auto rows = get.recordset();
    // Both a missing recordset and an empty one mean the certificate is not there; the caller gets
    // nullopt and must not treat it as a blank record.
    if (!rows || rows->recordCount() == 0)
        return std::nullopt;
    rows->moveFirst();
    auto text = [&](const char* field) { return rows->value(QString::fromLatin1(field)).toTextOr(); };
    auto number = [&](const char* field, int32_t fallback) { return rows->value(QString::fromLatin1(field)).toInt32Or(fallback); };
    auto date = [&](const char* field) { return dateOf(rows->value(QString::fromLatin1(field))); };
    CertificateRecord r;
    // A NULL or non-numeric a_id falls back to the key that was asked for.
    r.id = number("a_id", key);
    r.regN = text("a_regid").trimmed();
    r.dateReg = date("a_datereg");
    // typeSpr stays empty when the column is NULL, so saveCertificate writes NULL back instead of
    // 0; a non-NULL value that does not convert becomes 0.
    if (const zel::Variant type = rows->value(QStringLiteral("a_typespr")); !type.isNull())
        r.typeSpr = type.toInt32Or(0);
    // A missing typereg reads as -1, and saveCertificate writes the -1 back as it is, not as NULL;
    // a_whotype below works the same way.
    r.typeReg = number("a_typereg", -1);
    r.income = text("a_income");
    r.incomeDate = date("a_incomedate");
    r.whomTo = text("a_whomto");
    r.adrCode = text("a_adrcode");
    r.adrStr = text("a_adrstr");
    r.idObject = number("a_idobject", 0);
    r.objectName = text("a_object");
    r.raiFact = text("a_raifact");
    r.kvart = text("a_kvart");
    r.reason = text("a_reason");
    r.specCond = text("a_speccond");
    r.idOperator = number("a_idoperator", 0);
    // Any non-zero stored value counts as finished; on save it is written back as 1.
    r.finished = number("a_finished", 0) != 0;
    r.whoType = number("a_whotype", -1);
    r.image = binaryColumn(rows->value(QStringLiteral("a_image")));
    r.come = date("a_come");
    r.went = date("a_went");
    r.payed = number("a_payed", 0) != 0;
    r.payDate = date("a_paydate");
    r.prevAdr = text("a_prevadr");
    r.note = text("a_note");
    r.prim = text("a_prim");
    r.kadastr = text("a_kadastr");
    r.prevAdrCode = text("a_prevadrcode");
    r.raionAdmCode = text("a_raionadmcode");
    // A NULL or unreadable annul reads as kInForce.
    r.annul = number("annul", kInForce);
    r.prevAdrDate = date("a_prevadrdate");
    r.adrDate = date("a_adrdate");
    r.numSchet = text("a_numschet");
    r.dateSchet = date("a_dateschet");
    r.idUsageGoal = number("a_idUsageGoal", 0);
    r.usageGoalName = text("a_UsageGoal");
    return r;
}

int32_t saveCertificate(zel::db::Connection& connection, const CertificateRecord& r, bool insert)
{
    // Insert and update share the parameter list; for an insert @a_id goes as 0 whatever r.id
    // holds.
    const auto save = recordProcedure(connection, insert ? QStringLiteral("InsertSprav") : QStringLiteral("UpdateSprav"));
    // Parameter names must match recordProcedure's declarations exactly, including the "@" prefix
    // and the case of names such as @a_idUsageGoal.
    auto set = [&](const char* name, const zel::Variant& value) { save->setValue(QString::fromLatin1(name), value); };
    set("@a_id", insert ? 0 : r.id);
    set("@regN", r.regN);
    set("@dreg", dateText(r.dateReg));
    set("@typespr", r.typeSpr ? zel::Variant(*r.typeSpr) : zel::Variant::null());
    set("@typereg", r.typeReg);
    set("@income", r.income);
    set("@a_incomedate", dateText(r.incomeDate));
    set("@a_whomto", r.whomTo);
    set("@a_adrcode", r.adrCode);
    set("@a_adrstr", r.adrStr);
    set("@a_idobject", keyOrNull(r.idObject));
    set("@a_raifact", r.raiFact);
    set("@a_kvart", r.kvart);
    set("@a_reason", r.reason);
    set("@a_speccond", r.specCond);
    set("@a_idoperator", keyOrNull(r.idOperator));
    set("@a_finished", r.finished ? 1 : 0);
    set("@a_whotype", r.whoType);
    set("@a_image", binaryParameter(r.image));
    set("@a_come", dateText(r.come));
    set("@a_went", dateText(r.went));
    set("@a_payed", r.payed ? 1 : 0);
    set("@a_paydate", dateText(r.payDate));
    set("@a_prevadr", r.prevAdr);
    set("@a_note", r.note);
    set("@a_prim", r.prim);
    set("@a_kadastr", r.kadastr);
    set("@a_prevadrcode", r.prevAdrCode);
    set("@a_raionadmcode", r.raionAdmCode.isEmpty() ? zel::Variant::null() : zel::Variant(r.raionAdmCode));
    set("@annul", r.annul);
    set("@a_prevadrdate", dateValue(r.prevAdrDate));
    set("@adrstr", r.adrHistory);
    set("@a_adrdate", dateValue(r.adrDate));
    set("@a_numschet", r.numSchet);
    set("@a_dateschet", dateValue(r.dateSchet));
    set("@a_idUsageGoal", keyOrNull(r.idUsageGoal));
    save->execute();
    // The key as the procedure left @a_id (after InsertSprav, the new certificate's key); NULL or
    // a non-number gives 0.
    return save->value(QStringLiteral("@a_id")).toInt32Or(0);
}

QString proposedNumber(zel::db::Connection& connection)
{
    // @regN is InputOutput but no input is set; only its output is read.
    zel::db::StoredProc propose(connection, QStringLiteral("DetermineSprRegID"),
                                {{"@regN", "int", zel::db::ParamDirection::InputOutput}});
    propose.setTimeout(0);
    propose.execute();
    const zel::Variant number = propose.value(QStringLiteral("@regN"));
    // A NULL proposal gives an empty string, so the caller's number field stays blank; otherwise
    // the decimal text, e.g. 154 gives "154".
    return number.isNull() ? QString() : QString::number(number.toInt32Or(0));
}

int32_t earlierCertificate(zel::db::Connection& connection, const QString& adrCode)
{
    zel::db::StoredProc find(connection, QStringLiteral("GetSpravByAdr"),
                             {{"@a_id", "int", zel::db::ParamDirection::InputOutput}, {"@a_adrcode", "varchar(101)"}});
    find.setTimeout(0);
    // Starts at 0, so the result is 0 when the procedure leaves @a_id unchanged or NULL, i.e. no
    // earlier certificate at that code.
    find.setValue(QStringLiteral("@a_id"), 0);
    find.setValue(QStringLiteral("@a_adrcode"), adrCode);
    find.execute();
    return find.value(QStringLiteral("@a_id")).toInt32Or(0);
}

std::shared_ptr<zel::db::Recordset> otherCertificates(zel::db::Connection& connection, const QString& addresses,
                                                      int32_t key, const QString& registryConnectionString)
{
    // @Address is as wide as InsertSprav's @adrstr, so an address history that fits there fits
    // here too; @id carries the open certificate's key and @vcZELConnStr is passed through to the
    // procedure unchanged.
    zel::db::StoredProc view(connection, QStringLiteral("ViewSprav_Adr"),
                             {{"@Address", "varchar(100000)"}, {"@id", "int"}, {"@vcZELConnStr", "varchar(255)"}});
    view.setTimeout(0);
    view.setValue(QStringLiteral("@Address"), addresses);
    view.setValue(QStringLiteral("@id"), key);
    view.setValue(QStringLiteral("@vcZELConnStr"), registryConnectionString);
    view.open();
    // May be null when the procedure returned no recordset; the caller must check.
    return view.recordset();
}

void setCertificateState(zel::db::Connection& connection, int32_t key, int annul)
{
    // Unlike the other procedures in this file, no timeout is set here, so the connection's
    // default applies.
    zel::db::StoredProc state(connection, QStringLiteral("UpdSpravState"), {{"@id", "int"}, {"@annul", "int"}});
    state.setValue(QStringLiteral("@id"), key);
    state.setValue(QStringLiteral("@annul"), annul);
    state.execute();
}

}  // namespace certdesk::editor
