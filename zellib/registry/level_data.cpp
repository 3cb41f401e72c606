/*
 * Maps each level whose elements have data of their own to the component that reads it, its log
 * line and a fill function that copies the row's columns onto the element through that level's
 * interface. LevelDataReaderOf scans the six-entry table and returns a pointer into static
 * storage, so it stays valid for the program's life; a level absent from the table gets null.
 */
#include "level_data.h"
#include "field_values.h"

#include "zellib/model/accessors.h"
#include "zellib/model/mylibcom.h"

namespace ZelLib {
namespace {

// Litera and building types are stored one lower than the enumerations;
// Null is none.
int32_t TypeColumn(const zel::db::Recordset& row, const QString& column)
{
    const zel::Variant value = row.value(column);
    // A stored 0 becomes enumeration value 1, so only Null yields 0.
    return value.isNull() ? 0 : IntOf(value) + 1;
}

void FillCountry(IObjectsClass* element, const zel::db::Recordset& row)
{
    const ICountryPtr country = Query<ICountry>(element);
    country.setFullNaim(TextOf(row.value(QStringLiteral("FullNaim"))));
    country.setFullNaimRP(TextOf(row.value(QStringLiteral("FullNaimRP"))));
    country.setNaimEng(TextOf(row.value(QStringLiteral("NaimEng"))));
    country.setFullNaimEng(TextOf(row.value(QStringLiteral("FullNaimEng"))));
    country.setCodeA2(TextOf(row.value(QStringLiteral("CodeA2"))));
    country.setCodeA3(TextOf(row.value(QStringLiteral("CodeA3"))));
}

void FillCity(IObjectsClass* element, const zel::db::Recordset& row)
{
    // Concernment is stored as the integer of an enLevel; Null reads as 0 through IntOf.
    ICityPtr(Query<ICity>(element)).setConcernment(enLevel(IntOf(row.value(QStringLiteral("Concernment")))));
}

void FillRajon(IObjectsClass* element, const zel::db::Recordset& row)
{
    IRajonPtr(Query<IRajon>(element)).setShortName(TextOf(row.value(QStringLiteral("ShortNaim"))));
}

void FillStreet(IObjectsClass* element, const zel::db::Recordset& row)
{
    const IStreetPtr street = Query<IStreet>(element);
    street.setPrefix(TrimmedOf(row.value(QStringLiteral("prefix"))));
    street.setExchStr(TrimmedOf(row.value(QStringLiteral("ExchStr"))));
    // Act 0 marks an actual element; Null also reads as 0 through IntOf and so as actual, and any
    // other value as not actual.
    street.setisActual(zel::toVBool(IntOf(row.value(QStringLiteral("Act"))) == 0));
    street.setSpravka(TrimmedOf(row.value(QStringLiteral("spravka"))));
}

void FillHome(IObjectsClass* element, const zel::db::Recordset& row)
{
    const IHomePtr home = Query<IHome>(element);
    home.setLitera(TrimmedOf(row.value(QStringLiteral("Litera"))));
    home.setZipCode(TrimmedOf(row.value(QStringLiteral("ZIPCode"))));
    home.setisActual(zel::toVBool(IntOf(row.value(QStringLiteral("Act"))) == 0));
    // Derived from the postal code just set, so it must follow setZipCode: a house whose registry
    // code is empty (as IsEmptyValue judges it) is flagged as needing a manual one.
    home.setflManualZIP(zel::toVBool(IsEmptyValue(home.ZipCode())));
    home.setBuilding(TrimmedOf(row.value(QStringLiteral("building"))));
    home.setLiteraType(enLitera(TypeColumn(row, QStringLiteral("LiteraType"))));
    home.setBuildType(enBuilding(TypeColumn(row, QStringLiteral("BuildType"))));
}

// A settlement is read like a street (with its own component) and logged as one.
constexpr LevelDataReader kReaders[] = {
    {levCountry, &Tdm::GetCountry, u"TAdrReestr.GetCountry", FillCountry},
    {levCity, &Tdm::GetCity, u"TAdrReestr.GetCity", FillCity},
    {levRajon, &Tdm::GetRajon, u"TAdrReestr.GetDistrict", FillRajon},
    {levSettlement, &Tdm::GetSettlement, u"TAdrReestr.GetStreet", FillStreet},
    {levStreet, &Tdm::GetStreet, u"TAdrReestr.GetStreet", FillStreet},
    {levHome, &Tdm::GetHome, u"TAdrReestr.GetHome", FillHome},
};

}  // namespace

const LevelDataReader* LevelDataReaderOf(int32_t level)
{
    for (const LevelDataReader& reader : kReaders)
        if (reader.level == level)
            return &reader;
    return nullptr;
}

}  // namespace ZelLib
