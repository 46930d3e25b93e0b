// The total rate of a tax group as order entry reads it: the exact sum of its
// members' rates at its location, stored anew by every change of a membership
// or a member's rate.

#include "codes/TaxGroupTotals.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

namespace {

class TaxGroupTotals : public OnEveryStore<WindowFixture> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        createCatalogueTables(*db, {QStringLiteral("tlkpTaxItem"), QStringLiteral("tlkpTaxGroup"),
                                    QStringLiteral("tlkpTaxGroupItems")});
        // Location 1: state, county and city taxes; location 2 has its own "STATE".
        exec("INSERT INTO tlkpTaxItem (LocationNum, TaxItemCode, Description, TaxRate) VALUES "
             "(1, 'STATE', 'State tax', 6.25), (1, 'COUNTY', 'County tax', 1.1), (1, 'CITY', 'City tax', 0.375), "
             "(2, 'STATE', 'Other state', 4)");
        exec("INSERT INTO tlkpTaxGroup (LocationNum, TaxGroupCode, Description, TotalTaxRate) VALUES "
             "(1, 'METRO', 'Metro area', 0), (1, 'RURAL', 'Outside town', 0), (2, 'METRO', 'Other store', 0)");
        exec("INSERT INTO tlkpTaxGroupItems (LocationNum, TaxGroupCode, TaxItemCode) VALUES "
             "(1, 'METRO', 'STATE'), (1, 'METRO', 'COUNTY'), (1, 'METRO', 'CITY'), (1, 'RURAL', 'STATE'), "
             "(2, 'METRO', 'STATE')");
    }

    double stored(int location, const char* group)
    {
        return scalar(QStringLiteral("SELECT TotalTaxRate FROM tlkpTaxGroup WHERE LocationNum = %1 AND "
                                     "TaxGroupCode = '%2'")
                          .arg(location)
                          .arg(QLatin1String(group)))
            .toDouble();
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, TaxGroupTotals, everyStore(), storeName);

TEST_P(TaxGroupTotals, SumOfTheMembersRatesExactAndByLocation)
{
    // 6.25 + 1.1 + 0.375 added as doubles is not 7.725; the rates as shown add up to it.
    EXPECT_EQ(codes::GroupTotalRate(*db, 1, QStringLiteral("METRO")), Currency::fromRaw(77250));
    EXPECT_EQ(codes::GroupTotalTaxRate(*db, 1, QStringLiteral("METRO")), 7.725);
    EXPECT_EQ(codes::GroupTotalTaxRate(*db, 1, QStringLiteral("metro")), 7.725) << "codes compare without case";
    EXPECT_EQ(codes::GroupTotalTaxRate(*db, 2, QStringLiteral("METRO")), 4.0);
    EXPECT_EQ(codes::GroupTotalTaxRate(*db, 1, QStringLiteral("NOSUCH")), 0.0);
    // A member whose tax item is gone counts for nothing.
    exec("INSERT INTO tlkpTaxGroupItems (LocationNum, TaxGroupCode, TaxItemCode) VALUES (1, 'RURAL', 'GONE')");
    EXPECT_EQ(codes::GroupTotalTaxRate(*db, 1, QStringLiteral("RURAL")), 6.25);
    // A code with a quote is only text.
    EXPECT_EQ(codes::GroupTotalTaxRate(*db, 1, QStringLiteral("O'Hare")), 0.0);
}

TEST_P(TaxGroupTotals, StoredTotalFollowsMemberChangesRateChangesAndDeletes)
{
    codes::StoreGroupTotalTaxRate(*db, 1, QStringLiteral("METRO"));
    EXPECT_EQ(stored(1, "METRO"), 7.725);
    EXPECT_EQ(stored(2, "METRO"), 0.0) << "another location's group of the same code is left alone";

    // A rate changes: every group of that location with the item is stored anew.
    exec("UPDATE tlkpTaxItem SET TaxRate = 7 WHERE LocationNum = 1 AND TaxItemCode = 'STATE'");
    codes::StoreTotalsOfGroupsWith(*db, 1, QStringLiteral("STATE"));
    EXPECT_EQ(stored(1, "METRO"), 8.475);
    EXPECT_EQ(stored(1, "RURAL"), 7.0);
    EXPECT_EQ(stored(2, "METRO"), 0.0);

    // A member goes: the group's total without it.
    codes::DeleteGroupMember(*db, 1, QStringLiteral("METRO"), QStringLiteral("COUNTY"));
    EXPECT_EQ(stored(1, "METRO"), 7.375);
    codes::DeleteGroupMember(*db, 1, QStringLiteral("METRO"), QStringLiteral("STATE"));
    codes::DeleteGroupMember(*db, 1, QStringLiteral("METRO"), QStringLiteral("CITY"));
    EXPECT_EQ(stored(1, "METRO"), 0.0);

    // A tax item deleted: the groups that named it lose its rate.
    exec("DELETE FROM tlkpTaxItem WHERE LocationNum = 1 AND TaxItemCode = 'STATE'");
    codes::StoreTotalsOfGroupsWith(*db, 1, QStringLiteral("STATE"));
    EXPECT_EQ(stored(1, "RURAL"), 0.0);
}

TEST_P(TaxGroupTotals, MembersWithoutTheirGroupAreRemovedAndOthersStay)
{
    exec("INSERT INTO tlkpTaxGroupItems (LocationNum, TaxGroupCode, TaxItemCode) VALUES "
         "(1, 'NEVER', 'STATE'), (1, 'NEVER', 'CITY')");
    codes::DeleteMembersWithoutGroup(*db, 1, QStringLiteral("NEVER"));
    codes::DeleteMembersWithoutGroup(*db, 1, QStringLiteral("RURAL"));
    codes::DeleteMembersWithoutGroup(*db, 2, QStringLiteral("RURAL"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT LocationNum & '/' & TaxGroupCode & '/' & TaxItemCode "
                                               "FROM tlkpTaxGroupItems"),
                                dao::dbOpenSnapshot);
    QStringList left;
    for (; !rs->EOF_(); rs->MoveNext()) { left.append(rs->Fields(0).Value().toString()); }
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("1/METRO/CITY"), QStringLiteral("1/METRO/COUNTY"),
                                 QStringLiteral("1/METRO/STATE"), QStringLiteral("1/RURAL/STATE"),
                                 QStringLiteral("2/METRO/STATE")}));
}

} // namespace
