// The one table from SQLSTATE to the kind of failure callers decide by.
#include "platform/db/db_error.h"

#include <gtest/gtest.h>

using namespace zel::db;

TEST(DbError, KindComesFromTheStateExactFirstThenItsClass)
{
    // Each row pairs a state with the kind expected; codes of one class can land on different
    // kinds (40001 is Serialisation, 40002 is Other; 23505 is Unique, 23502 is Other), and the
    // empty string, "08" and "085" give Other.
    const struct {
        const char* state;
        DbErrorKind kind;
    } cases[] = {
        {"08001", DbErrorKind::ConnectFailed}, {"08003", DbErrorKind::NotConnected}, {"08006", DbErrorKind::ConnectionLost},
        {"08P01", DbErrorKind::ConnectionLost}, {"57P01", DbErrorKind::ConnectionLost}, {"57014", DbErrorKind::Cancelled},
        {"25P02", DbErrorKind::NotRun},         {"42501", DbErrorKind::Privilege},    {"28000", DbErrorKind::Authentication},
        {"28P01", DbErrorKind::Authentication}, {"23505", DbErrorKind::Unique},       {"23503", DbErrorKind::ForeignKey},
        {"23514", DbErrorKind::Check},          {"23502", DbErrorKind::Other},        {"22012", DbErrorKind::BadParameter},
        {"22P02", DbErrorKind::BadParameter},   {"40001", DbErrorKind::Serialisation}, {"40P01", DbErrorKind::Serialisation},
        {"40002", DbErrorKind::Other},          {"54000", DbErrorKind::TooLarge},     {"42601", DbErrorKind::Other},
        {"P0001", DbErrorKind::Other},          {"", DbErrorKind::Other},             {"08", DbErrorKind::Other},
        {"085", DbErrorKind::Other},
    };
    for (const auto& c : cases) {
        // Names the state in any failure reported inside this loop.
        SCOPED_TRACE(c.state);
        EXPECT_EQ(errorKindOf(QString::fromLatin1(c.state)), c.kind);
        // The DbError constructor must come to the same kind as errorKindOf, so both are checked
        // for each state.
        EXPECT_EQ(DbError(QStringLiteral("x"), QString::fromLatin1(c.state)).kind(), c.kind);
    }
    // 08003 counts as the connection being gone, while 57014 (a cancelled statement) does not.
    EXPECT_TRUE(DbError(QString(), QStringLiteral("08003")).connectionGone());
    EXPECT_FALSE(DbError(QString(), QStringLiteral("57014")).connectionGone());
}
