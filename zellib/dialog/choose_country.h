#pragma once
// The country picker: Russian and Latin names and the two- and three-letter
// codes; the search box takes only the letters of the sorted name's
// alphabet.
#include "parent_form.h"

namespace ZelLib {

class TfrmCountry : public TfrmParent {
    Q_OBJECT
public:
    TfrmCountry(QWidget* owner, IObjectsClassPtr element, bool flat, TdmV* dm, IAdrReestrPtr registry);

protected:
    void RowMoved(int row) override;
    bool GridTakesTyping() const override { return false; }
    bool AcceptTypedChar(QChar c) override;

private:
    int FittingWidth(int designWidth, const QString& widestCode) const;

    QPlainTextEdit* mmFullNaim = nullptr;
    QPlainTextEdit* mmFullNaimEng = nullptr;
};

}  // namespace ZelLib
