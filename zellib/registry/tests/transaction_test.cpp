// The service's transactions as the maintenance forms hold them: changes kept
// or dropped together, a commit of a failed transaction refused, and the
// full reads' batches inside a transaction.
#include "registry_fixture.h"

#include "zellib/registry/registry_transaction.h"

#include "platform/db/connection.h"

namespace ZelLib::testing {
namespace {

// Write fixture that also queries the connected service for IRegistryTransaction; the query runs
// only when service is non-null, which is why every test starts with ASSERT_TRUE(transaction).
class TransactionTest : public RegistryWriteTest {
protected:
    void SetUp() override
    {
        RegistryWriteTest::SetUp();
        if (service)
            transaction = service.query<IRegistryTransaction>();
    }

    enTransactionState State() const
    {
        // The state starts at tsNone, so the out parameter has a defined value before the call
        // fills it.
        enTransactionState state = tsNone;
        zel::check(transaction->get_TransactionState(&state));
        return state;
    }

    // Renames street 11 ("Ленина") through the service.
    void RenameStreet(const QString& naim)
    {
        // The street is loaded by id first, so the save carries its stored fields and only the
        // name changes.
        const IStreetPtr street = New<Street>();
        street.setid_object(11);
        service.LoadElemAdr(street.get());
        street.setNaim(naim);
        service.SaveElemAdr(street.get());
    }

    // Read over the admin connection, outside the service's transaction, so it shows only what has
    // been committed.
    QString StoredStreetName() { return admin->value(QStringLiteral("SELECT naim FROM adr.elem WHERE id_elemadr = 11")).toTextOr(); }

    // The street's name as a full read of an address on it gives it.
    QString ReadStreetName()
    {
        // The address lies on street 11; GetAddress goes through the service, so it runs inside
        // the service's transaction when one is open.
        const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001s0001h0000003i004"));
        EXPECT_TRUE(service.GetAddress(address.get(), zel::VFalse)) << service.Error().toStdString();
        return address.Street().Naim();
    }

    zel::ComPtr<IRegistryTransaction> transaction;
};

TEST_F(TransactionTest, ChangesAreKeptByACommitAndDroppedByARollback)
{
    ASSERT_TRUE(transaction);
    EXPECT_EQ(State(), tsNone);
    // The rollback round runs first, so the commit round starts again from the original name.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        zel::check(transaction->BeginTransaction());
        EXPECT_EQ(State(), tsActive);
        RenameStreet(QStringLiteral("Ленина-Новая"));
        EXPECT_EQ(StoredStreetName(), QStringLiteral("Ленина")) << "others do not see it yet";
        EXPECT_EQ(ReadStreetName(), QStringLiteral("Ленина-Новая")) << "the batches of a full read run in the transaction";
        zel::check(commit ? transaction->CommitTransaction() : transaction->RollbackTransaction());
        EXPECT_EQ(State(), tsNone);
        EXPECT_EQ(StoredStreetName(), commit ? QStringLiteral("Ленина-Новая") : QStringLiteral("Ленина"));
    }
    // After the loop no transaction is open: a rollback still succeeds, while a commit fails.
    EXPECT_TRUE(transaction->RollbackTransaction().succeeded()) << "nothing to roll back is no failure";
    EXPECT_TRUE(transaction->CommitTransaction().failed()) << "nothing to commit";
    // Only one transaction can be open at a time: a second Begin fails, and the rollback closes
    // the first.
    zel::check(transaction->BeginTransaction());
    EXPECT_TRUE(transaction->BeginTransaction().failed()) << "one at a time";
    zel::check(transaction->RollbackTransaction());
}

TEST_F(TransactionTest, ACommitOfAFailedTransactionIsRefusedAndStoresNothing)
{
    ASSERT_TRUE(transaction);
    zel::check(transaction->BeginTransaction());
    RenameStreet(QStringLiteral("Ленина-Новая"));
    // A call the database refuses: a code used already.
    const IStreetPtr twin = New<Street>();
    // The twin reuses a code already taken under the same parent, so the database refuses the save
    // and the transaction becomes failed.
    twin.setCodeUp(QStringLiteral("c643r34t001"));
    twin.setCodeAdr(QStringLiteral("s0001"));
    twin.setNaim(QStringLiteral("Другая"));
    twin.Attr().setid_object(126);
    EXPECT_THROW(service.SaveElemAdr(twin.get()), zel::ComError);
    EXPECT_EQ(State(), tsFailed);

    // Committing a failed transaction returns a failed status whose message is also the service's
    // Error; it still ends the transaction, so the state returns to tsNone and the rename is gone.
    const zel::Status committed = transaction->CommitTransaction();
    EXPECT_TRUE(committed.failed());
    EXPECT_EQ(service.Error(), committed.message());
    EXPECT_EQ(State(), tsNone);
    EXPECT_EQ(StoredStreetName(), QStringLiteral("Ленина"));
    EXPECT_EQ(ReadStreetName(), QStringLiteral("Ленина")) << "the service works on after the failed transaction";
}

TEST_F(TransactionTest, AFailedBatchOfAFullReadFailsTheTransaction)
{
    ASSERT_TRUE(transaction);
    // Reading the house's own data fails on the server.
    admin->sql(QStringLiteral(R"(
        ALTER FUNCTION zel.adrGetOnlyExtHome(integer) RENAME TO adrgetonlyexthome_kept;
        CREATE FUNCTION zel.adrGetOnlyExtHome(id_elemadr integer DEFAULT NULL) RETURNS SETOF zel.t_home
          LANGUAGE plpgsql SECURITY DEFINER AS $$ BEGIN RAISE EXCEPTION 'house data unavailable'; END $$;
        GRANT EXECUTE ON FUNCTION zel.adrGetOnlyExtHome(integer) TO zel_app;)"));
    // From here the server function for a house's own data always raises, so the house batch of a
    // full read fails inside the transaction.
    zel::check(transaction->BeginTransaction());
    RenameStreet(QStringLiteral("Ленина-Новая"));
    const IAddressPtr address = NewAddress(QStringLiteral("c643r34t001s0001h0000003i004"));
    // The return value is ignored; what matters is the transaction's state afterwards.
    service.GetAddress(address.get(), zel::VFalse);
    EXPECT_EQ(State(), tsFailed);
    EXPECT_TRUE(transaction->CommitTransaction().failed());
    EXPECT_EQ(StoredStreetName(), QStringLiteral("Ленина"));
}

TEST_F(TransactionTest, ALockedElementWaitsForTheEndOfTheTransaction)
{
    ASSERT_TRUE(transaction);
    EXPECT_TRUE(transaction->LockElement(11).failed()) << "only inside a transaction";
    // The colleague's update sets a 200 ms lock timeout, so while the element is locked it fails
    // with DbError instead of waiting; once the transaction ends by commit or by rollback, it goes
    // through.
    const QString colleague = QStringLiteral("SET lock_timeout = '200ms'; UPDATE adr.elem SET comment = 'colleague' "
                                             "WHERE id_elemadr = 11");
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        zel::check(transaction->BeginTransaction());
        zel::check(transaction->LockElement(11));
        EXPECT_THROW(admin->sql(colleague), zel::db::DbError) << "a colleague's write waits";
        zel::check(commit ? transaction->CommitTransaction() : transaction->RollbackTransaction());
        EXPECT_NO_THROW(admin->sql(colleague));
    }
    zel::check(transaction->BeginTransaction());
    // Locking an id that has no element fails and marks the transaction failed; the rollback
    // clears it.
    EXPECT_TRUE(transaction->LockElement(999999).failed()) << "an unknown element";
    EXPECT_EQ(State(), tsFailed);
    zel::check(transaction->RollbackTransaction());
}

TEST_F(TransactionTest, AMoveIsOneCallInsideATransaction)
{
    ASSERT_TRUE(transaction);
    int32_t newId = 0, moved = 0;
    QString code;
    // Outside a transaction, MoveElement fails before it moves anything.
    EXPECT_TRUE(transaction->MoveElement(11, QStringLiteral("c643r34t001v001"), 0, QStringLiteral("5"), 43000, true,
                                         &newId, &code, &moved)
                    .failed())
        << "only inside a transaction";
    zel::check(transaction->BeginSnapshotTransaction());
    // MoveChildren moves only the ids listed ({31, 32}), so moved is 2 even though the street has
    // more houses.
    zel::check(transaction->MoveChildren(QStringLiteral("c643r34t001s0001"), QStringLiteral("c643r34t001s0004"), 80, 0,
                                         QStringLiteral("6"), 43000, {31, 32}, &moved));
    EXPECT_EQ(moved, 2) << "only the two houses named";
    // MoveElement returns the code it received under the new parent, and in moved it counts the
    // street together with the houses still on it.
    zel::check(transaction->MoveElement(11, QStringLiteral("c643r34t001v001"), 0, QStringLiteral("5"), 43001, true, &newId,
                                        &code, &moved));
    EXPECT_EQ(code, QStringLiteral("s0002")) << "the next free code under the settlement";
    EXPECT_EQ(moved, 5) << "the street and the four living houses left on it";
    // The rollback undoes both moves; the count query expects to find none of the rows or changes
    // that the moves made.
    zel::check(transaction->RollbackTransaction());
    EXPECT_EQ(admin->value(QStringLiteral("SELECT count(*) FROM adr.elem WHERE id_elemadr > 41 OR date_likv > '2017-01-01'"))
                  .toInt32Or(-1),
              0)
        << "rolled back whole";
}

TEST_F(TransactionTest, OfTwoSnapshotTransactionsWritingOneElementOnlyOneIsStored)
{
    ASSERT_TRUE(transaction);
    // A second service on the same database, with its own transaction interface.
    const IAdrReestrPtr other = ConnectedService(database());
    const zel::ComPtr<IRegistryTransaction> otherTransaction = other.query<IRegistryTransaction>();
    // Both snapshot transactions begin before either one writes; the first read in the first
    // transaction fixes what it sees.
    zel::check(transaction->BeginSnapshotTransaction());
    zel::check(otherTransaction->BeginSnapshotTransaction());
    EXPECT_EQ(ReadStreetName(), QStringLiteral("Ленина")) << "the snapshot is taken";
    const IStreetPtr street = New<Street>();
    street.setid_object(11);
    other.LoadElemAdr(street.get());
    street.setNaim(QStringLiteral("Ленина-Вторая"));
    other.SaveElemAdr(street.get());
    // The other transaction commits its rename first.
    zel::check(otherTransaction->CommitTransaction());

    EXPECT_EQ(ReadStreetName(), QStringLiteral("Ленина")) << "the first still sees the registry as it began";
    // The first transaction's rename of the same row throws, its commit then fails, and the
    // other's name stays stored.
    EXPECT_THROW(RenameStreet(QStringLiteral("Ленина-Первая")), zel::ComError) << "no overwriting of the other's change";
    EXPECT_TRUE(transaction->CommitTransaction().failed());
    EXPECT_EQ(StoredStreetName(), QStringLiteral("Ленина-Вторая"));
}

TEST_F(TransactionTest, NoTransactionOnAClosedConnection)
{
    ASSERT_TRUE(transaction);
    // Once the connection is closed, Begin fails and the state stays tsNone.
    ASSERT_TRUE(service.Close());
    EXPECT_TRUE(transaction->BeginTransaction().failed());
    EXPECT_EQ(State(), tsNone);
}

}  // namespace
}  // namespace ZelLib::testing
