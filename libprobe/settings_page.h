#pragma once
// Page "Настройка": the look, the dialog's options, the log switch and the
// text form of the address.
#include "ZelLib_tlb.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace libprobe {

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    ZelLib::enLevel maxLevel() const;
    ZelLib::enFormatType formatType() const;
    ZelLib::enShowMode showModeAttribute() const;

    QCheckBox* const flat;
    QCheckBox* const showLikv;
    QCheckBox* const debugPrint;
    QComboBox* const maxLevelChoice;
    QLineEdit* const fmtString;
    QButtonGroup* const formatTypeChoice;
    QLineEdit* const charSepar;
    QButtonGroup* const attributeChoice;
    QLineEdit* const charSeparAttribute;
    QPushButton* const refresh;
};

}  // namespace libprobe
