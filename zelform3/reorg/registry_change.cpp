/*
 * Wraps one registry change in a snapshot transaction taken from the registry service. The
 * constructor begins the transaction, Commit ends it, and the destructor rolls back whatever is
 * still open. After each call, CheckHealthy reads the transaction state; once the transaction is
 * no longer active, it turns the service's new error text into ChangeRefused. ReasonOf maps raw
 * database messages onto reasons the clerk can read.
 */
#include "registry_change.h"

#include "platform/com/status.h"

namespace ZelForm3 {

RegistryChange::RegistryChange(ZelLib::IAdrReestrPtr registry) : registry_(std::move(registry))
{
    transaction_ = registry_.query<ZelLib::IRegistryTransaction>();
    if (!transaction_)
        throw ChangeRefused(QStringLiteral("Служба реестра не поддерживает транзакции: изменение не выполнено."));
    // Remembered so that CheckHealthy blames the change only for error text that appeared after it
    // began, not for text left over from earlier work.
    errorBefore_ = registry_.Error();
    const zel::Status begun = transaction_->BeginSnapshotTransaction();
    if (begun.failed())
        throw ChangeRefused(QStringLiteral("Не удалось начать изменение реестра: %1").arg(ReasonOf(begun.message())));
    open_ = true;
}

RegistryChange::~RegistryChange()
{
    if (open_)
        (void)transaction_->RollbackTransaction();
}

void RegistryChange::Commit()
{
    // Cleared before the commit call, so the destructor never rolls back once a commit has been
    // attempted, whether that commit succeeded or threw.
    open_ = false;
    const zel::Status committed = transaction_->CommitTransaction();
    if (committed.failed())
        throw ChangeRefused(QStringLiteral("Изменение не сохранено: %1").arg(ReasonOf(committed.message())));
}

void RegistryChange::CheckHealthy(const QString& what)
{
    ZelLib::enTransactionState state = ZelLib::tsNone;
    const zel::Status read = transaction_->get_TransactionState(&state);
    if (read.succeeded() && state == ZelLib::tsActive)
        return;
    // The service kept the failure to itself: its error text tells why.
    const QString error = registry_.Error();
    QString reason = error != errorBefore_ ? error : QString();
    // No state and no new error text means the transaction vanished silently, which is reported as
    // a lost connection. Any other inactive state without new text gets the generic database
    // error.
    if (state == ZelLib::tsNone && reason.isEmpty())
        reason = QStringLiteral("соединение с базой данных потеряно");
    throw ChangeRefused(QStringLiteral("%1: %2").arg(what, reason.isEmpty() ? QStringLiteral("ошибка базы данных")
                                                                        : ReasonOf(reason)));
}

void RegistryChange::Refuse(const QString& what, const std::exception& failure)
{
    throw ChangeRefused(QStringLiteral("%1: %2").arg(what, ReasonOf(zel::failureMessage(failure))));
}

QString ReasonOf(const QString& databaseMessage)
{
    struct Known {
        const char* part;
        const char* reason;
    };
    static const Known known[] = {
        {"could not serialize access", "элемент только что изменил другой пользователь; обновите список и повторите"},
        {"is already used", "код уже занят другим элементом"},
        {"elem_dates", "дата ликвидации раньше даты присвоения"},
        {"elem_one_per_code", "код уже занят другим элементом"},
        {"connection", "соединение с базой данных потеряно"},
        {"terminating connection", "соединение с базой данных потеряно"},
    };
    // The first pattern found wins, ignoring case. For example, «ERROR: could not serialize
    // access…» becomes the concurrent-change reason followed by the original text in parentheses.
    // A message that matches nothing is returned trimmed.
    for (const Known& k : known) {
        if (databaseMessage.contains(QLatin1String(k.part), Qt::CaseInsensitive))
            return QString::fromUtf8(k.reason) + QStringLiteral(" (") + databaseMessage.trimmed() + QLatin1Char(')');
    }
    return databaseMessage.trimmed();
}

}  // namespace ZelForm3
