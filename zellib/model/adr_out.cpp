/*
 * Turns a positional AdrOut list into keyed segments. FieldReader hands out the ";"-ended fields
 * in order, and KeyedAdrOut writes one segment per field that is not the empty marker, keyed
 * country to street, then the postal index and house, then the flat.
 */
#include "adr_out.h"

#include "mylibcom.h"

namespace ZelLib {
namespace {

bool HoldsKey(const QString& value)
{
    // A key anywhere in the value counts, including a "/c" inside a name.
    for (QStringView key : {u"/c", u"/r", u"/a", u"/t", u"/d", u"/v", u"/s", u"/h", u"/z", u"/f"})
        if (value.contains(key))
            return true;
    return false;
}

// The fields of the positional list, one by one: the text up to the next ";".
// Without a ";" the field is empty and the rest stays as it is.
class FieldReader {
public:
    explicit FieldReader(QStringView text) : rest_(text) {}
    QStringView next()
    {
        const qsizetype end = rest_.indexOf(u';');
        // A missing ";" gives an empty field, which is not "|" and so still writes a segment with
        // no value.
        if (end < 0)
            return {};
        const QStringView field = rest_.left(end);
        rest_ = rest_.mid(end + 1);
        return field;
    }

private:
    QStringView rest_;
};

void AddSegment(QString& out, QChar key, QStringView value)
{
    out += u'/';
    out += key;
    out += value;
    out += u';';
}

}  // namespace

QString KeyedAdrOut(const QString& value)
{
    if (IsEmptyValue(value) || HoldsKey(value))
        return value;
    FieldReader fields(value);
    QString out;
    for (char16_t key : {u'c', u'r', u'a', u't', u'd', u'v', u's'}) {
        const QStringView field = fields.next();
        if (field != u"|")
            AddSegment(out, key, field);
    }
    const QStringView house = fields.next();
    if (house != u"||||||") {
        // The part after the last "|" is the postal index: "12|34|123456" gives "/z123456;" before
        // "/h12|34;".
        const qsizetype lastBar = house.lastIndexOf(u'|');
        if (lastBar < 0) {
            AddSegment(out, u'h', house);
        } else {
            const QStringView zip = house.mid(lastBar + 1);
            if (!zip.isEmpty())
                AddSegment(out, u'z', zip);
            AddSegment(out, u'h', house.left(lastBar));
        }
    }
    const QStringView flat = fields.next();
    if (flat != u"|")
        AddSegment(out, u'f', flat);
    return out;
}

}  // namespace ZelLib
