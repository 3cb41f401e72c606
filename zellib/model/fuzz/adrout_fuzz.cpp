// AdrOut put with any value: the stored text is the value itself or the keyed
// form (empty or ending in ";"), and putting it again keeps it as it is.
#include "model_classes.h"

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
    const QString value = fuzz::TextOf(data, size);
    const IAddressPtr address = zel::create<Address>();
    address.setAdrOut(value);
    const QString stored = address.AdrOut();
    if (stored != value && !stored.isEmpty() && !stored.endsWith(u';'))
        std::abort();
    address.setAdrOut(stored);
    if (address.AdrOut() != stored)
        std::abort();
    return 0;
}
