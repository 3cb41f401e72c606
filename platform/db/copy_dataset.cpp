/*
 * Keeps one process-wide hook for user messages behind a mutex, and copies recordsets row by row.
 * The copy is built in a local Recordset and moved into the target only when it is complete, so a
 * failure leaves the target as it was. The interface version turns the object into this layer's
 * Recordset and then takes the same path.
 */
#include "copy_dataset.h"

#include "db_error.h"
#include "recordset_object.h"

#include "platform/trace/trace.h"

#include <mutex>

namespace zel::db {
namespace {

std::mutex g_hookMutex;
UserMessageHook g_hook;

void tellUser(const QString& message)
{
    // The hook is copied under the lock and called outside it. A hook that runs long, or that
    // calls setUserMessageHook, then neither blocks other callers nor deadlocks on the
    // non-recursive mutex.
    UserMessageHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook)
        hook(message);
    else
        zel::trace(message);
}

}  // namespace

UserMessageHook setUserMessageHook(UserMessageHook hook)
{
    std::lock_guard lock(g_hookMutex);
    // The swap leaves the previous hook in the argument, which is returned.
    std::swap(g_hook, hook);
    return hook;
}

void copyDataSet(const Recordset* source, Recordset& target)
{
    if (!source)
        return;
    Recordset copy;
    try {
        // Building from the source's fields can throw DbError. The user is told, and the same
        // exception is rethrown.
        copy = Recordset(source->fields());
    } catch (const DbError&) {
        tellUser(QStringLiteral("Ошибка создания RecordSet"));
        throw;
    }
    // A closed source yields a copy with its fields and no rows.
    if (source->isOpen()) {
        for (int row = 0; row < source->recordCount(); ++row) {
            Row values;
            values.reserve(source->fieldCount());
            for (int f = 0; f < source->fieldCount(); ++f)
                values.append(source->at(row, f));
            copy.append(values);
        }
    }
    copy.moveFirst();
    target = std::move(copy);
}

void copyRecordsetToDataSet(ZelData::IRecordset* recordset, Recordset& target)
{
    if (!recordset)
        return;
    // recordsetOf gives null for an object not made by this layer.
    const std::shared_ptr<Recordset> source = recordsetOf(recordset);
    if (!source)
        throw DbError(QStringLiteral("The recordset object does not come from the data-access layer"));
    copyDataSet(source.get(), target);
}

}  // namespace zel::db
