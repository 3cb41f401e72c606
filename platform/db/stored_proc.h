#pragma once
// A stored-procedure component: one procedure of the database, its declared
// parameters with their values kept from call to call, and the recordset of
// its last opening.
//
//   StoredProc getElem(connection, "adrGetElemAdr;1",
//                      {{"@id_elemAdr", "int"}, {"@CodeUp", "varchar(30)"}, {"@CodeAdr", "varchar(8)"}});
//   getElem.setValue("@id_ElemAdr", 17);      // names in any letter case
//   getElem.open();                           // one round trip; rows kept
//   if (getElem.returnValue().toInt32Or(0) == 1) ... getElem.recordset()->value("naim") ...
//
// The procedure's function is called as
//   SELECT * FROM zel.<name>(<param> => $1::<type>, ...)
// with every declared parameter but @RETURN_VALUE, Null ones included. The
// name loses its ";1" suffix and each parameter its "@"; both are written
// unquoted, so their letter case does not matter. Values only ever travel as
// bound parameters. After the call, every in/out parameter holds the column
// of the same name of the first row (Null without rows) and @RETURN_VALUE the
// column "RETURN_VALUE" of the first row, or the number of rows when the
// result has no such column.
#include "platform/db/connection.h"
#include "platform/db/parameter.h"
#include "platform/db/recordset.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace zel::db {

inline constexpr int kDefaultProcTimeout = 30;  // seconds
inline constexpr char kProcedureSchema[] = "zel";

struct ParamDecl {
    QString name;  // "@id_elemAdr"
    QString type;  // "int", "tinyint", "smallint", "bit", "datetime", "varchar(n)", "char(n)", "varbinary(n)"
    ParamDirection direction = ParamDirection::Input;
};

class StoredProc {
public:
    // Declares @RETURN_VALUE (int) first, then the given parameters. Throws
    // DbError for an invalid procedure or parameter name, an unknown type or
    // a parameter declared twice.
    StoredProc(Connection& connection, const QString& procedureName, std::initializer_list<ParamDecl> parameters = {});
    StoredProc(const StoredProc&) = delete;
    StoredProc& operator=(const StoredProc&) = delete;

    const QString& procedureName() const { return procedureName_; }  // as declared: "adrGetElemAdr;1"

    // Seconds a call may take (0 = no limit).
    int timeout() const { return timeout_; }
    void setTimeout(int seconds) { timeout_ = seconds; }

    const QList<Parameter>& parameters() const { return parameters_; }
    Parameter& parameter(const QString& name);  // any letter case; DbError when not declared
    const Parameter& parameter(const QString& name) const;
    void setValue(const QString& name, const Variant& value) { parameter(name).setValue(value); }
    const Variant& value(const QString& name) const { return parameter(name).value(); }
    const Variant& returnValue() const { return parameters_.front().value(); }

    // Every parameter except @RETURN_VALUE back to Null.
    void resetParameters();

    // Calls the procedure and keeps its rows as the component's recordset,
    // positioned on the first row.
    void open();
    // Calls the procedure without keeping rows.
    void execute();
    // Drops the kept recordset; a recordset already handed out stays valid
    // for whoever holds it.
    void close() { recordset_.reset(); }
    bool isOpen() const { return recordset_ != nullptr; }
    const std::shared_ptr<Recordset>& recordset() const { return recordset_; }

    // The call the component would make now, with the values it holds, for a
    // batch (Connection::runPipelined); and the taking of that call's answer
    // as open() takes its own: the rows kept, the in/out values and the
    // return value read back, a DbError thrown.
    PipelinedCall pendingCall() const { return {sql_, sendValues()}; }
    void openWith(CallOutcome answer);

private:
    std::vector<std::optional<QByteArray>> sendValues() const;
    // Reads the in/out values and the return value back from a call's rows.
    Recordset readBack(Recordset rows);
    Recordset call();

    Connection& connection_;
    QString procedureName_;
    QByteArray sql_;
    QList<Parameter> parameters_;
    int timeout_ = kDefaultProcTimeout;
    std::shared_ptr<Recordset> recordset_;
};

}  // namespace zel::db
