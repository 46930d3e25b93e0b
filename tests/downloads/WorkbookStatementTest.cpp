// Statements that come as workbooks (Excel 97, written here by xlwt as a
// provider's would be): the DirecTV template a data folder has, a template a
// shop adds for another sheet with title rows above its header, a cell that
// does not read, and a workbook of a later format.

#include "downloads/PaymentImport.h"
#include "platform/runtime/AppError.h"
#include "tests/downloads/DownloadsTestSupport.h"
#include "tests/import/ImportTestFiles.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <gtest/gtest.h>

using downloads::ImportRequest;
using downloads::ImportResult;
using downloads::PaymentImport;

namespace {

const QVariantList kHeader = {QStringLiteral("Account"), QStringLiteral("Subscriber"), QStringLiteral("Access Card"),
                              QStringLiteral("Payment Type"), QStringLiteral("Amount"), QStringLiteral("Commission Date"),
                              QStringLiteral("Status"), QStringLiteral("Reason Code")};

const QString kDirecTVRows = QStringLiteral(
    "SELECT Account, Subscriber, AccessCard, PaymentType, Amount, CommissionDate, Status, ReasonCode, ForPeriodEnding "
    "FROM tblPaymentsDirectTV ORDER BY UniqueID");

QStringList problemsText(const QList<downloads::LineProblem>& problems)
{
    QStringList out;
    for (const auto& p : problems) { out.append(QStringLiteral("%1: %2").arg(p.line).arg(p.reason)); }
    return out;
}

} // namespace

// Each case on a data folder and on the shop's server.
class WorkbookStatement : public ::testing::TestWithParam<Store> {
protected:
    ImportRequest directTV(const QString& templateName, const QString& file)
    {
        ImportRequest r;
        r.templateName = templateName;
        r.fileName = file;
        r.providerId = 5;
        r.providerDescription = QStringLiteral("DirecTV");
        r.endDate = QDate(2026, 11, 30);
        r.enteredBy = QStringLiteral("CLERK");
        r.historyFolder = folder.historyFolder();
        return r;
    }

    DownloadsFolder folder{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(, WorkbookStatement, everyStore(), storeName);

TEST_P(WorkbookStatement, TheDirecTVWorkbookIsImportedByTheTemplateOfTheFolder)
{
    EXPECT_EQ(folder.rows(QStringLiteral("SELECT FileType, UPDATE_TABLE, InputEndingPeriod FROM tblFileStructureHeader "
                                         "WHERE TAG_TYPE = 'DIRECTPAY'")),
              QStringList(QStringLiteral("1|tblPaymentsDirectTV|True")));
    const QString file = folder.importFolder() + QStringLiteral("directv-november.xls");
    writeWorkbook(file, {{QStringLiteral("Commissions"),
                          {kHeader,
                           {QStringLiteral("9001"), QStringLiteral("Diaz, Ana"), QStringLiteral("0012345"),
                            QStringLiteral("REG"), 40.0, QDate(2026, 11, 5), QStringLiteral("Paid"), QVariant()},
                           // An account written as a number; a charge-back with its reason.
                           {9002.0, QStringLiteral("Wu Li"), QStringLiteral("0012346"), QStringLiteral("REG"), -40.1,
                            QDate(2026, 11, 6), QStringLiteral("Charge-back"), QStringLiteral("DISC")},
                           // An empty row is no line.
                           {},
                           // No access card: the template leaves the line out.
                           {QStringLiteral("9003"), QStringLiteral("Kim Lee"), QVariant(), QStringLiteral("REG"), 10.0},
                           {QStringLiteral("9004"), QStringLiteral("Ortiz Sam"), QStringLiteral("0012348"),
                            QStringLiteral("BONUS"), 1250.05, QStringLiteral("11/07/2026")}}}});

    const ImportResult result = PaymentImport(folder.data()).Import(directTV(QStringLiteral("DIRECTPAY"), file));
    ASSERT_TRUE(result.imported) << problemsText(result.badLines).join(u'\n').toStdString();
    EXPECT_EQ(problemsText(result.leftOut), QStringList(QStringLiteral("5: AccessCard is empty: the line is not imported")));
    EXPECT_EQ(folder.rows(kDirecTVRows),
              QStringList({QStringLiteral("9001|Diaz, Ana|0012345|REG|40.0000|2026-11-05|Paid|<null>|2026-11-30"),
                           QStringLiteral("9002|Wu Li|0012346|REG|-40.1000|2026-11-06|Charge-back|DISC|2026-11-30"),
                           QStringLiteral("9004|Ortiz Sam|0012348|BONUS|1250.0500|2026-11-07|<null>|<null>|2026-11-30")}));
    EXPECT_EQ(folder.rows(QStringLiteral("SELECT ProgrammingProviderID, StartDate, EndDate, NumberofPayments, "
                                         "PaymentTotal FROM tblPayments")),
              QStringList(QStringLiteral("5|2026-11-30|2026-11-30|3|1249.9500")));
    // Archived as a workbook; the same workbook again is the same statement.
    EXPECT_EQ(result.archivedAs, folder.historyFolder() + QStringLiteral("DTV00001.XLS"));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(QFile::copy(result.archivedAs, file));
    const ImportResult again = PaymentImport(folder.data()).Import(directTV(QStringLiteral("DIRECTPAY"), file));
    EXPECT_FALSE(again.imported);
    EXPECT_EQ(again.importedBefore, result.batchPaymentNum);
}

// A shop's template for a workbook whose statement is on its "Detail" sheet,
// below title rows, its header row found by its first cell, up to the
// totals row: the columns the template names, nothing else.
TEST_P(WorkbookStatement, ATemplateNamesTheSheetTheHeaderRowAndTheColumns)
{
    folder.execute(QStringLiteral(
        "INSERT INTO tblFileStructureHeader (TAG_TYPE, FILE_PREFIX, FILE_COUNTER, UPDATE_TABLE, FIXED_FILE, "
        "DISCARD_HEADER, PREPROCESS, PREPROCESS_START, PREPROCESS_END, InputEndingPeriod, FileType, DELIMITER) VALUES "
        "('DTVSHEET', 'DTS', 0, 'tblPaymentsDirectTV', False, False, True, 'Account', 'Total', False, 1, 'detail')"));
    const char* fields[][4] = {{"1", "ACCESSCARD", "", "1"}, {"2", "ACCOUNT", "", "1"}, {"3", "AMOUNT", "NUMBER", "0"},
                               {"4", "FORPERIODENDING", "CDATE", "1"}, {"5", "PAYMENTTYPE", "", "0"}};
    const int columns[] = {3, 0, 2, 4, 5};
    for (int i = 0; i < 5; ++i) {
        const auto& f = fields[i];
        folder.execute(QStringLiteral("INSERT INTO tblFileStructureDetail (TAG_TYPE, TAG_GROUP_NUM, TAG_GROUP, "
                                      "TAG_DESC_NUM, TAG_DESC, TAG_FIELD_NUM, TAG_FIELD_NAME, TAG_FIELD_LENGTH, "
                                      "TAG_FIELD_TYPE, TAG_PREPROCESS, TAG_COLUMN_NUM) VALUES ('DTVSHEET', 1, 'DET', 1, "
                                      "'DET', %1, '%2', 30, %3, %4, %5)")
                           .arg(QLatin1String(f[0]), QLatin1String(f[1]),
                                *f[2] ? QStringLiteral("'%1'").arg(QLatin1String(f[2])) : QStringLiteral("NULL"),
                                QLatin1String(f[3]))
                           .arg(columns[i]));
    }
    const QString file = folder.importFolder() + QStringLiteral("dealer.xls");
    writeWorkbook(file,
                  {{QStringLiteral("Summary"), {{QStringLiteral("Not this sheet")}, {QStringLiteral("9999"), 1.0}}},
                   {QStringLiteral("Detail"),
                    {{QStringLiteral("DirecTV dealer statement")},
                     {QStringLiteral("November 2026")},
                     {QStringLiteral("Account"), QStringLiteral("Name"), QStringLiteral("Amount"),
                      QStringLiteral("Card"), QStringLiteral("Period"), QStringLiteral("Type")},
                     {QStringLiteral("A-1"), QStringLiteral("Diaz"), 40.0, QStringLiteral("0012345"), 20261130.0,
                      QStringLiteral("REG")},
                     {QStringLiteral("A-2"), QStringLiteral("Wu"), -12.5, QStringLiteral("0012346"),
                      QDate(2026, 11, 30), QStringLiteral("REG")},
                     {QStringLiteral("Total"), QVariant(), 27.5}}}});
    ImportRequest request = directTV(QStringLiteral("DTVSHEET"), file);
    request.endDate = QVariant();
    const ImportResult result = PaymentImport(folder.data()).Import(request);
    ASSERT_TRUE(result.imported) << problemsText(result.badLines).join(u'\n').toStdString();
    EXPECT_EQ(folder.rows(QStringLiteral("SELECT Account, AccessCard, Amount, ForPeriodEnding, PaymentType, Subscriber "
                                         "FROM tblPaymentsDirectTV ORDER BY UniqueID")),
              QStringList({QStringLiteral("A-1|0012345|40.0000|2026-11-30|REG|<null>"),
                           QStringLiteral("A-2|0012346|-12.5000|2026-11-30|REG|<null>")}));
}

// A cell that does not read fails the whole statement, named by its row; a
// workbook of a later format, or another file, is refused as the data
// import refuses it; and a sheet the workbook lacks is named.
TEST_P(WorkbookStatement, AStatementThatDoesNotReadIsNotImportedAndSaysWhy)
{
    const QString file = folder.importFolder() + QStringLiteral("bad.xls");
    writeWorkbook(file, {{QStringLiteral("Commissions"),
                          {kHeader,
                           {QStringLiteral("9001"), QStringLiteral("Diaz"), QStringLiteral("0012345"), QStringLiteral("REG"),
                            40.0},
                           {QStringLiteral("9002"), QStringLiteral("Wu"), QStringLiteral("0012346"), QStringLiteral("REG"),
                            QStringLiteral("ten")},
                           {QStringLiteral("9003"), QStringLiteral("Kim"), QStringLiteral("0012347"), QStringLiteral("REG"),
                            5.0, QStringLiteral("31/11/2026")}}}});
    const ImportResult result = PaymentImport(folder.data()).Import(directTV(QStringLiteral("DIRECTPAY"), file));
    EXPECT_FALSE(result.imported);
    EXPECT_EQ(problemsText(result.badLines),
              QStringList({QStringLiteral("3: Amount: 'ten' is not an amount"),
                           QStringLiteral("4: CommissionDate: '31/11/2026' is not a date")}));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPayments")).toInt(), 0);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPaymentsDirectTV")).toInt(), 0);
    EXPECT_TRUE(QFile::exists(file));

    // A later workbook is a zip archive; a text file is no workbook either.
    const QString later = folder.importFolder() + QStringLiteral("directv.xlsx");
    writeBytes(later, QByteArray("PK\x03\x04", 4) + QByteArray(200, '\0'));
    const QString text = folder.writeStatement(QStringLiteral("directv.csv"), {QStringLiteral("9001,Diaz,0012345,REG,40")});
    for (const QString& notAWorkbook : {later, text}) {
        SCOPED_TRACE(notAWorkbook.toStdString());
        try {
            PaymentImport(folder.data()).Import(directTV(QStringLiteral("DIRECTPAY"), notAWorkbook));
            ADD_FAILURE() << "no workbook was read as one";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 3343);
            EXPECT_EQ(e.description(), QStringLiteral("Unrecognized database format '%1'.").arg(notAWorkbook));
        }
        EXPECT_TRUE(QFile::exists(notAWorkbook));
    }
    folder.execute(QStringLiteral("UPDATE tblFileStructureHeader SET DELIMITER = 'Payments' WHERE TAG_TYPE = 'DIRECTPAY'"));
    try {
        PaymentImport(folder.data()).Import(directTV(QStringLiteral("DIRECTPAY"), file));
        ADD_FAILURE() << "a sheet the workbook lacks was read";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 3078);
    }
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPayments")).toInt(), 0);
}
