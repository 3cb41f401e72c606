// GetFormatAddress with any template and separator on a house-with-flat
// address. Input: one byte of settings (bit 0 the full form, bits 1-2 the
// attribute placement of the address, bit 3 a default address), then template,
// separator and default address separated by NUL characters. The text is
// returned and kept in AdrString.
#include "model_classes.h"

#include "platform/com/class_registry.h"

#include <cstdlib>

using namespace ZelLib;
using namespace Qt::Literals::StringLiterals;

namespace {

void Name(const IObjectsClassPtr& element, const QString& naim, const QString& attr, enShowMode mode)
{
    element.setNaim(naim);
    element.Attr().setNaim(attr);
    element.Attr().setFullNaim(u" полное "_s + attr);
    element.Attr().setNaim1(attr + u"1"_s);
    element.Attr().setShowMode(mode);
}

IAddressPtr HouseWithFlat()
{
    const IAddressPtr address = zel::create<Address>();
    address.setAdrId(u"c643r34a001t002d03v004s0005h0000006f00007i004"_s);
    Name(address.Country(), u"Россия"_s, {}, smNoPrint);
    Name(address.Region(), u"Волгоградская"_s, u"обл."_s, smAfterNaim);
    Name(address.Area(), u"Городищенский"_s, u"р-н"_s, smDefault);
    Name(address.City(), u"Заречный"_s, u"г."_s, smBeforeNaim);
    address.City().setConcernment(levArea);
    Name(address.Rajon(), u"Красный"_s, u""_s, smBeforeNaim);
    Name(address.Settlement(), u"Садовый"_s, u"пос."_s, smBeforeNaim);
    address.Settlement().setPrefix(u"СНТ"_s);
    Name(address.Street(), u"Ленина"_s, u"ул."_s, smBeforeNaim);
    address.Street().setExchStr(u"Героев"_s);
    const IHomePtr home = address.Home();
    Name(home, u"5"_s, u"д."_s, smBeforeNaim);
    home.setLitera(u"А"_s);
    home.setLiteraType(ltLitera);
    home.setBuilding(u"2"_s);
    home.setBuildType(blCorpus);
    home.setZipCode(u"403000"_s);
    Name(address.Room(), u"12"_s, u"кв."_s, smBeforeNaim);
    return address;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::RegisterModelClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t settings = data[0];
    const QStringList parts = fuzz::TextOf(data + 1, size - 1).split(QChar(0));
    const IAddressPtr address = HouseWithFlat();
    address.setShowModeAttribute(enShowMode((settings >> 1) & 3));
    if (settings & 8)
        address.setDefaultAdr(parts.value(2, u"c643r34a001t002i004"_s));
    const QString text =
        address.GetFormatAddress(parts.value(0), parts.value(1), (settings & 1) ? fmtFull : fmtDefault);
    if (text != address.AdrString())
        std::abort();
    return 0;
}
