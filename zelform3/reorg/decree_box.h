#pragma once
// The group of three controls in which a dialog collects a decree: issuing
// organisation (the registry's organisations and an empty row, current at
// first), "Номер" and "Дата".
#include "decree.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;

namespace zel::widgets {
class NullableDateEdit;
}

namespace ZelForm3 {

class DecreeBox : public QGroupBox {
    Q_OBJECT
public:
    DecreeBox(const ZelLib::IAdrReestrPtr& registry, const QString& title, QWidget* parent);

    Decree decree() const;
    // Takes over an element's award decree (organisation when it has one,
    // number, date when it has one).
    void takeAward(const ZelLib::IObjectsClassPtr& element);
    // The caption "Дата" red while the date is missing.
    void markDate(bool missing);
    QLabel* dateCaption() const { return lbDate_; }

private:
    QComboBox* cbOrg_;
    QLineEdit* edNum_;
    zel::widgets::NullableDateEdit* edDate_;
    QLabel* lbDate_;
};

// A caption red or in its usual colour.
void MarkCaption(QLabel* caption, bool red);

}  // namespace ZelForm3
