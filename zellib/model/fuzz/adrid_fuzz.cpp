// AdrId put with any values. Input: service characters, then up to three
// values, separated by NUL characters. After every put AdrId is the blank
// value given or ends in "i" + ServiceChar + "4", and a composed identifier
// has a mask ending in "%".
#include "model_classes.h"

#include "zellib/model/mylibcom.h"

#include "platform/com/class_registry.h"

#include <cstdlib>

using namespace ZelLib;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::RegisterModelClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList parts = fuzz::TextOf(data, size).split(QChar(0));
    const IAddressPtr address = zel::create<Address>();
    address.setServiceChar(parts.value(0));
    for (qsizetype i = 1; i < parts.size() && i <= 3; ++i) {
        const QString& value = parts[i];
        address.setAdrId(value);
        const QString adrId = address.AdrId();
        if (adrId == value && IsEmptyValue(value))
            continue;
        if (!adrId.endsWith(u'i' + address.ServiceChar() + u'4') || !address.AdrIdMask().endsWith(u'%'))
            std::abort();
    }
    return 0;
}
