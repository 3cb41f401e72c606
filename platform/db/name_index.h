#pragma once
// Finding a field or parameter by name, letter case not counted.
#include <QString>

namespace zel::db::detail {

// Position of the item whose name (nameOf(item)) is `name` in any letter
// case, or -1. Callers nearly always spell a name as it stands, so a pass
// comparing exactly comes first and spares them the case folding.
template <class Items, class NameOf>
qsizetype indexOfName(const Items& items, const QString& name, NameOf nameOf)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (nameOf(items[i]) == name)
            return i;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (nameOf(items[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace zel::db::detail
