#pragma once
// The typed parts of the external string AdrOut, read and written in one
// place: what the address dialog and the saving of an address write, and
// what the reading of an address takes back.
//
//   "/" + level letter + attribute id + "|" + name + ";"          country ... street
//   "/h" + attribute id + "|" + number + "|" + litera type + "|" + litera
//        + "|" + building type + "|" + building + ";"              house
//   "/z" + postal index + ";"     "/f" + attribute id of the flat + ";"
//
// A part is what follows the first occurrence of its key, up to the first
// ";" within 250 characters (AdrOutField). The database reads the same
// grammar on its side (adr.adrout_field, adr.typed_part); both are held to
// one table of cases.
#include "address_levels.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ZelLib {

// The house's fields behind its number; empty for the other levels.
struct TypedHouseFields {
    int32_t literaType = 0;
    QString litera;
    int32_t buildType = 0;
    QString building;
};

struct TypedElement {
    // The attribute id before the first "|": digits only, blanks around
    // them allowed, at most nine; 0 when there is none or it is no number.
    int32_t attrId = 0;
    QString naim;
    TypedHouseFields house;
};

// The typed part of a level, country ... house; none when the part is empty.
// Without a "|" the whole part is the name. In the house's part the text
// after the attribute is split at each "|": number, litera type, litera,
// building type, building (the rest, bars included); a type that is blank or
// no number is 0.
std::optional<TypedElement> ReadTypedElement(const QString& adrOut, LevelIndex level);

// Appends the part of a typed element of a level, country ... house.
void WriteTypedElement(QString& adrOut, LevelIndex level, const TypedElement& element);
// Appends "/z" + index + ";".
void WriteZipPart(QString& adrOut, const QString& zipCode);
// Appends "/f" + the flat's attribute id + ";".
void WriteFlatPart(QString& adrOut, int32_t attrId);

// The "/z" part (the postal index typed for the house).
QString ZipPart(const QString& adrOut);
// The "/f" part (the flat's attribute id, as written).
QString FlatPart(const QString& adrOut);

}  // namespace ZelLib
