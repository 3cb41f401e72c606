// Slots, dispatch ids and names must reach the same member; arguments are
// checked and converted; objects live exactly as long as their references.
#include "ZelTest_tlb.h"

#include "platform/com/class_registry.h"
#include "platform/com/object.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZelTest;
using zel::InvokeKind;
using zel::Variant;

namespace {

// Resolves a name to its dispatch id and invokes that member. With no status pointer, any failure
// fails the test. With one, the status is handed back and the result may be empty.
Variant invokeByName(ISampleEx* object, const char* name, InvokeKind kind, std::vector<Variant> args = {},
                     zel::Status* status = nullptr)
{
    zel::DispId id = 0;
    zel::Status s = object->GetIDsOfNames(QString::fromLatin1(name), &id);
    Variant result;
    if (s.succeeded())
        s = object->Invoke(id, kind, args, &result);
    if (status)
        *status = s;
    else
        EXPECT_TRUE(s.succeeded()) << name << ": " << s.message().toStdString();
    return result;
}

class Dispatch : public ::testing::Test {
protected:
    // A fresh object for each test, held through the generated wrapper, whose typed methods throw
    // ComError on failure.
    ISampleExPtr sample = zel::create<Sample>();
};

}  // namespace

TEST_F(Dispatch, SlotIdAndNameReachTheSameProperty)
{
    // Each case is written by dispatch and read back by dispatch, then through the typed slots
    // below. Names are lowercased to show that id lookup ignores case.
    const struct {
        const char* name;
        zel::DispId id;
        Variant value;
    } cases[] = {
        {"Count", 1, Variant(int32_t(17))},
        {"Name", 2, Variant(u"Заречный")},
        {"Flag", 3, Variant::fromVBool(zel::VTrue)},
        {"When", 4, Variant::fromDate(46371.25)},
        {"Any", 5, Variant(2.5)},
        {"Any", 5, Variant::fromBytes(QByteArray("\0\x01\xff", 3))},
        {"Colour", 6, Variant(int32_t(clGreen))},
        {"Small", 12, Variant::fromI2(-3)},
        {"Ratio", 13, Variant(0.125)},
    };
    for (const auto& c : cases) {
        zel::DispId id = -1;
        ASSERT_TRUE(sample->GetIDsOfNames(QString::fromLatin1(c.name).toLower(), &id).succeeded()) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
        // A property put takes the new value as its only argument.
        ASSERT_TRUE(sample->Invoke(c.id, InvokeKind::PropertyPut, {&c.value, 1}, nullptr).succeeded()) << c.name;
        Variant back;
        ASSERT_TRUE(sample->Invoke(c.id, InvokeKind::PropertyGet, {}, &back).succeeded()) << c.name;
        // The read-back must equal what was put, including the byte array with an embedded zero
        // byte and the 16-bit value.
        EXPECT_TRUE(back == c.value) << c.name;
    }
    // ... and the slots see what dispatch wrote.
    EXPECT_EQ(sample.Count(), 17);
    EXPECT_EQ(sample.Name(), QStringLiteral("Заречный"));
    EXPECT_EQ(sample.Flag(), zel::VTrue);
    EXPECT_EQ(sample.When(), 46371.25);
    EXPECT_EQ(sample.Colour(), clGreen);
    EXPECT_EQ(sample.Small(), -3);

    sample.setName(QStringLiteral("Ленина"));
    // The upper-case name checks that a slot write is visible through dispatch, with lookup again
    // ignoring case.
    EXPECT_EQ(invokeByName(sample.get(), "NAME", InvokeKind::PropertyGet).text(), QStringLiteral("Ленина"));
}

TEST_F(Dispatch, ObjectsTravelAsReferences)
{
    ISampleExPtr other = zel::create<Sample>();
    other.setCount(5);
    sample.setNext(other.get());
    // The same pointer comes back, so an object property holds a reference to the object, not a
    // copy of it.
    EXPECT_EQ(sample.Next().get(), static_cast<ISample*>(other.get()));

    const Variant next = invokeByName(sample.get(), "Next", InvokeKind::PropertyGet);
    ASSERT_EQ(next.type(), zel::VarType::Object);
    // Through dispatch the result is a generic object, and ISample has to be found on it by query.
    zel::ComPtr<ISample> viaDispatch = next.object().query<ISample>();
    ASSERT_TRUE(viaDispatch);
    int32_t count = 0;
    ASSERT_TRUE(viaDispatch->get_Count(&count).succeeded());
    EXPECT_EQ(count, 5);

    // Putting Null clears the stored reference.
    invokeByName(sample.get(), "Next", InvokeKind::PropertyPut, {Variant::null()});
    EXPECT_FALSE(sample.Next());
}

TEST_F(Dispatch, MethodsAndParameterisedPropertiesTakeArgumentsInOrder)
{
    // Join appends right to left 'times' times and upper-cases when the flag is set: "а" plus "+"
    // three times gives "А+++".
    EXPECT_EQ(sample.Join(QStringLiteral("а"), QStringLiteral("+"), 3, zel::VTrue), QStringLiteral("А+++"));
    // Three arguments: x plus y once gives xy. The flag argument is left to its default, so there
    // is no upper-casing.
    EXPECT_EQ(invokeByName(sample.get(), "join", InvokeKind::Method, {Variant(u"x"), Variant(u"y"), Variant(int32_t(1))}).text(),
              QStringLiteral("xy"));
    EXPECT_EQ(invokeByName(sample.get(), "Item", InvokeKind::PropertyGet, {Variant(int32_t(7))}).text(), QStringLiteral("item 7"));
    EXPECT_EQ(sample.Item(3), QStringLiteral("item 3"));
    // A member of the base interface through the derived one, and the derived member by id.
    Variant twice;
    const Variant four(int32_t(4));
    // A raw id with no name lookup. The member at 0x20 doubles its argument, so 4 gives 8.
    ASSERT_TRUE(sample->Invoke(0x20, InvokeKind::Method, {&four, 1}, &twice).succeeded());
    EXPECT_EQ(twice.integer(), 8);
}

TEST_F(Dispatch, OptionalArgumentsGetTheirDefaults)
{
    // Omitted trailing arguments take their defaults, right "-" and times 2, so {"a"} gives "a--".
    // A Missing placeholder in the middle also takes its default, so {"a", missing, 1} gives "a-".
    const struct {
        std::vector<Variant> args;
        const char* expected;
    } cases[] = {
        {{Variant(u"a")}, "a--"},
        {{Variant(u"a"), Variant(u"+")}, "a++"},
        {{Variant(u"a"), Variant::missing(), Variant(int32_t(1))}, "a-"},
        {{Variant(u"a"), Variant(u"b"), Variant(int32_t(1)), Variant::fromBool(true)}, "AB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(invokeByName(sample.get(), "Join", InvokeKind::Method, c.args).text(), QString::fromLatin1(c.expected));

    // With no argument, the optional parameter arrives as Missing. An explicit Null arrives as the
    // Null type.
    EXPECT_EQ(invokeByName(sample.get(), "Describe", InvokeKind::Method).text(), QStringLiteral("missing"));
    EXPECT_EQ(invokeByName(sample.get(), "Describe", InvokeKind::Method, {Variant::null()}).text(), QStringLiteral("Null"));
}

TEST_F(Dispatch, BadCallsFailWithAClearStatus)
{
    // Each bad call must fail with the listed code and a non-empty message. Item has no put form,
    // so writing it finds no member.
    const struct {
        const char* name;
        InvokeKind kind;
        std::vector<Variant> args;
        int32_t code;
    } cases[] = {
        {"Join", InvokeKind::Method, {}, zel::hr::BadParamCount},
        {"Join", InvokeKind::Method, {Variant(u"a"), Variant(u"b"), Variant(1), Variant(1), Variant(1)}, zel::hr::BadParamCount},
        {"Join", InvokeKind::Method, {Variant::missing()}, zel::hr::ParamNotOptional},
        {"Count", InvokeKind::PropertyPut, {Variant(u"много")}, zel::hr::TypeMismatch},
        {"Count", InvokeKind::PropertyPut, {}, zel::hr::BadParamCount},
        {"When", InvokeKind::PropertyPut, {Variant(u"не дата")}, zel::hr::TypeMismatch},
        {"Next", InvokeKind::PropertyPut, {Variant(int32_t(5))}, zel::hr::TypeMismatch},
        {"Item", InvokeKind::PropertyPut, {Variant(1), Variant(u"x")}, zel::hr::MemberNotFound},
        {"NoSuchMember", InvokeKind::Method, {}, zel::hr::UnknownName},
    };
    for (const auto& c : cases) {
        zel::Status s;
        invokeByName(sample.get(), c.name, c.kind, c.args, &s);
        EXPECT_EQ(s.code(), c.code) << c.name << ": " << s.message().toStdString();
        EXPECT_FALSE(s.message().isEmpty());
    }
    Variant r;
    // An id that names no member fails the same way as a put on a getter-only property.
    EXPECT_EQ(sample->Invoke(999, InvokeKind::Method, {}, &r).code(), zel::hr::MemberNotFound);
}

TEST_F(Dispatch, AFailedMemberCarriesItsMessageToTheCaller)
{
    zel::Status s;
    // A failure status set by the server reaches the dispatch caller with its code and message
    // intact.
    invokeByName(sample.get(), "Item", InvokeKind::PropertyGet, {Variant(int32_t(-1))}, &s);
    EXPECT_EQ(s.code(), zel::hr::InvalidArg);
    EXPECT_EQ(s.message(), QStringLiteral("Индекс вне диапазона: -1"));
    try {
        // The typed wrapper turns the same failure into a ComError carrying that status.
        sample.Item(-2);
        FAIL() << "the wrapper must throw";
    } catch (const zel::ComError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Индекс вне диапазона: -2"));
        EXPECT_EQ(e.status().code(), zel::hr::InvalidArg);
    }
}

TEST_F(Dispatch, TypeInfoListsBaseMembersAndHelp)
{
    const zel::InterfaceInfo* info = nullptr;
    // The reported type info is the derived interface. Its base link is what lets findByName reach
    // Count, which is declared on ISample.
    ASSERT_TRUE(sample->GetTypeInfo(&info).succeeded());
    EXPECT_STREQ(info->name, "ISampleEx");
    ASSERT_NE(info->base, nullptr);
    EXPECT_STREQ(info->base->name, "ISample");
    const zel::MemberInfo* count = info->findByName(QStringLiteral("COUNT"), InvokeKind::PropertyGet);
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count->help, "A number");
    // Join's type info says the second parameter is optional and the third defaults to 2, the
    // count seen in the default cases above.
    const zel::MemberInfo* join = info->find(9, InvokeKind::Method);
    ASSERT_NE(join, nullptr);
    ASSERT_EQ(join->params.size(), 4u);
    EXPECT_TRUE(join->params[1].optional);
    EXPECT_STREQ(join->params[2].defaultText, "2");
}

TEST(Lifetime, AnObjectDiesWithItsLastReference)
{
    // Counts are taken relative to what is already alive, so objects from other tests do not skew
    // them.
    const int64_t before = zel::liveObjectCount();
    {
        ISampleExPtr a = zel::create<Sample>();
        EXPECT_EQ(zel::liveObjectCount(), before + 1);
        {
            ISampleExPtr b = zel::create<Sample>();
            a.setNext(b.get());  // a holds b
            EXPECT_EQ(zel::liveObjectCount(), before + 2);
        }
        EXPECT_EQ(zel::liveObjectCount(), before + 2) << "b lives on inside a";
        // A second interface on a keeps the object alive after the typed wrapper lets go.
        zel::ComPtr<zel::IDispatch> asDispatch = a.query<zel::IDispatch>();
        a.reset();
        EXPECT_EQ(zel::liveObjectCount(), before + 2) << "still referenced as IDispatch";
    }
    // Leaving the scope releases a, and a in turn releases b, so both counts go.
    EXPECT_EQ(zel::liveObjectCount(), before);
}

TEST(Lifetime, InterfaceLookupFollowsTheBaseChain)
{
    ISampleExPtr a = zel::create<Sample>();
    EXPECT_TRUE(a.query<ISample>());
    EXPECT_TRUE(a.query<zel::IDispatch>());
    EXPECT_TRUE(a.query<zel::IUnknown>());
    // The out pointer is preset to non-null to prove that a refused query clears it.
    void* out = reinterpret_cast<void*>(1);
    const zel::Status s = a->QueryInterface(zel::IClassFactory::IID, &out);
    EXPECT_EQ(s.code(), zel::hr::NoInterface);
    EXPECT_EQ(out, nullptr);
}
