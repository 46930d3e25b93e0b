// What the installer window lists and deletes besides the installer's row,
// read by SQL without a window: the served zip codes with their places, the
// check-out batches and the outstanding units of one installer of one
// location, and the location's choice of filtering installers by zip code.

#include "payouts/InstallerRecords.h"
#include "tests/payouts/PayoutsTestSupport.h"

namespace {

class InstallerRecords : public OnEveryStore<PayoutsFixture> {
protected:
    static QStringList rows(dao::Recordset& rs, const QStringList& fields)
    {
        QStringList out;
        for (; !rs.EOF_(); rs.MoveNext()) {
            QStringList values;
            for (const QString& f : fields) { values.append(rs.Fields(f).Value().toString()); }
            out.append(values.join(u'|'));
        }
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, InstallerRecords, everyStore(), storeName);

TEST_P(InstallerRecords, TheLocationFiltersByZipCodeOnlyWhenItsSettingSaysZipCode)
{
    auto system = openDatabase(dao::server::ShopDatabase::System);
    system->Execute(QStringLiteral("CREATE TABLE [DEFAULTS] (DefaultModule SMALLINT, FilterInstallersBy VARCHAR(30))"),
                    dao::dbFailOnError);
    system->Execute(QStringLiteral("INSERT INTO [DEFAULTS] VALUES (1, 'State'), (2, 'Zip Code')"), dao::dbFailOnError);
    EXPECT_EQ(payouts::filterInstallersBy(*system, 2), QStringLiteral("Zip Code"));
    EXPECT_EQ(payouts::filterInstallersBy(*system, 1), QStringLiteral("State"));
    EXPECT_EQ(payouts::filterInstallersBy(*system, 9), QString());

    const struct {
        const char* setting;
        bool byZipCode;
    } cases[] = {{"Zip Code", true}, {"zip code", true}, {"ZipCode Radius", false}, {"State", false},
                 {"No Filter", false}, {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(payouts::servesByZipCode(QLatin1String(c.setting)), c.byZipCode) << c.setting;
    }
}

TEST_P(InstallerRecords, ServedZipCodesAreTheInstallersOwnWithTheirPlacesAndOneIsDeletedByItsWholeKey)
{
    exec("INSERT INTO tblZipCode (ZipCode, City, StateCode) VALUES ('11201', 'Brooklyn', 'NY'), "
         "('07102', 'Newark', 'NJ')");
    exec("INSERT INTO tlkpInstallerZipCodes (LocationNum, InstallerID, ZipCode) VALUES "
         "(2, 7, '11201'), (2, 7, '07102'), (2, 7, '99999'), (2, 7, '12\"34'), (2, 7, 'O''Neil'), "
         "(2, 8, '11201'), (3, 7, '11201')");

    auto served = payouts::openServedZipCodes(*db, 2, 7);
    EXPECT_EQ(rows(*served, {QStringLiteral("ZipCode"), QStringLiteral("City"), QStringLiteral("StateCode")}),
              (QStringList{QStringLiteral("07102|Newark|NJ"), QStringLiteral("11201|Brooklyn|NY"),
                           QStringLiteral("12\"34||"), QStringLiteral("99999||"), QStringLiteral("O'Neil||")}));

    // Quotes in a zip code delete that row and no other; a zip code the
    // installer does not serve deletes nothing, here or elsewhere.
    for (const QString& zip : {QStringLiteral("12\"34"), QStringLiteral("O'Neil"), QStringLiteral("11201")}) {
        EXPECT_TRUE(payouts::deleteServedZipCode(*db, 2, 7, zip)) << zip.toStdString();
    }
    EXPECT_FALSE(payouts::deleteServedZipCode(*db, 2, 7, QStringLiteral("11201")));
    EXPECT_FALSE(payouts::deleteServedZipCode(*db, 2, 7, QStringLiteral("' OR ''='")));
    EXPECT_EQ(column("SELECT LocationNum & '/' & InstallerID & '/' & ZipCode FROM tlkpInstallerZipCodes "
                     "ORDER BY LocationNum, InstallerID, ZipCode"),
              (QStringList{QStringLiteral("2/7/07102"), QStringLiteral("2/7/99999"), QStringLiteral("2/8/11201"),
                           QStringLiteral("3/7/11201")}));
}

TEST_P(InstallerRecords, BatchesAndOutstandingUnitsAreThoseOfTheInstallerAtItsLocation)
{
    exec("INSERT INTO tblInvCheckOut (LocationNum, InvCheckOutNum, InstallerID, DateCheckedOut) VALUES "
         "(2, 1, 7, '2024-03-01'), (2, 2, 7, '2024-04-01'), (2, 3, 8, '2024-04-01'), (3, 4, 7, '2024-04-01')");
    // Out with installer 7 at location 2: 100 and 103. Checked in (101), assigned to a
    // customer (102, its flag cleared), another installer's (104) and another location's (105) are not.
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber, InstallerID, InvCheckOutNum, "
         "CheckedOutToInstaller, CheckedIn, AssignedToCustomer) VALUES "
         "(2, 100, 'R1', 7, 1, -1, 0, 0), (2, 101, 'R1', 7, 1, 0, -1, 0), (2, 102, 'R1', 7, 2, 0, 0, -1), "
         "(2, 103, 'D2', 7, 2, -1, 0, 0), (2, 104, 'R1', 8, 3, -1, 0, 0), (3, 105, 'R1', 7, 4, -1, 0, 0)");

    auto batches = payouts::openCheckOutBatches(*db, 2, 7);
    EXPECT_EQ(rows(*batches, {QStringLiteral("InvCheckOutNum")}), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    auto units = payouts::openOutstandingEquipment(*db, 2, 7);
    EXPECT_EQ(rows(*units, {QStringLiteral("ItemNum")}), (QStringList{QStringLiteral("103"), QStringLiteral("100")}));
}

} // namespace
