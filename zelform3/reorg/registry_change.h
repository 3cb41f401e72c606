#pragma once
// One change of the registry made of many service calls, kept or dropped as
// a whole: a snapshot transaction on the service's own connection (every
// call sees the registry as at the first one; a write to an element that
// another clerk changed meanwhile fails), rolled back unless committed.
//
// The service keeps some failures as its error text instead of reporting
// them (list reads, links of union, liquidation carried down). Every call of
// a change therefore goes through Call(), which fails the change as soon as
// the transaction is no longer healthy, so that nothing goes on as if an
// empty list had been read.
#include "ZelLib_tlb.h"
#include "zellib/registry/registry_transaction.h"

#include <QString>

#include <stdexcept>
#include <type_traits>

namespace ZelForm3 {

// Why a change was not made, in words for the clerk: the element and the
// reason. Nothing of the change is stored.
class ChangeRefused : public std::runtime_error {
public:
    explicit ChangeRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The clerk stopped a long change: it was rolled back.
class ChangeCancelled : public std::runtime_error {
public:
    ChangeCancelled() : std::runtime_error("cancelled") {}
};

class RegistryChange {
public:
    explicit RegistryChange(ZelLib::IAdrReestrPtr registry);
    ~RegistryChange();  // rolls back what was not committed
    RegistryChange(const RegistryChange&) = delete;
    RegistryChange& operator=(const RegistryChange&) = delete;

    const ZelLib::IAdrReestrPtr& registry() const { return registry_; }
    // The calls that belong inside the transaction (moves, locks); made
    // through Call() like the others.
    ZelLib::IRegistryTransaction& transaction() const { return *transaction_; }

    // Runs one or more calls of the service for `what` (the element they
    // concern, as the clerk knows it); a failure, reported or only kept by
    // the service, ends the change with ChangeRefused naming `what` and the
    // reason.
    template <class F>
    auto Call(const QString& what, F&& calls)
    {
        try {
            if constexpr (std::is_void_v<decltype(calls())>) {
                calls();
                CheckHealthy(what);
            } else {
                auto result = calls();
                CheckHealthy(what);
                return result;
            }
        } catch (const ChangeRefused&) {
            throw;
        } catch (const ChangeCancelled&) {
            throw;
        } catch (const std::exception& e) {
            Refuse(what, e);
        }
    }

    void Commit();

private:
    void CheckHealthy(const QString& what);
    [[noreturn]] void Refuse(const QString& what, const std::exception& failure);

    ZelLib::IAdrReestrPtr registry_;
    zel::ComPtr<ZelLib::IRegistryTransaction> transaction_;
    bool open_ = false;
    QString errorBefore_;
};

// A database failure in words for the clerk (another clerk's change, a code
// taken, dates in the wrong order, the connection lost), else the message as
// the database gave it.
QString ReasonOf(const QString& databaseMessage);

}  // namespace ZelForm3
