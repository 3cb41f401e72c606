#pragma once
// For tests, pictures and benchmarks that want the register without a date
// period: both boxes of the period unticked, as a clerk would.
#include "platform/widgets/testing/modal_script.h"

#include <QCheckBox>

namespace certdesk::testing {

inline void UntickDatePeriod(const QWidget* window)
{
    zel::widgets::testing::Child<QCheckBox>(window, QStringLiteral("dateFromOn"))->setChecked(false);
    zel::widgets::testing::Child<QCheckBox>(window, QStringLiteral("dateToOn"))->setChecked(false);
}

}  // namespace certdesk::testing
