// The service's transactions on its own connection (registry_transaction.h),
// and how code in the process reaches the interfaces outside the type library.
#include "adr_reestr_impl.h"
#include "field_values.h"

#include <QStringList>

namespace ZelLib {
namespace {

// The decree of a move as the move procedures take it; no organisation is Null.
void SetDecree(zel::db::StoredProc& proc, int32_t organisation, const QString& number, double date)
{
    // Callers reset the parameters first, so an organisation of zero or less leaves @OrgAward at
    // its reset value instead of one left by an earlier call.
    if (organisation > 0)
        proc.setValue(QStringLiteral("@OrgAward"), organisation);
    proc.setValue(QStringLiteral("@NumAward"), number);
    proc.setValue(QStringLiteral("@DateAward"), DateOrNull(date));
}

}  // namespace

zel::Status TAdrReestr::QueryInterface(const zel::Guid& iid, void** out)
{
    // Each of the three interfaces outside the type library is handed out with one added
    // reference. Any other iid, and a null out, goes to Dispatchable.
    if (out && iid == IRegistryTransaction::IID) {
        *out = static_cast<IRegistryTransaction*>(this);
        AddRef();
        return zel::Status::ok();
    }
    if (out && iid == IRegistryBatchWrites::IID) {
        *out = static_cast<IRegistryBatchWrites*>(this);
        AddRef();
        return zel::Status::ok();
    }
    if (out && iid == IRegistryReadConnection::IID) {
        *out = static_cast<IRegistryReadConnection*>(this);
        AddRef();
        return zel::Status::ok();
    }
    return Dispatchable::QueryInterface(iid, out);
}

zel::Status TAdrReestr::BeginTransaction()
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.BeginTransaction"));
        dm_.ZelConnect.begin();
    });
}

zel::Status TAdrReestr::BeginSnapshotTransaction()
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.BeginSnapshotTransaction"));
        // Repeatable read keeps the rows this transaction has read from changing under it until it
        // commits or rolls back.
        dm_.ZelConnect.begin(zel::db::Connection::Isolation::RepeatableRead);
    });
}

zel::Status TAdrReestr::CommitTransaction()
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.CommitTransaction"));
        try {
            dm_.ZelConnect.commit();
        } catch (const zel::db::DbError& e) {
            // The failure is kept before it is rethrown, so the reason stays available and the
            // call still fails.
            KeepFailure(e);
            throw;
        }
    });
}

zel::Status TAdrReestr::RollbackTransaction()
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.RollbackTransaction"));
        dm_.ZelConnect.rollback();
    });
}

zel::Status TAdrReestr::LockElement(int32_t id_ElemAdr)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.LockElement"));
        // Only the None state is refused, so a Failed transaction still reaches the lock
        // procedure. The lock lasts until the transaction ends.
        if (dm_.ZelConnect.transactionState() == zel::db::Connection::TransactionState::None)
            throw zel::ComError(QStringLiteral("An element is locked only inside a transaction."));
        zel::db::StoredProc& proc = dm_.LockElemAdr;
        const CloseAfter closing(proc);
        proc.setValue(QStringLiteral("@id_ElemAdr"), id_ElemAdr);
        proc.execute();
    });
}

zel::Status TAdrReestr::MoveElement(int32_t id_ElemAdr, const QString& superiorChain, int32_t organisation,
                                    const QString& number, double date, bool withChildren, int32_t* newId,
                                    QString* newCode, int32_t* moved)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.MoveElement"));
        RequireTransaction();
        zel::db::StoredProc& proc = dm_.MoveElemAdr;
        const CloseAfter closing(proc);
        // Components keep their values from call to call, so without this reset a decree
        // organisation or other value from an earlier move would travel again.
        proc.resetParameters();
        proc.setValue(QStringLiteral("@id_ElemAdr"), id_ElemAdr);
        proc.setValue(QStringLiteral("@CodeUp"), superiorChain);
        SetDecree(proc, organisation, number, date);
        proc.setValue(QStringLiteral("@WithChildren"), withChildren);
        // The call is opened rather than executed because the procedure answers with a row,
        // CodeAdr and Moved, besides its return value.
        proc.open();
        *newId = IntOf(proc.returnValue());
        *newCode = TrimmedOf(proc.recordset()->value(QStringLiteral("CodeAdr")));
        *moved = IntOf(proc.recordset()->value(QStringLiteral("Moved")));
    });
}

zel::Status TAdrReestr::MoveChildren(const QString& oldChain, const QString& newChain, int32_t level,
                                     int32_t organisation, const QString& number, double date,
                                     const std::vector<int32_t>& only, int32_t* moved)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.MoveChildren"));
        RequireTransaction();
        zel::db::StoredProc& proc = dm_.MoveChildren;
        const CloseAfter closing(proc);
        proc.resetParameters();
        proc.setValue(QStringLiteral("@OldCodeUp"), oldChain);
        proc.setValue(QStringLiteral("@CodeUp"), newChain);
        proc.setValue(QStringLiteral("@LevelAdr"), level);
        SetDecree(proc, organisation, number, date);
        // An empty list leaves @Ids at its reset value. Otherwise the ids are joined with commas,
        // so {12, 40} becomes "12,40".
        if (!only.empty()) {
            QStringList ids;
            for (const int32_t id : only)
                ids.push_back(QString::number(id));
            proc.setValue(QStringLiteral("@Ids"), ids.join(u','));
        }
        // Nothing is read from a row here: the count of moved elements is the procedure's return
        // value.
        proc.execute();
        *moved = IntOf(proc.returnValue());
    });
}

zel::Status TAdrReestr::SetWaitingHook(std::function<void()> hook)
{
    return zel::guarded([&] { dm_.ZelConnect.setWaitingHook(std::move(hook)); });
}

zel::Status TAdrReestr::CancelRunningCall()
{
    return zel::guarded([&] { dm_.ZelConnect.cancelRunningCall(); });
}

void TAdrReestr::RequireTransaction() const
{
    // Only the None state stops a move. A Failed transaction passes this check and leaves the
    // outcome to the procedure.
    if (dm_.ZelConnect.transactionState() == zel::db::Connection::TransactionState::None)
        throw zel::ComError(QStringLiteral("Elements are moved only inside a transaction."));
}

zel::Status TAdrReestr::get_TransactionState(enTransactionState* result)
{
    // There is no default case: a state not listed leaves *result as it was, and the call reports
    // success in every case.
    switch (dm_.ZelConnect.transactionState()) {
    case zel::db::Connection::TransactionState::None: *result = tsNone; break;
    case zel::db::Connection::TransactionState::Active: *result = tsActive; break;
    case zel::db::Connection::TransactionState::Failed: *result = tsFailed; break;
    }
    return zel::Status::ok();
}

}  // namespace ZelLib
