/*
 * Keeps a masked day.month.year text in a QLineEdit that may also be left empty, and stores no
 * date of its own: date(), isEmpty() and hasValidText() each parse the current text through
 * dateFromText. Every change, whether typed, cleared, set by setDate or picked in the calendar,
 * goes through textChanged into onTextChanged. That handler emits dateChanged only when the parsed
 * date differs from the one last emitted. The calendar popup is made on first use and reused
 * afterwards.
 */
#include "platform/widgets/nullable_date_edit.h"

#include "platform/widgets/date_text.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>

namespace zel::widgets {

NullableDateEdit::NullableDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99.99.9999;_"));
    setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    setClearButtonEnabled(true);
    calendarAction_ = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendarAction_->setToolTip(QStringLiteral("Выбрать дату в календаре (Alt+Вниз)"));
    connect(calendarAction_, &QAction::triggered, this, &NullableDateEdit::showCalendar);
    connect(this, &QLineEdit::textChanged, this, &NullableDateEdit::onTextChanged);
}

QDate NullableDateEdit::date() const
{
    // value_or folds a failed parse into the same null QDate that an empty field gives.
    return dateFromText(text()).value_or(QDate());
}

void NullableDateEdit::setDate(const QDate& date)
{
    if (date.isValid())
        setText(dateToText(date));
    else
        clear();
}

bool NullableDateEdit::isEmpty() const
{
    const auto parsed = dateFromText(text());
    // Going by this test, an empty field parses to a held null date; text that is no real day
    // gives no value at all and so does not count as empty.
    return parsed && parsed->isNull();
}

bool NullableDateEdit::hasValidText() const
{
    return dateFromText(text()).has_value();
}

void NullableDateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(true);
        // A click ends here, and so does activation, which is forwarded to clicked on the next
        // line. The picked day is written as text, so dateChanged comes through onTextChanged, and
        // focus goes back to the field.
        connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate picked) {
            setDate(picked);
            calendar_->hide();
            setFocus();
        });
        connect(calendar_, &QCalendarWidget::activated, calendar_, &QCalendarWidget::clicked);
    }
    // Opens on the field's day, or on today when the field is empty or holds no real day, and sits
    // just under the field's bottom edge in screen coordinates.
    calendar_->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus();
}

void NullableDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NullableDateEdit::onTextChanged()
{
    const QDate now = date();
    // Edits that leave the parsed date unchanged emit nothing; e.g. typing the digits of an
    // unfinished year keeps date() null on each keystroke.
    if (now == last_)
        return;
    last_ = now;
    emit dateChanged(now);
}

}  // namespace zel::widgets
