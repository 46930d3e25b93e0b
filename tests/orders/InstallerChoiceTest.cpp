// The installers the order window offers by the location's filter setting,
// the capacity warning, and the installation listing's window of days.

#include "orders/rules/InstallationWindow.h"
#include "orders/rules/InstallerCapacity.h"
#include "orders/rules/InstallerFilter.h"

#include "platform/runtime/VbValue.h"
#include "tests/orders/OrderRulesFixture.h"

using namespace orders;

namespace {

class InstallerChoice : public OrderRulesFixture {
protected:
    void SetUp() override
    {
        OrderRulesFixture::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York'), ('NJ', 'New Jersey')");
        // Albany and Troy, about 6 miles apart; New York City and Newark, about 9
        // miles apart and far from the other two.
        exec("INSERT INTO tblZipCode (ZipCode, City, StateCode, Latitude, Longitude) VALUES "
             "('12207', 'Albany', 'NY', 42.6526, -73.7562), ('12180', 'Troy', 'NY', 42.7284, -73.6918), "
             "('10001', 'New York', 'NY', 40.7506, -73.9972), ('07102', 'Newark', 'NJ', 40.7357, -74.1724), "
             "('99999', 'Nowhere', 'NY', NULL, NULL)");
        exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, StateCode, ZipCode, ACTIVE, "
             "InstallationsPerDay) VALUES "
             "(2, 1, 'Alpha', 'NY', '12207', -1, 2), (2, 2, 'Bravo', 'NY', '12180', 0, 2), "
             "(2, 3, 'Charlie', 'NJ', '07102', -1, 2), (3, 4, 'Delta', 'NY', '12180', -1, NULL), "
             "(2, 5, 'Echo', 'NY', '10001', -1, 1)");
        exec("INSERT INTO tlkpInstallerZipCodes (LocationNum, InstallerID, ZipCode) VALUES "
             "(2, 1, '12207'), (2, 2, '12207'), (2, 3, '12180'), (2, 5, '12207')");
    }

    // The installers a setting offers, by name, or "<keep>" / "<empty>".
    QStringList offered(const std::optional<InstallerFilterSetting>& setting, const char* stateName, const char* zip)
    {
        const InstallerListQuery q = InstallerFilter::query(*data, setting, QLatin1String(stateName), QLatin1String(zip));
        if (q.kind == InstallerListQuery::Kind::KeepList) { return {QStringLiteral("<keep>")}; }
        if (q.kind == InstallerListQuery::Kind::EmptyList) { return {QStringLiteral("<empty>")}; }
        QStringList names;
        for (auto rs = InstallerFilter::open(*data, q); !rs->EOF_(); rs->MoveNext()) {
            names << rs->Fields(QStringLiteral("Installer")).Value().toString();
        }
        return names;
    }
};

INSTANTIATE_TEST_SUITE_P(, InstallerChoice, everyStore(), storeName);

TEST_P(InstallerChoice, RadiusOffersEveryInstallerInTheBoxAroundTheBillToZipCode)
{
    struct Case {
        QVariant radius;
        const char* zip;
        QStringList names;
    };
    const Case cases[] = {
        // Inactive installers and those of other locations inside the box are offered.
        {10, "12207", {"Alpha", "Bravo", "Delta"}},
        {200, "12207", {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}},
        // A radius of 0 is the zip code's own position.
        {0, "12207", {"Alpha"}},
        {vb::Null(), "12180", {"Bravo", "Delta"}},
        // The box knows no state: Newark lies within 10 miles of New York.
        {10, "10001", {"Charlie", "Echo"}},
        // A zip code that is not in the table, or has no position, offers nobody.
        {10, "12207 ", {"<empty>"}},
        {10, "00000", {"<empty>"}},
        {10, "99999", {"<empty>"}},
        {10, "' OR ''='", {"<empty>"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(offered(InstallerFilterSetting{QStringLiteral("ZipCode Radius"), c.radius}, "New York", c.zip),
                  c.names)
            << c.zip << " within " << c.radius.toString().toStdString();
    }
}

TEST_P(InstallerChoice, SettingIsReadFromTheLocationsDefaultsRow)
{
    execSystem("INSERT INTO Defaults (DefaultModule, FilterInstallersBy, ZipCodeRadius) VALUES "
               "(2, 'ZipCode Radius', 10), (3, NULL, NULL)");
    const auto two = readInstallerFilterSetting(*system, 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->filterBy, QStringLiteral("ZipCode Radius"));
    EXPECT_EQ(two->zipCodeRadius.toInt(), 10);
    EXPECT_EQ(offered(two, "New York", "12207"), (QStringList{"Alpha", "Bravo", "Delta"}));
    const auto three = readInstallerFilterSetting(*system, 3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->filterBy, QString());
    EXPECT_TRUE(three->zipCodeRadius.isNull());
    // Without a Defaults row the list keeps what it holds.
    EXPECT_EQ(readInstallerFilterSetting(*system, 4), std::nullopt);
    EXPECT_EQ(offered(std::nullopt, "New York", "12207"), QStringList{QStringLiteral("<keep>")});
}

TEST_P(InstallerChoice, ActiveInstallersByStateServedZipCodeOrAll)
{
    struct Case {
        const char* filterBy;
        const char* stateName;
        const char* zip;
        QStringList names;
    };
    const Case cases[] = {
        // The state is found by its name.
        {"State", "New York", "", {"Alpha", "Delta", "Echo"}},
        {"State", "New Jersey", "", {"Charlie"}},
        {"State", "NY", "", {}},
        {"State", "New York\" OR \"\"=\"", "", {}},
        {"Zip Code", "", "12207", {"Alpha", "Echo"}},
        {"Zip Code", "", "12180", {"Charlie"}},
        {"Zip Code", "", "07102", {}},
        // Any other value, compared exactly, offers every active installer.
        {"state", "New York", "", {"Alpha", "Charlie", "Delta", "Echo"}},
        {"", "", "", {"Alpha", "Charlie", "Delta", "Echo"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(offered(InstallerFilterSetting{QLatin1String(c.filterBy), 10}, c.stateName, c.zip), c.names)
            << c.filterBy << " " << c.stateName << " " << c.zip;
    }
}

TEST_P(InstallerChoice, CapacityWarnsAboveTheDailyAllowanceOnly)
{
    // Installer 1 allows 2 a day; installer 4 has no allowance. Orders of every
    // location and status count.
    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, InstallerID, InitialInstallationDate, "
         "OrderStatusID) VALUES "
         "(2, 1, 1, 1, '2004-02-10', 10), (3, 2, 2, 1, '2004-02-10', 95), "
         "(2, 3, 3, 1, '2004-02-11', 10), (2, 4, 4, 1, '2004-02-11', 10), (2, 5, 5, 1, '2004-02-11', 10), "
         "(2, 6, 6, 4, '2004-02-11', 10), (2, 7, 7, 4, '2004-02-11', 10), (2, 8, 8, 4, '2004-02-11', 10), "
         "(2, 9, 9, 5, '2004-02-11', 10)");
    struct Case {
        const char* installer;
        std::optional<QDate> date;
        std::optional<std::pair<long, long>> warning;
    };
    const Case cases[] = {
        {"1", QDate(2004, 2, 10), std::nullopt},
        {"1", QDate(2004, 2, 11), std::pair{3L, 2L}},
        {" 1 ", QDate(2004, 2, 11), std::pair{3L, 2L}},
        {"5", QDate(2004, 2, 11), std::nullopt},
        {"1", QDate(2004, 2, 12), std::nullopt},
        {"4", QDate(2004, 2, 11), std::nullopt},
        {"9", QDate(2004, 2, 11), std::nullopt},
        {"", QDate(2004, 2, 11), std::nullopt},
        {"  ", QDate(2004, 2, 11), std::nullopt},
        {"1", std::nullopt, std::nullopt},
        {"1", QDate(), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto shown = InstallerCapacity::check(*data, QLatin1String(c.installer), c.date);
        EXPECT_EQ(shown.has_value(), c.warning.has_value()) << c.installer << " " << c.date.value_or(QDate()).toString(Qt::ISODate).toStdString();
        if (shown && c.warning) { EXPECT_EQ(*shown, InstallerCapacity::warning(c.warning->first, c.warning->second)); }
    }
    EXPECT_EQ(InstallerCapacity::warning(3, 2),
              (Prompt{QStringLiteral("The Selected Installer Currently has < 3 > Installations.\n\n"
                                     "The Installation Profile has a Daily count of only < 2 > Installations "
                                     "Allowed.\n\nPlease Select a Difference Installer or a Different Day for "
                                     "Installation"),
                      64, QStringLiteral("Installer Installation Max Reached")}));
}

class InstallationWindowDays : public OrderRulesFixture {
protected:
    void SetUp() override
    {
        OrderRulesFixture::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, OrderStatusID, InitialInstallationDate) "
             "VALUES "
             "(2, 1, 1, 10, '2003-12-27'), (2, 1, 2, 10, '2003-12-28'), (2, 1, 3, 10, '2003-12-31'), "
             "(3, 1, 4, 89, '2003-12-31 14:30:00'), (2, 1, 5, 10, '2004-01-01'), (2, 1, 6, 10, '2004-01-03'), "
             "(2, 1, 7, 10, '2004-01-04'), (2, 1, 8, 10, '2004-02-01'), (2, 1, 9, 10, '2004-02-29'), "
             "(2, 1, 10, 10, '2004-03-01'), (2, 1, 11, 10, NULL), (2, 1, 12, 90, '2003-12-31'), "
             "(2, 1, 13, 95, '2004-02-15'), (2, 1, 14, NULL, '2004-02-15')");
    }
};

INSTANTIATE_TEST_SUITE_P(, InstallationWindowDays, everyStore(), storeName);

TEST_P(InstallationWindowDays, DayWeekAndMonthWindowsAtMonthAndYearEnds)
{
    struct Case {
        const char* filterBy;
        QDate picked;
        QStringList orders;
    };
    const QStringList allActive{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    const Case cases[] = {
        {"All", QDate(2003, 12, 31), allActive},
        // A whole calendar day, whatever the time of day.
        {"Day", QDate(2003, 12, 31), {"3", "4"}},
        {"Day", QDate(2004, 2, 29), {"9"}},
        // Sunday to Saturday, cut at the turn of the year.
        {"Week", QDate(2003, 12, 31), {"2", "3", "4"}},
        {"Week", QDate(2003, 12, 28), {"2", "3", "4"}},
        {"Week", QDate(2003, 12, 27), {"1"}},
        {"Week", QDate(2004, 1, 1), {"5", "6"}},
        {"Week", QDate(2004, 1, 4), {"7"}},
        {"Month", QDate(2004, 2, 10), {"8", "9"}},
        {"Month", QDate(2003, 12, 1), {"1", "2", "3", "4"}},
        // No window for another choice or without a date.
        {"Day", QDate(), allActive},
        {"Year", QDate(2004, 2, 10), allActive},
    };
    for (const Case& c : cases) {
        const InstallationWindow::Condition condition =
            InstallationWindow::condition(QLatin1String(c.filterBy), c.picked);
        ASSERT_TRUE(condition.where.startsWith(QStringLiteral("WHERE  ((OrderStatusID) < 90)")));
        QStringList orders;
        for (auto rs = data->OpenRecordset(QStringLiteral("SELECT OrderNum FROM tblOrderHeader ") + condition.where
                                               + QStringLiteral(" ORDER BY OrderNum"),
                                           dao::dbOpenDynaset, dao::dbSeeChanges, condition.params);
             !rs->EOF_(); rs->MoveNext()) {
            orders << rs->Fields(0).Value().toString();
        }
        EXPECT_EQ(orders, c.orders) << c.filterBy << " " << c.picked.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
