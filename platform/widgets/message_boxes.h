#pragma once
// Messages for the user: errors and information with an OK button,
// confirmations with Yes and No, in Russian.
#include "platform/db/copy_dataset.h"

#include <QString>

class QWidget;

namespace zel::widgets {

void ErrorBox(QWidget* parent, const QString& text);
void WarningBox(QWidget* parent, const QString& text);  // caption "Предупреждение"
bool ConfirmBox(QWidget* parent, const QString& text);  // true for Yes
void InfoBox(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Информация"));

// While it lives, messages of the data-access layer for the user (such as
// "Ошибка создания RecordSet") are shown in an error box.
class DataMessagesInBoxes {
public:
    DataMessagesInBoxes();
    ~DataMessagesInBoxes();
    DataMessagesInBoxes(const DataMessagesInBoxes&) = delete;
    DataMessagesInBoxes& operator=(const DataMessagesInBoxes&) = delete;

private:
    zel::db::UserMessageHook previous_;
};

}  // namespace zel::widgets
