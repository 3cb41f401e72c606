#include "db_error.h"

namespace zel::db {

DbError::DbError(const QString& message, QString sqlState)
    : ComError(hr::Fail, message), sqlState_(std::move(sqlState))
{
}

}  // namespace zel::db
