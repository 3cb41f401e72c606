#pragma once
// The browser's "Переадресовать", "Реорганизация", "История" and
// "Подчинить": their handlers, registered with the browser.
namespace ZelForm3 {

void InstallReorganisationActions();

}  // namespace ZelForm3
