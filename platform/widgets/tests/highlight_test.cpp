/*
 * Checks that ToggleHighlight moves a widget's Base palette colour from the window colour to a
 * yellow and then to a blue, and that ResetHighlight undoes it.
 */
#include "platform/widgets/highlight.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace zel::widgets;

namespace {
QColor base(const QWidget& w)
{
    return w.palette().color(QPalette::Base);
}
}  // namespace

TEST(Highlight, TogglesBetweenWindowYellowAndBlue)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QApplication app(argc, argv);
    QLineEdit edit;
    const QColor window = base(edit);

    ToggleHighlight(&edit);
    EXPECT_EQ(base(edit), QColor(0xFD, 0xFE, 0xD6));
    ResetHighlight(&edit);
    EXPECT_EQ(base(edit), window);

    ToggleHighlight(&edit);
    ToggleHighlight(&edit);
    EXPECT_EQ(base(edit), QColor(0xD6, 0xFA, 0xFE));
    ResetHighlight(&edit);
    // After two toggles, the reset gives the application's Button colour rather than the edit's
    // first Base colour.
    EXPECT_EQ(base(edit), QApplication::palette().color(QPalette::Button));
}
