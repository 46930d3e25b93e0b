// The automated reconciliation of a payment batch, on a store's data folder
// and on the shop's server: every period and category of a Dish Network
// batch, Pegasus and DirecTV batches, a run over the same batch again, a
// category that fails leaving nothing of its own written, a statement file
// imported and reconciled from the batch window's Auto Rex, and what a run
// tells of the lines it left unpaid, which keep the batch unreconciled.

#include "core/QtMessageService.h"
#include "downloads/PaymentBatches.h"
#include "downloads/PaymentImport.h"
#include "platform/print/PrintDialogs.h"
#include "reconciliation/AutoRexRun.h"
#include "reconciliation/clsAutoRex.h"
#include "platform/dao/postgres/ServerRoles.h"

#include "tests/import/ImportTestFiles.h"
#include "tests/reconciliation/RexStore.h"
#include "tests/support/PgCluster.h"
#include "tests/support/PdfReader.h"

#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

using namespace reconciliation;
using rextest::RexStore;

namespace {

const QString kNov = QStringLiteral("2026-11-30");
const QString kDec = QStringLiteral("2026-12-31");

QString passText(const clsAutoRex::CategoryPass& p, qint32 firstNum)
{
    return QStringLiteral("%1|%2|+%3|%4|%5|%6|%7")
        .arg(valueText(p.periodEnding), p.categoryCode)
        .arg(p.incomePaymentNum - firstNum)
        .arg(p.installations)
        .arg(p.commission.toFixed(2), p.chargeBack.toFixed(2))
        .arg(p.exceptionRows);
}

} // namespace

class AutoRex : public RexStore, public ::testing::WithParamInterface<Store> {
protected:
    AutoRex() : RexStore(GetParam()) {}

    void SetUp() override
    {
        RexStore::SetUp();
        addOrder(100, QStringLiteral("Smith"), QStringLiteral("Ann"), 2, QStringLiteral("C1"), "25");
        addLine(100, 1, 1, QStringLiteral("S1"), QStringLiteral("C1"), "25", "30");
        addLine(100, 2, 2, QStringLiteral("S2"), QStringLiteral("C2"), "15", "20");
        addOrder(101, QStringLiteral("Jones"), QStringLiteral("Bob"), 1, QStringLiteral("C3"), "40");
        addLine(101, 1, 1, QStringLiteral("S3"), QStringLiteral("C3"), "40", "50");
        // Activated after November's end: a candidate of December only.
        addOrder(103, QStringLiteral("Park"), QStringLiteral("Lou"), 1, QStringLiteral("C7"), "60",
                 QStringLiteral("2026-12-15"));
        addLine(103, 1, 1, QStringLiteral("S7"), QStringLiteral("C7"), "60", "0");
    }

    // The next income payment number the counter gives.
    qint32 nextNum()
    {
        return folder.scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'IncomePaymentNum'")).toInt() + 1;
    }

    QStringList passTexts(const clsAutoRex& rex, qint32 firstNum)
    {
        QStringList out;
        for (const auto& p : rex.passes()) { out.append(passText(p, firstNum)); }
        return out;
    }

    // The data as the person who reconciles the payment batches reaches it:
    // on the shop's server through a login of their own with the accounting
    // right only, which reads and writes the shop's rows and defines nothing.
    std::shared_ptr<dao::Database> clerksData(const QString& userId = QStringLiteral("REXCLERK"))
    {
        if (GetParam() == Store::File) { return db; }
        EXPECT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
        UserRights rights;
        rights.commissions = true;
        const QString password = QStringLiteral("Rex-Clerk-Secret-71");
        folder.addUser(userId, password, rights);
        dao::server::Settings clerk = dao::server::personalSettings(folder.server(), userId, password);
        clerk.passFile.clear();
        return dao::Database::openServer(clerk, dao::server::ShopDatabase::Data);
    }

    // A payment batch of Dish Network, not reconciled.
    void addBatch(int batch)
    {
        exec(QStringLiteral("INSERT INTO tblPayments (BatchPaymentNum, ProgrammingProviderID, ProgrammingProviderDescription,"
                            " EndDate, NumberofPayments, PaymentTotal, Reconciled) VALUES (:b, 1, 'Dish Network', :end,"
                            " 2, 65, 0)"),
             {{QStringLiteral("b"), batch}, {QStringLiteral("end"), kNov}});
    }

    // Batch 7, run from the batch window's Auto Rex, with its category and
    // two lines paying the first receivers of orders 100 and 101.
    void addBatchOfTwoLines()
    {
        installAutoRex();
        addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
        addBatch(7);
        addDish(1, 7, kNov, QStringLiteral("QFPI"), QStringLiteral("S1"), QStringLiteral("C1"), "25");
        addDish(2, 7, kNov, QStringLiteral("QFPI"), QStringLiteral("S3"), QStringLiteral("C3"), "40");
    }

    QStringList shownTitles()
    {
        QStringList out;
        for (const ShownMessage& m : messages.shown()) { out.append(m.title); }
        return out;
    }
};
INSTANTIATE_TEST_SUITE_P(, AutoRex, everyStore(), storeName);

TEST_P(AutoRex, ADishNetworkBatchIsReconciledForEveryPeriodAndCategory)
{
    addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
    addCategory(1, 5, QStringLiteral("PRIMACT230"), QStringLiteral("ActivationCommission"), 2, 1, false,
                QStringLiteral("PaysActivation"));
    addDish(1, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S1"), QStringLiteral("C1"), "25");
    addDish(2, 1, kNov, QStringLiteral("PRIMACT230"), QStringLiteral("S1"), QStringLiteral("C1"), "30");
    // An amount the line does not expect: nothing written, counted or listed.
    addDish(3, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S2"), QStringLiteral("C2"), "99");
    addDish(4, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S3"), QStringLiteral("C3"), "-10");
    // Unmatched charge-back: listed, not counted.
    addDish(5, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S9"), QStringLiteral("C9"), "-5");
    addDish(6, 1, kDec, QStringLiteral("QFPI"), QStringLiteral("S7"), QStringLiteral("C7"), "60");
    addDish(7, 1, kNov, QStringLiteral("NEWCODE"), QStringLiteral("S1"), QStringLiteral("C1"), "1");
    // Another batch's row of the same period and type counts with this batch.
    addDish(8, 2, kNov, QStringLiteral("QFPI"), QStringLiteral("S2"), QStringLiteral("C2"), "15");

    const qint32 first = nextNum();
    const QStringList passes = {
        "2026-11-30|QFPI|+0|2|40.00|-10.00|2",
        "2026-11-30|PRIMACT230|+1|1|30.00|0.00|0",
        "2026-12-31|QFPI|+2|1|60.00|0.00|0",
    };
    const QString payments = QStringLiteral(
        "SELECT IncomePaymentNum - %1, ProgrammingProviderID, ProgrammingProviderDescription, CategoryCode, PeriodEndingDate,"
        " DatePaid, NumberofInstallations, Commission, ChargeBack, NetAmount, ReconciliationCompleted FROM tblIncomePayments"
        " ORDER BY IncomePaymentNum").arg(first);
    const QStringList paymentRows = {
        "0|1|Dish Network|QFPI|2026-11-30|2026-12-05|2|40.0000|-10.0000|30.0000|False",
        "1|1|Dish Network|PRIMACT230|2026-11-30|2026-12-05|1|30.0000|0.0000|30.0000|True",
        "2|1|Dish Network|QFPI|2026-12-31|2026-12-05|1|60.0000|0.0000|60.0000|True",
    };
    const QString lines = QStringLiteral(
        "SELECT OrderNum, OrderLineItem, dIncomeInstallationNum - %1, dIncomeInstallationPaid, CBdIncomeInstallationNum - %1,"
        " CBdIncomeInstallationAmount, dIncomeActivationCommissionNum - %1 FROM tblOrderDetail ORDER BY OrderNum, OrderLineItem")
                              .arg(first);
    const QStringList lineRows = {
        "100|1|0|True|<null>|<null>|1",
        "100|2|0|True|<null>|<null>|<null>",
        "101|1|<null>|False|0|-10.0000|<null>",
        "103|1|2|True|<null>|<null>|<null>",
    };

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run == 1 ? "first run" : "the same batch again");
        messages.clear();
        const int printedBefore = int(pdf->writtenFiles().size());
        clsAutoRex rex(db);
        ASSERT_TRUE(rex.AutomatedRex(1, QVariant(), 1, QStringLiteral("Dish Network"), 5));
        EXPECT_EQ(passTexts(rex, first), passes);
        EXPECT_EQ(rows(payments), paymentRows);
        EXPECT_EQ(rows(lines), lineRows);
        EXPECT_EQ(rex.missingPaymentTypes(), QStringList{QStringLiteral("NEWCODE")});
        // One exception report and the missing payment types, one notice.
        EXPECT_EQ(int(pdf->writtenFiles().size()) - printedBefore, 2);
        EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Missing Equipment Report Generated:")});
    }

    // The header names the batch that was run, the amounts are money.
    const QStringList exceptions = textLines(pdfPages(pdf->writtenFiles().at(0)).first());
    for (const QString& line : {QStringLiteral("Payment Reconciliation Exceptions"), QStringLiteral("QFPI"),
                                QStringLiteral("Batch #: 1 Ending Period: 11/30/2026"),
                                QStringLiteral("S3 C3 Jones,Bob -$10.00 Charge-Back YES"),
                                QStringLiteral("S9 C9 Cannot Find Customer -$5.00 Charge-Back NO")}) {
        EXPECT_TRUE(exceptions.contains(line)) << line.toStdString() << "\n" << exceptions.join(u'\n').toStdString();
    }
    const QStringList missing = textLines(pdfPages(pdf->writtenFiles().at(1)).first());
    EXPECT_TRUE(missing.contains(QStringLiteral("Quenzar: Missing Payment Types")));
    EXPECT_TRUE(missing.contains(QStringLiteral("NEWCODE")));
}

// A run whose every line matched says so; an exception report is printed
// only when it has rows, and the report of the batch's payment types that no
// category knows in every run, empty too.
TEST_P(AutoRex, ARunWhoseEveryLineMatchedSaysSoAndPrintsTheMissingPaymentTypesEmpty)
{
    struct Case {
        const char* name;
        std::function<void()> statements;
        int printed;                  // exception reports written
        QStringList reportLines;      // lines of the report printed
        QStringList said;             // lines of what the run says at its end
    };
    const Case cases[] = {
        {"every payment paid",
         [this] {
             addDish(1, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S1"), QStringLiteral("C1"), "25");
             addDish(2, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S3"), QStringLiteral("C3"), "40");
         },
         0,
         {},
         {"All 2 statement line(s) of the payment were matched against the Quenzar Orders.", "",
          "2 payment(s) paid: $65.00."}},
        {"a charge-back on a matched line",
         [this] {
             addDish(1, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S1"), QStringLiteral("C1"), "25");
             addDish(2, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S2"), QStringLiteral("C2"), "-1250");
         },
         1,
         {"Batch #: 1 Ending Period: 11/30/2026", "S2 C2 Smith,Ann -$1,250.00 Charge-Back YES"},
         {"All 2 statement line(s) of the payment were matched against the Quenzar Orders.", "",
          "1 payment(s) paid: $25.00.", "1 charge-back(s): -$1,250.00.", "",
          "The charge-backs are listed on the exception report: Please Check your Default Printer"}},
    };
    addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"));
        exec(QStringLiteral("DELETE FROM tblIncomePayments"));
        c.statements();
        messages.clear();
        const int printedBefore = int(pdf->writtenFiles().size());
        clsAutoRex rex(db);
        ASSERT_TRUE(rex.AutomatedRex(1, QVariant(), 1, QStringLiteral("Dish Network"), 5));
        EXPECT_TRUE(rex.unpaidLines().isEmpty());
        // The exception reports, then the missing payment types.
        ASSERT_EQ(int(pdf->writtenFiles().size()) - printedBefore, c.printed + 1);
        if (c.printed > 0) {
            const QStringList report = textLines(pdfPages(pdf->writtenFiles().at(printedBefore)).first());
            for (const QString& line : c.reportLines) {
                EXPECT_TRUE(report.contains(line)) << line.toStdString() << "\n" << report.join(u'\n').toStdString();
            }
        }
        // No payment type is missing: the report is printed all the same, its
        // title and column with no row under them.
        EXPECT_TRUE(rex.missingPaymentTypes().isEmpty());
        const QStringList missing = textLines(pdfPages(pdf->writtenFiles().last()).first());
        for (const QString& line : {QStringLiteral("Quenzar: Missing Payment Types"), QStringLiteral("Records: 0"),
                                    QStringLiteral("Batch #: 1")}) {
            EXPECT_TRUE(missing.contains(line)) << line.toStdString() << "\n" << missing.join(u'\n').toStdString();
        }
        const qsizetype column = missing.indexOf(QStringLiteral("Payment Type"));
        ASSERT_GE(column, 0) << missing.join(u'\n').toStdString();
        EXPECT_EQ(missing.mid(column + 1), QStringList(QStringLiteral("Page 1 of 1")))
            << missing.join(u'\n').toStdString();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().title, QStringLiteral("Automatic Reconciliation:"));
        EXPECT_EQ(messages.shown().first().text.split(u'\n'), c.said);
    }
}

TEST_P(AutoRex, PegasusAndDirecTVBatchesAreReconciledForTheirEndingDate)
{
    struct Case {
        const char* name;
        int provider;
        int type;
        std::function<void()> statements;
        QString state;
        QStringList stateRows;
        QString pass;
        QStringList unpaid;   // the batch's lines left unpaid: UniqueID and reason
    };
    const Case cases[] = {
        {"Pegasus", 3, 2,
         [this] {
             addCategory(3, 2, QStringLiteral("Installation Amount"), QStringLiteral("Installation"), 1);
             addPegasus(1, 5, kNov, QStringLiteral("Installation Amount"), QStringLiteral("P1"), QStringLiteral("C1"),
                        QStringLiteral("Smith Ann"), "25");
             addPegasus(2, 5, kNov, QStringLiteral("Installation Amount"), QStringLiteral("P3"), QStringLiteral("C3"),
                        QStringLiteral("Jones Bob"), "39.99");
             addPegasus(3, 5, kNov, QStringLiteral("Installation Amount"), QStringLiteral("P5"), QStringLiteral("C5"),
                        QStringLiteral("Unknown"), "-10");
             // Another period is not read.
             addPegasus(4, 5, kDec, QStringLiteral("Installation Amount"), QStringLiteral("P3"), QStringLiteral("C3"),
                        QStringLiteral("Jones Bob"), "40");
         },
         QStringLiteral("SELECT OrderNum, IncomeInstallationNum - %1, IncomeInstallationPaid FROM tblOrderHeader ORDER BY OrderNum"),
         {"100|0|True", "101|<null>|False", "103|<null>|False"},
         "2026-11-30|Installation Amount|+0|1|25.00|0.00|1",
         {"2: the amount differs from the order's", "3: no order has its receiver numbers",
          "4: the period ending date is not the batch's"}},
        {"DirecTV", 5, 3,
         [this] {
             addCategory(5, 3, QStringLiteral("REG"), QStringLiteral("ActivationCommission"), 1, 1, false,
                         QStringLiteral("PaysActivation"));
             addDirecTV(1, 5, kNov, QStringLiteral("REG"), QStringLiteral("A2"), QStringLiteral("C2"), QStringLiteral("Smith"), "20");
             addDirecTV(2, 5, kNov, QStringLiteral("REG"), QStringLiteral("A3"), QStringLiteral("C3"), QStringLiteral("Jones"), "-50");
             addDirecTV(3, 5, kNov, QStringLiteral("REG"), QStringLiteral("A9"), QStringLiteral("C9"), QStringLiteral("Nobody"), "8");
         },
         QStringLiteral("SELECT OrderNum, OrderLineItem, dIncomeActivationCommissionNum - %1, dIncomeActivationCommissionPaid,"
                        " CBdIncomeActivationCommissionAmount FROM tblOrderDetail ORDER BY OrderNum, OrderLineItem"),
         {"100|1|<null>|False|<null>", "100|2|0|True|<null>", "101|1|<null>|False|-50.0000", "103|1|<null>|False|<null>"},
         "2026-11-30|REG|+0|1|20.00|-50.00|2",
         {"3: no order has its receiver numbers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.statements();
        const qint32 first = nextNum();
        for (int run = 1; run <= 2; ++run) {
            messages.clear();
            clsAutoRex rex(db);
            ASSERT_TRUE(rex.AutomatedRex(c.provider, QDateTime(QDate(2026, 11, 30), QTime(0, 0)), 5,
                                         QString::fromLatin1(c.name), c.type));
            EXPECT_EQ(passTexts(rex, first), QStringList{c.pass});
            EXPECT_EQ(rows(c.state.arg(first)), c.stateRows);
            QStringList unpaid;
            for (const AutoRexUnpaidLine& line : rex.unpaidLines()) {
                unpaid.append(QStringLiteral("%1: %2").arg(line.uniqueId.toInt()).arg(line.reason));
            }
            EXPECT_EQ(unpaid, c.unpaid);
            // The exception report is printed with the printer's own notice after it.
            EXPECT_TRUE(shownTitles().contains(QStringLiteral("Missing Equipment Report Generated:")));
        }
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblIncomePayments WHERE ProgrammingProviderID = %1")
                                    .arg(c.provider)).toInt(), 1);
    }
}

TEST_P(AutoRex, ACategoryThatFailsLeavesNothingOfItsOwnAndTheRunUnfinished)
{
    struct Case {
        const char* name;
        const char* amountField;
        const char* paysField;
    } cases[] = {
        {"an amount field no line has", "dIncomeNoSuchAmount", "PaysInstallation"},
        {"a pays field that is no column name", "dIncomeInstallationAmount", "PaysInstallation] = TRUE OR [PaysActivation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tlkpIncomeInCategoryCodes"));
        exec(QStringLiteral("DELETE FROM tblIncomePayments"));
        exec(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"));
        exec(QStringLiteral("UPDATE tblOrderDetail SET dIncomeInstallationNum = Null, dIncomeInstallationPaid = Null,"
                            " dIncomeActivationCommissionNum = Null"));
        addCategory(1, 5, QStringLiteral("PRIMACT230"), QStringLiteral("ActivationCommission"), 1, 1, false,
                    QStringLiteral("PaysActivation"));
        addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 2);
        exec(QStringLiteral("UPDATE tlkpIncomeInCategoryCodes SET AmountField = :a, PaysField = :p WHERE CategoryCode = 'QFPI'"),
             {{QStringLiteral("a"), QLatin1String(c.amountField)}, {QStringLiteral("p"), QLatin1String(c.paysField)}});
        addDish(1, 1, kNov, QStringLiteral("PRIMACT230"), QStringLiteral("S1"), QStringLiteral("C1"), "30");
        addDish(2, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S1"), QStringLiteral("C1"), "25");
        messages.clear();
        clsAutoRex rex(db);
        EXPECT_FALSE(rex.AutomatedRex(1, QVariant(), 1, QStringLiteral("Dish Network"), 5));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.shown().first().text.startsWith(
            QStringLiteral("Error Occurred in Procedure:  frmPaymentsAdd.AutomatedRex")));
        // The category that failed wrote nothing: no income payment row, no stamp.
        EXPECT_EQ(rows(QStringLiteral("SELECT dIncomeInstallationNum, dIncomeInstallationPaid FROM tblOrderDetail"
                                      " WHERE OrderNum = 100 AND OrderLineItem = 1")),
                  QStringList{QStringLiteral("<null>|<null>")});
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblIncomePayments WHERE CategoryCode = 'QFPI'")).toInt(), 0);
    }
}

// A batch whose orders are not commission paying: the run pays nothing and
// says so, line by line reason, and the batch is not marked reconciled.
TEST_P(AutoRex, ARunThatPaysNothingSaysWhyAndLeavesTheBatchUnreconciled)
{
    installAutoRex();
    addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
    exec(QStringLiteral("INSERT INTO tblPayments (BatchPaymentNum, ProgrammingProviderID, ProgrammingProviderDescription,"
                        " EndDate, NumberofPayments, PaymentTotal, Reconciled) VALUES (7, 1, 'Dish Network', :end, 2, 65, 0)"),
         {{QStringLiteral("end"), kNov}});
    addDish(1, 7, kNov, QStringLiteral("QFPI"), QStringLiteral("S1"), QStringLiteral("C1"), "25");
    addDish(2, 7, kNov, QStringLiteral("QFPI"), QStringLiteral("S3"), QStringLiteral("C3"), "40");
    exec(QStringLiteral("UPDATE tblOrderHeader SET CommissionPayingOrder = 0"));

    EXPECT_EQ(downloads::runAutoRex(*db, 7), downloads::AutoRexOutcome::LinesUnpaid);
    EXPECT_EQ(rows(QStringLiteral("SELECT Reconciled FROM tblPayments")), QStringList{QStringLiteral("False")});
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblIncomePayments")).toInt(), 0);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrderDetail WHERE dIncomeInstallationNum Is Not Null"
                                           " OR dIncomeInstallationPaid <> 0")).toInt(), 0);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().title, QStringLiteral("Automatic Reconciliation:"));
    EXPECT_EQ(messages.shown().first().text.split(u'\n'),
              (QStringList{"No statement line of the payment was matched against the Quenzar Orders: nothing was paid.",
                           "", "2 of the 2 line(s) of payment batch 7 were not paid:",
                           "2 line(s): order not commission paying", "The payment batch is not marked Reconciled."}));

    // Paying orders again: every line is paid and the batch is reconciled.
    exec(QStringLiteral("UPDATE tblOrderHeader SET CommissionPayingOrder = -1"));
    messages.clear();
    EXPECT_EQ(downloads::runAutoRex(*db, 7), downloads::AutoRexOutcome::AllPaid);
    EXPECT_EQ(rows(QStringLiteral("SELECT Reconciled FROM tblPayments")), QStringList{QStringLiteral("True")});
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text.split(u'\n'),
              (QStringList{"All 2 statement line(s) of the payment were matched against the Quenzar Orders.", "",
                           "2 payment(s) paid: $65.00."}));
    downloads::setAutoRexRunner({});
}

// Each reason a line of the batch is not paid, as the run tells it.
TEST_P(AutoRex, EachLineLeftUnpaidIsToldWithItsReason)
{
    struct Case {
        const char* name;
        const char* orders;   // what is changed of the orders first
        const char* type;
        QVariant serial;
        QVariant card;
        const char* amount;
        const char* reason;
    };
    const QVariant s1 = QStringLiteral("S1"), c1 = QStringLiteral("C1");
    const Case cases[] = {
        {"order not commission paying", "UPDATE tblOrderHeader SET CommissionPayingOrder = 0 WHERE OrderNum = 100",
         "QFPI", s1, c1, "25", "order not commission paying"},
        {"installation not completed", "UPDATE tblOrderHeader SET InstallationCompleted = 0 WHERE OrderNum = 100",
         "QFPI", s1, c1, "25", "installation not completed"},
        {"activation not completed", "UPDATE tblOrderHeader SET ActivationCompleted = 0 WHERE OrderNum = 100",
         "QFPI", s1, c1, "25", "activation not completed"},
        {"activated after the period", "", "QFPI", QStringLiteral("S7"), QStringLiteral("C7"), "60",
         "not activated by the period's end"},
        {"the line does not pay the category",
         "UPDATE tblOrderDetail SET PaysInstallation = 0 WHERE OrderNum = 100 AND OrderLineItem = 1", "QFPI", s1, c1,
         "25", "the receiver line does not pay the category"},
        {"no order has the receiver", "", "QFPI", QStringLiteral("S9"), QStringLiteral("C9"), "25",
         "no order has its receiver numbers"},
        {"another amount", "", "QFPI", s1, c1, "99", "the amount differs from the order's"},
        {"a payment type of no category", "", "NEWCODE", s1, c1, "25",
         "the payment type is no income category of the provider"},
        {"no serial number", "", "QFPI", QVariant(), c1, "25", "the line carries no receiver numbers"},
    };
    addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"));
        exec(QStringLiteral("UPDATE tblOrderHeader SET CommissionPayingOrder = -1, InstallationCompleted = -1,"
                            " ActivationCompleted = -1"));
        exec(QStringLiteral("UPDATE tblOrderDetail SET PaysInstallation = -1"));
        if (*c.orders) { exec(QString::fromLatin1(c.orders)); }
        // A line that is paid, beside the one that is not.
        addDish(1, 7, kNov, QStringLiteral("QFPI"), QStringLiteral("S3"), QStringLiteral("C3"), "40");
        addDish(2, 7, kNov, QString::fromLatin1(c.type), c.serial, c.card, c.amount);
        messages.clear();
        clsAutoRex rex(db);
        ASSERT_TRUE(rex.AutomatedRex(1, QVariant(), 7, QStringLiteral("Dish Network"), 5));
        ASSERT_EQ(rex.unpaidLines().size(), 1);
        EXPECT_EQ(rex.unpaidLines().first().uniqueId.toInt(), 2);
        EXPECT_EQ(rex.unpaidLines().first().reason, QString::fromLatin1(c.reason));
        ASSERT_EQ(messages.shown().size(), 1);
        const QStringList said = messages.shown().first().text.split(u'\n');
        // The opening counts the batch's two lines: a line no pass read is
        // never left out of an "All".
        if (said.first().startsWith(QLatin1String("All "))) {
            EXPECT_EQ(said.first(), "All 2 statement line(s) of the payment were matched against the Quenzar Orders.");
        }
        if (QLatin1String(c.type) == QLatin1String("NEWCODE")) {
            EXPECT_EQ(said.first(), "1 of the 2 statement line(s) of the payment were matched against the Quenzar "
                                    "Orders.");
        }
        for (const QString& line : {QStringLiteral("1 of the 2 line(s) of payment batch 7 were not paid:"),
                                    QStringLiteral("1 line(s): ") + QString::fromLatin1(c.reason),
                                    QStringLiteral("The payment batch is not marked Reconciled.")}) {
            EXPECT_TRUE(said.contains(line)) << line.toStdString() << "\n" << said.join(u'\n').toStdString();
        }
    }
}

// A batch whose provider has no Income In Payment Type, or one that is not
// paid by statement: nothing can be paid, so nothing is read, written or
// printed, every line of the batch is told unpaid with the reason, and the
// batch stays unreconciled, as a batch of orders that pay no commission does.
TEST_P(AutoRex, ABatchWithoutStatementReconciliationIsLeftUnpaidAndSaysWhy)
{
    addBatchOfTwoLines();
    struct Case {
        const char* name;
        QVariant type;
        const char* reason;
    };
    const Case cases[] = {
        {"no type", QVariant(), "the provider has no Income In Payment Type"},
        {"type 1", 1, "the provider's Income In Payment Type is not paid by statement"},
        {"type 4", 4, "the provider's Income In Payment Type is not paid by statement"},
        {"type 9", 9, "the provider's Income In Payment Type is not paid by statement"},
    };
    const std::shared_ptr<dao::Database> clerk = clerksData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("UPDATE tlkpProgrammingProviders SET IncomeInPaymentType = :t WHERE ProgrammingProviderID = 1"),
             {{QStringLiteral("t"), c.type}});
        messages.clear();
        EXPECT_EQ(downloads::runAutoRex(*clerk, 7), downloads::AutoRexOutcome::LinesUnpaid);
        EXPECT_EQ(rows(QStringLiteral("SELECT Reconciled FROM tblPayments")), QStringList{QStringLiteral("False")});
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().title, QStringLiteral("Automatic Reconciliation:"));
        EXPECT_EQ(messages.shown().first().text.split(u'\n'),
                  (QStringList{"No statement line of the payment was matched against the Quenzar Orders: nothing was "
                               "paid.",
                               "", "2 of the 2 line(s) of payment batch 7 were not paid:",
                               QStringLiteral("2 line(s): ") + QLatin1String(c.reason),
                               "The payment batch is not marked Reconciled."}));
        // The run itself, without the batch window: no pass, every line with its reason.
        clsAutoRex rex(clerk);
        EXPECT_TRUE(rex.AutomatedRex(1, QVariant(), 7, QStringLiteral("Dish Network"), c.type.isNull() ? 0 : c.type.toInt()));
        EXPECT_TRUE(rex.passes().isEmpty());
        QStringList unpaid;
        for (const AutoRexUnpaidLine& line : rex.unpaidLines()) {
            unpaid.append(QStringLiteral("%1 %2: %3").arg(line.uniqueId.toInt()).arg(line.paymentType, line.reason));
        }
        EXPECT_EQ(unpaid, (QStringList{QStringLiteral("1 QFPI: ") + QLatin1String(c.reason),
                                       QStringLiteral("2 QFPI: ") + QLatin1String(c.reason)}));
    }
    EXPECT_TRUE(pdf->writtenFiles().isEmpty());
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblIncomePayments")).toInt(), 0);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrderDetail WHERE dIncomeInstallationNum Is Not Null"
                                           " OR dIncomeInstallationPaid <> 0")).toInt(), 0);
    downloads::setAutoRexRunner({});
}

// Auto Rex run again over a batch: what an earlier run paid is told as paid
// already, not as paid now, and a batch reconciled already says so and that
// nothing was paid now; the rows stored stay as they were.
TEST_P(AutoRex, ARunAgainTellsWhatWasPaidAlreadyNotAsPaidNow)
{
    addBatchOfTwoLines();
    const std::shared_ptr<dao::Database> clerk = clerksData();
    const QString stored = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM tblIncomePayments), NumberofInstallations, Commission, (SELECT COUNT(*) FROM"
        " tblOrderDetail WHERE dIncomeInstallationPaid <> 0) FROM tblIncomePayments");
    struct Step {
        const char* name;
        int paying;   // CommissionPayingOrder of order 101
        downloads::AutoRexOutcome outcome;
        QStringList said;
        QString stored;
    };
    const Step steps[] = {
        {"order 101 pays no commission", 0, downloads::AutoRexOutcome::LinesUnpaid,
         {"1 of the 2 statement line(s) of the payment were not matched against the Quenzar Orders.", "",
          "1 payment(s) paid: $25.00.", "", "1 of the 2 line(s) of payment batch 7 were not paid:",
          "1 line(s): order not commission paying", "The payment batch is not marked Reconciled.", "",
          "Please Check your Default Printer for the Missing Equipment Report"},
         QStringLiteral("1|1|25.0000|1")},
        {"order 101 paying: the rest paid", -1, downloads::AutoRexOutcome::AllPaid,
         {"All 2 statement line(s) of the payment were matched against the Quenzar Orders.", "",
          "1 payment(s) paid: $40.00.", "1 payment(s) paid already before this run: $25.00."},
         QStringLiteral("1|2|65.0000|2")},
        {"the batch reconciled already", -1, downloads::AutoRexOutcome::AllPaid,
         {"Payment batch 7 was reconciled already: nothing was paid now.", "",
          "All 2 statement line(s) of the payment were matched against the Quenzar Orders.", "",
          "2 payment(s) paid already before this run: $65.00."},
         QStringLiteral("1|2|65.0000|2")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        exec(QStringLiteral("UPDATE tblOrderHeader SET CommissionPayingOrder = :p WHERE OrderNum = 101"),
             {{QStringLiteral("p"), step.paying}});
        messages.clear();
        EXPECT_EQ(downloads::runAutoRex(*clerk, 7), step.outcome);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().text.split(u'\n'), step.said);
        EXPECT_EQ(rows(stored), QStringList{step.stored});
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Reconciled FROM tblPayments")), QStringList{QStringLiteral("True")});
    downloads::setAutoRexRunner({});
}

TEST_P(AutoRex, AnImportedStatementIsReconciledFromTheBatchWindowsAutoRex)
{
    installAutoRex();
    addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
    const QString file = folder.writeStatement(
        QStringLiteral("statement.csv"),
        {QStringLiteral("CA Number,Receiver,Payment Type,Period Ending,Total Paid,Payment Date"),
         QStringLiteral("C1,S1,QFPI,11/30/2026,25.00,12/05/2026"), QStringLiteral("C3,S3,QFPI,11/30/2026,40.00,12/05/2026")});
    downloads::ImportRequest request;
    request.templateName = QStringLiteral("MIDSTATE");
    request.fileName = file;
    request.providerId = 1;
    request.providerDescription = QStringLiteral("Dish Network");
    request.enteredBy = QStringLiteral("CLERK");
    const downloads::ImportResult imported = downloads::PaymentImport(*db).Import(request);
    ASSERT_TRUE(imported.imported);

    const qint32 first = nextNum();
    EXPECT_EQ(downloads::runAutoRex(*db, imported.batchPaymentNum), downloads::AutoRexOutcome::AllPaid);
    EXPECT_EQ(rows(QStringLiteral("SELECT Reconciled FROM tblPayments")), QStringList{QStringLiteral("True")});
    EXPECT_EQ(rows(QStringLiteral("SELECT OrderNum, dIncomeInstallationNum - %1, dIncomeInstallationPaid FROM tblOrderDetail"
                                  " WHERE ReceiverLineNumber = 1 ORDER BY OrderNum").arg(first)),
              (QStringList{QStringLiteral("100|0|True"), QStringLiteral("101|0|True"), QStringLiteral("103|<null>|False")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT NumberofInstallations, Commission, ReconciliationCompleted FROM tblIncomePayments")),
              QStringList{QStringLiteral("2|65.0000|True")});

    // A run that fails leaves the batch unreconciled.
    exec(QStringLiteral("UPDATE tblPayments SET Reconciled = False"));
    exec(QStringLiteral("UPDATE tlkpIncomeInCategoryCodes SET NumField = 'dIncomeNoSuchNum'"));
    messages.clear();
    EXPECT_EQ(downloads::runAutoRex(*db, imported.batchPaymentNum), downloads::AutoRexOutcome::Stopped);
    EXPECT_EQ(rows(QStringLiteral("SELECT Reconciled FROM tblPayments")), QStringList{QStringLiteral("False")});
    EXPECT_EQ(messages.shown().size(), 1);
    downloads::setAutoRexRunner({});
}

// DirecTV's statement comes as a workbook: imported by the folder's own
// template and reconciled from the batch for the period the person entered.
TEST_P(AutoRex, ADirecTVWorkbookIsImportedAndReconciledFromItsBatch)
{
    installAutoRex();
    addCategory(5, 3, QStringLiteral("REG"), QStringLiteral("ActivationCommission"), 1, 1, false,
                QStringLiteral("PaysActivation"));
    const QString file = folder.importFolder() + QStringLiteral("directv.xls");
    writeWorkbook(file, {{QStringLiteral("Commissions"),
                          {{QStringLiteral("Account"), QStringLiteral("Subscriber"), QStringLiteral("Access Card"),
                            QStringLiteral("Payment Type"), QStringLiteral("Amount")},
                           {QStringLiteral("A2"), QStringLiteral("Smith"), QStringLiteral("C2"), QStringLiteral("REG"), 20.0},
                           {QStringLiteral("A3"), QStringLiteral("Jones"), QStringLiteral("C3"), QStringLiteral("REG"),
                            50.0}}}});
    downloads::ImportRequest request;
    request.templateName = QStringLiteral("DIRECTPAY");
    request.fileName = file;
    request.providerId = 5;
    request.providerDescription = QStringLiteral("DirecTV");
    request.endDate = QDate(2026, 11, 30);
    request.enteredBy = QStringLiteral("CLERK");
    const downloads::ImportResult imported = downloads::PaymentImport(*db).Import(request);
    ASSERT_TRUE(imported.imported);

    const qint32 first = nextNum();
    EXPECT_EQ(downloads::runAutoRex(*db, imported.batchPaymentNum), downloads::AutoRexOutcome::AllPaid);
    EXPECT_EQ(rows(QStringLiteral("SELECT Reconciled FROM tblPayments")), QStringList{QStringLiteral("True")});
    EXPECT_EQ(rows(QStringLiteral("SELECT OrderNum, OrderLineItem, dIncomeActivationCommissionNum - %1,"
                                  " dIncomeActivationCommissionPaid FROM tblOrderDetail WHERE CardNumber IN ('C2', 'C3')"
                                  " ORDER BY OrderNum").arg(first)),
              (QStringList{QStringLiteral("100|2|0|True"), QStringLiteral("101|1|0|True")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CategoryCode, PeriodEndingDate, NumberofInstallations, Commission FROM "
                                  "tblIncomePayments")),
              QStringList{QStringLiteral("REG|2026-11-30|2|70.0000")});
    downloads::setAutoRexRunner({});
}

TEST_P(AutoRex, AMatchedLineMovesToItsCategorysPositionInTheBatchRun)
{
    // DirecTV's category pays the receiver at position 1; the statement pays
    // the card of order 100's second line, which takes position 1 and the
    // primary receiver's amount, and is stamped.
    addCategory(5, 3, QStringLiteral("REG"), QStringLiteral("ActivationCommission"), 1, 1, true,
                QStringLiteral("PaysActivation"));
    exec(QStringLiteral("UPDATE tblOrderHeader SET IncomeActivationCommissionPrimary = 35, IncomeActivationCommissionSecondary = 20"));
    addDirecTV(1, 5, kNov, QStringLiteral("REG"), QStringLiteral("A2"), QStringLiteral("C2"), QStringLiteral("Smith"), "35");
    // Order 101's line is at its position already.
    addDirecTV(2, 5, kNov, QStringLiteral("REG"), QStringLiteral("A3"), QStringLiteral("C3"), QStringLiteral("Jones"), "50");
    const qint32 first = nextNum();
    clsAutoRex rex(db);
    ASSERT_TRUE(rex.AutomatedRex(5, QDateTime(QDate(2026, 11, 30), QTime(0, 0)), 5, QStringLiteral("DirecTV"), 3));
    EXPECT_EQ(passTexts(rex, first), QStringList{QStringLiteral("2026-11-30|REG|+0|2|85.00|0.00|0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT OrderNum, OrderLineItem, ReceiverLineNumber, PrimaryReceiver,"
                                  " dIncomeActivationCommissionAmount, dIncomeActivationCommissionNum - %1"
                                  " FROM tblOrderDetail ORDER BY OrderNum, OrderLineItem").arg(first)),
              (QStringList{QStringLiteral("100|1|2|False|20.0000|<null>"), QStringLiteral("100|2|1|True|35.0000|0"),
                           QStringLiteral("101|1|1|True|50.0000|0"), QStringLiteral("103|1|1|True|0.0000|<null>")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber FROM tblOrderHeader"
                                  " WHERE OrderNum = 100")),
              QStringList{QStringLiteral("S2|C2")});
}

TEST_P(AutoRex, IncomeNeverComputedIsComputedBeforeTheAmountsAreCompared)
{
    // Order 101's income was never computed: its line still expects 40 while
    // the order's primary slot says 45.
    exec(QStringLiteral("UPDATE tblOrderHeader SET IncomeCommissionsCalculated = 0, IncomeInstallationPrimary = 45,"
                        " IncomeInstallationSecondary = 0, IncomeInstallationThird = 0, IncomeInstallationFourth = 0"
                        " WHERE OrderNum = 101"));
    // Order 100's flag is Null: it is left as it is.
    exec(QStringLiteral("UPDATE tblOrderHeader SET IncomeCommissionsCalculated = Null WHERE OrderNum = 100"));
    addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
    addDish(1, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S3"), QStringLiteral("C3"), "45");
    addDish(2, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S1"), QStringLiteral("C1"), "25");
    const qint32 first = nextNum();
    clsAutoRex rex(db);
    ASSERT_TRUE(rex.AutomatedRex(1, QVariant(), 1, QStringLiteral("Dish Network"), 5));
    EXPECT_EQ(passTexts(rex, first), QStringList{QStringLiteral("2026-11-30|QFPI|+0|2|70.00|0.00|0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT OrderNum, IncomeCommissionsCalculated, IncomeInstallationTotal FROM tblOrderHeader"
                                  " ORDER BY OrderNum")),
              (QStringList{QStringLiteral("100|<null>|25.0000"), QStringLiteral("101|True|45.0000"),
                           QStringLiteral("103|True|60.0000")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT dIncomeInstallationAmount, dIncomeInstallationPaid FROM tblOrderDetail"
                                  " WHERE OrderNum = 101")),
              QStringList{QStringLiteral("45.0000|True")});
}

TEST_P(AutoRex, AReceiverOnTwoOrdersIsPaidOnItsMostRecentActivation)
{
    // The receiver of order 100 was sold again on order 104, activated later;
    // order 105 activated later still but after the period's end.
    addOrder(104, QStringLiteral("Cruz"), QStringLiteral("Eva"), 1, QStringLiteral("C1"), "25", QStringLiteral("2026-11-20"));
    addLine(104, 1, 1, QStringLiteral("S1"), QStringLiteral("C1"), "25", "0");
    addOrder(105, QStringLiteral("Diaz"), QStringLiteral("Raul"), 1, QStringLiteral("C1"), "25", QStringLiteral("2026-12-20"));
    addLine(105, 1, 1, QStringLiteral("S1"), QStringLiteral("C1"), "25", "0");
    addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
    addDish(1, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("s1"), QStringLiteral("c1"), "25");
    const qint32 first = nextNum();
    clsAutoRex rex(db);
    ASSERT_TRUE(rex.AutomatedRex(1, QVariant(), 1, QStringLiteral("Dish Network"), 5));
    EXPECT_EQ(rows(QStringLiteral("SELECT OrderNum, dIncomeInstallationNum - %1, dIncomeInstallationPaid FROM tblOrderDetail"
                                  " WHERE SerialNumber = 'S1' ORDER BY OrderNum").arg(first)),
              (QStringList{QStringLiteral("100|<null>|False"), QStringLiteral("104|0|True"),
                           QStringLiteral("105|<null>|False")}));
}

TEST_P(AutoRex, ManyLinesAreEachStampedOnceWhateverTheirNumberAndOrder)
{
    // 150 lines, the statement pays 140 and charges 10 back in the middle:
    // more rows of one kind than are written together, and a number of them
    // that does not fill the last write.
    constexpr int kLines = 150;
    for (int i = 0; i < kLines; ++i) {
        const QString serial = QStringLiteral("M%1").arg(i);
        const QString card = QStringLiteral("N%1").arg(i);
        addOrder(1000 + i, QStringLiteral("Many"), QString::number(i), 1, card, "25");
        addLine(1000 + i, 1, 1, serial, card, "25", "0");
    }
    addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
    for (int i = 0; i < kLines; ++i) {
        const bool chargeBack = i >= 100 && i < 110;
        addDish(i + 1, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("M%1").arg(i), QStringLiteral("N%1").arg(i),
                chargeBack ? "-10" : "25");
    }
    const qint32 first = nextNum();
    const QString stamped = QStringLiteral(
        "SELECT COUNT(*), SUM(IIf(dIncomeInstallationNum = %1 AND dIncomeInstallationPaid, 1, 0)),"
        " SUM(IIf(CBdIncomeInstallationNum = %1 AND CBdIncomeInstallationPaid AND CBdIncomeInstallationAmount = -10, 1, 0)),"
        " SUM(IIf(dIncomeInstallationNum Is Null And CBdIncomeInstallationNum Is Null, 1, 0))"
        " FROM tblOrderDetail WHERE OrderNum >= 1000").arg(first);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run == 1 ? "first run" : "the same batch again");
        clsAutoRex rex(db);
        ASSERT_TRUE(rex.AutomatedRex(1, QVariant(), 1, QStringLiteral("Dish Network"), 5));
        EXPECT_EQ(passTexts(rex, first), QStringList{QStringLiteral("2026-11-30|QFPI|+0|140|3500.00|-100.00|10")});
        // Every line written once, as its own statement row says: paid, or charged back.
        EXPECT_EQ(rows(stamped), QStringList{QStringLiteral("150|140|10|0")});
        EXPECT_EQ(rows(QStringLiteral("SELECT NumberofInstallations, Commission, ChargeBack FROM tblIncomePayments")),
                  QStringList{QStringLiteral("140|3500.0000|-100.0000")});
    }
}

// A workstation that signs on to the shop's server with a login of its own,
// which may read and write the shop's rows but define nothing (the tables are
// the owner's): its Auto Rex cannot make the statement table's indexes, and
// pays the batch all the same; the owner's run of the same batch afterwards,
// which makes them, finds the same income payment rows and lines.
class AutoRexOfAWorkstationLogin : public AutoRex {};
INSTANTIATE_TEST_SUITE_P(, AutoRexOfAWorkstationLogin, ::testing::Values(Store::Server), storeName);

TEST_P(AutoRexOfAWorkstationLogin, PaysTheBatchWithoutRightsToMakeIndexes)
{
    ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
    // A person of the shop with the accounting right, whose menu reconciles
    // the payment batches, made as the user setup makes one: the login reads
    // and writes the shop's rows and makes no definitions.
    const std::shared_ptr<dao::Database> till = clerksData(QStringLiteral("TILL"));

    addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
    addDish(1, 1, kNov, QStringLiteral("QFPI"), QStringLiteral("S1"), QStringLiteral("C1"), "25");
    // The payment type as another statement spells it.
    addDish(2, 1, kNov, QStringLiteral("qfpi"), QStringLiteral("S3"), QStringLiteral("C3"), "40");
    addDish(3, 1, kDec, QStringLiteral("QFPI"), QStringLiteral("S7"), QStringLiteral("C7"), "60");
    addDish(4, 1, kNov, QStringLiteral("NEWCODE"), QStringLiteral("S1"), QStringLiteral("C1"), "1");
    const qint32 first = nextNum();
    const QStringList passes = {"2026-11-30|QFPI|+0|2|65.00|0.00|0", "2026-12-31|QFPI|+1|1|60.00|0.00|0"};
    const QString lines = QStringLiteral("SELECT OrderNum, OrderLineItem, dIncomeInstallationNum - %1, dIncomeInstallationPaid"
                                         " FROM tblOrderDetail ORDER BY OrderNum, OrderLineItem")
                              .arg(first);
    const QStringList lineRows = {"100|1|0|True", "100|2|<null>|False", "101|1|0|True", "103|1|1|True"};

    struct Case {
        const char* who;
        bool workstation;
    };
    for (const Case& c : {Case{"the workstation's login", true}, Case{"the owner, again", false}}) {
        SCOPED_TRACE(c.who);
        const std::shared_ptr<dao::Database> data =
            c.workstation ? till : db;
        AutoRexRun rex(data, {});
        ASSERT_TRUE(rex.run(1, QVariant(), 1, QStringLiteral("Dish Network"), 5));
        QStringList done;
        for (const AutoRexPass& p : rex.passes()) { done.append(passText(p, first)); }
        EXPECT_EQ(done, passes);
        EXPECT_EQ(rex.missingPaymentTypes(), QStringList{QStringLiteral("NEWCODE")});
        EXPECT_EQ(rows(lines), lineRows);
    }
}

// A statement whose two periods each leave a line unmatched, and a line that
// is paid: the run prints the exception report twice and the batch's missing
// payment types once.
class AutoRexReports : public AutoRex {
protected:
    void SetUp() override
    {
        AutoRex::SetUp();
        installAutoRex();
        addCategory(1, 5, QStringLiteral("QFPI"), QStringLiteral("Installation"), 1);
        addBatch(7);
        addDish(1, 7, kNov, QStringLiteral("QFPI"), QStringLiteral("S1"), QStringLiteral("C1"), "25");
        addDish(2, 7, kNov, QStringLiteral("QFPI"), QStringLiteral("S9"), QStringLiteral("C9"), "25");
        addDish(3, 7, kDec, QStringLiteral("QFPI"), QStringLiteral("S8"), QStringLiteral("C8"), "30");
        // Reports go where the person says when asked, as with Printer Setup's Save as PDF.
        savingAsPdf.emplace(std::make_shared<print::PdfOutput>());
    }
    void TearDown() override
    {
        savingAsPdf.reset();
        downloads::setAutoRexRunner({});
        AutoRex::TearDown();
    }

    std::optional<print::ScopedPrinterOutput> savingAsPdf;
    TempFolder saved;
};
INSTANTIATE_TEST_SUITE_P(, AutoRexReports, everyStore(), storeName);

// Every dialog and box the run opens, here the file questions of its reports
// and what it tells at its end, stands above the run's progress window, owned
// by it, and takes the keyboard: each is answered by keys typed where the
// keyboard is.
TEST_P(AutoRexReports, EachDialogOfTheRunIsOwnedByItsProgressWindowAndTakesTheKeys)
{
    QtMessageService boxes;
    MessageService* scripted = &messageService();
    setMessageService(&boxes);
    const auto restore = qScopeGuard([scripted] { setMessageService(scripted); });

    struct Seen {
        QString kind;
        QString owner;          // the objectName of the dialog's parent
        bool ownerShown = false;
        bool onTop = false;     // the top of the modal windows, and the active window
        bool hasKeys = false;   // the keyboard's widget is the dialog's
    };
    QList<Seen> seen;
    QSet<QObject*> answered;
    QHash<QObject*, int> waited;
    int files = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The dialog open, wherever it stands (under another window too).
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::allWidgets()) {
            if ((qobject_cast<QFileDialog*>(w) || qobject_cast<QMessageBox*>(w)) && !answered.contains(w)) { dialog = w; }
        }
        if (!dialog) { return; }
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // A window is made active a moment after it is shown: up to a second.
        QWidget* keys = QApplication::focusWidget();
        const bool onTop = QApplication::activeModalWidget() == dialog && QApplication::activeWindow() == dialog;
        const bool hasKeys = onTop && keys && dialog->isAncestorOf(keys);
        if (!hasKeys && ++waited[dialog] < 100) { return; }
        answered.insert(dialog);
        // The next dialog may take the same place in memory.
        QObject::connect(dialog, &QObject::destroyed, [&](QObject* gone) {
            answered.remove(gone);
            waited.remove(gone);
        });
        Seen s;
        s.kind = fileDialog ? QStringLiteral("file") : QStringLiteral("box");
        s.owner = dialog->parentWidget() ? dialog->parentWidget()->objectName() : QStringLiteral("<none>");
        s.ownerShown = dialog->parentWidget() && dialog->parentWidget()->isVisible();
        s.onTop = onTop;
        s.hasKeys = hasKeys;
        seen.append(s);
        if (fileDialog) {
            // The name goes where the keyboard is: the dialog's file name box.
            const QString name = saved.file(QStringLiteral("report-%1.pdf").arg(++files));
            auto* nameBox = qobject_cast<QLineEdit*>(keys);
            if (hasKeys && nameBox) {
                nameBox->setText(name);
            } else {
                fileDialog->selectFile(name);
            }
        }
        if (hasKeys) {
            QTest::keyClick(keys, Qt::Key_Return);
        } else if (fileDialog) {
            // Answered all the same, so that the run goes on.
            static_cast<QDialog*>(fileDialog)->accept();
        } else {
            box->defaultButton()->click();
        }
    });
    watch.start();
    const std::shared_ptr<dao::Database> clerk = clerksData();
    EXPECT_EQ(downloads::runAutoRex(*clerk, 7), downloads::AutoRexOutcome::LinesUnpaid);
    watch.stop();

    // The exception report asked once for both periods, the summary, then the
    // missing payment types.
    QStringList kinds;
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.kind.toStdString());
        kinds.append(s.kind);
        EXPECT_EQ(s.owner, QStringLiteral("dlgProgress"));
        EXPECT_TRUE(s.ownerShown);
        EXPECT_TRUE(s.onTop);
        EXPECT_TRUE(s.hasKeys);
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("file"), QStringLiteral("box"), QStringLiteral("file")}));
    for (const QString& name : {QStringLiteral("report-1.pdf"), QStringLiteral("report-1 (2).pdf"),
                                QStringLiteral("report-2.pdf")}) {
        EXPECT_TRUE(QFileInfo::exists(saved.file(name))) << name.toStdString();
    }
}

// Each report of a run asks where to save it once per run, the run's second
// exception report going beside the first; the end of the run says where the
// reports went, never to check a printer they did not go to.
TEST_P(AutoRexReports, EachReportOfARunAsksWhereOnceAndTheRunSaysWhereItWent)
{
    print::ScopedScriptedPrintDialogs questions;
    const std::shared_ptr<dao::Database> clerk = clerksData();
    const QString exceptions = saved.file(QStringLiteral("exceptions.pdf"));
    const QString second = saved.file(QStringLiteral("exceptions (2).pdf"));
    const QString missing = saved.file(QStringLiteral("missing.pdf"));
    struct Case {
        const char* name;
        bool saveExceptions;
        QStringList written;   // the files of the run, in the folder
        QStringList said;      // the end of what the run tells
    };
    const Case cases[] = {
        {"saved", true, {"exceptions (2).pdf", "exceptions.pdf", "missing.pdf"},
         {"The Missing Equipment Report was saved in:", exceptions, second}},
        // A later run asks again; the exceptions declined are not asked for again in the run.
        {"the exceptions declined", false, {"missing.pdf"}, {"The Missing Equipment Report was not saved."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : DownloadsFolder::filesOf(saved.path())) { QFile::remove(saved.file(name)); }
        const qsizetype asked = questions.suggestedFiles().size();
        if (c.saveExceptions) {
            questions.queuePdfFile(exceptions);
        } else {
            questions.queuePdfCancel();
        }
        questions.queuePdfFile(missing);
        messages.clear();
        EXPECT_EQ(downloads::runAutoRex(*clerk, 7), downloads::AutoRexOutcome::LinesUnpaid);
        EXPECT_EQ(questions.suggestedFiles().mid(asked),
                  (QStringList{QStringLiteral("Payment Reconciliation Exceptions.pdf"),
                               QStringLiteral("Quenzar_ Missing Payment Types.pdf")}));
        EXPECT_EQ(DownloadsFolder::filesOf(saved.path()), c.written);
        if (c.saveExceptions) {
            EXPECT_TRUE(textLines(pdfPages(exceptions).first()).contains(QStringLiteral("Batch #: 7 Ending Period: 11/30/2026")));
            EXPECT_TRUE(textLines(pdfPages(second).first()).contains(QStringLiteral("Batch #: 7 Ending Period: 12/31/2026")));
        }
        ASSERT_EQ(messages.shown().size(), 1);
        const QString said = messages.shown().first().text;
        EXPECT_FALSE(said.contains(QStringLiteral("Printer"))) << said.toStdString();
        const QStringList lines = said.split(u'\n');
        EXPECT_EQ(lines.mid(lines.size() - c.said.size()), c.said) << said.toStdString();
    }
}
