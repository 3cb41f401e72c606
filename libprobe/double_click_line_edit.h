#pragma once
// A line edit that tells when it is double-clicked.
#include <QLineEdit>
#include <QMouseEvent>

namespace libprobe {

class DoubleClickLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        emit doubleClicked();
    }
};

}  // namespace libprobe
