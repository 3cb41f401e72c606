#pragma once
// What the tests of libprobe share: private settings and log folders for the
// process, the Qt application (offscreen), a copy of the fixture registry
// with a service connected to it as the client login, and superuser
// statements in a throw-away database.
#include "ZelLib_tlb.h"
#include "platform/db/connection.h"
#include "platform/db/testing/scratch_database.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace libprobe::testing {

inline constexpr char kClientLogin[] = "zelClient";
inline constexpr char kClientPassword[] = "Wq4tNo8Ld";

// Points the settings (XDG_CONFIG_HOME) and the library's log at a
// temporary folder of the process and makes sure a QApplication exists.
void prepareProcess();

// Removes every setting of the test bench and of the shared client login.
void clearSettings();

// A copy of the fixture registry and the client login's string for it.
class Registry {
public:
    Registry();
    QString clientConnectionString() const;
    // The string without its password, as a stored setting holds it (the
    // cluster's folder must not need quotes).
    QString clientConnectionStringWithoutPassword() const;
    QString adminConnectionString() const;  // the superuser's
    ZelLib::IAdrReestrPtr connectedService() const;

private:
    zel::db::testing::ScratchDatabase database_;
};

// Statements as the superuser in a database of the test cluster.
class Admin {
public:
    explicit Admin(const QString& connectionString);
    void sql(const QString& statement);
    zel::db::Recordset rows(const QString& query);
    zel::Variant value(const QString& query);  // first column of the first row; Null without rows

private:
    zel::db::Connection connection_;
};

// The address as the library formats it for an identifier: what a filled
// column must hold.
QString formatted(const ZelLib::IAdrReestrPtr& service, const QString& adrId, const QString& mask,
                  const QString& separator = QStringLiteral(", "), const QString& adrOut = {});

}  // namespace libprobe::testing
