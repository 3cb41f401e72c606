#include "glob_var.h"

#include "certificate_db.h"

#include <QApplication>
#include <QWidget>

namespace ZelForm3 {
namespace {
int liveObjects = 0;
}  // namespace

GlobalState& Glob()
{
    // Never destroyed: at the end of the process the objects it could still
    // hold belong to libraries that may be gone already.
    static GlobalState* state = new GlobalState;
    return *state;
}

void ObjectCreated()
{
    ++liveObjects;
}

void ObjectReleased()
{
    if (--liveObjects > 0)
        return;
    Glob().registry = nullptr;
    CertificateDb().close();
}

QWidget* OwnerWindow()
{
    const int32_t handle = Glob().ownerHandle;
    if (handle == 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && int32_t(window->internalWinId()) == handle)
            return window;
    return nullptr;
}

}  // namespace ZelForm3
