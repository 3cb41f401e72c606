#pragma once
// Storing what an element editor's OK asked for, in one transaction of the
// registry service: the previous house liquidated, the element, the
// liquidation carried down to its subordinates, its city districts (and
// those of its subordinates derived again), and for a renaming the transfer
// of the subordinates and the liquidation of the old element. Every question
// is asked before (the answers come in here); a failure anywhere leaves the
// registry as it was.
#include "editor_rules.h"

#include "ZelLib_tlb.h"

#include <QString>

#include <optional>
#include <vector>

namespace ZelForm3 {

// The stored values of an element, to tell whether someone changed it.
QString ElementSnapshot(const ZelLib::IObjectsClassPtr& element);

struct ElementSave {
    EditMode mode = EditMode::Edit;
    ZelLib::IObjectsClassPtr element;  // read back from the editor
    // Edit: the element as the editor showed it; rename: the old element.
    int32_t storedId = 0;
    QString storedSnapshot;
    QString oldChain;  // rename: CodeUp + CodeAdr of the old element
    // House: the previous house chosen in the editor, to be liquidated by the
    // new award decree (0: none).
    int32_t previousHouseId = 0;
    // "Применить для всех подчиненных объектов" and the liquidation date the
    // element had before.
    bool applyToChildren = false;
    double formerDateLikv = 0;
    // Settlement, street: the districts listed; house: its district (0: none).
    std::optional<std::vector<int32_t>> districts;
    int32_t houseDistrict = 0;

    // The clerk's answers.
    bool duplicateAccepted = false;       // "Такой объект уже есть. Сохранить?"
    bool rederiveChildDistricts = false;  // "Изменился список районов…"
    bool transferChildren = false;        // "Перенести в переименованный объект…"
};

inline const QString kChangedMeanwhile = QStringLiteral(
    "Объект изменен другим пользователем после того, как был открыт редактор. Изменения не сохранены: закройте "
    "редактор и откройте его снова.");
inline const QString kCreatedMeanwhile = QStringLiteral(
    "Такой объект только что добавлен другим пользователем. Изменения не сохранены.");

// Another living element at the element's place that the clerk would take
// for the same: same name and attribute; for streets and houses as the
// registry's duplicate check tells them (prefix and exchange text, litera and
// building).
bool DuplicateExists(const ZelLib::IAdrReestrPtr& registry, const ZelLib::IObjectsClassPtr& element);

// Stores it all or nothing; throws zel::ComError with the message for the
// clerk. The element ends with its id and codes as stored.
void SaveElement(const ZelLib::IAdrReestrPtr& registry, const ElementSave& save);

}  // namespace ZelForm3
