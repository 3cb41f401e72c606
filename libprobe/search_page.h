#pragma once
// Page "Поиск": the street and house search, and the options of the
// free-text search (whose text is the address field below the pages).
#include "ZelLib_tlb.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace libprobe {

class SearchPage : public QWidget {
    Q_OBJECT
public:
    explicit SearchPage(QWidget* parent = nullptr);

    ZelLib::enLevel freeTextLevel() const;

    QLineEdit* const street;
    QCheckBox* const streetEntry;
    QLineEdit* const house;
    QPushButton* const findStreet;
    QComboBox* const freeTextLevelChoice;
    QCheckBox* const withLikv;
};

}  // namespace libprobe
