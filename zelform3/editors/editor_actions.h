#pragma once
// The element editors as actions of the registry browser ("Добавить",
// "Редактировать", "Переименовать", Ctrl+Z on the houses).
#include "editor_rules.h"

#include "ZelLib_tlb.h"

namespace ZelForm3 {

class TfrmMain;

// Registers the handlers of the browser's actions (browser_actions.h).
void RegisterElementEditors();

// After a commit: the journal row of the certificate database (when the
// browser keeps one). A failure is told to the clerk; the registry change
// stays.
void RecordInJournal(TfrmMain& browser, const ZelLib::IObjectsClassPtr& element, EditMode mode);

}  // namespace ZelForm3
