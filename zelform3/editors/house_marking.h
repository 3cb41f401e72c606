#pragma once
// The house-marking tool "Выделить объекты" (Ctrl+Z on the houses of the
// registry browser): stays on top while the browser keeps working; a click on
// a house marks or unmarks it, "Четные", "Нечетные" and "Все" mark the houses
// whose number is such a number, "Выбранные" the current house; OK writes the
// postal code to every marked house in one transaction.
#include "editor_rules.h"

#include "ZelLib_tlb.h"

#include <QDialog>

#include <set>

class QButtonGroup;
class QLineEdit;

namespace ZelForm3 {

class TfrmMain;

class TfrmIndex final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIndex(TfrmMain& browser);
    ~TfrmIndex() override;

    const std::set<int32_t>& Marked() const { return marked_; }
    // Marks as the choice says (after clearing the marks).
    void Mark(HouseMarking marking);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Toggle(int row);
    void OkPressed();
    void Repaint();

    TfrmMain& browser_;
    std::set<int32_t> marked_;
    QButtonGroup* rgChoice;
    QLineEdit* edIndex;
};

// The marking tool of the browser: shown (made when the browser has none).
void ShowHouseMarking(TfrmMain& browser);

// Writes the postal code (six digits) to the houses in one call of the
// registry: all of them or none.
void WritePostalCode(const ZelLib::IAdrReestrPtr& registry, const std::set<int32_t>& houses, const QString& code);

}  // namespace ZelForm3
