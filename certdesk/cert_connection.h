#pragma once
// The desk's one connection to the certificate database: opened with the
// application role active, the user identified by GetEmployee, the role
// released before it closes.
#include "platform/db/connection.h"

#include <QString>

#include <optional>

namespace certdesk {

enum AccessLevel { alOperator = 0, alAdministrator = 1, alConsultant = 2 };

struct Employee {
    int access = alOperator;
    int id = 0;
    QString name;
};

class CertConnection {
public:
    CertConnection() = default;
    ~CertConnection();
    CertConnection(const CertConnection&) = delete;
    CertConnection& operator=(const CertConnection&) = delete;

    // Closes an open connection first, then opens and activates the role.
    // Throws zel::db::DbError.
    void open(const QString& connectionString);
    // Releases the role and closes; the release's failure text, or "".
    QString close() noexcept;
    bool isOpen() const { return connection_.isOpen(); }

    // The user with this login and password (the password exactly as typed);
    // none when refused. Throws zel::db::DbError.
    std::optional<Employee> employee(const QString& login, const QString& password);

    zel::db::Connection& connection() { return connection_; }
    // The string the connection was opened with (handed to the maintenance forms).
    const QString& connectionString() const { return connectionString_; }

private:
    zel::db::Connection connection_;
    zel::Variant cookie_;
    QString connectionString_;
};

}  // namespace certdesk
