#pragma once
// The frame of the books' cards: labelled fields in a form, "ОК" and
// "Отмена". check() runs on "ОК": a message keeps the card open.
#include <QDialog>

#include <functional>

class QBoxLayout;
class QFormLayout;
class QLineEdit;

namespace certdesk::books {

// "ОК" (accepts) and "Отмена" (rejects) at the foot of a dialog.
void AddOkCancel(QDialog* dialog, QBoxLayout* layout);

class CardDialog : public QDialog {
    Q_OBJECT
public:
    CardDialog(QWidget* parent, const QString& objectName, const QString& caption);

    // A text field limited to its column; its text is kept as typed.
    QLineEdit* addLine(const QString& name, const QString& label, const QString& text, int maxLength);
    void addRow(const QString& label, QWidget* field);
    // What must hold before the card may close; returns the message or "".
    void setCheck(std::function<QString()> check) { check_ = std::move(check); }

    void accept() override;

private:
    QFormLayout* form_;
    std::function<QString()> check_;
};

}  // namespace certdesk::books
