#pragma once
// A date field that may stay empty: typed as "дд.мм.гггг" through a mask,
// picked from a calendar (the button inside the field, or Alt+Down), emptied
// with the clear button. date() is a null QDate when the field is empty or
// holds no real day; hasValidText() tells the two apart.
#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

namespace zel::widgets {

class NullableDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

    QDate date() const;
    void setDate(const QDate& date);  // a null date empties the field
    bool isEmpty() const;
    bool hasValidText() const;         // empty, or a real day

    void showCalendar();

signals:
    // The date the field means changed; a null date when it became empty or
    // stopped being a real day.
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onTextChanged();

    QAction* calendarAction_;
    QCalendarWidget* calendar_ = nullptr;
    QDate last_;
};

}  // namespace zel::widgets
