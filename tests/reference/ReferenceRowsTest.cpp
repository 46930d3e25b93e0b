// The reference rows of a new data folder: known places give their city,
// state and county; every zip code names a state and a county of the lists;
// the folder opens and upgrades with them. And the tab-separated rows they
// are read from, converted as any write converts.

#include "core/NewFolderRows.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "reference/ReferenceRows.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/reference/ReferenceShop.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <gtest/gtest.h>
#include <map>

namespace {

QVariant scalar(dao::Database& db, const QString& sql, const QVariantMap& params = {})
{
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    return rs->EOF_() ? QVariant(QStringLiteral("<no row>")) : rs->Fields(0).Value();
}

// One new shop of each store for the suite's cases, which read it.
class NewFolderReferenceRows : public ::testing::TestWithParam<Store> {
protected:
    static void TearDownTestSuite() { s_shops.clear(); }

    ReferenceShop& shop()
    {
        std::unique_ptr<ReferenceShop>& made = s_shops[GetParam()];
        if (!made) { made = std::make_unique<ReferenceShop>(GetParam()); }
        return *made;
    }
    std::shared_ptr<dao::Database> data() { return shop().openData(); }

    static std::map<Store, std::unique_ptr<ReferenceShop>> s_shops;
};

std::map<Store, std::unique_ptr<ReferenceShop>> NewFolderReferenceRows::s_shops;

INSTANTIATE_TEST_SUITE_P(Stores, NewFolderReferenceRows, everyStore(), storeName);

struct KnownPlace {
    const char* zip;
    const char* city;
    const char* state;
    const char* stateName;
    int countyID;
    const char* county;
    double latitude, longitude;
};

const KnownPlace kKnownPlaces[] = {
    {"10001", "New York", "NY", "New York", 36061, "New York", 40.75, -74.00},
    {"63366", "O'Fallon", "MO", "Missouri", 29183, "St. Charles", 38.86, -90.72},
    {"90210", "Beverly Hills", "CA", "California", 6037, "Los Angeles", 34.10, -118.42},
    {"02108", "Boston", "MA", "Massachusetts", 25025, "Suffolk", 42.36, -71.07},
    {"80202", "Denver", "CO", "Colorado", 8031, "Denver", 39.75, -105.00},
    {"99901", "Ketchikan", "AK", "Alaska", 2130, "Ketchikan Gateway", 55.62, -131.67},
    {"00601", "Adjuntas", "PR", "Puerto Rico", 72001, "Adjuntas", 18.18, -66.75},
    {"96910", "Hagatna", "GU", "Guam", 66010, "Guam", 13.45, 144.75},
};

TEST_P(NewFolderReferenceRows, ZipCodeOfAKnownPlaceGivesItsCityStateAndCounty)
{
    auto db = data();
    for (const KnownPlace& place : kKnownPlaces) {
        SCOPED_TRACE(place.zip);
        auto rs = db->OpenRecordset(
            QStringLiteral("SELECT z.City, z.StateCode, s.Name, z.CountyID, c.CountyDesc, c.StateCode, z.Latitude, "
                           "z.Longitude FROM (tblZipCode AS z LEFT JOIN tlkpState AS s ON s.StateCode = z.StateCode) "
                           "LEFT JOIN tlkpCounty AS c ON c.CountyID = z.CountyID WHERE z.ZipCode = :zip"),
            dao::dbOpenSnapshot, 0, {{QStringLiteral("zip"), QLatin1String(place.zip)}});
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Fields(0).Value().toString(), QString::fromUtf8(place.city));
        EXPECT_EQ(rs->Fields(1).Value().toString(), QLatin1String(place.state));
        EXPECT_EQ(rs->Fields(2).Value().toString(), QLatin1String(place.stateName));
        EXPECT_EQ(rs->Fields(3).Value().toInt(), place.countyID);
        EXPECT_EQ(rs->Fields(4).Value().toString(), QLatin1String(place.county));
        EXPECT_EQ(rs->Fields(5).Value().toString(), QLatin1String(place.state));
        EXPECT_NEAR(rs->Fields(6).Value().toDouble(), place.latitude, 0.02);
        EXPECT_NEAR(rs->Fields(7).Value().toDouble(), place.longitude, 0.02);
    }
}

TEST_P(NewFolderReferenceRows, StatesAreTheFiftyWithTheCapitalAndTheTerritories)
{
    auto db = data();
    QSet<QString> codes;
    for (auto rs = db->OpenRecordset(QStringLiteral("SELECT StateCode FROM tlkpState"), dao::dbOpenSnapshot);
         !rs->EOF_(); rs->MoveNext()) {
        codes.insert(rs->Fields(0).Value().toString());
    }
    const QStringList expected = QStringLiteral(
        "AL AK AZ AR CA CO CT DE FL GA HI ID IL IN IA KS KY LA ME MD MA MI MN MS MO MT NE NV NH NJ NM NY NC ND OH OK OR "
        "PA RI SC SD TN TX UT VT VA WA WV WI WY DC PR VI GU AS MP").split(u' ');
    EXPECT_EQ(codes, QSet<QString>(expected.cbegin(), expected.cend()));
}

TEST_P(NewFolderReferenceRows, EveryZipCodeNamesAStateAndACountyOfTheLists)
{
    auto db = data();
    EXPECT_GT(scalar(*db, QStringLiteral("SELECT Count(*) FROM tblZipCode")).toInt(), 30000);
    const struct {
        const char* what;
        const char* sql;
    } orphans[] = {
        {"zip codes without their state",
         "SELECT Count(*) FROM tblZipCode AS z LEFT JOIN tlkpState AS s ON s.StateCode = z.StateCode "
         "WHERE s.StateCode Is Null"},
        {"zip codes without their county",
         "SELECT Count(*) FROM tblZipCode AS z LEFT JOIN tlkpCounty AS c ON c.CountyID = z.CountyID "
         "WHERE c.CountyID Is Null"},
        {"counties without their state",
         "SELECT Count(*) FROM tlkpCounty AS c LEFT JOIN tlkpState AS s ON s.StateCode = c.StateCode "
         "WHERE s.StateCode Is Null"},
        {"zip codes without coordinates",
         "SELECT Count(*) FROM tblZipCode WHERE Latitude Is Null Or Longitude Is Null"},
    };
    for (const auto& check : orphans) {
        SCOPED_TRACE(check.what);
        EXPECT_EQ(scalar(*db, QString::fromUtf8(check.sql)).toInt(), 0);
    }
}

// The lookups a first order chooses from hold their rows, and each counter
// stands at the last shipped number, so that the shop's first row takes the next.
TEST_P(NewFolderReferenceRows, SalesLookupsHoldTheRowsOfAFirstOrderWithTheirCountersPastThem)
{
    auto db = data();
    const struct {
        const char* table;
        const char* key;
        const char* description;
        const char* counter;
        const char* rows;
    } lookups[] = {
        {"tlkpPymtType", "PaymentTypeID", "Description", "PaymentTypeID", "1 Cash|2 Check|3 Credit Card"},
        {"tlkpCreditCardType", "CCTypeID", "Description", "CCTypeID", "1 Visa|2 MasterCard|3 American Express|4 Discover"},
        {"tlkpTypeofDwelling", "TypeofDwellingID", "Description", "TypeofDwellingID",
         "1 House|2 Apartment|3 Condominium|4 Mobile Home"},
        {"tlkpInstallTime", "InstallTimeID", "InstallDesc", "InstallTimeID", "1 Morning|2 Afternoon|3 Evening"},
        {"tlkpOrderStatusCodes", "OrderStatusID", "Description", "OrderStatusID", "0 New"},
        {"tlkpSalesmanType", "SalesManTypeID", "SALESMANTYPE", "SalesManTypeID", "1 Outside Sales|2 Inside Sales"},
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.table);
        QStringList rows;
        QVariant last;
        for (auto rs = db->OpenRecordset(QStringLiteral("SELECT [%1], [%2] FROM [%3] ORDER BY [%1]")
                                             .arg(QLatin1String(lookup.key), QLatin1String(lookup.description),
                                                  QLatin1String(lookup.table)),
                                         dao::dbOpenSnapshot);
             !rs->EOF_(); rs->MoveNext()) {
            last = rs->Fields(0).Value();
            rows << last.toString() + u' ' + rs->Fields(1).Value().toString();
        }
        EXPECT_EQ(rows.join(u'|'), QLatin1String(lookup.rows));
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = :code"),
                         {{QStringLiteral("code"), QLatin1String(lookup.counter)}})
                      .toInt(),
                  last.toInt());
    }
    // An order whose installation is completed needs an installation code.
    QStringList codes;
    for (auto rs = db->OpenRecordset(QStringLiteral("SELECT InstallationCode & ' ' & Description FROM tlkpInstallCode "
                                                    "ORDER BY InstallationCode"),
                                     dao::dbOpenSnapshot);
         !rs->EOF_(); rs->MoveNext()) {
        codes << rs->Fields(0).Value().toString();
    }
    EXPECT_EQ(codes.join(u'|'), QStringLiteral("INST Installation|SVC Service Call"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT Count(*) FROM tlkpPymtType WHERE CreditCardValidation <> 0")).toInt(), 1);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT Description FROM tlkpPymtType WHERE CreditCardValidation <> 0")),
              QVariant(QStringLiteral("Credit Card")));
}

// Every county and county equivalent, also those without a zip code of their
// own and those an address may still give under a county since replaced.
TEST_P(NewFolderReferenceRows, CountiesAreTheWholeCountyListWithTheirStates)
{
    auto db = data();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT Count(*) FROM tlkpCounty")).toInt(), 3247);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT Count(*) FROM tlkpCounty WHERE StateCode NOT IN "
                                         "('PR', 'VI', 'GU', 'AS', 'MP')")).toInt(),
              3156);
    const struct {
        int id;
        const char* name;
        const char* state;
    } counties[] = {
        {9001, "Fairfield", "CT"},       {9190, "Western Connecticut", "CT"}, {2063, "Chugach", "AK"},
        {2261, "Valdez-Cordova", "AK"},  {46102, "Oglala Lakota", "SD"},      {51515, "Bedford city", "VA"},
        {51019, "Bedford", "VA"},        {60030, "Rose Island", "AS"},        {69085, "Northern Islands", "MP"},
        {48439, "Tarrant", "TX"},
    };
    for (const auto& c : counties) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT CountyDesc & '|' & StateCode FROM tlkpCounty WHERE CountyID = :id"),
                         {{QStringLiteral("id"), c.id}})
                      .toString(),
                  QStringLiteral("%1|%2").arg(QLatin1String(c.name), QLatin1String(c.state)));
    }
}

TEST_P(NewFolderReferenceRows, FolderOpensThroughTheUpgradeWithItsRows)
{
    ASSERT_TRUE(shop().open());
    dao::Database& db = *gclsData->dbData();
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT City FROM tblZipCode WHERE ZipCode = :zip"),
                     {{QStringLiteral("zip"), QStringLiteral("63366")}}),
              QVariant(QStringLiteral("O'Fallon")));
    const dao::Indexes indexes = db.TableDefs().Item(QStringLiteral("tblZipCode")).Indexes();
    for (const char* index : {"ZipCode", "Latitude", "Longitude"}) {
        EXPECT_TRUE(indexes.Contains(QLatin1String(index))) << index;
    }
    gclsData.reset();
}

// A folder made with an earlier county list gets the counties it lacks the next
// time it is opened; the counties it has, the shop's own, renamed and added
// ones among them, stay as they are.
class FolderMadeBefore : public ::testing::TestWithParam<Store> {};

INSTANTIATE_TEST_SUITE_P(Stores, FolderMadeBefore, everyStore(), storeName);

TEST_P(FolderMadeBefore, GetsTheMissingCountiesAtItsNextOpeningAndKeepsItsOwn)
{
    const ReferenceShop shop(GetParam(), ReferenceShop::Made::Opened);
    ASSERT_FALSE(HasFatalFailure());
    const int shipped = [&] {
        auto db = shop.openData();
        const int count = scalar(*db, QStringLiteral("SELECT Count(*) FROM tlkpCounty")).toInt();
        // As an earlier list left it, and as the shop has made it since.
        db->Execute(QStringLiteral("DELETE FROM tlkpCounty WHERE CountyID IN (9001, 9003, 2063, 51515, 60030)"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("UPDATE tlkpCounty SET CountyDesc = 'Manhattan' WHERE CountyID = 36061"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO tlkpCounty (CountyID, CountyDesc, StateCode) VALUES "
                                   "(99001, 'Our Own County', 'NY')"),
                    dao::dbFailOnError);
        db->Close();
        return count;
    }();

    ASSERT_TRUE(shop.open());
    dao::Database& db = *gclsData->dbData();
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT Count(*) FROM tlkpCounty")).toInt(), shipped + 1);
    QStringList rows;
    for (auto rs = db.OpenRecordset(QStringLiteral("SELECT CountyID, CountyDesc, StateCode FROM tlkpCounty WHERE "
                                                   "CountyID IN (9001, 9003, 2063, 51515, 60030, 36061, 99001) "
                                                   "ORDER BY CountyID"),
                                    dao::dbOpenSnapshot);
         !rs->EOF_(); rs->MoveNext()) {
        rows << QStringLiteral("%1 %2 %3").arg(rs->Fields(0).Value().toString(), rs->Fields(1).Value().toString(),
                                               rs->Fields(2).Value().toString());
    }
    EXPECT_EQ(rows, QStringList({QStringLiteral("2063 Chugach AK"), QStringLiteral("9001 Fairfield CT"),
                                 QStringLiteral("9003 Hartford CT"), QStringLiteral("36061 Manhattan NY"),
                                 QStringLiteral("51515 Bedford city VA"), QStringLiteral("60030 Rose Island AS"),
                                 QStringLiteral("99001 Our Own County NY")}));
    // Nothing more to add at the opening after.
    EXPECT_EQ(reference::addMissingCounties(db), 0);
}

// ---- the sales-rep types of a folder made before they were shipped ------------

class SalesRepTypesOfAFolder : public OnEveryStore<WindowFixture> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        createCatalogueTables(*db, {QStringLiteral("tlkpSalesmanType"), QStringLiteral("tblUniqueID")});
    }

    QString types() { return rowsAs("SELECT SalesManTypeID, SALESMANTYPE FROM tlkpSalesmanType ORDER BY SalesManTypeID", "%1:%2"); }
    QString counter() { return rowsAs("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'SalesManTypeID'", "%1"); }
};

INSTANTIATE_TEST_SUITE_P(, SalesRepTypesOfAFolder, everyStore(), storeName);

// A folder without types gets the shipped ones, its counter past them; a
// folder with types of its own keeps them and gets none.
TEST_P(SalesRepTypesOfAFolder, AFolderWithoutTypesGetsTheShippedOnesAndOneWithItsOwnKeepsThem)
{
    const QString shipped = QStringLiteral("1:Outside Sales 2:Inside Sales");
    const struct {
        const char* name;
        QStringList before;
        int added;
        QString types;
        const char* counter;
    } cases[] = {
        {"no type, counter at 0", {"INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('SalesManTypeID', 0)"}, 2,
         shipped, "2"},
        {"no type, types made and deleted before",
         {"INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('SalesManTypeID', 7)"}, 2, shipped, "7"},
        {"no type and no counter", {}, 2, shipped, "2"},
        {"the shop's own type",
         {"INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('SalesManTypeID', 5)",
          "INSERT INTO tlkpSalesmanType (SalesManTypeID, SALESMANTYPE) VALUES (5, 'Contractor')"},
         0, QStringLiteral("5:Contractor"), "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM tlkpSalesmanType");
        exec("DELETE FROM tblUniqueID");
        for (const QString& sql : c.before) { exec(sql); }
        EXPECT_EQ(reference::addMissingSalesRepTypes(*db), c.added);
        EXPECT_EQ(types(), c.types);
        EXPECT_EQ(counter(), QLatin1String(c.counter));
        // Nothing more at the next opening.
        EXPECT_EQ(reference::addMissingSalesRepTypes(*db), 0);
        EXPECT_EQ(types(), c.types);
    }

    // As the opening of a folder runs it (the counties' update left out: this
    // database has no county table).
    exec("DELETE FROM tlkpSalesmanType");
    reference::installReferenceRows();
    unregisterNewFolderRows(QStringLiteral("reference"));
    unregisterFolderRowsUpdate(QStringLiteral("reference"));
    updateFolderRows(*db);
    unregisterFolderRowsUpdate(QStringLiteral("salesRepTypes"));
    EXPECT_EQ(types(), shipped);
}

// The counties update on the data database of either store: what the
// shipped list has and the database lacks is added, a county the shop
// renamed or made itself stays, and a database that lacks none is left alone.
class MissingCounties : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (GetParam() == Store::Server) {
            makeOwnServerSchemas(settings);
            if (HasFatalFailure()) { return; }
        }
        db = openShopDatabase(GetParam(), folder.path(), settings, dao::server::ShopDatabase::Data);
        createCatalogueTables(*db, {QStringLiteral("tlkpCounty")});
    }

    TempFolder folder;
    dao::server::Settings settings;
    std::shared_ptr<dao::Database> db;
};

TEST_P(MissingCounties, TheShippedCountiesALackedAreAddedAndTheShopsOwnStay)
{
    db->Execute(QStringLiteral("INSERT INTO tlkpCounty (CountyID, CountyDesc, StateCode) VALUES "
                               "(36061, 'Manhattan', 'NY'), (99001, 'Our Own County', 'NY')"),
                dao::dbFailOnError);
    const int added = reference::addMissingCounties(*db);
    const int shipped = int(reference::referenceDataFile(QStringLiteral("counties.tsv")).count('\n')) - 1;
    EXPECT_EQ(added, shipped - 1);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT Count(*) FROM tlkpCounty")).toInt(), shipped + 1);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT CountyDesc & ' ' & StateCode FROM tlkpCounty WHERE CountyID = 9003"))
                  .toString(),
              QStringLiteral("Hartford CT"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT CountyDesc FROM tlkpCounty WHERE CountyID = 36061")).toString(),
              QStringLiteral("Manhattan"));
    EXPECT_EQ(reference::addMissingCounties(*db), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, MissingCounties, everyStore(), storeName);

// ---- the rows of a tab-separated text ---------------------------------------

class TabSeparatedRows : public OnEveryStore<WindowFixture> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        createCatalogueTables(*db, {QStringLiteral("tlkpCounty")});
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, TabSeparatedRows, everyStore(), storeName);

TEST_P(TabSeparatedRows, ValuesTakeTheColumnsTypesAndEmptyIsNull)
{
    reference::insertTabSeparatedRows(*db, QStringLiteral("tlkpCounty"),
                                      "CountyID\tCountyDesc\tStateCode\n"
                                      "01001\tAutauga\tAL\n"
                                      "19141\tO'Brien\tIA\n"
                                      "99999\t\tZZ\n");
    auto rs = db->OpenRecordset(QStringLiteral("SELECT CountyID, CountyDesc, StateCode FROM tlkpCounty ORDER BY CountyID"),
                                dao::dbOpenSnapshot);
    const struct {
        int id;
        QVariant desc;
        const char* state;
    } expected[] = {{1001, QStringLiteral("Autauga"), "AL"}, {19141, QStringLiteral("O'Brien"), "IA"},
                    {99999, vb::Null(), "ZZ"}};
    for (const auto& row : expected) {
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Fields(0).Value().toInt(), row.id);
        EXPECT_EQ(rs->Fields(1).Value().isNull(), row.desc.isNull());
        EXPECT_EQ(rs->Fields(1).Value().toString(), row.desc.toString());
        EXPECT_EQ(rs->Fields(2).Value().toString(), QLatin1String(row.state));
        EXPECT_EQ(rs->Fields(0).Value().typeId(), QMetaType::Int);
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->EOF_());
    // A file keeps each value as it was given, whatever its column's type (a
    // column of the server holds its type only): the numbers, not the texts.
    if (!onServer()) {
        EXPECT_EQ(scalar("SELECT Count(*) FROM tlkpCounty WHERE typeof(CountyID) <> 'integer'").toInt(), 0);
    }
}

TEST_P(TabSeparatedRows, RowsThatDoNotFitAreRefused)
{
    const struct {
        const char* what;
        const char* text;
        long error;
    } cases[] = {
        {"a line with a value too few", "CountyID\tCountyDesc\tStateCode\n1\tOne\n", dao::Err::ReservedError},
        {"a state code longer than its column", "CountyID\tStateCode\n1\tALA\n", dao::Err::FieldTooSmall},
        {"a column the table does not have", "CountyID\tCountyName\n1\tOne\n", dao::Err::ItemNotFound},
        {"a key twice", "CountyID\n7\n7\n", dao::Err::DuplicateKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            reference::insertTabSeparatedRows(*db, QStringLiteral("tlkpCounty"), c.text);
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), c.error) << error.description().toStdString();
        }
        db->Execute(QStringLiteral("DELETE FROM tlkpCounty"));
    }
}

TEST_P(TabSeparatedRows, ALineOfTheWrongLengthIsNamed)
{
    expectAppError([this] {
        reference::insertTabSeparatedRows(*db, QStringLiteral("tlkpCounty"),
                                          "CountyID\tCountyDesc\n1\tOne\n2\tTwo\tAL\n");
    }, dao::Err::ReservedError, QStringLiteral("DAO.Database"),
                   QStringLiteral("Line 3 of the rows of tlkpCounty has 3 values for 2 columns."));
}

} // namespace
