/*
 * Wraps QMessageBox in modal helpers with Russian captions and button texts. DataMessagesInBoxes
 * installs a data-layer message hook that shows user messages as error boxes for as long as the
 * object lives.
 */
#include "message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace zel::widgets {

void ErrorBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok, parent);
    // The button text is set directly rather than taken from the box's standard text for Ok.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

void WarningBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Предупреждение"), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

bool ConfirmBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    // Yes is the default button, so Enter confirms; closing the box any other way returns false.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void InfoBox(QWidget* parent, const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

DataMessagesInBoxes::DataMessagesInBoxes()
    : previous_(zel::db::setUserMessageHook([](const QString& message) {
          ErrorBox(QApplication::activeWindow(), message);
      }))
{
}

DataMessagesInBoxes::~DataMessagesInBoxes()
{
    // Puts back the hook that was in place at construction, so nested objects must be destroyed in
    // reverse order for each to restore its predecessor.
    zel::db::setUserMessageHook(std::move(previous_));
}

}  // namespace zel::widgets
