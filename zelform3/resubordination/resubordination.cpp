#include "resubordination.h"

#include "code_chain.h"

#include "zelform3/browser_start.h"

#include "platform/com/class_registry.h"
#include "platform/com/ole_date.h"

#include <algorithm>

namespace ZelForm3 {
namespace {

bool IsLevelWithDistricts(int level)
{
    return level == ZelLib::levSettlement || level == ZelLib::levStreet || level == ZelLib::levHome;
}

// The rows of a recordset the service just read, with the fields asked for.
template <class F>
void ForEachRow(const ZelData::IRecordsetPtr& rows, F&& take)
{
    if (!rows || rows.RecordCount() == 0)
        return;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        take(rows);
}

int32_t IntField(const ZelData::IRecordsetPtr& rows, const char* field)
{
    return rows.Collect(QString::fromLatin1(field)).toInt32Or(0);
}

}  // namespace

std::vector<int32_t> DerivedDistricts(int level, const std::vector<int32_t>& own,
                                      const std::vector<DistrictLink>& superior)
{
    const auto holds = [&](int32_t id) {
        return std::any_of(superior.begin(), superior.end(), [&](const DistrictLink& d) { return d.id == id; });
    };
    const auto successorOf = [&](int32_t id) -> int32_t {
        for (const DistrictLink& d : superior) {
            if (d.predecessor == id)
                return d.id;
        }
        return 0;
    };
    std::vector<int32_t> derived;
    if (level == ZelLib::levHome) {
        if (superior.size() == 1)
            return {superior.front().id};
        if (own.empty())
            return {};
        if (holds(own.front()))
            return {own.front()};
        if (const int32_t successor = successorOf(own.front()))
            return {successor};
        return {};
    }
    if (superior.size() == 1)
        return {superior.front().id};
    for (const int32_t district : own) {
        int32_t kept = holds(district) ? district : successorOf(district);
        if (kept && std::find(derived.begin(), derived.end(), kept) == derived.end())
            derived.push_back(kept);
    }
    return derived;
}

Resubordination::Resubordination(RegistryChange& change, Decree decree, Progress progress)
    : change_(change), registry_(change.registry()), decree_(std::move(decree)), progress_(std::move(progress))
{
}

int32_t Resubordination::ResubordinateElement(const QString& oldCode, const QString& newChain, int32_t id, int level)
{
    const ZelLib::IObjectsClassPtr element = NewElementOfLevel(level);
    element.setid_object(id);
    QString what = QStringLiteral("элемент %1").arg(oldCode);
    change_.Call(what, [&] { registry_.LoadElemAdr(element.get()); });
    what = ElementName(element);
    // Only settlements, streets and houses lie in city districts; their own
    // matter only when the new superior lies in several.
    std::vector<int32_t> districts;
    if (IsLevelWithDistricts(level) && NeedsOwnDistricts(oldCode, newChain))
        districts = DistrictsOf(element, what);

    // An element already standing directly under the superior stays.
    const bool moves = element.CodeUp() != newChain;
    if (moves) {
        const double award = DateOf(element.DateAward());
        if (award > decree_.date)
            throw ChangeRefused(QStringLiteral("%1: дата постановления %2 раньше даты присвоения элемента %3")
                                    .arg(what, zel::formatOleDate(decree_.date), zel::formatOleDate(award)));
        SetLiquidation(element, decree_);
        change_.Call(what, [&] { registry_.SaveElemAdr(element.get()); });

        element.setid_parent(id);
        element.setid_object(0);
        SetLiquidation(element, Decree{});
        element.setNumLikv(QString());
        SetAward(element, decree_);
        element.setCodeUp(newChain);
        // Under a superior made in this move the codes are counted here; under
        // one that stood before, the database gives the next free code as it
        // stores the element (atomically, whatever the chain's length), and
        // the element is read back for it.
        const bool underCopy = createdChains_.count(newChain) > 0;
        element.setCodeAdr(underCopy ? CodeUnderNewCopy(newChain, element.CodeAdr()) : QString());
        change_.Call(what, [&] {
            registry_.SaveElemAdr(element.get());
            if (!underCopy)
                registry_.LoadElemAdr(element.get());
        });
        createdChains_.insert(element.CodeUp() + element.CodeAdr());
        ++moved_;
        if (progress_)
            progress_(moved_, what);
    }

    if (IsLevelWithDistricts(level))
        RelinkDistricts(element, std::move(districts), oldCode, moves, what);

    const QString nowCode = element.CodeUp() + element.CodeAdr();
    for (const int childLevel : SubordinateLevels(level))
        MoveChildren(oldCode, nowCode, childLevel, what);
    return element.id_object();
}

void Resubordination::ResubordinateChildren(const QString& oldCode, const QString& newChain, int level)
{
    MoveChildren(oldCode, newChain, level, oldCode);
}

void Resubordination::MoveChildren(const QString& oldCode, const QString& newChain, int level, const QString& superiorName)
{
    for (const Row& row : Children(oldCode, level, superiorName)) {
        if (row.living)
            ResubordinateElement(row.chain, newChain, row.id, level);
    }
}

std::vector<Resubordination::Row> Resubordination::Children(const QString& oldCode, int level,
                                                           const QString& superiorName)
{
    const ZelLib::IObjectsClassPtr pattern = NewElementOfLevel(level);
    pattern.setCodeUp(oldCode);
    const ZelLib::IRajonPtr noDistrict = zel::create<ZelLib::Rajon>();
    std::vector<Row> rows;
    change_.Call(QStringLiteral("список подчинённых элемента %1").arg(superiorName), [&] {
        if (level == ZelLib::levStreet)
            registry_.GetRsStreet(pattern.get(), noDistrict.get(), zel::VTrue, zel::VTrue, zel::VFalse);
        else
            registry_.GetRsElemAdr(pattern.get(), noDistrict.get(), zel::VTrue);
        ForEachRow(registry_.rsElemAdr(), [&](const ZelData::IRecordsetPtr& r) {
            rows.push_back({IntField(r, "id_elemadr"),
                            r.Collect(QStringLiteral("CodeUp")).toTextOr() + r.Collect(QStringLiteral("CodeAdr")).toTextOr(),
                            DateOf(r.Collect(QStringLiteral("DateLikv"))) <= 0});
        });
    });
    // Lists of one superior may hold elements deeper down (a city's streets
    // in its settlements): only the direct subordinates move from here.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const Row& r) { return SplitLastCode(r.chain).first != oldCode; }),
               rows.end());
    return rows;
}

bool Resubordination::NeedsOwnDistricts(const QString& oldCode, const QString& newChain)
{
    if (!InCity(oldCode) || !InCity(newChain))
        return false;
    return DistrictsOfSuperior(newChain).size() >= 2;
}

QString Resubordination::CodeUnderNewCopy(const QString& chain, const QString& oldCode)
{
    int& next = nextCodes_[std::make_pair(chain, oldCode.isEmpty() ? QChar() : oldCode[0])];
    ++next;
    return oldCode.left(1) + QString::number(next).rightJustified(oldCode.size() - 1, u'0');
}

std::vector<int32_t> Resubordination::DistrictsOf(const ZelLib::IObjectsClassPtr& element, const QString& what)
{
    std::vector<int32_t> districts;
    change_.Call(what, [&] {
        if (element.LevelAdr() == ZelLib::levHome) {
            if (const ZelLib::IRajonPtr district = registry_.GetRajonEA(element.get()); district && district.id_object() > 0)
                districts.push_back(district.id_object());
            return;
        }
        registry_.GetRsRajonEA(element.get());
        ForEachRow(registry_.rsRajonEA(), [&](const ZelData::IRecordsetPtr& r) { districts.push_back(IntField(r, "id_elemadr")); });
    });
    return districts;
}

void Resubordination::RelinkDistricts(const ZelLib::IObjectsClassPtr& element, std::vector<int32_t> own,
                                      const QString& oldCode, bool created, const QString& what)
{
    const int32_t id = element.id_object();
    // A copy just made has no links yet; one that stays loses its own first.
    if (!created)
        change_.Call(what, [&] { registry_.DelRajonElemAdr(id); });
    const QString newChain = element.CodeUp();
    if (!InCity(oldCode) || !InCity(newChain))
        return;
    const std::vector<int32_t> derived = DerivedDistricts(element.LevelAdr(), own, DistrictsOfSuperior(newChain));
    change_.Call(what, [&] {
        for (const int32_t district : derived)
            registry_.UpdRajonElemAdr(id, district);
    });
}

const std::vector<DistrictLink>& Resubordination::DistrictsOfSuperior(const QString& chain)
{
    if (const auto found = superiorDistricts_.find(chain); found != superiorDistricts_.end())
        return found->second;
    std::vector<DistrictLink>& districts = superiorDistricts_[chain];
    const int level = LevelOfCode(chain);
    const QString what = QStringLiteral("районы города вышестоящего элемента %1").arg(chain);
    change_.Call(what, [&] {
        ZelData::IRecordsetPtr rows;
        if (level == ZelLib::levStreet || level == ZelLib::levSettlement) {
            const auto [codeUp, codeAdr] = SplitLastCode(chain);
            const ZelLib::IObjectsClassPtr superior = NewElementOfLevel(level);
            superior.setCodeUp(codeUp);
            superior.setCodeAdr(codeAdr);
            registry_.LoadElemAdr(superior.get());
            registry_.GetRsRajonEA(superior.get());
            rows = registry_.rsRajonEA();
        } else {
            // A city: every district of it. A chain below the city (an area
            // or a region holds no city districts) is cut at the city's code.
            const qsizetype city = chain.indexOf(u't');
            const qsizetype end = [&] {
                qsizetype i = city + 1;
                while (i < chain.size() && chain[i].isDigit())
                    ++i;
                return i;
            }();
            const ZelLib::IObjectsClassPtr pattern = NewElementOfLevel(ZelLib::levRajon);
            pattern.setCodeUp(chain.left(end));
            const ZelLib::IRajonPtr noDistrict = zel::create<ZelLib::Rajon>();
            registry_.GetRsElemAdr(pattern.get(), noDistrict.get(), zel::VTrue);
            rows = registry_.rsElemAdr();
        }
        // A superior lies in no liquidated district.
        ForEachRow(rows, [&](const ZelData::IRecordsetPtr& r) {
            if (DateOf(r.Collect(QStringLiteral("DateLikv"))) <= 0)
                districts.push_back({IntField(r, "id_elemadr"), IntField(r, "id_parent")});
        });
    });
    return districts;
}

}  // namespace ZelForm3
