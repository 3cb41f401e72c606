/*
 * A process-wide table from each BrowserAction to its handler, kept in a function-local static
 * map; setting a handler adds or replaces it, and an empty handler erases the entry.
 */
#include "browser_actions.h"

#include <map>

namespace ZelForm3 {
namespace {

std::map<BrowserAction, BrowserActionHandler>& Handlers()
{
    static std::map<BrowserAction, BrowserActionHandler> handlers;
    return handlers;
}

}  // namespace

void SetBrowserActionHandler(BrowserAction action, BrowserActionHandler handler)
{
    if (handler)
        Handlers()[action] = std::move(handler);
    else
        Handlers().erase(action);
}

const BrowserActionHandler* BrowserActionHandlerOf(BrowserAction action)
{
    const auto found = Handlers().find(action);
    // The pointer leads into the map and stays valid until that action's entry is erased.
    return found == Handlers().end() ? nullptr : &found->second;
}

}  // namespace ZelForm3
