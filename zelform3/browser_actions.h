#pragma once
// The actions the registry browser starts on its current row or level:
// adding, editing and renaming elements, marking houses, readdressing, union
// and separation, history and re-subordination (the printed lists are the
// browser's own, main_form_print.cpp). Each is
// carried out by a handler registered for it; the browser starts every one
// of them in one place (TfrmMain::StartAction).
#include <functional>

namespace ZelForm3 {

class TfrmMain;

enum class BrowserAction {
    Add,                  // "Добавить"
    Edit,                 // "Редактировать"
    Rename,               // "Переименовать"
    MarkHouses,           // Ctrl+Z on the houses
    Readdress,            // "Переадресовать"
    Reorganize,           // "Реорганизация"
    History,              // "История"
    Subordinate,          // "Подчинить"
};

using BrowserActionHandler = std::function<void(TfrmMain& browser)>;

// Registers the handler of an action (replacing an earlier one); an empty
// handler removes it.
void SetBrowserActionHandler(BrowserAction action, BrowserActionHandler handler);
const BrowserActionHandler* BrowserActionHandlerOf(BrowserAction action);

}  // namespace ZelForm3
