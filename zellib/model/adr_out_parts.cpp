/*
 * Reads and writes the typed parts of AdrOut. Each part is found through AdrOutField by its "/" +
 * letter key, and its text is cut at "|" into attribute id and name, plus the litera and building
 * fields for the house. The writers append parts in the layout the reader takes apart.
 */
#include "adr_out_parts.h"

#include "mylibcom.h"
#include "zelfunc.h"

#include <QStringList>

namespace ZelLib {
namespace {

int32_t NumberOrZero(const QString& text)
{
    const QString digits = TrimBlanks(text);
    // At most nine digits are accepted, so toInt stays within int32_t.
    if (digits.isEmpty() || digits.size() > 9)
        return 0;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return 0;
    return digits.toInt();
}

QString MarkerOf(LevelIndex level)
{
    return QStringLiteral("/") + QChar(kLevelCodes[level].letter);
}

}  // namespace

std::optional<TypedElement> ReadTypedElement(const QString& adrOut, LevelIndex level)
{
    const QString part = AdrOutField(adrOut, MarkerOf(level));
    if (part.isEmpty())
        return std::nullopt;
    TypedElement element;
    const qsizetype bar = part.indexOf(u'|');
    if (bar < 0) {
        element.naim = part;
        return element;
    }
    element.attrId = NumberOrZero(part.left(bar));
    if (level != kHome) {
        element.naim = part.mid(bar + 1);
        return element;
    }
    const QStringList fields = part.mid(bar + 1).split(u'|');
    // value gives an empty string for a missing field, which NumberOrZero turns into 0.
    element.naim = fields.value(0);
    element.house.literaType = NumberOrZero(fields.value(1));
    element.house.litera = fields.value(2);
    element.house.buildType = NumberOrZero(fields.value(3));
    if (fields.size() > 4)
        element.house.building = fields.mid(4).join(u'|');
    return element;
}

void WriteTypedElement(QString& adrOut, LevelIndex level, const TypedElement& element)
{
    adrOut += MarkerOf(level) + QString::number(element.attrId) + u'|' + element.naim;
    if (level == kHome) {
        const TypedHouseFields& h = element.house;
        adrOut += u'|' + QString::number(h.literaType) + u'|' + h.litera + u'|' + QString::number(h.buildType) + u'|' +
                  h.building;
    }
    adrOut += u';';
}

void WriteZipPart(QString& adrOut, const QString& zipCode)
{
    adrOut += QStringLiteral("/z") + zipCode + u';';
}

void WriteFlatPart(QString& adrOut, int32_t attrId)
{
    adrOut += QStringLiteral("/f") + QString::number(attrId) + u';';
}

QString ZipPart(const QString& adrOut)
{
    return AdrOutField(adrOut, QStringLiteral("/z"));
}

QString FlatPart(const QString& adrOut)
{
    return AdrOutField(adrOut, QStringLiteral("/f"));
}

}  // namespace ZelLib
