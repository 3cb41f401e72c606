// The identifier and the external string read by the library from the table
// of cases the database's readers are held to as well, and the composing of
// the identifier from the elements' codes.
#include "model_test_support.h"

#include "zellib/model/address_codes.h"
#include "zellib/model/address_id.h"
#include "zellib/model/adr_out_parts.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>

namespace ZelLib::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// The rows of one kind of the shared table, split at the tabs.
std::vector<QStringList> CaseRows(const QString& kind)
{
    QFile file(QStringLiteral(ZEL_CODEC_CASES));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << ZEL_CODEC_CASES;
    std::vector<QStringList> rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.first() == kind)
            rows.push_back(fields.mid(1));
    }
    EXPECT_FALSE(rows.empty()) << kind.toStdString();
    return rows;
}

std::array<IObjectsClassPtr, 9> ElementsOf(const IAddressPtr& a)
{
    return {a.Country(), a.Region(), a.Area(), a.City(), a.Rajon(), a.Settlement(), a.Street(), a.Home(), a.Room()};
}

TEST(AddressCodecTest, IdentifiersOfTheSharedTable)
{
    for (const QStringList& c : CaseRows(u"id"_s)) {
        const IAddressPtr a = zel::create<Address>();
        a.setAdrId(c[0]);
        const auto elements = ElementsOf(a);
        for (int level = 0; level < 9; ++level) {
            const QString want = c[1 + level] == u"-" ? QString() : c[1 + level];
            EXPECT_EQ(elements[level].CodeAdr(), want) << c.last().toStdString() << ", level " << level;
        }
    }
}

TEST(AddressCodecTest, TypedPartsOfTheSharedTable)
{
    for (const QStringList& c : CaseRows(u"part"_s)) {
        const std::optional<TypedElement> part = ReadTypedElement(c[0], LevelIndexOf(10 * (1 + int(u"cratdvsh"_s.indexOf(c[1])))));
        const std::string note = c.last().toStdString();
        ASSERT_EQ(part.has_value(), c[2] == u"1") << note;
        if (!part)
            continue;
        EXPECT_EQ(part->attrId, c[3].toInt()) << note;
        EXPECT_EQ(part->naim, c[4]) << note;
        EXPECT_EQ(part->house.literaType, c[5].toInt()) << note;
        EXPECT_EQ(part->house.litera, c[6]) << note;
        EXPECT_EQ(part->house.buildType, c[7].toInt()) << note;
        EXPECT_EQ(part->house.building, c[8]) << note;
    }
    for (const QStringList& c : CaseRows(u"field"_s))
        EXPECT_EQ(c[1] == u"z" ? ZipPart(c[0]) : FlatPart(c[0]), c[2]) << c.last().toStdString();
}

TEST(AddressCodecTest, WrittenPartsReadBackAsWritten)
{
    QString out;
    WriteTypedElement(out, kStreet, {126, u"Ленина"_s, {}});
    WriteTypedElement(out, kHome, {7, u"12"_s, {1, u"А"_s, 2, u"корп|1"_s}});
    WriteZipPart(out, u"400001"_s);
    WriteFlatPart(out, 88);
    EXPECT_EQ(out, u"/s126|Ленина;/h7|12|1|А|2|корп|1;/z400001;/f88;"_s);
    const std::optional<TypedElement> street = ReadTypedElement(out, kStreet);
    ASSERT_TRUE(street);
    EXPECT_EQ(street->attrId, 126);
    EXPECT_EQ(street->naim, u"Ленина"_s);
    const std::optional<TypedElement> home = ReadTypedElement(out, kHome);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->house.building, u"корп|1"_s);
    EXPECT_EQ(ZipPart(out), u"400001"_s);
    EXPECT_EQ(FlatPart(out), u"88"_s);
}

TEST(AddressCodecTest, CodesInAChain)
{
    const QString chain = u"c643r34a002t001"_s;
    EXPECT_EQ(CodeOfLevel(chain, kArea), u"a002");
    EXPECT_EQ(ChainAbove(chain, kArea), u"c643r34");
    EXPECT_EQ(CodeOfLevel(chain, kSettlement), QStringView());
    EXPECT_EQ(ChainAbove(chain, kSettlement), QStringView());
    EXPECT_EQ(CodeOfLevel(u"c643r34t001s0001h0000005f00012i004", kRoom), u"f00012");
}

// What setting the identifier does, from the codes as the elements hold
// them: levels without a code are cleared, CodeUp and the mask follow.
TEST(AddressCodecTest, ComposingFromTheElementsCodesActsAsSettingTheIdentifier)
{
    const IAddressPtr a = zel::create<Address>();
    a.setAdrId(u"c643r34t001s0001h0000005i004"_s);
    a.Street().setCodeAdr(u"s0002"_s);
    a.Home().setCodeAdr(QString());
    a.Home().setNaim(u"7"_s);  // typed, without a code
    a.Room().setNaim(u"12"_s);
    ComposeAdrIdFromCodes(a.get());
    EXPECT_EQ(a.AdrId(), u"c643r34t001s0002f00012i004"_s);
    EXPECT_EQ(a.AdrIdMask(), u"c643r34t001___s0002%"_s);
    EXPECT_EQ(a.Home().Naim(), QString());  // cleared, as setting the identifier does
    EXPECT_EQ(a.Street().CodeUp(), u"c643r34t001"_s);
    EXPECT_EQ(a.Room().Naim(), u"12"_s);

    // The same identifier again changes nothing.
    a.Home().setNaim(u"7"_s);
    ComposeAdrIdFromCodes(a.get());
    EXPECT_EQ(a.Home().Naim(), u"7"_s);
}

// A flat numbered with a Latin letter that is also a level letter: reading
// the composed identifier back would take that letter for the area.
TEST(AddressCodecTest, ComposingNeverReadsTheTextBack)
{
    const IAddressPtr a = zel::create<Address>();
    a.setAdrId(u"c643r34t001s0001h0000005i004"_s);
    a.Room().setNaim(u"12a"_s);
    ComposeAdrIdFromCodes(a.get());
    EXPECT_EQ(a.AdrId(), u"c643r34t001s0001h0000005f0012ai004"_s);
    EXPECT_EQ(a.Area().CodeAdr(), QString());
    EXPECT_EQ(a.City().CodeUp(), u"c643r34"_s);
}

}  // namespace
}  // namespace ZelLib::testing
