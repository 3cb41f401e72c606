#pragma once
// Page "Новый Адрес": the identifier and the external string of the address
// to load.
#include "double_click_line_edit.h"

#include <QWidget>

namespace libprobe {

class NewAddressPage : public QWidget {
    Q_OBJECT
public:
    explicit NewAddressPage(QWidget* parent = nullptr);

    DoubleClickLineEdit* const adrId;
    DoubleClickLineEdit* const adrOut;
};

}  // namespace libprobe
