#pragma once
// The rules of the element editors that need no window: which editor serves
// a level, the titles, the motives each editor allows, the keys the house
// number and the litera take, the award date against the superior's dates,
// where a house may stand, postal codes, and which houses the marking tool
// marks.
#include <QString>
#include <QStringList>

#include <vector>

namespace ZelForm3 {

// The journal's kinds of edit (its @isAdd): 0 edited, 1 added, 2 renamed.
enum class EditMode { Edit = 0, Add = 1, Rename = 2 };

enum class EditorKind {
    Country,  // country, region, area of a region, city, city district
    Street,   // settlement, street
    Home,     // house
};
EditorKind EditorOfLevel(int level);

// "Добавление города", "Редактирование улицы", "Переименование дома" …
QString EditorTitle(EditMode mode, int level);

// The liquidation motives (their index is the motive's value).
QStringList MotiveTexts();
bool MotiveAllowed(EditorKind editor, int motive);
inline const QString kMotiveRefused = QStringLiteral("Недопустимый мотив ликвидации!");

// Litera types of the house editor's "cbtype_corpus" (index = enLitera).
// A house number takes digits only; a litera of type "литера" the lower-case
// letters a house may carry, of type "дробь" digits only.
bool HouseNumberKeyAllowed(QChar key);
bool LiteraKeyAllowed(int literaType, QChar key);
// The message for a refused litera letter.
QString LiteraRefusal(QChar key);

// An award date against the superior's award and liquidation dates. A
// superior date that is not set checks nothing.
enum class AwardAgainstSuperior { Fits, BeforeSuperiorAward, AfterSuperiorLikv };
AwardAgainstSuperior CheckAwardDate(double award, double superiorAward, double superiorLikv);

// A house stands only under a settlement or a street ("v" or "s" in the codes
// of its superiors).
bool HouseMayStandUnder(const QString& codeUp);
inline const QString kHouseOnlyUnderStreet = QStringLiteral("Добавить дом можно только для поселка или улицы");

// A postal code is six digits; an empty one is no code.
bool IsFullPostalCode(const QString& code);
inline const QString kPartialPostalCode = QStringLiteral("Почтовый индекс должен состоять из шести цифр.");

// The marking tool's choices ("Выбранные", "Четные", "Нечетные", "Все").
enum class HouseMarking { Chosen = 0, Even = 1, Odd = 2, All = 3 };
// The rows whose trimmed house number (as shown, with its litera) is a
// number of that kind (names that
// are not numbers are skipped); for Chosen, none.
std::vector<int> RowsToMark(const QStringList& houseNumbers, HouseMarking marking);

// The levels whose living elements move with a renamed element to the new
// one, in order.
std::vector<int> ChildLevelsOf(int level);

}  // namespace ZelForm3
