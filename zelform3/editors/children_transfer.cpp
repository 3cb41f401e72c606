#include "children_transfer.h"
#include "recordset_values.h"

#include "editor_rules.h"

#include "zelform3/browser_start.h"

#include "platform/com/class_registry.h"
#include "platform/db/copy_dataset.h"
#include "platform/db/recordset.h"

#include <algorithm>
#include <vector>

namespace ZelForm3 {
namespace {

// A district in a list of districts, and the district it replaced.
struct DistrictRow {
    int32_t id = 0;
    int32_t replaced = 0;
};

// A child as listed: read before any child moves (moving lists again).
struct ChildRow {
    int32_t id = 0;
    QString chain;
    bool living = true;
};

std::vector<DistrictRow> DistrictRowsOf(const ZelData::IRecordsetPtr& list)
{
    std::vector<DistrictRow> rows;
    zel::db::Recordset copy;
    zel::db::copyRecordsetToDataSet(list.get(), copy);
    if (!copy.isOpen())
        return rows;
    for (int row = 0; row < copy.recordCount(); ++row)
        rows.push_back({ValueAt(copy, row, QStringLiteral("id_elemAdr")).toInt32Or(0),
                        ValueAt(copy, row, QStringLiteral("id_parent")).toInt32Or(0)});
    return rows;
}

bool Holds(const std::vector<DistrictRow>& list, int32_t id)
{
    return std::any_of(list.begin(), list.end(), [&](const DistrictRow& d) { return d.id == id; });
}

// The district of the list that replaced the given one; 0 when none.
int32_t SuccessorIn(const std::vector<DistrictRow>& list, int32_t id)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const DistrictRow& d) { return d.replaced == id; });
    return found == list.end() ? 0 : found->id;
}

bool LiesInCityDistricts(int level)
{
    return level == ZelLib::levSettlement || level == ZelLib::levStreet || level == ZelLib::levHome;
}

class Transfer {
public:
    Transfer(const ZelLib::IAdrReestrPtr& registry, const TransferDecree& decree) : registry_(registry), decree_(decree)
    {
    }

    void Children(const TransferredSuperior& superior)
    {
        const std::vector<int> levels = ChildLevelsOf(superior.level);
        std::vector<DistrictRow> districts;
        if (std::any_of(levels.begin(), levels.end(), LiesInCityDistricts))
            districts = DistrictsOf(superior);
        for (const int level : levels)
            Level(superior, level, districts);
    }

    int visited = 0;

private:
    // The districts the children of the superior may lie in.
    std::vector<DistrictRow> DistrictsOf(const TransferredSuperior& superior)
    {
        if (superior.level == ZelLib::levStreet || superior.level == ZelLib::levSettlement) {
            ZelLib::IObjectsClassPtr element = NewElementOfLevel(superior.level);
            element.setid_object(superior.id);
            element.setCodeUp(superior.newChain);
            registry_.GetRsRajonEA(element.get());
            return DistrictRowsOf(registry_.rsRajonEA());
        }
        if (superior.level == ZelLib::levCity) {
            ZelLib::IObjectsClassPtr pattern = NewElementOfLevel(ZelLib::levRajon);
            pattern.setCodeUp(superior.newChain);
            const ZelLib::IRajonPtr none = zel::create<ZelLib::Rajon>();
            registry_.GetRsElemAdr(pattern.get(), none.get(), zel::VTrue);
            return DistrictRowsOf(registry_.rsElemAdr());
        }
        return {};
    }

    void Level(const TransferredSuperior& superior, int level, const std::vector<DistrictRow>& districts)
    {
        ZelLib::IObjectsClassPtr pattern = zel::create<ZelLib::ObjectsClass>();
        pattern.setCodeUp(superior.oldChain);
        pattern.setLevelAdr(ZelLib::enLevel(level));
        const ZelLib::IRajonPtr none = zel::create<ZelLib::Rajon>();
        if (level == ZelLib::levStreet)
            registry_.GetRsStreet(pattern.get(), none.get(), zel::VTrue, zel::VTrue, zel::VFalse);
        else
            registry_.GetRsElemAdr(pattern.get(), none.get(), zel::VTrue);
        std::vector<ChildRow> children;
        {
            zel::db::Recordset rows;
            zel::db::copyRecordsetToDataSet(registry_.rsElemAdr().get(), rows);
            for (int row = 0; rows.isOpen() && row < rows.recordCount(); ++row)
                children.push_back({ValueAt(rows, row, QStringLiteral("id_elemAdr")).toInt32Or(0),
                                    ValueAt(rows, row, QStringLiteral("CodeUp")).toTextOr().trimmed() +
                                        ValueAt(rows, row, QStringLiteral("CodeAdr")).toTextOr().trimmed(),
                                    DateOf(ValueAt(rows, row, QStringLiteral("DateLikv"))) == 0});
        }
        for (const ChildRow& child : children) {
            if (child.living)
                Move(superior, level, child, districts);
        }
    }

    void Move(const TransferredSuperior& superior, int level, const ChildRow& child,
              const std::vector<DistrictRow>& superiorDistricts)
    {
        ++visited;
        ZelLib::IObjectsClassPtr element = NewElementOfLevel(level);
        element.setid_object(child.id);
        registry_.LoadElemAdr(element.get());
        std::vector<int32_t> districts;
        if (LiesInCityDistricts(level)) {
            registry_.GetRsRajonEA(element.get());
            for (const DistrictRow& d : DistrictRowsOf(registry_.rsRajonEA()))
                districts.push_back(d.id);
        }
        const bool moves = !child.chain.contains(superior.newChain);
        if (moves) {
            element.OrgLikv().setid_object(decree_.organisation);
            element.setDateLikv(DateValue(decree_.date));
            element.setNumLikv(decree_.number);
            registry_.SaveElemAdr(element.get());

            element.setid_parent(element.id_object());
            element.setid_object(0);
            element.OrgLikv().setid_object(0);
            element.setDateLikv(zel::Variant::null());
            element.setNumLikv(QString());
            element.OrgAward().setid_object(decree_.organisation);
            element.setDateAward(DateValue(decree_.date));
            element.setNumAward(decree_.number);
            element.setCodeUp(superior.newChain);
            element.setCodeAdr(registry_.GetCodeAdr(ZelLib::enLevel(level), superior.newChain));
            registry_.SaveElemAdr(element.get());
        } else if (LiesInCityDistricts(level)) {
            registry_.DelRajonElemAdr(element.id_object());
        }
        if (LiesInCityDistricts(level) && child.chain.contains(u't') && superior.newChain.contains(u't')) {
            for (const int32_t district : Derived(level, districts, superiorDistricts))
                registry_.UpdRajonElemAdr(element.id_object(), district);
        }
        Children({child.chain, element.id_object(), level, element.CodeUp() + element.CodeAdr()});
    }

    // The districts of a child under its superior's districts: a district the
    // superior's list holds stays, one replaced by a district of the list
    // becomes that one, any other goes; a superior in one district only puts
    // the child there. A house lies in one at most.
    static std::vector<int32_t> Derived(int level, const std::vector<int32_t>& own,
                                        const std::vector<DistrictRow>& superior)
    {
        if (superior.size() == 1)
            return {superior.front().id};
        std::vector<int32_t> derived;
        for (const int32_t id : own) {
            const int32_t kept = Holds(superior, id) ? id : SuccessorIn(superior, id);
            if (kept != 0 && std::find(derived.begin(), derived.end(), kept) == derived.end())
                derived.push_back(kept);
        }
        if (level == ZelLib::levHome && derived.size() > 1)
            derived.resize(1);
        return derived;
    }

    static zel::Variant DateValue(double date)
    {
        return date > 0 ? zel::Variant::fromDate(date) : zel::Variant::null();
    }

    const ZelLib::IAdrReestrPtr& registry_;
    const TransferDecree& decree_;
};

}  // namespace

int TransferChildren(const ZelLib::IAdrReestrPtr& registry, const TransferredSuperior& superior,
                     const TransferDecree& decree)
{
    Transfer transfer(registry, decree);
    transfer.Children(superior);
    return transfer.visited;
}

}  // namespace ZelForm3
