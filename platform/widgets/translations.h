#pragma once
// Qt's own texts in Russian: file dialogs, the context menus of edit boxes,
// standard buttons, from the translations installed with Qt.

namespace zel::widgets {

// Installs Qt's Russian translations into the running application, once;
// every program calls it after making its application object (the address
// dialog does too, for clients that did not). False when the application
// object is missing or the translations are not installed.
bool LoadQtTranslations();

}  // namespace zel::widgets
