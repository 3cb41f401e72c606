/*
 * Builds a line edit with two trailing actions, choose and clear, drawn as small text glyphs.
 * Mouse clicks, clickButton and the F4 and Ctrl+Enter keys all end in the buttonClicked signal
 * with index 0 or 1.
 */
#include "button_edit.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace zel::widgets {
namespace {

// Renders the text centred on a transparent 16x16 pixmap, so the actions need no image files;
// pixelSize lets each glyph have its own size.
QIcon glyph(const QString& text, int pixelSize)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

}  // namespace

ButtonEdit::ButtonEdit(QWidget* parent) : QLineEdit(parent)
{
    choose_ = addAction(glyph(QStringLiteral("…"), 13), QLineEdit::TrailingPosition);
    choose_->setToolTip(QStringLiteral("Выбрать из реестра (F4)"));
    clear_ = addAction(glyph(QStringLiteral("✕"), 10), QLineEdit::TrailingPosition);
    clear_->setToolTip(QStringLiteral("Очистить"));
    // Each action's triggered signal is relayed as buttonClicked with its index, so clicks and
    // clickButton reach listeners the same way.
    connect(choose_, &QAction::triggered, this, [this] { emit buttonClicked(0); });
    connect(clear_, &QAction::triggered, this, [this] { emit buttonClicked(1); });
}

void ButtonEdit::setChooseVisible(bool visible)
{
    choose_->setVisible(visible);
}

bool ButtonEdit::isChooseVisible() const
{
    return choose_->isVisible();
}

// Any index other than 0 triggers clear.
void ButtonEdit::clickButton(int index)
{
    (index == 0 ? choose_ : clear_)->trigger();
}

void ButtonEdit::keyPressEvent(QKeyEvent* event)
{
    const bool ctrlEnter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                           && event->modifiers().testFlag(Qt::ControlModifier);
    // The shortcut works only while the choose button is visible; otherwise the key goes to the
    // line edit as usual.
    if ((event->key() == Qt::Key_F4 || ctrlEnter) && choose_->isVisible()) {
        clickButton(0);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace zel::widgets
