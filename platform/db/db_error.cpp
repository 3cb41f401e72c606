/*
 * Maps a five-character SQLSTATE to a DbErrorKind through one table and stores both in DbError.
 * Exact states come before two-character classes, so a specific entry overrides its class. For
 * example, "08003" gives NotConnected, while "08006" falls to the "08" class and gives
 * ConnectionLost.
 */
#include "db_error.h"

namespace zel::db {
namespace {

struct StateKind {
    const char16_t* state;  // five characters, or a class of two
    DbErrorKind kind;
};

// The order matters: the first match wins, so an exact state must stay above its class.
constexpr StateKind kStates[] = {
    {u"08001", DbErrorKind::ConnectFailed},
    {u"08004", DbErrorKind::ConnectFailed},
    {u"08003", DbErrorKind::NotConnected},
    {u"57P01", DbErrorKind::ConnectionLost},
    {u"57P02", DbErrorKind::ConnectionLost},
    {u"57P03", DbErrorKind::ConnectionLost},
    {u"57014", DbErrorKind::Cancelled},
    {u"25P02", DbErrorKind::NotRun},
    {u"42501", DbErrorKind::Privilege},
    {u"23505", DbErrorKind::Unique},
    {u"23503", DbErrorKind::ForeignKey},
    {u"23514", DbErrorKind::Check},
    {u"40001", DbErrorKind::Serialisation},
    {u"40P01", DbErrorKind::Serialisation},
    {u"08", DbErrorKind::ConnectionLost},
    {u"28", DbErrorKind::Authentication},
    {u"22", DbErrorKind::BadParameter},
    {u"54", DbErrorKind::TooLarge},
};

}  // namespace

DbErrorKind errorKindOf(QStringView sqlState)
{
    // States that are empty or not five characters long, such as those of the layer's own errors,
    // give Other.
    if (sqlState.size() != 5)
        return DbErrorKind::Other;
    for (const StateKind& entry : kStates) {
        const QStringView state(entry.state);
        // An entry of five characters must match exactly, and a shorter one is a prefix. For
        // example, "22P02" has no exact entry and gets BadParameter from "22".
        if (state.size() == 5 ? sqlState == state : sqlState.startsWith(state))
            return entry.kind;
    }
    return DbErrorKind::Other;
}

// kind_ reads the member sqlState_, not the moved-from argument. This is correct because sqlState_
// is declared, and so initialised, first.
DbError::DbError(const QString& message, QString sqlState)
    : ComError(hr::Fail, message), sqlState_(std::move(sqlState)), kind_(errorKindOf(sqlState_))
{
}

}  // namespace zel::db
