#pragma once
// Logging in on the certificate database as the desk does, for the tests and
// the screenshot program: the application role, then GetEmployee.
#include "platform/db/connection.h"

#include <QString>

#include <optional>

namespace certdesk::books::testing {

// Sets the application role (the desk's default name and password unless
// given) on an open connection; throws DbError when it is refused.
void ActivateAppRole(zel::db::Connection& connection, const QString& role = QStringLiteral("Velmora"),
                     const QString& password = QStringLiteral("bxlokun"));

struct Employee {
    int32_t id = 0;
    int access = 0;
};
// GetEmployee: the user, or nothing when the login is refused.
std::optional<Employee> GetEmployee(zel::db::Connection& connection, const QString& login, const QString& password);

}  // namespace certdesk::books::testing
