/*
 * Wraps the registry's IRegistryTransaction as a scope object. The constructor queries the
 * interface and begins a transaction; the destructor rolls it back unless Commit has cleared
 * open_. Check and FailureMessage read the transaction state, and when it is tsFailed they use the
 * service's kept error text.
 */
#include "registry_transaction_scope.h"

namespace ZelForm3 {

RegistryTransactionScope::RegistryTransactionScope(ZelLib::IAdrReestrPtr registry)
    : registry_(std::move(registry)), transaction_(registry_.query<ZelLib::IRegistryTransaction>())
{
    if (!transaction_)
        throw zel::ComError(QStringLiteral("Служба реестра не поддерживает транзакции."));
    zel::check(transaction_->BeginTransaction());
    // open_ is set only after BeginTransaction, and the destructor rolls back only while it is
    // set.
    open_ = true;
}

RegistryTransactionScope::~RegistryTransactionScope()
{
    if (open_)
        (void)transaction_->RollbackTransaction();
}

void RegistryTransactionScope::Check() const
{
    ZelLib::enTransactionState state = ZelLib::tsNone;
    zel::check(transaction_->get_TransactionState(&state));
    if (state == ZelLib::tsFailed)
        throw zel::ComError(registry_.Error());
}

QString RegistryTransactionScope::FailureMessage(const zel::ComError& failure) const
{
    ZelLib::enTransactionState state = ZelLib::tsNone;
    // If the state cannot be read, or the transaction has not failed, the failure's own message is
    // used.
    if (transaction_->get_TransactionState(&state).succeeded() && state == ZelLib::tsFailed) {
        const QString kept = registry_.Error();
        if (!kept.isEmpty())
            return kept;
    }
    return failure.message();
}

void RegistryTransactionScope::LockElement(int32_t id)
{
    zel::check(transaction_->LockElement(id));
}

void RegistryTransactionScope::Commit()
{
    Check();
    // open_ is cleared before CommitTransaction, so the destructor never rolls back after a commit
    // has been attempted.
    open_ = false;
    zel::check(transaction_->CommitTransaction());
}

}  // namespace ZelForm3
