#pragma once
// The certificate database as the maintenance forms use it: the user's
// access level, which decides what the forms let the user change, and the
// journal of the registry elements the user stored.
//
// The rights are decided whenever a window opens. Without a certificate
// database (none named) the forms are fully usable and keep no journal. With
// one, the user's access level from that database decides; when it cannot be
// read (no connection, the application role refused, an unknown user) the
// forms fall back to the rights of an operator and the window says why.
#include "platform/com/variant.h"
#include "platform/db/connection.h"
#include "platform/db/stored_proc.h"

#include <QString>

namespace ZelForm3 {

// Access levels of the certificate database's users.
enum AccessLevel { alOperator = 0, alAdministrator = 1, alConsultant = 2 };

struct UserRights {
    enum class Source {
        NoCertificateDb,  // none named: nothing is restricted, nothing recorded
        CertificateDb,    // the level was read; edits are recorded in the journal
        Unreachable,      // a certificate database was named but gave no level
    };
    Source source = Source::NoCertificateDb;
    int access = alOperator;
    QString problem;  // for Unreachable: what went wrong, for the user

    bool journal() const { return source == Source::CertificateDb; }
    // "Удалить" in the registry browser.
    bool mayDeleteElements() const;
    // "Добавить", "Редактировать" and "Удалить" in the books of attributes
    // and organisations.
    bool mayChangeBooks() const;
    // Saving an element that has been liquidated.
    bool mayChangeLiquidated() const;
};

// The text that tells the user why the rights are restricted; empty when
// they are not.
QString RightsWarning(const UserRights& rights);

class CertificateConnection {
public:
    CertificateConnection();
    ~CertificateConnection();
    CertificateConnection(const CertificateConnection&) = delete;
    CertificateConnection& operator=(const CertificateConnection&) = delete;

    // The rights of the employee in the database of the connection string
    // (empty: none). Opens the connection and activates its application role
    // when it is not open with that string yet; never throws.
    UserRights decideRights(const QString& connectionString, int32_t employee);

    // Writes a journal row: the element with that identifier was edited (0),
    // added (1) or renamed (2) by the employee on that date. Throws DbError
    // when the connection is not open or the call fails.
    void recordEdit(int32_t employee, const QString& adrId, double date, int isAdd);

    bool isOpen() const { return connection_.isOpen(); }
    // Releases the application role and closes the connection.
    void close() noexcept;

private:
    void open(const QString& connectionString);

    zel::db::Connection connection_;
    zel::db::StoredProc unsetAppRole_;
    zel::db::StoredProc getEmployee_;
    zel::db::StoredProc insAdrEdit_;
    QString openedWith_;
    zel::Variant cookie_;
};

// The connection of the process (one for all forms).
CertificateConnection& CertificateDb();

}  // namespace ZelForm3
