#pragma once
// The one application object of a test program (fonts and widgets need it).
#include "platform/widgets/testing/gui_application.h"

namespace zel::report::testing {

inline void ensureApplication() { zel::widgets::testing::GuiApplication(); }

}  // namespace zel::report::testing
