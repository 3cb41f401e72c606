// Creation, destruction, the log and the simple properties of the service.
#include "adr_reestr_impl.h"

#include "zellib/model/zelfunc.h"

#include "platform/com/ole_date.h"

namespace ZelLib {

// The viewing date starts as today, and the login name is read once here for every later log line.
TAdrReestr::TAdrReestr()
    : dateAdr_(zel::oleToday()),
      loginName_(GetLoginName()),
      fmtStringRS_(QStringLiteral("%zip%ci2%se2%st2%ho2")),
      charSeparRS_(QStringLiteral(", "))
{
}

TAdrReestr::~TAdrReestr()
{
    // A destructor cannot report: a log that cannot be written or a role
    // that cannot be released only ends the connection here.
    try {
        // Only std::exception is swallowed here, because a destructor cannot report.
        Log(QStringLiteral("TAdrReestr.Destroy"));
    } catch (const std::exception&) {
    }
    try {
        Disconnect();
    } catch (const std::exception&) {
        // When Disconnect throws, the connection is still closed directly.
        dm_.ZelConnect.close();
    }
}

// A connection closed on purpose carries no loss and gives false. One that closed itself throws
// its stored loss instead.
bool TAdrReestr::ConnectedOrLost() const
{
    if (Connected())
        return true;
    if (const zel::db::DbError* loss = dm_.ZelConnect.loss())
        throw *loss;
    return false;
}

void TAdrReestr::Log(const QString& message) const
{
    // The debug flag and login name go to WriteLog with every message.
    WriteLog(message, debugPrint_, loginName_);
}

void TAdrReestr::KeepError(const QString& message)
{
    Log(message);
    // Each kept message replaces the one before, so only the latest remains.
    error_ = message;
}

void TAdrReestr::KeepFailure(const std::exception& failure)
{
    KeepError(zel::failureMessage(failure));
}

zel::Status TAdrReestr::get_IsDebugPrint(zel::VBool* result)
{
    *result = zel::toVBool(debugPrint_);
    return zel::Status::ok();
}

zel::Status TAdrReestr::put_IsDebugPrint(zel::VBool Value)
{
    debugPrint_ = Value != 0;
    return zel::Status::ok();
}

zel::Status TAdrReestr::get_fmtStringRS(QString* result)
{
    *result = fmtStringRS_;
    return zel::Status::ok();
}

zel::Status TAdrReestr::put_fmtStringRS(const QString& Value)
{
    fmtStringRS_ = Value;
    return zel::Status::ok();
}

zel::Status TAdrReestr::get_CharSeparRS(QString* result)
{
    *result = charSeparRS_;
    return zel::Status::ok();
}

zel::Status TAdrReestr::put_CharSeparRS(const QString& Value)
{
    charSeparRS_ = Value;
    return zel::Status::ok();
}

zel::Status TAdrReestr::get_ConnectString(QString* result)
{
    *result = connectString_;
    return zel::Status::ok();
}

zel::Status TAdrReestr::get_Active(zel::VBool* result)
{
    *result = zel::toVBool(Connected());
    return zel::Status::ok();
}

zel::Status TAdrReestr::get_DateAdr(zel::Variant* result)
{
    *result = zel::Variant::fromDate(dateAdr_);
    return zel::Status::ok();
}

zel::Status TAdrReestr::put_DateAdr(const zel::Variant& Value)
{
    double date = 0;
    // A Value that is not a date returns a failed status here and leaves dateAdr_ unchanged.
    ZEL_TRY(Value.toDate(&date));
    dateAdr_ = date;
    return zel::Status::ok();
}

zel::Status TAdrReestr::get_Error(QString* result)
{
    *result = error_;
    return zel::Status::ok();
}

// These getters return whatever recordset the last list or history call left, which may be empty.
zel::Status TAdrReestr::get_rsAttributes(zel::ComPtr<ZelData::IRecordset>* result)
{
    *result = rsAttributes_;
    return zel::Status::ok();
}

zel::Status TAdrReestr::get_rsRajonEA(zel::ComPtr<ZelData::IRecordset>* result)
{
    *result = rsRajonEA_;
    return zel::Status::ok();
}

zel::Status TAdrReestr::get_rsAttributeEA(zel::ComPtr<ZelData::IRecordset>* result)
{
    *result = rsAttributeEA_;
    return zel::Status::ok();
}

zel::Status TAdrReestr::get_rsElemAdr(zel::ComPtr<ZelData::IRecordset>* result)
{
    *result = rsElemAdr_;
    return zel::Status::ok();
}

}  // namespace ZelLib
