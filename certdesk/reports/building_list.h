#pragma once
// "Список зданий": the buildings of a street (or settlement) chosen in the
// registry browser, each with the certificates issued on it (CheckHome,
// asked for all buildings at once), shown in a window and printed into the
// workbook "spHome".
#include "ZelLib_tlb.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace zel::widgets {
class DataGrid;
class RecordsetModel;
}  // namespace zel::widgets

namespace certdesk::reports {

// The chosen address is neither on a street nor in a settlement.
struct NotAStreet : std::runtime_error {
    NotAStreet() : std::runtime_error("not a street") {}
};
inline const QString kChooseStreet = QStringLiteral("Вам необходимо выбрать улицу или поселок!");

struct BuildingList {
    QString street;  // the "Улица" text
    // id_elemadr, CodeAdr, CodeUp, LevelAdr, NumHome, FullBuild, ZipCode,
    // DateAward, DateLikv, Code, SpSpr.
    std::shared_ptr<zel::db::Recordset> rows;
};

struct BuildingSource {
    ZelLib::IAdrReestrPtr reestr;
    zel::db::Connection& certificates;
    QString mask, separator;  // the "Улица" text's form (AdrType and the separator)
};

// The buildings of the address's street, else of its settlement. Throws
// NotAStreet, and zel::ComError for a failed registry or database call.
BuildingList readBuildings(const BuildingSource& source, const ZelLib::IAddressPtr& address);

// The certificates of each full address identifier: " № 12 № 40", "" for none;
// the identifiers asked in batches.
QStringList certificatesOf(zel::db::Connection& certificates, const QStringList& codes);

class BuildingListWindow : public QDialog {
    Q_OBJECT
public:
    BuildingListWindow(BuildingList list, bool flatLook, QWidget* parent = nullptr);
    // "Печать": the file written, "" when nothing was.
    QString toWorkbook();
    zel::widgets::RecordsetModel* model() const { return model_; }

private:
    BuildingList list_;
    zel::widgets::RecordsetModel* model_;
    zel::widgets::DataGrid* grid_;
};

}  // namespace certdesk::reports
