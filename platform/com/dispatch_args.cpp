/*
 * Out-of-line argument checks for invokers: the parameter count check, and the bool and date
 * conversions, which pass straight through to Variant.
 */
#include "dispatch_args.h"

namespace zel::dispatch {

Status checkCount(Args args, size_t required, size_t declared)
{
    // Example: with required 1 and declared 3, four arguments give "4 given, 1 to 3 expected".
    // Only the first required positions must be non-missing; later optional ones may carry the
    // missing marker.
    if (args.size() > declared || args.size() < required)
        return Status::fail(hr::BadParamCount, QStringLiteral("Invalid number of parameters: %1 given, %2 expected")
                                                   .arg(args.size())
                                                   .arg(required == declared ? QString::number(declared)
                                                                             : QStringLiteral("%1 to %2").arg(required).arg(declared)));
    for (size_t i = 0; i < required; ++i)
        if (args[i].isMissing())
            return Status::fail(hr::ParamNotOptional, QStringLiteral("Parameter %1 is not optional").arg(i + 1));
    return Status::ok();
}

Status boolArg(const Variant& v, VBool* out)
{
    return v.toBool(out);
}

Status dateArg(const Variant& v, double* out)
{
    return v.toDate(out);
}

}  // namespace zel::dispatch
