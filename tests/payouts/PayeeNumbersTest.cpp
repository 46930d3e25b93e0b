// The tax number (EIN or SSN) of the installers and sales reps, and the
// installer's licence number, on a whole shop: a person without the income
// and payout right sees them only by their last four characters in the
// windows, the listings of every field and the mail-merge file, and a save of
// another change keeps them whole; the person with the right reads them
// whole. On the shop's server each person logs on as his own login, and the
// server itself gives such a login the numbers masked.

#include "core/Globals.h"
#include "core/clsData.h"
#include "core/controls/CardNumberBox.h"
#include "orders/ListingColumns.h"
#include "payouts/frmInstallerAdd.h"
#include "payouts/frmSalesmanAdd.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/Windows1252.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/TestStores.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kInstallerEin = QStringLiteral("12-3456789");
const QString kInstallerLicence = QStringLiteral("D7654321");
const QString kSalesRepEin = QStringLiteral("987-65-4321");

struct Person {
    const char* userID;
    const char* password;
    bool incomePayout;
};

// A person of the commissions (whose menu keeps the installers and sales
// reps) with and without the right that reads the numbers whole.
const Person kPersons[] = {
    {"CLERK", "CLERKPW", false},
    {"PAYER", "PAYERPW", true},
};

class PayeeNumbers : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        resetProgramState();
        store.open();
        ASSERT_TRUE(gclsData && gclsData->dbData());
        store.execute(Data, QStringLiteral("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, EIN_SSN, "
                                           "DriversLicenseNumber, ACTIVE) VALUES (1, 5, 'Ivan Installs', '%1', '%2', -1)")
                                .arg(kInstallerEin, kInstallerLicence));
        store.execute(Data, QStringLiteral("INSERT INTO tlkpSalesmanType (SalesManTypeID, SALESMANTYPE) VALUES (90, 'Outside')"));
        store.execute(Data, QStringLiteral("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SALESMANFULLNAME, "
                                           "SalesmanTypeID, EIN_SSN, ACTIVE) VALUES (1, 'S1', 'Sam Sells', 90, '%1', -1)")
                                .arg(kSalesRepEin));
        for (const Person& person : kPersons) {
            store.addUser(QLatin1String(person.userID), QLatin1String(person.password), 1,
                          {.commissions = true, .incomePayout = person.incomePayout});
        }
    }
    void TearDown() override
    {
        db.reset();
        resetProgramState();
    }

    // The person logged in: on the server as his own login.
    void logIn(const Person& person)
    {
        db.reset();
        messages.clear();
        if (GetParam() == Store::Server) {
            ASSERT_TRUE(gclsData->logOnAs(QLatin1String(person.userID), QLatin1String(person.password)));
        }
        gsUserID = QLatin1String(person.userID);
        gUserRights = {.commissions = true, .incomePayout = person.incomePayout};
        gbIncomePayout = person.incomePayout;
        db = gclsData->dbData();
    }

    // The sales rep S1 in his window, as the listing opens it.
    std::unique_ptr<frmSalesmanAdd> openSalesRep() const
    {
        auto w = std::make_unique<frmSalesmanAdd>();
        w->setDataDatabase(db);
        w->setLocationNum(1);
        w->setSalesmanCode(QStringLiteral("S1"));
        w->setPushedButton(1);
        w->Display();
        return w;
    }

    // A field as the shop keeps it, read by the shop's owner.
    QString stored(const QString& sql) const { return store.scalar(Data, sql).toString(); }
    QStringList texts() const
    {
        QStringList out;
        for (const ShownMessage& m : messages.shown()) { out.append(m.text); }
        return out;
    }
    static QString asSeen(const QString& number, bool clear)
    {
        return clear ? number : QStringLiteral("****") + number.right(4);
    }

    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
    std::shared_ptr<dao::Database> db;
};
INSTANTIATE_TEST_SUITE_P(Stores, PayeeNumbers, everyStore(), storeName);

TEST_P(PayeeNumbers, TheWindowsShowTheNumbersAsThePersonMaySeeThemAndKeepThemWhole)
{
    for (const Person& person : kPersons) {
        SCOPED_TRACE(person.userID);
        logIn(person);
        ASSERT_FALSE(HasFatalFailure());

        auto installer = std::make_unique<frmInstallerAdd>();
        installer->setDataDatabase(db);
        installer->setLocationNum(1);
        installer->setInstallerID(5);
        installer->setPushedButton(1);
        installer->Display();
        EXPECT_EQ(installer->payee.txtEIN_SSN->shownText(), asSeen(kInstallerEin, person.incomePayout));
        EXPECT_EQ(installer->txtDriversLicenseNumber->shownText(), asSeen(kInstallerLicence, person.incomePayout));
        installer->payee.txtCompanyName->setText(QStringLiteral("Ivan's Dishes ") + QLatin1String(person.userID));
        installer->cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(stored(QStringLiteral("SELECT CompanyName FROM tlkpInstaller WHERE InstallerID = 5")),
                  QStringLiteral("Ivan's Dishes ") + QLatin1String(person.userID));
        EXPECT_EQ(stored(QStringLiteral("SELECT EIN_SSN FROM tlkpInstaller WHERE InstallerID = 5")), kInstallerEin);
        EXPECT_EQ(stored(QStringLiteral("SELECT DriversLicenseNumber FROM tlkpInstaller WHERE InstallerID = 5")),
                  kInstallerLicence);

        auto salesRep = openSalesRep();
        EXPECT_EQ(salesRep->payee.txtEIN_SSN->shownText(), asSeen(kSalesRepEin, person.incomePayout));
        salesRep->payee.txtCity->setText(QStringLiteral("Albany ") + QLatin1String(person.userID));
        salesRep->cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(stored(QStringLiteral("SELECT City FROM tlkpSalesman WHERE SalesmanCode = 'S1'")),
                  QStringLiteral("Albany ") + QLatin1String(person.userID));
        EXPECT_EQ(stored(QStringLiteral("SELECT EIN_SSN FROM tlkpSalesman WHERE SalesmanCode = 'S1'")), kSalesRepEin);
    }
    // A new number typed over the masked one by the person without the
    // right is stored whole, and shown masked once the box is left.
    logIn(kPersons[0]);
    auto salesRep = openSalesRep();
    QLineEdit* box = salesRep->payee.txtEIN_SSN->lineEdit();
    QTest::keyClicks(box, QStringLiteral("55-1234567"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
    EXPECT_EQ(salesRep->payee.txtEIN_SSN->shownText(), QStringLiteral("****4567"));
    salesRep->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT EIN_SSN FROM tlkpSalesman WHERE SalesmanCode = 'S1'")),
              QStringLiteral("55-1234567"));
}

TEST_P(PayeeNumbers, ListingsAndTheMergeFileShowTheNumbersMasked)
{
    for (const Person& person : kPersons) {
        SCOPED_TRACE(person.userID);
        logIn(person);
        ASSERT_FALSE(HasFatalFailure());

        // A listing of every field masks them for everyone, as it does the customers' numbers.
        for (const auto& [table, number] : {std::pair{QStringLiteral("tlkpInstaller"), kInstallerEin},
                                            std::pair{QStringLiteral("tlkpSalesman"), kSalesRepEin}}) {
            auto rs = db->OpenRecordset(orders::selectEveryField(*db, table), dao::dbOpenSnapshot);
            ASSERT_FALSE(rs->EOF_());
            EXPECT_EQ(rs->Fields(QStringLiteral("EIN_SSN")).Value().toString(), asSeen(number, false)) << table.toStdString();
        }

        // The merge file holds them as the person's windows show them.
        for (const auto& [table, numbers] :
             {std::pair{QStringLiteral("tlkpInstaller"), QStringList{kInstallerEin, kInstallerLicence}},
              std::pair{QStringLiteral("tlkpSalesman"), QStringList{kSalesRepEin}}}) {
            SCOPED_TRACE(table.toStdString());
            const QString fileName = store.file(QStringLiteral("merge-%1-%2.txt").arg(QLatin1String(person.userID), table));
            auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM ") + table, dao::dbOpenSnapshot);
            ASSERT_TRUE(gclsData->CreateWordInvoiceFile(*rs, fileName));
            QFile file(fileName);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = Windows1252::decode(file.readAll());
            for (const QString& number : numbers) {
                EXPECT_TRUE(text.contains(u'"' + asSeen(number, person.incomePayout) + u'"')) << text.toStdString();
                EXPECT_EQ(text.contains(number), person.incomePayout) << text.toStdString();
            }
        }
    }
}

// What a program of the person's own (psql) reads as his login: the tables'
// numbers are refused, their masked views give the last four characters.
TEST_P(PayeeNumbers, TheServerGivesTheNumbersOnlyToTheLoginWithTheRight)
{
    if (GetParam() != Store::Server) { GTEST_SKIP() << "the server's own guard"; }
    const QString schema = store.server().dataSchema.toLower();
    const QString masked = dao::server::maskedSchemaOf(schema);
    struct Read {
        const char* column;
        const char* table;
        QString number;
    };
    const Read reads[] = {{"ein_ssn", "tlkpinstaller", kInstallerEin},
                          {"driverslicensenumber", "tlkpinstaller", kInstallerLicence},
                          {"ein_ssn", "tlkpsalesman", kSalesRepEin}};
    for (const Person& person : kPersons) {
        SCOPED_TRACE(person.userID);
        dao::server::PostgresConnection conn(
            dao::server::personalSettings(store.server(), QLatin1String(person.userID), QLatin1String(person.password)),
            dao::server::ShopDatabase::Data);
        for (const Read& read : reads) {
            SCOPED_TRACE(read.table + std::string(".") + read.column);
            const QString fromTable = QStringLiteral("SELECT %1::text FROM %2.%3").arg(QLatin1String(read.column), schema,
                                                                                       QLatin1String(read.table));
            if (person.incomePayout) {
                EXPECT_EQ(conn.catalogueRows(fromTable.toUtf8().constData(), {}).value(0).value(0), read.number);
            } else {
                EXPECT_ANY_THROW(conn.catalogueRows(fromTable.toUtf8().constData(), {}));
            }
            const QString fromView = QStringLiteral("SELECT %1::text FROM %2.%3").arg(QLatin1String(read.column), masked,
                                                                                      QLatin1String(read.table));
            EXPECT_EQ(conn.catalogueRows(fromView.toUtf8().constData(), {}).value(0).value(0), asSeen(read.number, false));
        }
    }
}

} // namespace
