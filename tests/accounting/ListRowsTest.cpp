// The chooser lines and local-copy rows made from the package's records,
// including record shapes that a GnuCash book does not produce (classes,
// items, sub-customers, sales-rep references).

#include "accounting/ListRows.h"
#include "platform/accounting/SdkError.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>
#include <gtest/gtest.h>

using namespace accounting;

namespace {

Record record(const char* json) { return Record(QJsonDocument::fromJson(QByteArray(json)).object()); }

QString tabs(const char* text) { return QString::fromUtf8(text).replace(u'|', u'\t'); }

long errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error.number();
    }
    return 0;
}

TEST(ListRowsTest, AddressLinesMoveUpToTheChosenFirstLine)
{
    const Record vendor = record(R"({"ListID": "V1", "Name": "Ace", "AccountNumber": "I-1", "Contact": "Al",
        "VendorAddress": {"Addr1": "A", "Addr2": "B", "Addr3": "C", "City": "Springfield", "State": "IL",
                          "PostalCode": "62701", "Country": "US"}})");
    struct Case {
        int column;
        const char* line;
    };
    const Case cases[] = {
        {1, "V1|Ace|A|B|C|Springfield|IL|62701|US|I-1|Al"}, {2, "V1|Ace|B|C|C|Springfield|IL|62701|US|I-1|Al"},
        {3, "V1|Ace|C||C|Springfield|IL|62701|US|I-1|Al"},  {0, "V1|Ace|A|B|C|Springfield|IL|62701|US|I-1|Al"},
        {4, "V1|Ace|A|B|C|Springfield|IL|62701|US|I-1|Al"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(vendorRow(vendor, c.column).line(), tabs(c.line));
    }
    // No address at all: columns 3 to 9 are empty.
    EXPECT_EQ(vendorRow(record(R"({"ListID": "V2", "Name": "Bare"})"), 1).line(), tabs("V2|Bare|||||||||"));
}

TEST(ListRowsTest, CustomersAreListedByAddressChoiceAndParent)
{
    const Record customer = record(R"({"ListID": "C1", "Name": "Evans", "IsActive": true, "AccountNumber": "7",
        "FirstName": "Eve", "MiddleName": "M", "LastName": "Evans", "Salutation": "Mrs", "Suffix": "Sr",
        "Phone": "555-1", "AltPhone": "555-2", "Fax": "555-3", "Email": "eve@example.com",
        "SalesRepRef": {"FullName": "Hank Kern"},
        "BillAddress": {"Addr1": "Bill A", "City": "Ogdenville"}})");
    const CustomerRow bill = customerRow(customer, 1, false);
    EXPECT_EQ(bill.line(), tabs("C1|Evans|Bill A|||Ogdenville||||7|Hank Kern"));
    EXPECT_EQ(bill.workPhone, QStringLiteral("eve@example.com"));
    EXPECT_EQ(bill.altPhone, QStringLiteral("555-2"));
    EXPECT_EQ(bill.namePrefix, QStringLiteral("Mrs"));
    // The ship-to address is asked for and there is none: the address is empty.
    EXPECT_EQ(customerRow(customer, 1, true).line(), tabs("C1|Evans||||||||7|Hank Kern"));
    // Without a sales rep the line ends in a tab.
    EXPECT_TRUE(customerRow(record(R"({"ListID": "C2", "Name": "F"})"), 1, false).line().endsWith(u'\t'));

    EXPECT_TRUE(customerListed(customer));
    EXPECT_FALSE(customerListed(record(R"({"IsActive": false})")));
    EXPECT_FALSE(customerListed(record(R"({"IsActive": true, "ParentRef": {"FullName": "Evans"}})")));
}

TEST(ListRowsTest, ClassesAreListedTwoLevelsDeep)
{
    EXPECT_EQ(classLine(record(R"({"Name": "North", "Sublevel": 0})")), QStringLiteral("North"));
    EXPECT_EQ(classLine(record(R"({"Name": "Dish", "Sublevel": 1, "ParentRef": {"FullName": "North"}})")),
              QStringLiteral("North:Dish"));
    EXPECT_FALSE(classLine(record(R"({"Name": "Roof", "Sublevel": 2, "ParentRef": {"FullName": "North:Dish"}})")));
}

TEST(ListRowsTest, ItemsOfFourKindsAreListedWithTheirDescription)
{
    struct Case {
        const char* what;
        const char* item;
        std::optional<const char*> line;
        bool stored;
    };
    const Case cases[] = {
        {"kind 1, first form", R"({"ItemKind": 1, "ItemNonInventory": {"ListID": "1", "FullName": "Dish", "Name": "D",
            "IsActive": true, "SalesOrPurchase": {"Desc": "18in dish"}, "SalesAndPurchase": {"SalesDesc": "x"}}})",
         "Dish|18in dish|", false},
        {"kind 1, blank first form", R"({"ItemKind": 1, "ItemNonInventory": {"ListID": "1", "FullName": "Dish",
            "Name": "D", "IsActive": true, "SalesOrPurchase": {"Desc": "   "}, "SalesAndPurchase": {"SalesDesc": " Roof "}}})",
         "Dish| Roof |", false},
        {"kind 1, no block", R"({"ItemKind": 1, "ItemNonInventory": {"ListID": "1", "FullName": "Parts:Dish",
            "Name": "Dish", "IsActive": true}})",
         "Parts:Dish|Dish|", false},
        {"kind 3", R"({"ItemKind": 3, "ItemInventory": {"ListID": "3", "FullName": "LNB", "IsActive": true,
            "SalesDesc": "Dual LNB"}})", "LNB|Dual LNB|", true},
        {"kind 7", R"({"ItemKind": 7, "ItemDiscount": {"ListID": "7", "FullName": "Promo", "IsActive": true,
            "ItemDesc": "Spring promo"}})", "Promo|Spring promo|", true},
        {"kind 11", R"({"ItemKind": 11, "ItemGroup": {"ListID": "11", "FullName": "Kit", "IsActive": true,
            "ItemDesc": "Install kit"}})", "Kit|Install kit|", true},
        {"inactive", R"({"ItemKind": 3, "ItemInventory": {"ListID": "3", "FullName": "Old", "IsActive": false}})",
         std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto row = itemRow(record(c.item));
        ASSERT_EQ(row.has_value(), c.line.has_value());
        if (!row) { continue; }
        EXPECT_EQ(row->line(), tabs(*c.line));
        EXPECT_EQ(row->descriptionStored, c.stored);
    }
    for (const int kind : {0, 2, 4, 5, 6, 8, 9, 10, 12}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(itemRow(record(QStringLiteral(R"({"ItemKind": %1})").arg(kind).toUtf8().constData())));
    }
    EXPECT_EQ(errorOf([] {
                  itemRow(record(R"({"ItemKind": 7, "ItemDiscount": {"FullName": "P", "IsActive": true}})"));
              }),
              SdkError::MissingElement);
}

TEST(ListRowsTest, TermsInDaysAreListedWithThePercentageAsTheUserWritesNumbers)
{
    const Record discount = record(R"({"TermsKind": 0, "StandardTerms": {"ListID": "T1", "Name": "1.5% 10",
        "IsActive": true, "DiscountPct": "1.5", "StdDiscountDays": 10, "StdDueDays": 30}})");
    const Record plain = record(R"({"TermsKind": 0, "StandardTerms": {"ListID": "T2", "Name": "Net 30",
        "IsActive": true, "StdDiscountDays": 0, "StdDueDays": 30}})");
    EXPECT_EQ(termsLine(discount, QLocale(QLocale::English, QLocale::UnitedStates)), tabs("T1|1.5% 10|1.5|10|30"));
    EXPECT_EQ(termsLine(discount, QLocale(QLocale::German, QLocale::Germany)), tabs("T1|1.5% 10|1,5|10|30"));
    EXPECT_EQ(termsLine(plain, QLocale::c()), tabs("T2|Net 30|0|0|30"));
    EXPECT_FALSE(termsLine(record(R"({"TermsKind": 1, "DateDrivenTerms": {"ListID": "T3", "Name": "10th",
        "IsActive": true}})"), QLocale::c()));
    EXPECT_FALSE(termsLine(record(R"({"TermsKind": 0, "StandardTerms": {"ListID": "T4", "Name": "Old",
        "IsActive": false, "StdDiscountDays": 0, "StdDueDays": 30}})"), QLocale::c()));
    EXPECT_EQ(errorOf([] {
                  termsLine(record(R"({"TermsKind": 0, "StandardTerms": {"ListID": "T5", "Name": "No due",
                      "IsActive": true, "StdDiscountDays": 0}})"), QLocale::c());
              }),
              SdkError::MissingElement);
}

TEST(ListRowsTest, SalesRepsAndShipMethodsNeedTheirElements)
{
    EXPECT_EQ(salesRepLine(record(R"({"ListID": "R1", "Initial": "HK", "IsActive": true,
        "SalesRepEntityRef": {"FullName": "Hank Kern"}})")), tabs("HK|Hank Kern"));
    EXPECT_FALSE(salesRepLine(record(R"({"Initial": "IJ", "IsActive": false})")));
    EXPECT_EQ(errorOf([] { salesRepLine(record(R"({"Initial": "HK", "IsActive": true})")); }),
              SdkError::MissingElement);
    EXPECT_EQ(carrierLine(record(R"({"ListID": "S1", "Name": "UPS", "IsActive": true})")), tabs("S1|UPS"));
    EXPECT_FALSE(carrierLine(record(R"({"ListID": "S2", "Name": "Pony", "IsActive": false})")));
    EXPECT_EQ(errorOf([] { carrierLine(record(R"({"ListID": "S3", "Name": "Fedex"})")); }),
              SdkError::MissingElement);
}

} // namespace
