#pragma once
// Page "FindElemAdr": the pattern of the element search.
#include "ZelLib_tlb.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace libprobe {

class FindElemPage : public QWidget {
    Q_OBJECT
public:
    explicit FindElemPage(QWidget* parent = nullptr);

    ZelLib::enLevel level() const;

    QLineEdit* const codeUp;
    QLineEdit* const naim;
    QCheckBox* const entry;
    QComboBox* const levelChoice;
    QPushButton* const find;
};

}  // namespace libprobe
