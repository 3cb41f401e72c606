// Free-text search: the text, the level letter and the flags go to the
// database as they are; blank texts never leave the service; failures reach
// the client.
#include "registry_fixture.h"

namespace ZelLib::testing {
namespace {

using SearchTest = RegistryReadTest;

TEST_F(SearchTest, TheWholeTextGoesToTheDatabaseAndBlankTextsStayHere)
{
    struct Case {
        QString text;
        enLevel typeObject;
        const char* firstId;  // nullptr: no recordset at all; empty: any rows
    };
    const Case cases[] = {
        {QStringLiteral("Заречный ленина 5/1"), levNone, "35"},
        {QStringLiteral("ленина"), levStreet, "11"},
        {QStringLiteral("ленина 3"), levRoom, "33"},
        {QStringLiteral("   "), levStreet, nullptr},
        {QString(), levNone, nullptr},
        {QStringLiteral("ленина ") + QString(300, u'я'), levNone, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        const ZelData::IRecordsetPtr found = service.FindAddressByString(c.text, c.typeObject, zel::VFalse, zel::VFalse);
        if (!c.firstId) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        const QStringList ids = ColumnOf(found, QStringLiteral("id_elemAdr"));
        if (*c.firstId)
            EXPECT_EQ(ids.value(0), QString::fromUtf8(c.firstId));
    }
    ASSERT_TRUE(service.Close());
    EXPECT_FALSE(service.FindAddressByString(QStringLiteral(" "), levNone, zel::VFalse, zel::VFalse));
    EXPECT_THROW(service.FindAddressByString(QStringLiteral("ленина"), levNone, zel::VFalse, zel::VFalse), zel::ComError);
    EXPECT_EQ(service.Error(), QString());
}

}  // namespace
}  // namespace ZelLib::testing
