/*
 * Implements the street element and the settlement derived from it. TStreetT adds prefix, exchange
 * text and a reference note to the address element and defers to the element's Clear, Assign and
 * Dump before handling its own fields. Get_NaimWithAttr assembles the name that WithAttribute then
 * decorates with the attribute word. Both interface instantiations are made explicitly here, since
 * the template bodies live in this file, and TSettlement reruns the street's Clear before
 * replacing its letter and level.
 */
#include "street.h"

#include "accessors.h"
#include "dump_text.h"
#include "mylibcom.h"
#include "text_reuse.h"
#include "traced_errors.h"

namespace ZelLib {

using namespace Qt::Literals::StringLiterals;

template <class Itf>
zel::Status TStreetT<Itf>::get_Prefix(QString* result)
{
    return ReturnField(result, prefix_);
}

template <class Itf>
zel::Status TStreetT<Itf>::put_Prefix(const QString& value)
{
    return StoreField(prefix_, value);
}

template <class Itf>
zel::Status TStreetT<Itf>::get_ExchStr(QString* result)
{
    return ReturnField(result, exchStr_);
}

template <class Itf>
zel::Status TStreetT<Itf>::put_ExchStr(const QString& value)
{
    return StoreField(exchStr_, value);
}

template <class Itf>
zel::Status TStreetT<Itf>::get_Spravka(QString* result)
{
    return ReturnField(result, spravka_);
}

template <class Itf>
zel::Status TStreetT<Itf>::put_Spravka(const QString& value)
{
    return StoreField(spravka_, value);
}

// Runs after the element Clear so the street's letter and level replace whatever it set; spravka_
// is not touched here.
template <class Itf>
bool TStreetT<Itf>::ClearObject()
{
    TObjectsClassT<Itf>::ClearObject();
    this->levelLetter_ = u's';
    this->levelAdr_ = levStreet;
    prefix_.clear();
    exchStr_.clear();
    ClearText(this->codeAdr_);
    return true;
}

// Only the prefix is copied of the street's own fields.
template <class Itf>
bool TStreetT<Itf>::AssignObject(IAbstractClass* source)
{
    if (!source)
        return false;
    // The element part's result is discarded: the method reports only whether reading the prefix
    // succeeded.
    TObjectsClassT<Itf>::AssignObject(source);
    return RunTraced(u"TStreet.AssignObj Error="_s, [&] {
        prefix_ = GetProp(Query<IStreet>(source).get(), &IStreet::get_Prefix);
    });
}

template <class Itf>
QString TStreetT<Itf>::DumpText(int32_t quantityIndent)
{
    QString text;
    RunTraced(u"TStreet.DumpProperties Error="_s, [&] {
        const QString base = TObjectsClassT<Itf>::DumpText(quantityIndent);
        text = base + kCrLf + u"   Prefix  = "_s + prefix_ + kCrLf + u"   ExchStr = "_s + exchStr_;
    });
    return text;
}

// Prefix, exchange text and name, each followed by one blank when present,
// then the attribute word as the attribute places it.
template <class Itf>
QString TStreetT<Itf>::Get_NaimWithAttr()
{
    // With prefix "2-я", exchange text "Героев" and name "Ленина" the steps give "Героев Ленина"
    // and then "2-я Героев Ленина" before the attribute word is placed.
    QString name = this->naim_;
    if (!IsEmptyValue(exchStr_))
        name = exchStr_ + u' ' + this->naim_;
    if (!IsEmptyValue(prefix_))
        name = prefix_ + u' ' + name;
    // When IsEmptyValue holds for the combined text the method returns empty, without the
    // attribute word.
    if (IsEmptyValue(name))
        return {};
    return this->WithAttribute(name);
}

template class TStreetT<IStreet>;
template class TStreetT<ISettlement>;

// The street's Clear runs first; the letter and level set after it turn the street defaults into
// the settlement's.
bool TSettlement::ClearObject()
{
    TStreetT::ClearObject();
    levelLetter_ = u'v';
    levelAdr_ = levSettlement;
    ClearText(codeAdr_);
    return true;
}

}  // namespace ZelLib
