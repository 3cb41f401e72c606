#pragma once
// The one application object of a test program (fonts and widgets need it).
#include <QApplication>

namespace zel::report::testing {

inline void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "report_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}

}  // namespace zel::report::testing
