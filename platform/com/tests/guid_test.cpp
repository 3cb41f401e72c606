/*
 * Checks that Guid::parse accepts the braced upper-case form, lower case, no braces and
 * surrounding spaces as the same value, and that toString prints it back braced in upper case.
 * Text that is short, long, wrongly dashed, unclosed or not hex is refused.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

using zel::Guid;

TEST(Guid, ReadsAndWritesTheBracedForm)
{
    // The fields are data1, data2 and data3, then eight bytes, matching the hex groups of the text
    // from left to right.
    const Guid g{0x5590D1A8, 0xB6A0, 0x4C2D, {0xBC, 0x14, 0x03, 0x6D, 0xD8, 0x98, 0x7A, 0xBD}};
    const struct {
        const char* text;
    } forms[] = {
        {"{5590D1A8-B6A0-4C2D-BC14-036DD8987ABD}"},
        {"{5590d1a8-b6a0-4c2d-bc14-036dd8987abd}"},
        {"5590D1A8-B6A0-4C2D-BC14-036DD8987ABD"},
        {"  {5590D1A8-B6A0-4C2D-BC14-036DD8987ABD} "},
    };
    for (const auto& f : forms) {
        auto parsed = Guid::parse(QString::fromLatin1(f.text));
        ASSERT_TRUE(parsed.has_value()) << f.text;
        EXPECT_EQ(*parsed, g) << f.text;
    }
    EXPECT_EQ(g.toString(), QStringLiteral("{5590D1A8-B6A0-4C2D-BC14-036DD8987ABD}"));
}

TEST(Guid, RefusesMalformedText)
{
    for (const char* bad : {"", "{}", "{5590D1A8-B6A0-4C2D-BC14-036DD8987AB}", "{5590D1A8-B6A0-4C2D-BC14-036DD8987ABDX}",
                            "{5590D1A8B6A0-4C2D-BC14-036DD8987ABD}", "{5590D1A8-B6A0-4C2D-BC14-036DD8987ABD",
                            "{G590D1A8-B6A0-4C2D-BC14-036DD8987ABD}", "{5590D1A8-B6A0-4C2D-BC14-036DD8987ABD-}"})
        EXPECT_FALSE(Guid::parse(QString::fromLatin1(bad)).has_value()) << bad;
}
