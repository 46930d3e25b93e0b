// The package's lists read from a GnuCash book into choosers and into the
// local copies of the data database, on a data folder and on the shop's server.

#include "tests/accounting/AccountingFixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLocale>

namespace {

class ListsTest : public OnEveryStore<AccountingFixture> {
protected:
    // The vendors' lines (list identifier replaced by the vendor's name, so
    // that the test can spell them) for a module and address line.
    QStringList vendorLines(clsQuickBooks& link, const char* module, qint16 addressColumn = 1, bool exportRows = false)
    {
        RowList lines;
        link.GetVendors(exportRows, 0, addressColumn, 0, lines, QString::fromLatin1(module));
        return named(lines.lines);
    }

    // Lines with their first column shown as the name it identifies.
    QStringList named(QStringList lines)
    {
        for (QString& line : lines) {
            const QString id = line.section(u'\t', 0, 0);
            for (const char* kind : {"vendors", "customers"}) {
                const QJsonObject ids = shopIds().value(QLatin1String(kind)).toObject();
                for (auto it = ids.begin(); it != ids.end(); ++it) {
                    if (it.value().toString() == id) { line.replace(0, id.size(), QLatin1Char('@') + it.key()); }
                }
            }
        }
        return lines;
    }

    static QJsonObject shopIds()
    {
        QJsonObject vendors;
        QJsonObject customers;
        for (const char* v : {"Ace Dish Installs", "Bolt Satellite", "Retired Installer", "Carla Reps LLC",
                              "Dish Supply Co"}) {
            vendors.insert(QLatin1String(v), shop().vendor(QLatin1String(v)));
        }
        for (const char* c : {"Evans Household", "Frank's Bar", "Gone Customer"}) {
            customers.insert(QLatin1String(c), shop().customer(QLatin1String(c)));
        }
        return QJsonObject{{QStringLiteral("vendors"), vendors}, {QStringLiteral("customers"), customers}};
    }

    void addStaleCustomerRow()
    {
        data->Execute(QStringLiteral("INSERT INTO qbQuickBooksCustomers (ListID, CompanyName) VALUES ('old', 'Stale')"),
                      dao::dbFailOnError);
    }
};
INSTANTIATE_TEST_SUITE_P(, ListsTest, everyStore(), storeName);

TEST_P(ListsTest, BankAndExpenseAccountsFillTheirChoosers)
{
    auto link = openOn(shop());
    RowList expense;
    RowList bank;
    link->GetAccounts(expense, bank);
    const auto line = [](const char* name) { return shop().account(QLatin1String(name)) + u'\t' + QLatin1String(name); };
    // Cash, receivable, credit, income and equity accounts are in neither;
    // nor are placeholders and hidden accounts, which take no transactions.
    EXPECT_EQ(bank.lines, (QStringList{line("Assets:Checking"), line("Assets:Savings")}));
    EXPECT_EQ(expense.lines, (QStringList{line("Expenses:Commissions"), line("Expenses:Euro Costs"),
                                          line("Expenses:Installer Payouts")}));
    link->CloseQuickBooks();
}

TEST_P(ListsTest, VendorsOfAVendorTypeFillTheLinkChooser)
{
    addStaleCustomerRow();
    auto link = openOn(shop());
    struct Case {
        const char* module;
        qint16 addressColumn;
        QStringList lines;
    };
    const Case cases[] = {
        {"INSTALLER", 1,
         tabs({"@Ace Dish Installs|Ace Dish Installs|12 Elm St|Suite 4|Rear door|Springfield|IL|62701||I-100|Al Ace",
               "@Bolt Satellite|Bolt Satellite|9 Oak Ave|||Shelbyville||||I-101|"})},
        {"installer", 3,
         tabs({"@Ace Dish Installs|Ace Dish Installs|Rear door||Rear door|Springfield|IL|62701||I-100|Al Ace",
               "@Bolt Satellite|Bolt Satellite||||Shelbyville||||I-101|"})},
        {"SALESREP", 2,
         tabs({"@Carla Reps LLC|Carla Reps LLC||||Capital City|IL|62702||R-200|Carla"})},
        {"", 1,
         tabs({"@Ace Dish Installs|Ace Dish Installs|12 Elm St|Suite 4|Rear door|Springfield|IL|62701||I-100|Al Ace",
               "@Bolt Satellite|Bolt Satellite|9 Oak Ave|||Shelbyville||||I-101|",
               "@Carla Reps LLC|Carla Reps LLC|1 Market Sq|||Capital City|IL|62702||R-200|Carla",
               "@Dish Supply Co|Dish Supply Co||||||||S-300|"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(vendorLines(*link, c.module, c.addressColumn), c.lines);
    }
    // Without the export flag the local copy is left alone.
    EXPECT_EQ(rows(QStringLiteral("SELECT ListID FROM qbQuickBooksCustomers")), QStringList{QStringLiteral("old")});
    link->CloseQuickBooks();
}

TEST_P(ListsTest, VendorsWithoutATypeRewriteTheLocalCopy)
{
    addStaleCustomerRow();
    auto link = openOn(shop());
    EXPECT_EQ(vendorLines(*link, "", 1, true).size(), 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT CompanyName, Address1, Address2, Address3, City, State, ZipCode, Country, "
                                  "AccountNumber, SalesRep, FirstName, HomePhone FROM qbQuickBooksCustomers "
                                  "ORDER BY CompanyName")),
              (QStringList{
                  QStringLiteral("Ace Dish Installs|12 Elm St|Suite 4|Rear door|Springfield|IL|62701||I-100|Al Ace|<null>|<null>"),
                  QStringLiteral("Bolt Satellite|9 Oak Ave|||Shelbyville||||I-101||<null>|<null>"),
                  QStringLiteral("Carla Reps LLC|1 Market Sq|||Capital City|IL|62702||R-200|Carla|<null>|<null>"),
                  QStringLiteral("Dish Supply Co||||||||S-300||<null>|<null>"),
              }));
    EXPECT_EQ(rows(QStringLiteral("SELECT ListID FROM qbQuickBooksCustomers WHERE CompanyName = 'Ace Dish Installs'")),
              QStringList{shop().vendor(QStringLiteral("Ace Dish Installs"))});

    // A vendor type with the export flag empties the copy and writes nothing.
    EXPECT_EQ(vendorLines(*link, "SALESREP", 1, true).size(), 1);
    EXPECT_TRUE(rows(QStringLiteral("SELECT ListID FROM qbQuickBooksCustomers")).isEmpty());
    link->CloseQuickBooks();
}

TEST_P(ListsTest, ARewriteThatFailsLeavesTheLocalCopyAsItWas)
{
    // GnuCash takes a vendor name longer than the copy's 100 characters.
    QJsonObject contents;
    contents.insert(QStringLiteral("vendors"),
                QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Alpha Installs")}},
                           QJsonObject{{QStringLiteral("name"), QStringLiteral("B").repeated(120)}}});
    const GnuCashBook book(folder.file(QStringLiteral("long.gnucash")), BookFormat::Sqlite, contents);
    addStaleCustomerRow();
    auto link = openOn(book);
    RowList lines;
    EXPECT_THROW(link->GetVendors(true, 0, 1, 0, lines, QString()), AppError);
    EXPECT_EQ(lines.lines.size(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT ListID, CompanyName FROM qbQuickBooksCustomers")),
              QStringList{QStringLiteral("old|Stale")});
    link->CloseQuickBooks();
}

TEST_P(ListsTest, CustomersFillTheChooserAndTheLocalCopy)
{
    addStaleCustomerRow();
    auto link = openOn(shop());
    struct Case {
        const char* what;
        qint16 addressColumn;
        qint16 useShipTo;
        QStringList lines;
    };
    const Case cases[] = {
        {"bill-to", 1, 0,
         tabs({"@Evans Household|Evans Household|Line A|Line B|Line C|Ogdenville|IL|62703||C-1|",
               "@Frank's Bar|Frank's Bar|2 Main|||||||C-2|"})},
        {"bill-to from line 2", 2, 0,
         tabs({"@Evans Household|Evans Household|Line B|Line C|Line C|Ogdenville|IL|62703||C-1|",
               "@Frank's Bar|Frank's Bar||||||||C-2|"})},
        {"ship-to", 1, -1,
         tabs({"@Evans Household|Evans Household|Ship A|||North Haverbrook|IL|62704||C-1|",
               "@Frank's Bar|Frank's Bar||||||||C-2|"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowList lines;
        link->GetCustomers(1, 0, c.addressColumn, c.useShipTo, &lines);
        EXPECT_EQ(named(lines.lines), c.lines);
    }
    // Only -1 rewrites the copy.
    EXPECT_EQ(rows(QStringLiteral("SELECT ListID FROM qbQuickBooksCustomers")), QStringList{QStringLiteral("old")});

    link->GetCustomers(-1, 0, 1, 0, nullptr);
    EXPECT_EQ(rows(QStringLiteral("SELECT CompanyName, Address1, Address2, Address3, City, State, ZipCode, Country, "
                                  "AccountNumber, SalesRep, FirstName, MiddleName, LastName, NamePrefix, NameSuffix, "
                                  "HomePhone, WorkPhone, AltPhone FROM qbQuickBooksCustomers ORDER BY CompanyName")),
              (QStringList{
                  QStringLiteral("Evans Household|Line A|Line B|Line C|Ogdenville|IL|62703||C-1|||||||555-0101|"
                                 "eve@example.com|"),
                  QStringLiteral("Frank's Bar|2 Main|||||||C-2|||||||||"),
              }));
    link->CloseQuickBooks();
}

TEST_P(ListsTest, SalesRepsAndTermsComeFromEmployeesAndBillingTerms)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto link = openOn(shop());
    RowList reps;
    link->GetSalesReps(reps);
    link->GetSalesReps(reps);
    // An employee without a name is known by the user name.
    EXPECT_EQ(reps.lines, tabs({"HK|Hank Kern", "JL|JL", "HK|Hank Kern", "JL|JL"}));

    RowList terms;
    link->GetTerms(terms);
    QStringList withoutIds;
    for (const QString& line : terms.lines) { withoutIds.append(line.section(u'\t', 1)); }
    // Terms due on a day of the month are not listed.
    EXPECT_EQ(withoutIds, tabs({"1.5% 15 Net 45|1.5|15|45", "2% 10 Net 30|2|10|30", "Net 30|0|0|30"}));
    link->CloseQuickBooks();
    QLocale::setDefault(previous);
}

TEST_P(ListsTest, ListsGnuCashDoesNotKeepAreEmpty)
{
    auto link = openOn(shop());
    RowList classes;
    RowList carriers;
    RowList items;
    link->GetClasses(classes);
    link->GetCarrier(carriers);
    EXPECT_FALSE(link->CheckforClassUsage());
    EXPECT_FALSE(link->classTracking());

    // The item copy is made on its first rewrite, and emptied by the next.
    link->GetProducts(items, -1);
    data->Execute(QStringLiteral("INSERT INTO qbQuickBooksProducts (ListID, FullName) VALUES ('old', 'Stale')"),
                  dao::dbFailOnError);
    link->GetProducts(items, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT ListID FROM qbQuickBooksProducts")), QStringList{QStringLiteral("old")});
    link->GetProducts(items, -1);
    EXPECT_TRUE(rows(QStringLiteral("SELECT ListID FROM qbQuickBooksProducts")).isEmpty());

    EXPECT_TRUE(classes.lines.isEmpty());
    EXPECT_TRUE(carriers.lines.isEmpty());
    EXPECT_TRUE(items.lines.isEmpty());
    link->CloseQuickBooks();
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace
