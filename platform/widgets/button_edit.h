#pragma once
// A level editor: a line edit with two buttons inside, button 0 (the
// ellipsis: choose from the registry) and button 1 (clear the level). F4 and
// Ctrl+Enter press button 0 from the keyboard.
#include <QLineEdit>

class QAction;

namespace zel::widgets {

class ButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget* parent = nullptr);

    void setChooseVisible(bool visible);
    bool isChooseVisible() const;
    void clickButton(int index);

signals:
    void buttonClicked(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* choose_;
    QAction* clear_;
};

}  // namespace zel::widgets
