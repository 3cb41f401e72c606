/*
 * A window of its own that shows, read-only, whatever dump text setDump is given; it deletes
 * itself when closed.
 */
#include "state_window.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace libprobe {

StateWindow::StateWindow(QWidget* parent) : QWidget(parent, Qt::Window), text_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmState"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Состояние объекта Address"));
    text_->setObjectName(QStringLiteral("memoState"));
    text_->setReadOnly(true);
    // No wrapping and a fixed-width font keep the aligned "name = [value]" lines of the dump in
    // columns.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    resize(520, 480);
}

void StateWindow::setDump(const QString& text)
{
    text_->setPlainText(text);
}

}  // namespace libprobe
