#pragma once
// Transactions of the registry service, for the maintenance forms that change
// many elements in one action (readdressing, union, re-subordination,
// renaming with transfer): begin one on the service's own connection, make
// the service's calls, then commit or roll back. Not part of the type
// library: C++ code in the process asks the service object for it
// (service.query<IRegistryTransaction>()). No transaction may stay open
// across a question to the user.
//
// A commit of a transaction in which a call failed is a failure: nothing of
// it is stored and CommitTransaction answers a failed status. Closing the
// service or losing its connection rolls an open transaction back.
#include "platform/com/status.h"
#include "platform/com/unknown.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace ZelLib {

enum enTransactionState : int32_t {
    tsNone = 0,    // no transaction: every call is its own
    tsActive = 1,  // open; calls run in it
    tsFailed = 2,  // open, but a call failed: it can only be rolled back
};

struct IRegistryTransaction : zel::IUnknown {
    static constexpr zel::Guid IID{0x95540C73, 0x418E, 0x4F66, {0x94, 0x83, 0x7A, 0x3D, 0x2F, 0x97, 0x9A, 0x05}};
    using Base = zel::IUnknown;

    virtual zel::Status BeginTransaction() = 0;     // fails on a closed connection or with one open already
    virtual zel::Status CommitTransaction() = 0;    // fails without one, or when it failed (then rolled back)
    virtual zel::Status RollbackTransaction() = 0;  // nothing to do without one
    virtual zel::Status get_TransactionState(enTransactionState* result) = 0;
    // As BeginTransaction, for an action that checks what it is about to
    // change: every call sees the registry as at the transaction's first call
    // (read what the clerk saw again and compare), and a write to an element
    // another connection changed since then fails instead of overwriting it
    // (SQLSTATE 40001), so of two clerks changing one element only one wins.
    virtual zel::Status BeginSnapshotTransaction() = 0;
    // Locks the element's row until the transaction ends (a colleague's
    // write of it waits), so that what is read of it afterwards stays as
    // read. Fails without an open transaction or for an unknown element.
    virtual zel::Status LockElement(int32_t id_ElemAdr) = 0;

    // Moves an element with its living subordinates (only the element when
    // withChildren is false) under the superior with the code chain given,
    // liquidating the old elements by the decree (organisation 0 = none,
    // number, date) and awarding their copies with it, in one call of the
    // database: all of it or nothing. Under the superior it has, nothing
    // moves and the city districts of the element and its subtree are
    // derived again. newId: the element's id at its new place (its own when
    // it stays); newCode: its code there; moved: how many elements moved.
    // Fails without an open transaction.
    virtual zel::Status MoveElement(int32_t id_ElemAdr, const QString& superiorChain, int32_t organisation,
                                    const QString& number, double date, bool withChildren, int32_t* newId,
                                    QString* newCode, int32_t* moved) = 0;
    // As MoveElement for the living elements of one level (every subordinate
    // level when level is 0; only those of the ids when some are given) that
    // stand directly under the element with the chain oldChain, each with its
    // subtree, under the superior with the chain newChain.
    virtual zel::Status MoveChildren(const QString& oldChain, const QString& newChain, int32_t level,
                                     int32_t organisation, const QString& number, double date,
                                     const std::vector<int32_t>& only, int32_t* moved) = 0;
    // Called about every 100 ms while a call of the service waits for the
    // database (an empty function: none), e.g. to keep a progress window
    // responsive; it must not throw, and a call of the service made from
    // inside it fails. CancelRunningCall asks the server to stop the call
    // running (it then fails as cancelled); safe from the hook or another
    // thread, nothing happens when no call runs.
    virtual zel::Status SetWaitingHook(std::function<void()> hook) = 0;
    virtual zel::Status CancelRunningCall() = 0;

protected:
    ~IRegistryTransaction() = default;
};

}  // namespace ZelLib
