/*
 * Answers the window-free questions of the element editors by switching on registry level
 * constants and small motive and key rules. EditorOfLevel picks the editor for a level, and
 * ChildLevelsOf lists the levels below one. The other functions check single input: motive values,
 * typed characters, award dates, superior codes, postal codes and house numbers for the marking
 * tool. None of them keeps state, so they may be called in any order.
 */
#include "editor_rules.h"

#include "ZelLib_tlb.h"

#include <algorithm>

namespace ZelForm3 {

using namespace ZelLib;

EditorKind EditorOfLevel(int level)
{
    if (level == levHome)
        return EditorKind::Home;
    if (level == levSettlement || level == levStreet)
        return EditorKind::Street;
    // Every level other than house, settlement or street falls here, unknown values included.
    return EditorKind::Country;
}

QString EditorTitle(EditMode mode, int level)
{
    QString title;
    switch (mode) {
    case EditMode::Add: title = QStringLiteral("Добавление "); break;
    case EditMode::Edit: title = QStringLiteral("Редактирование "); break;
    case EditMode::Rename: title = QStringLiteral("Переименование "); break;
    }
    switch (level) {
    case levCountry: return title + QStringLiteral("страны");
    case levRegion: return title + QStringLiteral("региона");
    case levArea: return title + QStringLiteral("района региона");
    case levCity: return title + QStringLiteral("города");
    case levRajon: return title + QStringLiteral("района города");
    case levSettlement: return title + QStringLiteral("населенного пункта");
    case levStreet: return title + QStringLiteral("улицы");
    case levHome: return title + QStringLiteral("дома");
    // An unknown level leaves only the mode word with its trailing blank, e.g. "Добавление ".
    default: return title;
    }
}

QStringList MotiveTexts()
{
    return {QStringLiteral("Нет"),
            QStringLiteral("прекратил своё существование"),
            QStringLiteral("переименован"),
            QStringLiteral("переадресован"),
            QStringLiteral("cлияние объекта с другим(и)"),
            QStringLiteral("разделен на более мелкие"),
            QStringLiteral("ошибочные данные")};
}

bool MotiveAllowed(EditorKind editor, int motive)
{
    // Values outside the motive enum's range are refused before the editor's own rule applies.
    if (motive < mlNone || motive > mlErrorObject)
        return false;
    if (editor == EditorKind::Home)
        return motive == mlNone || motive == mlDeleteObject || motive == mlErrorObject;
    // Every other editor takes any motive except renaming and readdressing.
    return motive != mlRenameObject && motive != mlReaddressObject;
}

bool HouseNumberKeyAllowed(QChar key)
{
    // isDigit alone also accepts non-Latin digits; the limit below 128 keeps only '0' to '9'.
    return key.isDigit() && key.unicode() < 128;
}

bool LiteraKeyAllowed(int literaType, QChar key)
{
    static const QString letters = QStringLiteral("абгджиклмнопрстуфцчшщэюя");
    switch (literaType) {
    case ltLitera: return letters.contains(key);
    case ltDecimal: return HouseNumberKeyAllowed(key);
    // Any other litera type accepts every key.
    default: return true;
    }
}

QString LiteraRefusal(QChar key)
{
    return QStringLiteral("Вы не можете использовать символ\n\r") + QString(16, u' ') + u'"' + key + u'"' +
           QStringLiteral("\n\rдля обозначения литеры!");
}

AwardAgainstSuperior CheckAwardDate(double award, double superiorAward, double superiorLikv)
{
    // An award date that is not set (0 or less) is never checked.
    if (award <= 0)
        return AwardAgainstSuperior::Fits;
    // Example: award 45000 and superior award 45100 give BeforeSuperiorAward; a superior award of
    // 0 skips this test.
    if (superiorAward > 0 && award < superiorAward)
        return AwardAgainstSuperior::BeforeSuperiorAward;
    if (superiorLikv > 0 && award > superiorLikv)
        return AwardAgainstSuperior::AfterSuperiorLikv;
    return AwardAgainstSuperior::Fits;
}

bool HouseMayStandUnder(const QString& codeUp)
{
    return codeUp.contains(u's') || codeUp.contains(u'v');
}

bool IsFullPostalCode(const QString& code)
{
    if (code.size() != 6)
        return false;
    for (const QChar c : code)
        if (!HouseNumberKeyAllowed(c))
            return false;
    return true;
}

std::vector<int> RowsToMark(const QStringList& houseNumbers, HouseMarking marking)
{
    std::vector<int> rows;
    if (marking == HouseMarking::Chosen)
        return rows;
    for (int row = 0; row < houseNumbers.size(); ++row) {
        const QString number = houseNumbers[row].trimmed();
        // A number carrying a litera, e.g. "12а", fails the digit test and is skipped, as is a
        // blank one.
        if (number.isEmpty() || !std::all_of(number.begin(), number.end(), HouseNumberKeyAllowed))
            continue;
        // Parity comes from the last digit: "14" gives 4, so even; "7" is odd.
        const bool even = (number.back().unicode() - u'0') % 2 == 0;
        // All marks every numeric row; otherwise the row is kept when the wanted parity equals the
        // number's.
        if (marking == HouseMarking::All || (marking == HouseMarking::Even) == even)
            rows.push_back(row);
    }
    return rows;
}

std::vector<int> ChildLevelsOf(int level)
{
    switch (level) {
    case levCountry: return {levRegion, levCity};
    case levRegion: return {levArea, levCity};
    case levArea: return {levCity, levSettlement};
    case levCity: return {levRajon, levSettlement, levStreet};
    case levSettlement: return {levStreet, levHome};
    case levStreet: return {levHome};
    default: return {};
    }
}

}  // namespace ZelForm3
