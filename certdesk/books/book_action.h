#pragma once
// How the books run a button's work: a database refusal or any other failure
// ends the action and is shown in an error box; a write refused for the
// user's rights says so plainly. The window stays as the action left it.
#include "platform/db/recordset.h"
#include "platform/db/stored_proc.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace certdesk::books {

// The text shown for a failure of the database (prefix + its message).
QString FailureText(const zel::db::DbError& error, const QString& prefix = {});

// Runs the action; false when it failed (the failure was shown).
bool RunAction(QWidget* window, const std::function<void()>& action, const QString& failurePrefix = {});

// The procedure's rows as a local copy: opened, rows taken, closed.
std::shared_ptr<zel::db::Recordset> FetchRows(zel::db::StoredProc& procedure);

}  // namespace certdesk::books
