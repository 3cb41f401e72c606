/*
 * Turns a RegisterFilter into a call of the register stored procedure and returns its recordset.
 * The constructor picks ViewSprav_1 or ViewSprav and declares the parameters once. open() checks
 * both registration numbers, then closes the previous result, clears the parameters and sets them
 * again, so no value from an earlier filter carries over. The connection-string parameter is
 * filled only for ViewSprav_1.
 */
#include "register_query.h"

#include "platform/com/ole_date.h"

namespace certdesk {
namespace {

constexpr char kOpenBound[] = "01.01.1900";

QString dateText(const std::optional<QDate>& date)
{
    // A missing or invalid date is sent as kOpenBound rather than Null; any other date goes as
    // day.month.four-digit-year text.
    return date && date->isValid() ? date->toString(QStringLiteral("dd.MM.yyyy")) : QString::fromLatin1(kOpenBound);
}

// Empty texts travel as Null.
zel::Variant textOrNull(const QString& text)
{
    return text.isEmpty() ? zel::Variant::null() : zel::Variant(text);
}

}  // namespace

int32_t registrationNumberBound(const QString& text)
{
    // Example: " 0042 " trims to "0042" and gives 42, while blank text gives 0.
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    // The extra check refuses a sign such as "+5" and any non-ASCII digit that toLongLong might
    // accept.
    const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    if (!ok || !allDigits)
        throw FilterError(QStringLiteral("Регистрационный номер \"%1\" должен состоять из цифр").arg(digits));
    // Example: "3000000000" passes both checks but is above the int32 range, so it gets its own
    // message. A text too long for qlonglong fails toLongLong and gets the digits message instead.
    if (number > 2147483647)
        throw FilterError(QStringLiteral("Регистрационный номер %1 больше наибольшего допустимого (2147483647)").arg(digits));
    return int32_t(number);
}

RegisterQuery::RegisterQuery(zel::db::Connection& connection, bool oaProcedures)
    : oa_(oaProcedures),
      // Texts are declared one wider than the procedure takes: an over-long
      // one is refused by the database rather than cut here.
      proc_(connection, oaProcedures ? QStringLiteral("ViewSprav_1") : QStringLiteral("ViewSprav"),
            {{"@NStart", "int"},           {"@NEnd", "int"},
             {"@DateStart", "varchar(21)"}, {"@DateEnd", "varchar(21)"},
             {"@WhomTo", "varchar(201)"},   {"@PrevAdr", "varchar(301)"},
             {"@Address", "varchar(100001)"}, {"@ObjectType", "varchar(251)"},
             {"@KNumber", "varchar(51)"},   {"@id_raicity", "varchar(101)"},
             {"@is_r", "bit"},              {"@FormatAdr", "varchar(251)"},
             {"@CharS", "varchar(11)"},     {"@vcZELConnStr", "varchar(4000)"},
             {"@isannul", "tinyint"},       {"@a_went1", "varchar(21)"},
             {"@a_went2", "varchar(21)"}})
{
    proc_.setTimeout(0);
}

std::shared_ptr<zel::db::Recordset> RegisterQuery::open(const RegisterFilter& f)
{
    // Both bounds are parsed before close(), so a FilterError leaves the previous result
    // untouched.
    const int32_t from = registrationNumberBound(f.numberFrom);
    const int32_t to = registrationNumberBound(f.numberTo);
    proc_.close();
    proc_.resetParameters();
    // With All, @isannul is not set and keeps what resetParameters leaves. InForce sends 1 and the
    // other choice sends 0.
    if (f.annul != AnnulChoice::All)
        proc_.setValue(QStringLiteral("@isannul"), f.annul == AnnulChoice::InForce ? 1 : 0);
    proc_.setValue(QStringLiteral("@FormatAdr"), textOrNull(f.mask));
    proc_.setValue(QStringLiteral("@CharS"), textOrNull(f.separator));
    proc_.setValue(QStringLiteral("@is_r"), zel::Variant::fromBool(false));
    proc_.setValue(QStringLiteral("@NStart"), from);
    proc_.setValue(QStringLiteral("@NEnd"), to);
    proc_.setValue(QStringLiteral("@DateStart"), dateText(f.dateFrom));
    proc_.setValue(QStringLiteral("@DateEnd"), dateText(f.dateTo));
    proc_.setValue(QStringLiteral("@a_went1"), dateText(f.wentFrom));
    proc_.setValue(QStringLiteral("@a_went2"), dateText(f.wentTo));
    // Trimmed before the empty test, so blank input is sent as Null; mask, separator, address and
    // district are sent untrimmed.
    proc_.setValue(QStringLiteral("@WhomTo"), textOrNull(f.whomTo.trimmed()));
    proc_.setValue(QStringLiteral("@PrevAdr"), textOrNull(f.prevAdr.trimmed()));
    proc_.setValue(QStringLiteral("@Address"), textOrNull(f.address));
    proc_.setValue(QStringLiteral("@ObjectType"), textOrNull(f.object.trimmed()));
    proc_.setValue(QStringLiteral("@KNumber"), textOrNull(f.kadastr.trimmed()));
    proc_.setValue(QStringLiteral("@id_raicity"), textOrNull(f.district));
    if (oa_)
        proc_.setValue(QStringLiteral("@vcZELConnStr"), textOrNull(f.registryConnectionString));
    proc_.open();
    return proc_.recordset();
}

}  // namespace certdesk
