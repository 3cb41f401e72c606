#include "look.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>
#include <QWidget>

namespace zel::widgets {
namespace {

constexpr char kFlatProperty[] = "zelFlatStyle";

// Buttons drawn with one thin line instead of the raised bevel. (Editors
// keep their own frames: their colours tell the row's mode.)
const char kFlatSheet[] =
    "QPushButton { border: 1px solid #7a7a7a; padding: 4px 12px; background: palette(button); }"
    "QPushButton:hover { background: #e5f1fb; border-color: #0078d7; }"
    "QPushButton:pressed { background: #cce4f7; }"
    "QPushButton:focus { border-color: #0078d7; }"
    "QPushButton:disabled { color: #9a9a9a; border-color: #b5b5b5; }";

void styleFrame(QFrame* frame, bool flat)
{
    if (frame->frameShape() == QFrame::NoFrame || qobject_cast<QLineEdit*>(frame))
        return;
    if (flat) {
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Plain);
    } else {
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Sunken);
    }
}

}  // namespace

void ApplyVisualStyle(QWidget* form, bool flat)
{
    form->setProperty(kFlatProperty, flat);
    form->setStyleSheet(flat ? QString::fromLatin1(kFlatSheet) : QString());
    for (QAbstractItemView* grid : form->findChildren<QAbstractItemView*>())
        if (grid->window() == form)  // not the lists that drop down from combo boxes
            styleFrame(grid, flat);
    for (QPlainTextEdit* memo : form->findChildren<QPlainTextEdit*>())
        styleFrame(memo, flat);
    for (QGroupBox* panel : form->findChildren<QGroupBox*>())
        panel->setFlat(flat);
}

bool IsFlatStyle(const QWidget* form)
{
    return form->property(kFlatProperty).toBool();
}

}  // namespace zel::widgets
