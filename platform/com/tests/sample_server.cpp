// A class server with one sample class, loaded by the tests through the
// registration file like any client would load a library.
#include "ZelTest_tlb.h"

#include "platform/com/server.h"

namespace ZelTest {
namespace {

// The sample class behind ZelTest.Sample. It has stored properties, a getter-only indexed Item,
// and a few methods that the dispatch tests reach by name and by id.
class TSample : public zel::Dispatchable<ISampleEx> {
public:
    zel::Status get_Count(int32_t* r) override { return give(r, count_); }
    zel::Status put_Count(int32_t v) override { return take(count_, v); }
    zel::Status get_Name(QString* r) override { return give(r, name_); }
    zel::Status put_Name(const QString& v) override { return take(name_, v); }
    zel::Status get_Flag(zel::VBool* r) override { return give(r, flag_); }
    zel::Status put_Flag(zel::VBool v) override { return take(flag_, v); }
    zel::Status get_When(double* r) override { return give(r, when_); }
    zel::Status put_When(double v) override { return take(when_, v); }
    zel::Status get_Any(zel::Variant* r) override { return give(r, any_); }
    zel::Status put_Any(const zel::Variant& v) override { return take(any_, v); }
    zel::Status get_Colour(enColour* r) override { return give(r, colour_); }
    zel::Status put_Colour(enColour v) override { return take(colour_, v); }
    zel::Status get_Next(zel::ComPtr<ISample>* r) override { return give(r, next_); }
    // The raw pointer is wrapped in a ComPtr so the object holds its own reference to the next
    // object. That reference is what keeps b alive in the lifetime test.
    zel::Status put_Next(ISample* v) override { return take(next_, zel::ComPtr<ISample>(v)); }
    zel::Status get_Small(int16_t* r) override { return give(r, small_); }
    zel::Status put_Small(int16_t v) override { return take(small_, v); }
    zel::Status get_Ratio(double* r) override { return give(r, ratio_); }
    zel::Status put_Ratio(double v) override { return take(ratio_, v); }

    zel::Status get_Item(int32_t index, QString* r) override
    {
        // A negative index fails with InvalidArg. The message travels unchanged to dispatch
        // callers and to wrapper exceptions.
        if (index < 0)
            return zel::Status::fail(zel::hr::InvalidArg, QStringLiteral("Индекс вне диапазона: %1").arg(index));
        *r = QStringLiteral("item %1").arg(index);
        return zel::Status::ok();
    }
    zel::Status Join(const QString& left, const QString& right, int32_t times, zel::VBool upper, QString* r) override
    {
        QString text = left;
        // A times value of zero or below appends nothing.
        for (int i = 0; i < times; ++i)
            text += right;
        *r = upper ? text.toUpper() : text;
        return zel::Status::ok();
    }
    zel::Status Describe(const zel::Variant& value, QString* r) override
    {
        *r = value.isMissing() ? QStringLiteral("missing") : QLatin1String(zel::varTypeName(value.type()));
        return zel::Status::ok();
    }
    // Clears count, name and next only. Flag, When, Any, Colour, Small and Ratio keep their
    // values.
    zel::Status Reset() override
    {
        count_ = 0;
        name_.clear();
        // Dropping next_ releases the referenced object.
        next_.reset();
        return zel::Status::ok();
    }
    zel::Status get_Lookup(const zel::Variant& key, QString* r) override
    {
        *r = QStringLiteral("value of ") + key.toTextOr();
        return zel::Status::ok();
    }
    zel::Status Twice(int32_t value, int32_t* r) override { return give(r, value * 2); }

private:
    // give and take let each accessor be a single line that returns ok. take forwards its
    // argument, so put_Next moves its ComPtr into the field.
    template <class T>
    static zel::Status give(T* out, const T& value)
    {
        *out = value;
        return zel::Status::ok();
    }
    template <class T, class V>
    static zel::Status take(T& field, V&& value)
    {
        field = std::forward<V>(value);
        return zel::Status::ok();
    }

    int32_t count_ = 0;
    QString name_;
    zel::VBool flag_ = zel::VFalse;
    double when_ = 0;
    zel::Variant any_;
    enColour colour_ = clRed;
    zel::ComPtr<ISample> next_;
    int16_t small_ = 0;
    double ratio_ = 0;
};

zel::ServerModule& module()
{
    // Built on the first call. The entry-point macro makes that call at load time, so the class is
    // registered as soon as the library loads. createObject makes a new TSample for each request.
    static zel::ServerModule m(libraryInfo(), {{&Sample::info(), &zel::createObject<TSample>}});
    return m;
}

}  // namespace
}  // namespace ZelTest

// Exports ZelGetClassObject, ZelRegisterServer and ZelUnregisterServer around this module.
ZEL_SERVER_ENTRY_POINTS(ZelTest::module)
