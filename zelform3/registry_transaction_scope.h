#pragma once
// One transaction of the registry service held by a form for one action:
// begun when made, rolled back when it goes without Commit (a failure, a
// refusal), so nothing of a half-done action is stored. Never held across a
// question to the user.
#include "ZelLib_tlb.h"

#include "zellib/registry/registry_transaction.h"

namespace ZelForm3 {

class RegistryTransactionScope {
public:
    explicit RegistryTransactionScope(ZelLib::IAdrReestrPtr registry);  // throws zel::ComError
    ~RegistryTransactionScope();
    RegistryTransactionScope(const RegistryTransactionScope&) = delete;
    RegistryTransactionScope& operator=(const RegistryTransactionScope&) = delete;

    // Throws the service's error when a call inside failed (some calls of
    // the service keep their failure as its error text instead of raising).
    void Check() const;
    // Locks the element's row until the end (registry_transaction.h).
    void LockElement(int32_t id);
    // The message for the user of a failure inside: when the transaction
    // failed, the failure the service kept (a later call only says the
    // transaction was aborted), else the failure's own.
    QString FailureMessage(const zel::ComError& failure) const;
    // Stores everything; throws when the transaction failed (then nothing is
    // stored).
    void Commit();

private:
    ZelLib::IAdrReestrPtr registry_;
    zel::ComPtr<ZelLib::IRegistryTransaction> transaction_;
    bool open_ = false;
};

}  // namespace ZelForm3
