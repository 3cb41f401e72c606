/*
 * Implements the postal address object: nine element slots in elements_, the identifier AdrId with
 * its mask, the external string AdrOut and the text settings. A put of an element replaces the
 * slot with a new element that copies the given one. A put of AdrId parses it into element codes
 * and rebuilds the identifier and the mask. The format calls build AdrString from the elements and
 * settings. Clear, also run at construction, makes fresh elements; AssignAdr copies another
 * address field by field. AssignAddress and ClearAddress turn a failure into a false result, while
 * the other guarded members return it as a status.
 */
#include "address.h"

#include "accessors.h"
#include "address_format.h"
#include "address_id.h"
#include "adr_out.h"
#include "dump_text.h"
#include "mylibcom.h"
#include "text_reuse.h"
#include "traced_errors.h"

#include "platform/com/ole_date.h"

namespace ZelLib {

using namespace Qt::Literals::StringLiterals;

namespace {

// A put never shares the given element: the slot gets a new object of its
// kind, which copies the value when one is given.
template <class Coclass>
zel::Status PutElement(AddressElements& elements, zel::ComPtr<typename Coclass::Interface>& slot,
                       typename Coclass::Interface* value)
{
    // previous keeps the old element alive until the lambda ends, so a value that is that same
    // element can still be read by AssignObj after the slot is replaced.
    return zel::guarded([&] {
        const auto previous = std::exchange(slot, NewElement<Coclass>());
        // attach is rerun on the whole set after the swap, as ClearAddress runs it after building
        // a full set; a later failing copy leaves the new, empty element in place.
        elements.attach();
        zel::VBool done{};
        if (value)
            zel::check(slot->AssignObj(value, &done));
    });
}

template <class I>
void AssignElement(const zel::ComPtr<I>& own, IAddress* source, zel::Status (IAddress::*getter)(zel::ComPtr<I>*))
{
    // The done flag is ignored; only a failed status or getter throws. A null source element makes
    // TAbstractClassT's AssignObj return false with a good status, leaving the own element
    // unchanged.
    zel::VBool done{};
    zel::check(own->AssignObj(GetProp(source, getter).get(), &done));
}

}  // namespace

zel::Status TAddress::finalConstruct()
{
    return zel::guarded([&] {
        // Clear must succeed here, otherwise the slots stay unset and getters hand out nulls that
        // DumpText would dereference.
        if (!ClearAddress())
            throw zel::ComError(u"The elements of the address could not be made"_s);
    });
}

// Getters hand out the owned element itself, so a change through the returned pointer changes this
// address; puts copy instead.
zel::Status TAddress::get_Country(zel::ComPtr<ICountry>* result) { return ReturnField(result, elements_.country); }
zel::Status TAddress::put_Country(ICountry* value) { return PutElement<Country>(elements_, elements_.country, value); }
zel::Status TAddress::get_Region(zel::ComPtr<IRegion>* result) { return ReturnField(result, elements_.region); }
zel::Status TAddress::put_Region(IRegion* value) { return PutElement<Region>(elements_, elements_.region, value); }
zel::Status TAddress::get_Area(zel::ComPtr<IArea>* result) { return ReturnField(result, elements_.area); }
zel::Status TAddress::put_Area(IArea* value) { return PutElement<Area>(elements_, elements_.area, value); }
zel::Status TAddress::get_City(zel::ComPtr<ICity>* result) { return ReturnField(result, elements_.city); }
zel::Status TAddress::put_City(ICity* value) { return PutElement<City>(elements_, elements_.city, value); }
zel::Status TAddress::get_Rajon(zel::ComPtr<IRajon>* result) { return ReturnField(result, elements_.rajon); }
zel::Status TAddress::put_Rajon(IRajon* value) { return PutElement<Rajon>(elements_, elements_.rajon, value); }
zel::Status TAddress::get_Settlement(zel::ComPtr<ISettlement>* result) { return ReturnField(result, elements_.settlement); }
zel::Status TAddress::put_Settlement(ISettlement* value) { return PutElement<Settlement>(elements_, elements_.settlement, value); }
zel::Status TAddress::get_Street(zel::ComPtr<IStreet>* result) { return ReturnField(result, elements_.street); }
zel::Status TAddress::put_Street(IStreet* value) { return PutElement<Street>(elements_, elements_.street, value); }
zel::Status TAddress::get_Home(zel::ComPtr<IHome>* result) { return ReturnField(result, elements_.home); }
zel::Status TAddress::put_Home(IHome* value) { return PutElement<Home>(elements_, elements_.home, value); }
zel::Status TAddress::get_Room(zel::ComPtr<IRoom>* result) { return ReturnField(result, elements_.room); }
zel::Status TAddress::put_Room(IRoom* value) { return PutElement<Room>(elements_, elements_.room, value); }

zel::Status TAddress::get_AdrId(QString* result)
{
    return ReturnField(result, adrId_);
}

// The value sets the element codes, then AdrId is composed anew from the codes
// with this address's service characters, and the mask follows. The same value
// again does nothing; a blank value is only stored.
zel::Status TAddress::put_AdrId(const QString& value)
{
    if (SameText(value, adrId_))
        return zel::Status::ok();
    // The raw value is stored before parsing, so if ReadAdrId or ComposeAdrId fails, AdrId keeps
    // the given text and the mask keeps its old value.
    adrId_ = value;
    if (IsEmptyValue(value))
        return zel::Status::ok();
    return zel::guarded([&] {
        ElementCodes codes;
        ReadAdrId(elements_, value, codes);
        ComposeAdrId(codes, serviceChar_, adrId_);
        // The mask comes from the same codes as the identifier, so both describe the parsed value.
        ComposeAdrIdMask(codes, adrIdMask_);
    });
}

zel::Status TAddress::QueryInterface(const zel::Guid& iid, void** out)
{
    // Only IAddressCodes is answered here; IAddress, IUnknown and every other iid, as well as a
    // null out, go to the base. The cast moves the pointer to the IAddressCodes part of this
    // object.
    if (out && iid == IAddressCodes::IID) {
        *out = static_cast<IAddressCodes*>(this);
        AddRef();
        return zel::Status::ok();
    }
    return Dispatchable::QueryInterface(iid, out);
}

zel::Status TAddress::ComposeAdrIdFromCodes()
{
    return zel::guarded([&] {
        ElementCodes codes;
        TakeElementCodes(elements_, codes);
        // composed starts as a copy of adrId_, so when ComposeAdrId yields the same text nothing
        // below is written.
        QString composed = adrId_;
        ComposeAdrId(codes, serviceChar_, composed);
        if (composed == adrId_)
            return;
        adrId_ = composed;
        // Only on a change are the codes written back to the elements and the mask rebuilt.
        SetElementCodes(elements_, codes);
        ComposeAdrIdMask(codes, adrIdMask_);
    });
}

zel::Status TAddress::get_AdrOut(QString* result)
{
    return ReturnField(result, adrOut_);
}

zel::Status TAddress::put_AdrOut(const QString& value)
{
    // Stored in the form KeyedAdrOut gives, so a get may return other text than was put.
    return StoreField(adrOut_, KeyedAdrOut(value));
}

zel::Status TAddress::GetFormatAddress(const QString& fmtString, const QString& charSepar, enFormatType formatType,
                                       QString* result)
{
    // Goes through formatted, so besides returning the text this call replaces AdrString.
    return zel::guarded([&] { *result = formatted(fmtString, charSepar, formatType); });
}

zel::Status TAddress::get_DefaultAdr(QString* result) { return ReturnField(result, defaultAdr_); }
zel::Status TAddress::put_DefaultAdr(const QString& value) { return StoreField(defaultAdr_, value); }

zel::Status TAddress::Clear(zel::VBool* result)
{
    return zel::guarded([&] { *result = zel::toVBool(ClearAddress()); });
}

zel::Status TAddress::AssignAdr(IAddress* value, zel::VBool* result)
{
    return zel::guarded([&] { *result = zel::toVBool(AssignAddress(value)); });
}

zel::Status TAddress::get_AdrString(QString* result) { return ReturnField(result, adrString_); }
zel::Status TAddress::put_AdrString(const QString& value) { return StoreField(adrString_, value); }

// Equal identifiers (exactly) and equal external strings once trimmed of blanks.
zel::Status TAddress::Compare(IAddress* address, zel::VBool* result)
{
    // A null address gives an error status, not a false result.
    if (!address)
        return zel::Status::fail(zel::hr::Pointer, u"Object reference is not set"_s);
    return zel::guarded([&] {
        // If the identifiers differ, the other address's get_AdrOut is never called; a failing
        // getter ends in an error status rather than false.
        const bool same = GetProp(address, &IAddress::get_AdrId) == adrId_ &&
                          TrimBlanks(GetProp(address, &IAddress::get_AdrOut)) == TrimBlanks(adrOut_);
        *result = zel::toVBool(same);
    });
}

zel::Status TAddress::get_ServiceChar(QString* result) { return ReturnField(result, serviceChar_); }
// Later compositions of AdrId use the normalised value.
zel::Status TAddress::put_ServiceChar(const QString& value) { return StoreField(serviceChar_, NormalizeServiceChar(value)); }

zel::Status TAddress::DumpProperties(QString* result)
{
    return zel::guarded([&] { *result = DumpText(); });
}

zel::Status TAddress::get_AdrIdMask(QString* result) { return ReturnField(result, adrIdMask_); }
zel::Status TAddress::get_Parent(zel::ComPtr<IAddress>* result) { return ReturnField(result, parent_); }
// The pointer is kept, not copied, and a null value clears the parent.
zel::Status TAddress::put_Parent(IAddress* value) { return StoreField(parent_, zel::ComPtr<IAddress>(value)); }
zel::Status TAddress::get_FmtString(QString* result) { return ReturnField(result, fmtString_); }
zel::Status TAddress::put_FmtString(const QString& value) { return StoreField(fmtString_, value); }
zel::Status TAddress::get_CharSepar(QString* result) { return ReturnField(result, charSepar_); }
zel::Status TAddress::put_CharSepar(const QString& value) { return StoreField(charSepar_, value); }

zel::Status TAddress::GetFormatAddress2(enFormatType formatType, QString* result)
{
    return zel::guarded([&] { *result = formatted(fmtString_, charSepar_, formatType); });
}

zel::Status TAddress::get_IfEmptyAdrId(QString* result) { return ReturnField(result, ifEmptyAdrId_); }
zel::Status TAddress::put_IfEmptyAdrId(const QString& value) { return StoreField(ifEmptyAdrId_, value); }

zel::Status TAddress::get_DateAdr(zel::Variant* result)
{
    // dateAdr_ is 0 until a date is put, and Clear does not reset it.
    return ReturnField(result, zel::Variant::fromDate(dateAdr_));
}

// A value that is no date is an error and leaves the date as it was.
zel::Status TAddress::put_DateAdr(const zel::Variant& value)
{
    double date = 0;
    ZEL_TRY(value.toDate(&date));
    dateAdr_ = date;
    return zel::Status::ok();
}

zel::Status TAddress::Empty(zel::VBool* result)
{
    // Only AdrId and AdrOut count: an address whose elements hold names but whose identifier and
    // external string are blank is empty.
    return ReturnField(result, zel::toVBool(IsEmptyValue(adrId_) && IsEmptyValue(adrOut_)));
}

zel::Status TAddress::get_ShowModeAttribute(enShowMode* result) { return ReturnField(result, showModeAttribute_); }
zel::Status TAddress::put_ShowModeAttribute(enShowMode value) { return StoreField(showModeAttribute_, value); }
zel::Status TAddress::get_CharSeparAttribute(QString* result) { return ReturnField(result, charSeparAttribute_); }
zel::Status TAddress::put_CharSeparAttribute(const QString& value) { return StoreField(charSeparAttribute_, value); }

// Copies identifiers and settings as they are (nothing is parsed), every
// element through its AssignObj, and the parent's content into this address's
// parent. ServiceChar, DateAdr and AdrIdMask stay. What was copied before an
// error stays copied.
bool TAddress::AssignAddress(IAddress* source)
{
    DebugTrace(u"TAddress.Clone BEGIN"_s);
    // A null source yields false with a good status, after both trace lines.
    if (!source) {
        DebugTrace(u"TAddress.Clone END"_s);
        return false;
    }
    // ErrorOf catches a thrown failure and returns its text instead of passing it on, so AssignAdr
    // still returns a good status with false.
    const std::optional<QString> error = ErrorOf([&] {
        adrId_ = GetProp(source, &IAddress::get_AdrId);
        adrString_ = GetProp(source, &IAddress::get_AdrString);
        adrOut_ = GetProp(source, &IAddress::get_AdrOut);
        defaultAdr_ = GetProp(source, &IAddress::get_DefaultAdr);
        fmtString_ = GetProp(source, &IAddress::get_FmtString);
        charSepar_ = GetProp(source, &IAddress::get_CharSepar);
        charSeparAttribute_ = GetProp(source, &IAddress::get_CharSeparAttribute);
        showModeAttribute_ = GetProp(source, &IAddress::get_ShowModeAttribute);
        ifEmptyAdrId_ = GetProp(source, &IAddress::get_IfEmptyAdrId);
        // Each element is copied into the existing own element, never replaced, so pointers handed
        // out earlier by the getters see the new content.
        AssignElement(elements_.country, source, &IAddress::get_Country);
        AssignElement(elements_.region, source, &IAddress::get_Region);
        AssignElement(elements_.area, source, &IAddress::get_Area);
        AssignElement(elements_.city, source, &IAddress::get_City);
        AssignElement(elements_.rajon, source, &IAddress::get_Rajon);
        AssignElement(elements_.settlement, source, &IAddress::get_Settlement);
        AssignElement(elements_.street, source, &IAddress::get_Street);
        AssignElement(elements_.home, source, &IAddress::get_Home);
        AssignElement(elements_.room, source, &IAddress::get_Room);
        // A source without a parent leaves this address's parent as it is. A source with one needs
        // this address to have a parent already; otherwise the copy stops with a pointer error
        // after everything above was copied.
        const zel::ComPtr<IAddress> sourceParent = GetProp(source, &IAddress::get_Parent);
        if (sourceParent) {
            if (!parent_)
                throw zel::ComError(zel::hr::Pointer, u"Object reference is not set"_s);
            zel::VBool done{};
            // The nested AssignAdr copies the grandparent the same way, so the whole parent chain
            // is copied by content, level by level.
            zel::check(parent_->AssignAdr(sourceParent.get(), &done));
        }
    });
    if (error)
        DebugTrace(u"TAddress.AssignAdr Error=\""_s + *error + u'"');
    DebugTrace(u"TAddress.Clone END"_s);
    return !error;
}

// Parent, DateAdr, FmtString, CharSepar, IfEmptyAdrId, AdrOut and AdrIdMask stay.
bool TAddress::ClearAddress()
{
    // The text fields are reset before the elements are built, so a failing NewElement leaves them
    // cleared while elements_ keeps its old slots.
    return !ErrorOf([&] {
        defaultAdr_.clear();
        // Set directly, without NormalizeServiceChar.
        serviceChar_ = u"00"_s;
        charSeparAttribute_ = u" "_s;
        showModeAttribute_ = smDefault;
        adrString_.clear();
        adrId_.clear();
        // All nine are built and attached in a local set and moved in last, so elements_ changes
        // only when every NewElement succeeded. Elements handed out earlier are then no longer
        // part of this address.
        AddressElements fresh;
        fresh.country = NewElement<Country>();
        fresh.region = NewElement<Region>();
        fresh.area = NewElement<Area>();
        fresh.city = NewElement<City>();
        fresh.rajon = NewElement<Rajon>();
        fresh.settlement = NewElement<Settlement>();
        fresh.street = NewElement<Street>();
        fresh.home = NewElement<Home>();
        fresh.room = NewElement<Room>();
        fresh.attach();
        elements_ = std::move(fresh);
    });
}

QString TAddress::DumpText()
{
    DebugTrace(u"TAddress.DumpProperties"_s);
    QString text;
    RunTraced(u"TAddress.DumpProperties Error="_s, [&] {
        // Labels pair with elements_.all() by position, so both must list the levels in the same
        // order.
        static const std::array<QString, kLevelCount> labels{
            u"Country    = ["_s, u"Region     = ["_s, u"Area       = ["_s, u"City       = ["_s, u"Rajon      = ["_s,
            u"Settlement = ["_s, u"Street     = ["_s, u"Home       = ["_s, u"Room       = ["_s};
        const auto all = elements_.all();
        QString dump;
        for (int i = 0; i < kLevelCount; ++i) {
            QString element;
            // One failing element ends the whole dump; RunTraced records it.
            zel::check(all[i]->DumpProperties(1, &element));
            dump += labels[i] + element + u']' + kCrLf;
        }
        // IfEmptyAdrId, AdrIdMask, the attribute settings and the parent are not dumped.
        dump += u"DateAdr    = ["_s + zel::formatOleDate(dateAdr_) + u']' + kCrLf +
                u"DefaultAdr = ["_s + defaultAdr_ + u']' + kCrLf +
                u"ServiceChar= ["_s + serviceChar_ + u']' + kCrLf +
                u"AdrID      = ["_s + adrId_ + u']' + kCrLf +
                u"AdrOut     = ["_s + adrOut_ + u']' + kCrLf +
                u"FmtString  = ["_s + fmtString_ + u']' + kCrLf +
                u"CharSepar  = ["_s + charSepar_ + u']' + kCrLf +
                u"AdrString     = ["_s + adrString_ + u']';
        // text is set only once the full dump is built, so a failure anywhere returns an empty
        // string.
        text = dump;
    });
    return text;
}

// The text is built in AdrString, which keeps it.
QString TAddress::formatted(const QString& fmtString, const QString& charSepar, enFormatType formatType)
{
    // DefaultAdr, ShowModeAttribute and CharSeparAttribute travel as one group from this object,
    // while the format string and separator come from the caller.
    FormatAddress(adrString_, elements_, {defaultAdr_, showModeAttribute_, charSeparAttribute_}, fmtString, charSepar,
                  formatType);
    return adrString_;
}

}  // namespace ZelLib
