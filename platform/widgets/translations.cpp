/*
 * Installs one QTranslator with Qt's qtbase Russian translations on the running application. It
 * remembers the translator, so later calls for the same application return true without loading
 * again.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zel::widgets {

bool LoadQtTranslations()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    static QTranslator* installed = nullptr;
    if (installed && installed->parent() == app)
        return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // A failed load or install deletes the translator, so nothing is left parented to the
        // application and installed stays unchanged.
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

}  // namespace zel::widgets
