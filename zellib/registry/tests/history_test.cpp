// History of elements and addresses, previous names, removing a history
// link, carrying a liquidation down and the union of two elements.
#include "registry_fixture.h"

#include "platform/com/ole_date.h"

namespace ZelLib::testing {
namespace {

using HistoryTest = RegistryWriteTest;

IStreetPtr StreetById(int32_t id)
{
    // A street that carries only its id, which the service calls use to find the element.
    IStreetPtr street = New<Street>();
    street.setid_object(id);
    return street;
}

TEST_F(HistoryTest, HistoryOfAnElementAndOfAnAddressInTheServicesFormat)
{
    // Fills rsElemAdr with history rows. AdrStr and AdrStr_Parent are address texts built with the
    // service's current format and separator.
    service.GetHistory(16);
    ZelData::IRecordsetPtr rows = service.rsElemAdr();
    EXPECT_TRUE(ColumnOf(rows, QStringLiteral("AdrStr")).contains(QStringLiteral("г. Заречный, ул. Победы")));
    EXPECT_TRUE(ColumnOf(rows, QStringLiteral("AdrStr_Parent")).contains(QStringLiteral("г. Заречный, ул. Сталина")));

    // With the format reduced to the street part, the texts hold only the street.
    service.setfmtStringRS(QStringLiteral("%st2"));
    service.setCharSeparRS(QStringLiteral(" / "));
    service.GetHistory(16);
    EXPECT_TRUE(ColumnOf(service.rsElemAdr(), QStringLiteral("AdrStr")).contains(QStringLiteral("ул. Победы")));
    // rows still points to the earlier recordset. A new GetHistory fills a new one and does not
    // rewrite the old texts.
    EXPECT_TRUE(ColumnOf(rows, QStringLiteral("AdrStr")).contains(QStringLiteral("г. Заречный, ул. Победы")))
        << "the earlier list keeps its texts";

    // History found by an address code. Ids can repeat across rows, so they are deduplicated and
    // sorted before comparing.
    service.GetHistory_By_Address(QStringLiteral("c643r34t001s0004h0000001i004"), zel::VFalse);
    QStringList ids = ColumnOf(service.rsElemAdr(), QStringLiteral("id_elemadr"));
    ids.removeDuplicates();
    ids.sort();
    EXPECT_EQ(ids, QStringList({QStringLiteral("37"), QStringLiteral("38")}));
}

TEST_F(HistoryTest, PreviousNamesAsListOrText)
{
    // The text form gives the former name with the date until which it held.
    const QString previous = QStringLiteral("ул. Сталина (до 10.11.1961)");
    struct Case {
        enTypeShowPrevious typeShow;
        bool list;
    };
    // tspRecordset gives an object wrapping a recordset of names. tspString and the unnamed value
    // 2 both give the text.
    for (const Case c : {Case{tspRecordset, true}, Case{tspString, false}, Case{enTypeShowPrevious(2), false}}) {
        SCOPED_TRACE(int(c.typeShow));
        const zel::Variant result = service.ViewPrevious(StreetById(16).get(), c.typeShow);
        if (c.list) {
            ASSERT_EQ(result.type(), zel::VarType::Object);
            const ZelData::IRecordsetPtr rows = result.object().query<ZelData::IRecordset>();
            EXPECT_EQ(ColumnOf(rows, QStringLiteral("Naim")), QStringList({QStringLiteral("Сталина")}));
        } else {
            EXPECT_EQ(result, zel::Variant(previous));
        }
    }

    // A street given only by its codes. ViewPrevious finds the element and writes its id, 16, back
    // into the object.
    const IStreetPtr byCodes = New<Street>();
    byCodes.setCodeUp(QStringLiteral("c643r34t001"));
    byCodes.setCodeAdr(QStringLiteral("s0006"));
    EXPECT_EQ(service.ViewPrevious(byCodes.get(), tspString), zel::Variant(previous));
    EXPECT_EQ(byCodes.id_object(), 16);
    // A street with no previous name gives an empty string, not an empty variant.
    EXPECT_EQ(service.ViewPrevious(StreetById(11).get(), tspString), zel::Variant(QString()));
}

TEST_F(HistoryTest, RemovingAHistoryLink)
{
    // IsDelHistory answers true for 16 and also for an id with no element.
    EXPECT_TRUE(service.IsDelHistory(16));
    EXPECT_TRUE(service.IsDelHistory(99999));
    // Removes the link between 16 and 15 of relation type 2. Afterwards 16 has no previous name
    // and CheckParent(15) gives 0.
    service.DelHistory(16, 15, 2);
    EXPECT_EQ(service.ViewPrevious(StreetById(16).get(), tspString), zel::Variant(QString()));
    EXPECT_EQ(service.CheckParent(15), 0);
    EXPECT_EQ(service.Error(), QString());
}

TEST_F(HistoryTest, LiquidationCarriedDownToTheHousesOfAStreet)
{
    const IStreetPtr street = New<Street>();
    street.setid_object(14);
    // Loads the full street before its liquidation fields are changed.
    service.LoadElemAdr(street.get());
    const double date = zel::toOleDate(QDate(2024, 5, 1));
    street.setDateLikv(zel::Variant::fromDate(date));
    street.setNumLikv(QStringLiteral("9"));
    street.setMotiveLikv(mlDeleteObject);
    street.OrgLikv().setid_object(1);
    // Carries the liquidation date, number and organisation down to the street's houses and
    // returns how many it changed: one, house 38.
    EXPECT_EQ(service.UpdLikvChild(street.get(), zel::Variant()), 1);
    EXPECT_EQ(admin->value(QStringLiteral("SELECT date_likv::text || '/' || num_likv || '/' || org_likv FROM adr.elem "
                                          "WHERE id_elemadr = 38"))
                  .toTextOr(),
              QStringLiteral("2024-05-01/9/1"));

    // Lifting it again: no new date, the former one given.
    street.setDateLikv(zel::Variant::fromDate(0));
    // A zero date with the former date given lifts the liquidation, and the house's date_likv
    // becomes null again.
    EXPECT_EQ(service.UpdLikvChild(street.get(), zel::Variant::fromDate(date)), 1);
    EXPECT_TRUE(admin->value(QStringLiteral("SELECT date_likv FROM adr.elem WHERE id_elemadr = 38")).isNull());
    EXPECT_EQ(service.UpdLikvChild(street.get(), zel::Variant::fromDate(0)), 0) << "neither date: nothing";

    // A null element gives 0 and no error.
    EXPECT_EQ(service.UpdLikvChild(nullptr, zel::Variant()), 0);
    EXPECT_EQ(service.Error(), QString());
    // A former date that does not convert gives 0 and sets an error.
    EXPECT_EQ(service.UpdLikvChild(StreetById(0).get(), QStringLiteral("не дата")), 0);
    EXPECT_FALSE(service.Error().isEmpty());
}

TEST_F(HistoryTest, UnionOfTwoElements)
{
    // Element 12 is marked as joined. UpdUnionEA then records the link from 13 to 12, which is
    // read back as 4.
    const IStreetPtr gone = StreetById(12);
    gone.setMotiveLikv(mlUnionObject);
    service.UpdUnionEA(gone.get(), StreetById(13).get());
    EXPECT_EQ(admin->count(QStringLiteral("SELECT type_relation FROM adr.elem_link WHERE id_elemadr = 13 AND "
                                          "id_parent = 12")),
              4);

    // With no second element, nothing is done and no error is set.
    service.UpdUnionEA(gone.get(), nullptr);
    EXPECT_EQ(service.Error(), QString());
    // Without the union motive the database refuses the call, and its message is kept in Error.
    gone.setMotiveLikv(mlNone);
    service.UpdUnionEA(gone.get(), StreetById(14).get());
    EXPECT_FALSE(service.Error().isEmpty()) << "refused by the database, kept";
}

TEST_F(HistoryTest, OnAClosedConnection)
{
    // A list is filled first, so the test can show that the closed-connection calls leave it in
    // place.
    service.GetHistory(16);
    ASSERT_TRUE(service.rsElemAdr());
    ASSERT_TRUE(service.Close());
    // On the closed connection the history and write calls return without doing anything, set no
    // error, and keep rsElemAdr.
    service.GetHistory(16);
    service.GetHistory_By_Address(QStringLiteral("c643i004"), zel::VTrue);
    EXPECT_TRUE(service.rsElemAdr()) << "nothing is done";
    service.DelHistory(16, 15, 2);
    EXPECT_EQ(service.UpdLikvChild(StreetById(14).get(), zel::Variant()), 0);
    service.UpdUnionEA(StreetById(12).get(), StreetById(13).get());
    EXPECT_EQ(service.Error(), QString());

    // ViewPrevious still queries, gets an empty variant and sets an error. The link count of 16 is
    // still 1, so DelHistory above removed nothing.
    EXPECT_EQ(service.ViewPrevious(StreetById(16).get(), tspString), zel::Variant());
    EXPECT_FALSE(service.Error().isEmpty()) << "asks the database anyway";
    EXPECT_EQ(admin->count(QStringLiteral("SELECT count(*) FROM adr.elem_link WHERE id_elemadr = 16")), 1);
}

}  // namespace
}  // namespace ZelLib::testing
