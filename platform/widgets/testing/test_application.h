#pragma once
// The application a test needs, one per test: a function-static one would be
// torn down after Qt's own statics when the program ends.
//
//   TEST(Something, Works) { zel::widgets::testing::TestApplication<QApplication> app; ... }
#include <QGuiApplication>

namespace zel::widgets::testing {

template <typename Application = QGuiApplication>
class TestApplication {
public:
    Application& get() { return app_; }

private:
    int argc_ = 1;
    char name_[5] = "test";
    char* argv_[2] = {name_, nullptr};
    Application app_{argc_, argv_};
};

}  // namespace zel::widgets::testing
