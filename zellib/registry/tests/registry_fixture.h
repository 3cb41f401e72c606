#pragma once
// Tests of the registry service against the throw-away cluster: a copy of the
// fixture registry (zel_registry_fixture), services made by class id as a
// client makes them and connected as the client login, and a superuser
// connection for arranging what a test needs and checking what it left.
#include "ZelLib_tlb.h"

#include "platform/com/class_registry.h"
#include "platform/db/connection.h"
#include "platform/db/testing/scratch_database.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ZelLib::testing {

inline constexpr char kFixtureTemplate[] = "zel_registry_fixture";

// The settings folder and the log folder of the test process (temporary;
// set before any service is made, so that nothing reaches the user's).
QString TestFolder();

// The connection string, in the programs' Key=Value form, for the client login.
QString ClientConnectionString(const zel::db::testing::ScratchDatabase& database,
                               const QString& password = QStringLiteral("Wq4tNo8Ld"));

// A new service object, made by class id.
IAdrReestrPtr NewService();
// A new service connected to the database (the test fails when it cannot be).
IAdrReestrPtr ConnectedService(const zel::db::testing::ScratchDatabase& database);

template <class Coclass>
typename Coclass::Ptr New()
{
    return zel::create<Coclass>();
}

// An element of the coclass with the given level data, as a pattern.
template <class Coclass>
typename Coclass::Ptr Pattern(const QString& codeUp, const QString& naim = {})
{
    typename Coclass::Ptr element = New<Coclass>();
    element.setCodeUp(codeUp);
    element.setNaim(naim);
    return element;
}

// An address with identifier, external string and a format that shows the
// postal code, city, settlement, street and house.
IAddressPtr NewAddress(const QString& adrId, const QString& adrOut = {});

// Every row's value of a field, read through the automation interface from
// the first row on (the cursor ends behind the last row).
QStringList ColumnOf(const ZelData::IRecordsetPtr& recordset, const QString& field);

// Statements and single values as the superuser, in the test's database.
class Admin {
public:
    explicit Admin(const zel::db::testing::ScratchDatabase& database);
    void sql(const QString& statement);
    zel::Variant value(const QString& query);  // first column of the first row (Null without rows)
    int32_t count(const QString& query) { return value(query).toInt32Or(-1); }

private:
    zel::db::Connection connection_;
};

// One copy of the fixture registry for the whole suite, one connected
// service per test: for tests that only read.
class RegistryReadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    const zel::db::testing::ScratchDatabase& database() const { return *suiteDatabase_; }

    IAdrReestrPtr service;

private:
    static std::unique_ptr<zel::db::testing::ScratchDatabase> suiteDatabase_;
};

// A fresh copy of the fixture registry for every test: for tests that write.
class RegistryWriteTest : public ::testing::Test {
protected:
    void SetUp() override;
    const zel::db::testing::ScratchDatabase& database() const { return *database_; }

private:
    std::unique_ptr<zel::db::testing::ScratchDatabase> database_;  // dropped after the connections below

protected:
    std::unique_ptr<Admin> admin;
    IAdrReestrPtr service;
};

// The lines of the service's log (ZelLib.log of the test process, in a
// folder of its own) written since this object was made: their messages.
class LogTail {
public:
    LogTail();
    QStringList messages() const;
    QString text() const;  // the whole lines, as written

private:
    qint64 start_ = 0;
};

}  // namespace ZelLib::testing
