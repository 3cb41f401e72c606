#pragma once
// The district chooser "Районы": the city districts an element may lie in,
// by name ("Наименование района", "Краткое наименование"), sorted by name;
// "Выбрать" or a double click chooses.
#include "element_editor.h"

#include "platform/widgets/recordset_model.h"

#include <QDialog>

#include <optional>

namespace zel::widgets {
class DataGrid;
}

namespace ZelForm3 {

class TfrmRajon final : public QDialog {
    Q_OBJECT
public:
    // districts: id_elemAdr, Naim, ShortNaim.
    TfrmRajon(QWidget* owner, std::shared_ptr<zel::db::Recordset> districts);

    // The district of the current row, when there is one.
    std::optional<DistrictRef> Chosen() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ChoosePressed();

    zel::widgets::RecordsetModel model_;
    zel::widgets::DataGrid* grid_;
};

}  // namespace ZelForm3
