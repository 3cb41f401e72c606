/*
 * Gets the registry's transaction interface and calls MoveChildren once for each child level of
 * the superior, adding up the counts the registry reports; a failing call throws and ends the
 * loop.
 */
#include "children_transfer.h"

#include "editor_rules.h"

#include "zellib/registry/registry_transaction.h"

#include "platform/com/status.h"

namespace ZelForm3 {

int TransferChildren(const ZelLib::IAdrReestrPtr& registry, const TransferredSuperior& superior, const Decree& decree)
{
    const zel::ComPtr<ZelLib::IRegistryTransaction> transaction = registry.query<ZelLib::IRegistryTransaction>();
    // Without the transaction interface no child can be moved, so the run stops before any level
    // is touched.
    if (!transaction)
        throw zel::ComError(QStringLiteral("Служба реестра не поддерживает перенос подчинённых элементов."));
    int moved = 0;
    for (const int level : ChildLevelsOf(superior.level)) {
        int32_t count = 0;
        zel::check(transaction->MoveChildren(superior.oldChain, superior.newChain, level, decree.organisation,
                                             decree.number, decree.date, {}, &count));
        moved += count;
    }
    return moved;
}

}  // namespace ZelForm3
