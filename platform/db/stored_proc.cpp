/*
 * Builds a procedure's SQL text once in the constructor from its name and declared parameters,
 * then on each call binds the current parameter values and reads results back into the parameters.
 * open() and execute() send the call through the connection directly, while openWith() takes an
 * answer obtained elsewhere for the text and values that pendingCall() gave. All three close the
 * kept recordset first and run readBack(), so the in/out values and @RETURN_VALUE are refreshed
 * the same way. parameters_ starts with @RETURN_VALUE, which is never sent: the argument list and
 * the send loop both start at index 1.
 */
#include "stored_proc.h"

#include "db_error.h"
#include "name_index.h"

#include <QRegularExpression>

#include <vector>

namespace zel::db {

StoredProc::StoredProc(Connection& connection, const QString& procedureName, std::initializer_list<ParamDecl> parameters)
    : connection_(connection), procedureName_(procedureName)
{
    // Only the part before an optional ;n suffix goes into the SQL, e.g. adrGetElemAdr;1 gives
    // adrGetElemAdr; any other character rejects the name, since it is written into the statement
    // unquoted.
    static const QRegularExpression nameRe(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(?:;\\d+)?$"));
    const QRegularExpressionMatch m = nameRe.match(procedureName);
    if (!m.hasMatch())
        throw DbError(QStringLiteral("Invalid procedure name: %1").arg(procedureName));

    parameters_.append(Parameter(QStringLiteral("@RETURN_VALUE"), QStringLiteral("int"), ParamDirection::ReturnValue));
    for (const ParamDecl& decl : parameters) {
        // Compares with every parameter declared so far, @RETURN_VALUE included, in any letter
        // case, so a second @return_value also throws.
        for (const Parameter& p : parameters_)
            if (p.name().compare(decl.name, Qt::CaseInsensitive) == 0)
                throw DbError(QStringLiteral("Parameter %1 of %2 is declared twice").arg(decl.name, procedureName));
        parameters_.append(Parameter(decl.name, decl.type, decl.direction));
    }

    QByteArrayList arguments;
    // Each argument is built with its position from 1, in the same order in which sendValues()
    // lists the values.
    for (int i = 1; i < parameters_.size(); ++i)
        arguments.append(parameters_[i].argument(i));
    sql_ = QByteArray("SELECT * FROM ") + kProcedureSchema + '.' + m.captured(1).toLatin1() + '(' + arguments.join(", ") + ')';
}

Parameter& StoredProc::parameter(const QString& name)
{
    // Shares the lookup with the const overload; the const is cast away only on an object that is
    // not const.
    return const_cast<Parameter&>(std::as_const(*this).parameter(name));
}

const Parameter& StoredProc::parameter(const QString& name) const
{
    if (const qsizetype i = detail::indexOfName(parameters_, name, [](const Parameter& p) -> const QString& { return p.name(); });
        i >= 0)
        return parameters_[i];
    throw DbError(QStringLiteral("Procedure %1 has no parameter %2").arg(procedureName_, name));
}

void StoredProc::resetParameters()
{
    // Skips @RETURN_VALUE so returnValue() keeps the last call's result.
    for (Parameter& p : parameters_)
        if (p.direction() != ParamDirection::ReturnValue)
            p.setValue(Variant::null());
}

void StoredProc::open()
{
    close();
    recordset_ = std::make_shared<Recordset>(call());
}

void StoredProc::execute()
{
    close();
    call();
}

std::vector<std::optional<QByteArray>> StoredProc::sendValues() const
{
    std::vector<std::optional<QByteArray>> values;
    values.reserve(parameters_.size() - 1);
    for (int i = 1; i < parameters_.size(); ++i)
        values.push_back(parameters_[i].sendValue());
    return values;
}

Recordset StoredProc::call()
{
    return readBack(connection_.runPrepared(sql_, sendValues(), timeout_));
}

void StoredProc::openWith(CallOutcome answer)
{
    close();
    // An error answer is thrown after close(), so a failed call leaves no recordset kept and the
    // parameters as they were.
    if (const DbError* error = std::get_if<DbError>(&answer))
        throw *error;
    recordset_ = std::make_shared<Recordset>(readBack(std::move(std::get<Recordset>(answer))));
}

Recordset StoredProc::readBack(Recordset rows)
{

    const bool hasRow = rows.recordCount() > 0;
    auto firstRow = [&](const QString& column) {
        const int c = rows.fieldIndex(column);
        // A missing column or a result without rows gives Null.
        return c >= 0 && hasRow ? rows.at(0, c) : Variant::null();
    };
    for (Parameter& p : parameters_) {
        // The column name is the parameter name without its first character, e.g. @CodeUp reads
        // the column CodeUp.
        if (p.direction() == ParamDirection::InputOutput)
            p.setValue(firstRow(p.name().mid(1)));
    }
    const QString returnColumn = QStringLiteral("RETURN_VALUE");
    // e.g. a 3-row result without a RETURN_VALUE column sets the return value to 3.
    parameters_.front().setValue(rows.fieldIndex(returnColumn) >= 0 ? firstRow(returnColumn) : Variant(int32_t(rows.recordCount())));
    return rows;
}

}  // namespace zel::db
