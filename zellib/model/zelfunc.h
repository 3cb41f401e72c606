#pragma once
// The diagnostic log ZelLib.log, the user name, the level of a registry
// object, level bits and fields of an external address string.
#include "ZelLib_tlb.h"

#include <QString>

namespace ZelLib {

// One line "date time<TAB>context<TAB>message" (CR LF) appended to ZelLib.log
// when enabled; otherwise the message only goes to the debugger output.
// The log lies in the library's folder unless ZEL_LOG_DIR or the setting
// "ZelLib/LogFolder" (organisation TVK, application ZEL) names another folder.
// A failed write traces "Ошибка при записи в лог!" and the error text, then
// throws zel::ComError with that text.
void WriteLog(const QString& message, bool enabled, const QString& context);
QString LogFilePath();  // the kept path, empty before the first enabled write
void ResetLogPath();    // forgets the kept path (as when the library is unloaded)

QString GetLoginName();  // the user of the process, "Noname" when it cannot be told

// levAttribute for an attribute, -20 for an organisation, the level of an
// element, 0 (traced) for an unknown object type.
int32_t GetTypeElemAdr(IAbstractClass* object);

int32_t LevelBit(int32_t level);

// The value of the segment with the given key ("/t") of an external string:
// up to 250 characters behind the key, up to the first ";".
QString AdrOutField(const QString& adrOut, const QString& key);

}  // namespace ZelLib
