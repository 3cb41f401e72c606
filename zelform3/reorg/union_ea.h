#pragma once
// "Слияние/разделение": the elements that go (old list) and those that come
// (new list) under the superior of the browser's current row, the kind of
// operation and the decree of the reorganisation. Each row of a list is
// filled by the address dialog; only a registry element takes part.
#include "decree_box.h"
#include "reorganisation.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;

namespace ZelForm3 {

// A row of a reorganisation list: the element (0 for none), its text and
// identifier.
struct ReorganisationRow {
    int32_t id = 0;
    QString name;
    QString adrId;
};

class TfrmUnionEA : public QDialog {
    Q_OBJECT
public:
    // baseAdrId: the identifier of the current row's superior.
    TfrmUnionEA(const ZelLib::IAdrReestrPtr& registry, const QString& baseAdrId, QWidget* owner);

    enum class List { Old, New };
    using Row = ReorganisationRow;
    void AddRow(List list, const Row& row = Row());
    void RemoveRow(List list, int row);
    std::vector<Row> Rows(List list) const;
    // The ellipsis of a row: the address dialog, then the row takes the
    // chosen registry element.
    void ChooseRow(List list, int row);
    // A row takes the address chosen for it; a typed part that is not in
    // the registry refuses it (false).
    bool TakeAddress(List list, int row, const ZelLib::IAddressPtr& address);

    Reorganisation Kind() const;
    void SetKind(Reorganisation kind);
    Decree decree() const { return box_->decree(); }

    // Checks, then the reorganisation as one change; the window closes only
    // when it is stored.
    void accept() override;

private:
    QTableWidget* Table(List list) const;
    QWidget* ListPanel(List list, const QString& caption);

    ZelLib::IAdrReestrPtr registry_;
    QString baseAdrId_;
    QLabel* lbBase_;
    QComboBox* cbOper_;
    QTableWidget* adoOldEA_;
    QTableWidget* adoNewEA_;
    DecreeBox* box_;
};

}  // namespace ZelForm3
