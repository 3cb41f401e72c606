/*
 * Reaches an address's IAddressCodes by query and composes its AdrId; failures throw
 * zel::ComError.
 */
#include "address_codes.h"

#include "platform/com/com_ptr.h"

namespace ZelLib {

void ComposeAdrIdFromCodes(IAddress* address)
{
    zel::ComPtr<IAddressCodes> codes;
    zel::check(zel::ComPtr<IAddress>(address).query(&codes));
    zel::check(codes->ComposeAdrIdFromCodes());
}

}  // namespace ZelLib
