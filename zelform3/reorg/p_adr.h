#pragma once
// "Переадресация": the old address (the browser's current house, shown
// only), the new address chosen with the address dialog or the registry
// browser, and the decree that awards the new house. The same window, cut
// down to its decree, asks for the decree of a move ("Данные о
// переподчинении").
#include "decree_box.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace ZelForm3 {

class TfrmP_Adres : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Readdressing, MoveDecree };
    TfrmP_Adres(const ZelLib::IAdrReestrPtr& registry, Mode mode, QWidget* owner);

    // The old address, shown as the browser's current row.
    void SetOldAddress(const ZelLib::IAddressPtr& address);
    const ZelLib::IAddressPtr& OldAddress() const { return old_; }
    const ZelLib::IAddressPtr& NewAddress() const { return new_; }
    Decree decree() const { return box_->decree(); }

    // The buttons of "Новый адрес": 0 the address dialog, 1 the registry
    // browser, 2 clear.
    void NewAddressButton(int index);
    // Takes an address as the chosen new address (after either button).
    void TakeNewAddress(const QString& adrId, const zel::Variant& day);

    // Checks; readdressing: the readdressing itself as one change, the
    // window staying open when it is refused.
    void accept() override;

private:
    ZelLib::IAdrReestrPtr registry_;
    Mode mode_;
    ZelLib::IAddressPtr old_;
    ZelLib::IAddressPtr new_;
    QLabel* lbOld_;
    QLabel* lbNew_;
    QLineEdit* AdrStr_OLD;
    QLineEdit* AdrStr_New;
    DecreeBox* box_;
};

// An address as the readdressing shows it: "%zip%ci2%ar2%se2%st2%ho2",
// separated by ",", in full form.
QString ReaddressText(const ZelLib::IAddressPtr& address);

// The texts of the window's checks.
extern const QString kMissingParameters;  // "Отсутствуют необходимые параметры для переадресации!"
extern const QString kOnlyHouses;         // "Переадресовать можно только дома"

}  // namespace ZelForm3
