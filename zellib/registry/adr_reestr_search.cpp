// Free-text search: the whole typed text goes to the database, which splits
// and matches it.
#include "address_elements.h"
#include "adr_reestr_impl.h"

#include "zellib/model/mylibcom.h"

#include "platform/db/recordset_object.h"

namespace ZelLib {
zel::Status TAdrReestr::FindAddressByString(const QString& AddressString, enLevel TypeObject, zel::VBool IsLikv,
                                            zel::VBool IsZIPCode, zel::ComPtr<ZelData::IRecordset>* result)
{
    return zel::guarded([&] {
        Log(QStringLiteral("TAdrReestr.FindAddressByString"));
        // The result is cleared first, so an empty text, or a failure before the recordset is
        // wrapped, leaves the caller holding none.
        result->reset();
        if (IsEmptyValue(AddressString))
            return;
        zel::db::StoredProc& proc = dm_.FindAddressByString;
        const CloseAfter closing(proc);
        proc.close();
        proc.setValue(QStringLiteral("@AdrStr"), AddressString);
        const LevelCode* code = RegistryLevelCode(TypeObject);
        // A level with no registry code sends an empty text rather than Null; otherwise it sends
        // the single letter of its code.
        proc.setValue(QStringLiteral("@TypeObject"), code ? QString(QChar(code->letter)) : QString());
        // Both flags are compared with zero, so any non-zero value counts as true.
        proc.setValue(QStringLiteral("@IsLikv"), zel::Variant::fromBool(IsLikv != 0));
        proc.setValue(QStringLiteral("@IsZIPCode"), zel::Variant::fromBool(IsZIPCode != 0));
        proc.open();
        *result = zel::db::recordsetObject(proc.recordset());
    });
}

}  // namespace ZelLib
