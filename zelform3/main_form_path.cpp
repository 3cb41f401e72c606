// The registry browser's path of superiors: the status bar, the path label
// and the "<< Назад" menu, moving down and up.
#include "main_form.h"

#include "level_rules.h"
#include "run_handler.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"
#include "platform/db/recordset_object.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>

namespace ZelForm3 {
namespace {

const QString kPathFormat = QStringLiteral("%co2%re2%ar2%ci2%ra2%se2%st2%ho2");
const QString kPathSeparator = QStringLiteral("/ ");

// The elements of an address from the country to the house, with the level of each.
std::vector<std::pair<int, ZelLib::IObjectsClassPtr>> ElementsOf(const ZelLib::IAddressPtr& address)
{
    return {{ZelLib::levCountry, address.Country()}, {ZelLib::levRegion, address.Region()},
            {ZelLib::levArea, address.Area()},       {ZelLib::levCity, address.City()},
            {ZelLib::levRajon, address.Rajon()},     {ZelLib::levSettlement, address.Settlement()},
            {ZelLib::levStreet, address.Street()},   {ZelLib::levHome, address.Home()}};
}

}  // namespace

const PathEntry* TfrmMain::Superior() const
{
    return path_.size() >= 2 ? &path_[path_.size() - 2] : nullptr;
}

// Re-derives path_, the two status texts, the "<< Назад" menu and the path label from the address
// the registry reads for the element being worked on. Callers cut or extend path_ first and then
// call this, so path_ is rebuilt rather than patched.
void TfrmMain::RebuildPath()
{
    // An empty list has no element of its own: the path ends at its superior.
    const bool onSuperior = Top().id <= 0 && path_.size() >= 2;
    // When the top is an empty list's placeholder (id <= 0) with a superior, the superior is the
    // element described. The placeholder is kept in top so it can be appended again at the end.
    const PathEntry worked = onSuperior ? path_[path_.size() - 2] : Top();
    const PathEntry top = Top();
    sbLevel->setText(LevelStatusText(worked.level));
    sbAvailable->setText(AvailableLevelsText(worked.level));
    mnBack->clear();
    // There is no element to describe (for example a placeholder with no superior). The status
    // texts go back to their defaults, the label is cleared, ADOr is closed, and path_ is left as
    // it was.
    if (worked.id <= 0) {
        lbName->clear();
        sbLevel->setText(QStringLiteral("Уровень:"));
        sbAvailable->setText(QStringLiteral("Доступны все уровни"));
        ADOr.close();
        return;
    }

    ZelLib::IObjectsClassPtr element = NewElementOfLevel(worked.level);
    element.setid_object(worked.id);
    registry_.LoadElemAdr(element.get());
    const double dateAward = DateOf(element.DateAward());
    const double dateLikv = DateOf(element.DateLikv());
    // infoDate_ is today, or the day before the liquidation when there is one, and never earlier
    // than the award. For example, award 45000 and liquidation 45100 give 45099; award 45200 and
    // liquidation 45100 give 45200.
    infoDate_ = zel::oleToday();
    if (dateLikv != 0)
        infoDate_ = dateLikv - 1;
    if (dateAward > infoDate_)
        infoDate_ = dateAward;
    registry_.GetRsRajonEA(element.get());
    ADOr.setRecordset(zel::db::recordsetOf(registry_.rsRajonEA().get()));

    ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
    // The full address id is looked up from CodeUp + CodeAdr at the worked level and read as of
    // infoDate_, so the superiors are those in force on that day.
    address.setAdrId(registry_.GetFullAdrId(element.CodeUp() + element.CodeAdr(), ZelLib::enLevel(worked.level)));
    address.setDateAdr(zel::Variant::fromDate(infoDate_));
    registry_.GetAddress(address.get(), zel::VFalse);

    // The path again from the address: each of its elements down to the one worked on.
    std::vector<PathEntry> path;
    QString above;
    for (const auto& [level, item] : ElementsOf(address)) {
        // Levels below the worked element, and levels the address leaves empty (id <= 0), add
        // neither a path entry nor a menu item.
        if (level > worked.level || item.id_object() <= 0)
            continue;
        PathEntry entry(item.id_object(), level, item.CodeUp(), item.CodeAdr(), DateOf(item.DateAward()),
                        DateOf(item.DateLikv()));
        // Only superiors get a back-menu item. Its caption adds the name of the element one level
        // higher, and the first item has no such suffix.
        if (level < worked.level) {
            QAction* action = mnBack->addAction(BackMenuCaption(level) +
                                                (above.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(above)));
            // index is the position this entry will take in the new path_, so choosing the item
            // cuts the path back to this element.
            const size_t index = path.size();
            connect(action, &QAction::triggered, this, [this, index] { RunHandler(this, [&] { BackMenuChosen(index); }); });
        }
        above = item.NaimWithAttr();
        path.push_back(std::move(entry));
    }
    if (path.empty() || path.back().id != worked.id)
        path.push_back(worked);  // an element whose address the registry cannot read
    // The empty list's placeholder goes back on top, so the path again ends at the list being
    // shown.
    if (onSuperior)
        path.push_back(top);
    path_ = std::move(path);

    QString text = address.GetFormatAddress(kPathFormat, kPathSeparator, ZelLib::fmtFull);
    // Unless the superior is being described, the part after the last '/' (the worked element
    // itself) is dropped from the label. Text with no '/' gives an empty label.
    if (!onSuperior) {
        const qsizetype slash = text.lastIndexOf(u'/');
        text = slash < 0 ? QString() : text.left(slash);
    }
    lbName->setText(text);
}

// Keeps path_ entries 0..entry and reloads that list; an index past the end does nothing. For
// example, a path of 4 entries and entry 1 keeps 2.
void TfrmMain::BackMenuChosen(size_t entry)
{
    if (entry >= path_.size())
        return;
    path_.resize(entry + 1);
    // SetLevel runs with loading_ false, and loading_ is set true again before the list is loaded.
    loading_ = false;
    SetLevel(Top().level);
    loading_ = true;
    levelPickedByHand_ = false;
    RebuildPath();
    LoadList(Top().id);
}

// Steps into the current row, one level lower (level + 10).
void TfrmMain::GoNext()
{
    const int level = Level();
    if (level >= ZelLib::levHome)
        return;
    // With an empty list only the level changes; path_ stays as it is.
    if (ADOLevel1.rowCount() == 0) {
        SetLevel(level + 10);
        return;
    }
    if (level == ZelLib::levStreet)
        districtFilterId_ = DistrictFilterRowId();
    // The top entry takes the chosen row, and a placeholder with id 0 is pushed one level lower.
    // RebuildPath therefore treats the chosen row as the superior.
    Top() = CurrentRow();
    path_.push_back(PathEntry(0, level + 10));
    RebuildPath();
    loading_ = false;
    SetLevel(level + 10);
    loading_ = true;
    LoadList(0);
    // Once the new list is loaded, the placeholder takes the id of the grid's current row and the
    // level SetLevel left.
    Top().id = ADOLevel1.idAt(cxvLevel->currentRow(), QStringLiteral("id_elemAdr"));
    Top().level = Level();
}

void TfrmMain::GoBack()
{
    // With one entry there is nothing to go back to.
    if (path_.size() < 2)
        return;
    path_.pop_back();
    RebuildPath();
    loading_ = false;
    SetLevel(Top().level);
    loading_ = true;
    levelPickedByHand_ = false;
    LoadList(Top().id);
}

}  // namespace ZelForm3
