/*
 * Grabs the window's rendering and draws it under a bar as tall as a line of its font plus 10
 * pixels. The bar is filled with a fixed colour and carries the window title in white, and a
 * one-pixel frame in the bar's colour goes around the whole picture. QPixmap::save takes the file
 * format from the path's suffix.
 */
#include "window_picture.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace zel::widgets::testing {

bool SaveWindowPicture(QWidget* window, const QString& path)
{
    const QPixmap contents = window->grab();
    const int bar = window->fontMetrics().height() + 10;
    QPixmap picture(contents.width(), contents.height() + bar);
    picture.fill(window->palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.fillRect(0, 0, picture.width(), bar, QColor(0x2b, 0x57, 0x9a));
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, picture.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
    painter.drawPixmap(0, bar, contents);
    painter.setPen(QColor(0x2b, 0x57, 0x9a));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.end();
    return picture.save(path);
}

}  // namespace zel::widgets::testing
