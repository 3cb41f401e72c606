#pragma once
// The one-memo dialog of the list editor ("ОК", "Отмена"). A text longer than
// the book's column is refused with a message and the dialog stays open.
#include <QDialog>

class QPlainTextEdit;

namespace certdesk::books {

class TextDialog : public QDialog {
    Q_OBJECT
public:
    TextDialog(QWidget* parent, const QString& text, int maxLength);
    QString text() const;

    void accept() override;

private:
    QPlainTextEdit* memo;
    int maxLength_;
};

// A message for a text over its column's size; "" when it fits.
QString TooLongText(const QString& what, const QString& text, int maxLength);

}  // namespace certdesk::books
