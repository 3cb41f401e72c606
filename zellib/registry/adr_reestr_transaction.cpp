// The service's transactions on its own connection (registry_transaction.h).
#include "adr_reestr_impl.h"

namespace ZelLib {

zel::Status TAdrReestr::QueryInterface(const zel::Guid& iid, void** out)
{
    if (out && iid == IRegistryTransaction::IID) {
        *out = static_cast<IRegistryTransaction*>(this);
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
        if (dm_.ZelConnect.transactionState() == zel::db::Connection::TransactionState::None)
            throw zel::ComError(QStringLiteral("An element is locked only inside a transaction."));
        zel::db::StoredProc& proc = dm_.LockElemAdr;
        const CloseAfter closing(proc);
        proc.setValue(QStringLiteral("@id_ElemAdr"), id_ElemAdr);
        proc.execute();
    });
}

zel::Status TAdrReestr::get_TransactionState(enTransactionState* result)
{
    switch (dm_.ZelConnect.transactionState()) {
    case zel::db::Connection::TransactionState::None: *result = tsNone; break;
    case zel::db::Connection::TransactionState::Active: *result = tsActive; break;
    case zel::db::Connection::TransactionState::Failed: *result = tsFailed; break;
    }
    return zel::Status::ok();
}

}  // namespace ZelLib
