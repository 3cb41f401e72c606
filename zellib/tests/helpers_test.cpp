/*
 * Tests the model's helper functions without a database: which Variants count as empty, left and
 * right substrings, the mapping from level to bit, reading one key's field from an external
 * address string, the login name, and how a registry element's object type is classified. The last
 * test uses a stub element whose type and level each case sets. It also collects trace output
 * through a temporary sink and restores the previous sink afterwards.
 */
#include "zellib/model/mylib.h"
#include "zellib/model/mylibcom.h"
#include "zellib/model/zelfunc.h"

#include "ZelLib_stubs.h"

#include "platform/trace/trace.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace ZelLib;
using zel::Variant;

TEST(Helpers, EmptyValues)
{
    // Only the default Variant, int32 zero, double zero and whitespace-only strings count as
    // empty; a date below 1.0 counts only for the zero-date check, e.g. 0.99 does but 1.0 does
    // not.
    const struct {
        Variant value;
        bool empty;
        bool emptyOrZeroDate;
    } cases[] = {
        {Variant(), true, true},
        {Variant::null(), false, false},
        {Variant(int32_t(0)), true, true},
        {Variant(int32_t(3)), false, false},
        {Variant::fromI2(0), false, false},  // other integer widths are never empty
        {Variant(0.0), true, true},
        {Variant(0.5), false, false},
        {Variant(u"   "), true, true},
        {Variant(u" \t\r\n"), true, true},
        {Variant(u" ул. "), false, false},
        {Variant::fromBool(false), false, false},
        {Variant::fromDate(0), false, true},
        {Variant::fromDate(0.99), false, true},
        {Variant::fromDate(1.0), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsEmptyValue(c.value), c.empty) << zel::varTypeName(c.value.type()) << " " << c.value.toTextOr().toStdString();
        EXPECT_EQ(IsEmptyValueOrZeroDate(c.value), c.emptyOrZeroDate) << zel::varTypeName(c.value.type());
    }
}

TEST(Helpers, LeftAndRightParts)
{
    // A count above the length gives the whole text; a count of zero or an empty text gives an
    // empty result.
    const struct {
        const char16_t* text;
        int count;
        const char16_t* left;
        const char16_t* right;
    } cases[] = {
        {u"дом", 5, u"дом", u"дом"},
        {u"дом", 2, u"до", u"ом"},
        {u"дом", 3, u"дом", u"дом"},
        {u"дом", 0, u"", u""},
        {u"", 2, u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeftPart(QString::fromUtf16(c.text), c.count), QString::fromUtf16(c.left));
        EXPECT_EQ(RightPart(QString::fromUtf16(c.text), c.count), QString::fromUtf16(c.right));
    }
}

TEST(Helpers, LevelBits)
{
    // Levels 10 to 90 in steps of 10 map to 256 down to 1, halving at each step; zero, negative
    // levels and off-step levels such as 45 give 0.
    const std::pair<int32_t, int32_t> cases[] = {{10, 256}, {20, 128}, {30, 64}, {40, 32}, {50, 16}, {60, 8},
                                                 {70, 4},   {80, 2},   {90, 1},  {0, 0},   {-10, 0}, {-20, 0}, {45, 0}};
    for (auto [level, bit] : cases)
        EXPECT_EQ(LevelBit(level), bit) << level;
}

TEST(Helpers, AdrOutFields)
{
    // A field runs from the key to the next ";": "/s" gives "|Ленина" because the key carries no
    // number, "/h" and "/z" give empty because no ";" follows them, and the missing "/f" gives
    // empty.
    const QString adrOut = QStringLiteral("/c7|Россия;/t17|Северный;/s|Ленина;/h5|а||||/z123456");
    const struct {
        const char* key;
        const char16_t* value;
    } cases[] = {
        {"/t", u"17|Северный"},
        {"/c", u"7|Россия"},
        {"/s", u"|Ленина"},
        {"/h", u""},  // the last segment lacks its ";"
        {"/z", u""},
        {"/f", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdrOutField(adrOut, QLatin1String(c.key)), QString::fromUtf16(c.value)) << c.key;
    // The value is read from at most 250 characters behind the key.
    const QString longValue(249, u'ж');
    // With 249 characters the ";" is still within reach of the key; one more character pushes it
    // out and the result is empty.
    EXPECT_EQ(AdrOutField(QStringLiteral("/s") + longValue + u';', QStringLiteral("/s")), longValue);
    EXPECT_EQ(AdrOutField(QStringLiteral("/s") + longValue + u'ж' + u';', QStringLiteral("/s")), QString());
}

TEST(Helpers, LoginNameIsTheUserOfTheProcess)
{
    // The name must be non-empty and carry no surrounding whitespace.
    const QString name = GetLoginName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(name, name.trimmed());
}

namespace {
// An element whose object type and level the test sets.
class FakeElement : public IObjectsClassStub<> {
public:
    // Each case overwrites these two fields before the call.
    enObjectType type = goAddrObject;
    enLevel level = levStreet;
    zel::Status get_ObjectType(enObjectType* r) override
    {
        *r = type;
        return zel::Status::ok();
    }
    zel::Status get_LevelAdr(enLevel* r) override
    {
        *r = level;
        return zel::Status::ok();
    }
};
}  // namespace

TEST(Helpers, TypeOfARegistryObject)
{
    auto element = zel::make<FakeElement>();
    QStringList traces;
    // The sink collects each trace into traces; the returned previous sink is restored after the
    // cases.
    auto previous = zel::setTraceSink([&](const QString& t) { traces << t; });
    const struct {
        int type;
        enLevel level;
        int32_t expected;
    } cases[] = {{goAttribute, levCity, -10}, {goOrgan, levCity, -20}, {goAddrObject, levHome, 80}, {7, levHome, 0}};
    for (const auto& c : cases) {
        element->type = static_cast<enObjectType>(c.type);
        element->level = c.level;
        EXPECT_EQ(GetTypeElemAdr(element.get()), c.expected) << c.type;
    }
    zel::setTraceSink(previous);
    EXPECT_EQ(traces, QStringList{QStringLiteral("Error in GetTypeElemAdr. ObjectType is unknown")});
}
