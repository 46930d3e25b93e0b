// The statement import over statements as the providers send them: the two
// seeded Dish Network templates, templates a shop adds (fixed width, tab
// separated, with start and end markers), the values that do not fit, and
// what an import that fails leaves behind: nothing.

#include "downloads/PaymentImport.h"
#include "downloads/StatementTemplate.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Windows1252.h"
#include "tests/downloads/DownloadsTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <functional>
#include <gtest/gtest.h>

using downloads::ImportRequest;
using downloads::ImportResult;
using downloads::LineProblem;
using downloads::PaymentImport;

namespace {

const QString kDishColumns = QStringLiteral(
    "SELECT BatchPaymentNum, ReferenceNumber, PaymentMethod, ForPeriodEnding, DateActivated, ReferenceNumber2, "
    "ReceiverSerialNum, CANum, DateQualified, DateDisqualified, TotalPaid, Description, PaymentType, State, ZipCode, "
    "PaymentDate, InvoiceNumber FROM tblPaymentsDishNetwork ORDER BY UniqueID");

ImportRequest requestFor(const DownloadsFolder& folder, const QString& templateName, const QString& file)
{
    ImportRequest r;
    r.templateName = templateName;
    r.fileName = file;
    r.providerId = 1;
    r.providerDescription = QStringLiteral("Dish Network");
    r.enteredBy = QStringLiteral("CLERK");
    r.historyFolder = folder.historyFolder();
    return r;
}

QString lineText(const LineProblem& p) { return QStringLiteral("%1: %2").arg(p.line).arg(p.reason); }

QStringList linesText(const QList<LineProblem>& problems)
{
    QStringList out;
    for (const LineProblem& p : problems) { out.append(lineText(p)); }
    return out;
}

struct SeededCase {
    const char* name;
    const char* templateName;
    QStringList file;
    QStringList rows;       // kDishColumns, with <batch> for the batch number
    QStringList leftOut;
    const char* total;
    const char* startDate;
    const char* endDate;
    const char* archived;
};

} // namespace

// Each case on a data folder and on the shop's server.
class PaymentImportTest : public ::testing::TestWithParam<Store> {
protected:
    DownloadsFolder folder{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(, PaymentImportTest, everyStore(), storeName);

TEST_P(PaymentImportTest, SeededTemplatesStoreEveryLineOfTheirStatements)
{
    const SeededCase cases[] = {
        {"DOWPAY",
         "DOWPAY",
         {"Reference,Method,Period,Activated,Reference2,Receiver,Card,Qualified,Disqualified,Total,Description,Type,State,Zip",
          // A name with a comma and a description with quotes, both quoted.
          "R1001,ACH,20261130,20261102,\"Smith, John\",R0012345678,S1234567890,20261105,,45.00,"
          "\"Primary activation, \"\"Top 200\"\"\",PRIMACT230,TX,75001",
          // No zip code, no qualifying date; a charge-back has a minus sign.
          "R1002,ACH,20261130,20261103,Garcia Maria,R0012345679,S1234567891,,,-12.50,Charge back,DHP-PRIM,OK,",
          // No card number: the template leaves the line out.
          "R1003,ACH,20261130,20261104,Lee Kim,R0012345680,,20261105,,10.00,No card,QFPI,TX,75002",
          // Long: the columns after the last field are ignored; leading blanks go.
          "R1004,CHECK,20261130,20261106,O'Brien Pat,  R0012345681,S1234567892,20261107,20261120,  75.25,Install,QFPI,TX,"
          "75003,EXTRA,MORE"},
         {"<batch>|R1001|ACH|2026-11-30|2026-11-02|Smith, John|R0012345678|S1234567890|2026-11-05|<null>|45.0000|"
          "Primary activation, \"Top 200\"|PRIMACT230|TX|75001|<null>|<null>",
          "<batch>|R1002|ACH|2026-11-30|2026-11-03|Garcia Maria|R0012345679|S1234567891|<null>|<null>|-12.5000|"
          "Charge back|DHP-PRIM|OK|<null>|<null>|<null>",
          "<batch>|R1004|CHECK|2026-11-30|2026-11-06|O'Brien Pat|R0012345681|S1234567892|2026-11-07|2026-11-20|75.2500|"
          "Install|QFPI|TX|75003|<null>|<null>"},
         {"4: CANum is empty: the line is not imported"},
         "107.7500",
         "2026-11-30",
         "2026-11-30",
         "DOW00004.TXT"},
        {"MIDSTATE",
         "MIDSTATE",
         {"CA Number,Receiver,Payment Type,Period Ending,Total Paid,Payment Date,Qualified,Disqualified,Reference,Invoice",
          "S2234567890,R0022345678,PRIMACT230,10/31/2026,45.00,11/05/2026,10/02/2026,,M-1001,\"INV 77, north\"",
          // Trailing values empty, a quoted payment type, a charge-back.
          "S2234567891,R0022345679,\"DHP-PRIM\",11/30/2026,-20.00,12/05/2026,,,,",
          "",
          // A quoted amount with a thousands comma; long.
          "S2234567892,R0022345680,QFPI,11/30/2026,\"1,250.00\",12/05/2026,,,M-1003,INV 79,ignored,too",
          // No payment date: left out.
          "S2234567893,R0022345681,QFPI,11/30/2026,15.00,,,,M-1004,INV 80"},
         {"<batch>|M-1001|<null>|2026-10-31|<null>|<null>|R0022345678|S2234567890|2026-10-02|<null>|45.0000|<null>|"
          "PRIMACT230|<null>|<null>|2026-11-05|INV 77, north",
          "<batch>|<null>|<null>|2026-11-30|<null>|<null>|R0022345679|S2234567891|<null>|<null>|-20.0000|<null>|"
          "DHP-PRIM|<null>|<null>|2026-12-05|<null>",
          "<batch>|M-1003|<null>|2026-11-30|<null>|<null>|R0022345680|S2234567892|<null>|<null>|1250.0000|<null>|"
          "QFPI|<null>|<null>|2026-12-05|INV 79"},
         {"6: PaymentDate is empty: the line is not imported"},
         "1275.0000",
         "2026-10-31",
         "2026-11-30",
         "MDS00004.TXT"},
    };
    for (const SeededCase& c : cases) {
        SCOPED_TRACE(c.name);
        folder.execute(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"));
        const QString file = folder.writeStatement(QStringLiteral("statement.csv"), c.file);
        PaymentImport import(folder.data());
        qint64 lastDone = -1;
        qint64 fileLength = 0;
        import.setProgress([&](qint64 done, qint64 total) {
            EXPECT_GE(done, lastDone);
            lastDone = done;
            fileLength = total;
        });
        const ImportResult result = import.Import(requestFor(folder, QString::fromLatin1(c.templateName), file));

        ASSERT_TRUE(result.imported) << linesText(result.badLines).join(u'\n').toStdString();
        EXPECT_EQ(linesText(result.leftOut), c.leftOut);
        EXPECT_EQ(fileLength, QFileInfo(folder.historyFolder() + QString::fromLatin1(c.archived)).size());
        EXPECT_EQ(lastDone, fileLength);
        QStringList expected = c.rows;
        expected.replaceInStrings(QStringLiteral("<batch>"), QString::number(result.batchPaymentNum));
        EXPECT_EQ(folder.rows(kDishColumns), expected);
        EXPECT_EQ(result.rows, c.rows.size());
        EXPECT_EQ(valueText(QVariant::fromValue(result.total)), QString::fromLatin1(c.total));

        // The batch: its provider, period, count, exact total and who entered it.
        EXPECT_EQ(folder.rows(QStringLiteral("SELECT ProgrammingProviderID, ProgrammingProviderDescription, StartDate, "
                                             "EndDate, NumberofPayments, PaymentTotal, Enteredby, Reconciled FROM "
                                             "tblPayments WHERE BatchPaymentNum = %1")
                                  .arg(result.batchPaymentNum)),
                  QStringList(QStringLiteral("1|Dish Network|%1|%2|%3|%4|CLERK|False")
                                  .arg(QString::fromLatin1(c.startDate), QString::fromLatin1(c.endDate))
                                  .arg(c.rows.size())
                                  .arg(QString::fromLatin1(c.total))));
        // The statement moved into the history folder under the template's next name.
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(result.archivedAs, folder.historyFolder() + QString::fromLatin1(c.archived));
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT FILE_COUNTER FROM tblFileStructureHeader WHERE TAG_TYPE = '%1'")
                                    .arg(QString::fromLatin1(c.templateName)))
                      .toInt(),
                  4);
        // The keys are numbers of the counter, one each.
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(DISTINCT UniqueID) FROM tblPaymentsDishNetwork")).toInt(),
                  c.rows.size());
    }
    // Two batches, numbered by the counter one after the other.
    EXPECT_EQ(folder.rows(QStringLiteral("SELECT COUNT(*), MAX(BatchPaymentNum) - MIN(BatchPaymentNum) FROM tblPayments")),
              QStringList(QStringLiteral("2|1")));
}

TEST_P(PaymentImportTest, ValuesBecomeTheirFieldsTypesOrSayWhyNot)
{
    struct Case {
        const char* raw;
        const char* templateType;
        int fieldType;
        int size;
        const char* value;    // valueText of the result
        const char* problem;  // empty when it fits
    };
    const Case cases[] = {
        {"20261130", "CDATE", dao::dbDate, 0, "2026-11-30", ""},
        {" 20261130 ", "CDATE", dao::dbDate, 0, "2026-11-30", ""},
        // A date as the runtime's date conversion reads it on a US system:
        // month/day/year with or without leading zeros, two-digit years, and
        // year-month-day.
        {"12/20/2026", "CDATE", dao::dbDate, 0, "2026-12-20", ""},
        {"11/30/2026", "CDATE", dao::dbDate, 0, "2026-11-30", ""},
        {"1/5/2026", "CDATE", dao::dbDate, 0, "2026-01-05", ""},
        {"01/05/2026", "CDATE", dao::dbDate, 0, "2026-01-05", ""},
        {" 1/5/26 ", "CDATE", dao::dbDate, 0, "2026-01-05", ""},
        {"12/20/99", "CDATE", dao::dbDate, 0, "1999-12-20", ""},
        {"2026-11-30", "CDATE", dao::dbDate, 0, "2026-11-30", ""},
        {"2026/1/5", "CDATE", dao::dbDate, 0, "2026-01-05", ""},
        {"2026Nov3", "CDATE", dao::dbDate, 0, "2026-11-03", ""},
        // A text that is no date: refused, and said so.
        {"11/31/2026", "CDATE", dao::dbDate, 0, "", "'11/31/2026' is not a date"},
        {"13/45/2026", "CDATE", dao::dbDate, 0, "", "'13/45/2026' is not a date"},
        {"2026113", "CDATE", dao::dbDate, 0, "", "'2026113' is not a date"},
        {"20261131", "CDATE", dao::dbDate, 0, "", "'20261131' is not a date"},
        {"N/A", "CDATE", dao::dbDate, 0, "", "'N/A' is not a date"},
        {"-12.50", "NUMBER", dao::dbCurrency, 8, "-12.5000", ""},
        {"  1,250.05", "NUMBER", dao::dbCurrency, 8, "1250.0500", ""},
        {"(5.00)", "NUMBER", dao::dbCurrency, 8, "-5.0000", ""},
        {"$19.99", "", dao::dbCurrency, 8, "19.9900", ""},
        {"0.10", "NUMBER", dao::dbCurrency, 8, "0.1000", ""},
        {"12.5.0", "NUMBER", dao::dbCurrency, 8, "", "'12.5.0' is not an amount"},
        {"N/A", "NUMBER", dao::dbCurrency, 8, "", "'N/A' is not an amount"},
        // Text of a date field is read as the runtime reads dates.
        {"12/31/2026", "", dao::dbDate, 0, "2026-12-31", ""},
        {"11/31/2026", "", dao::dbDate, 0, "", "'11/31/2026' is not a date"},
        {"  ABC 123  ", "", dao::dbText, 50, "ABC 123  ", ""},
        {"ABCDEFGHIJK", "", dao::dbText, 10, "", "'ABCDEFGHIJK' is longer than the field's 10 characters"},
        {"42", "NUMBER", dao::dbText, 10, "42", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const PaymentImport::Converted got = PaymentImport::convertValue(
            QString::fromLatin1(c.raw), QString::fromLatin1(c.templateType), c.fieldType, c.size);
        EXPECT_EQ(got.problem, QString::fromLatin1(c.problem));
        if (got.problem.isEmpty()) { EXPECT_EQ(valueText(got.value), QString::fromLatin1(c.value)); }
    }
}

// What a failed import must leave as it found it.
struct FolderState {
    QStringList batches;
    QStringList lines;
    QVariant batchCounter;
    QVariant lineCounter;
    QVariant fileCounter;
    QStringList imported;
    QStringList archived;

    friend bool operator==(const FolderState&, const FolderState&) = default;
};

static FolderState stateOf(const DownloadsFolder& folder)
{
    return {folder.rows(QStringLiteral("SELECT * FROM tblPayments")),
            folder.rows(QStringLiteral("SELECT * FROM tblPaymentsDishNetwork ORDER BY UniqueID")),
            folder.scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'BatchPaymentNum'")),
            folder.scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'UniqueID'")),
            folder.scalar(QStringLiteral("SELECT FILE_COUNTER FROM tblFileStructureHeader WHERE TAG_TYPE = 'MIDSTATE'")),
            DownloadsFolder::filesOf(folder.importFolder()),
            DownloadsFolder::filesOf(folder.historyFolder())};
}

// Imports a 'MIDSTATE' statement with a line whose key another row holds:
// the import fails with 3022 and the folder is as it was.
static void expectKeyClashLeavesTheFolderAsItWas(const DownloadsFolder& folder, const QString& file)
{
    const FolderState before = stateOf(folder);
    try {
        PaymentImport(folder.data()).Import(requestFor(folder, QStringLiteral("MIDSTATE"), file));
        ADD_FAILURE() << "the import did not fail";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 3022);
    }
    EXPECT_EQ(stateOf(folder), before);
    EXPECT_EQ(folder.data().transactionLevel(), 0);
}

TEST_P(PaymentImportTest, AnImportThatFailsOnALineLeavesTheFolderAsItWas)
{
    const QString header = QStringLiteral("CA,Receiver,Type,Period,Total,Paid,Qualified,Disqualified,Reference,Invoice");
    const QString good = QStringLiteral("S3234567890,R0032345678,QFPI,11/30/2026,45.00,12/05/2026,,,M-2001,INV 1");
    const QString good2 = QStringLiteral("S3234567891,R0032345679,QFPI,11/30/2026,30.00,12/05/2026,,,M-2002,INV 2");
    // An earlier batch, so that a failed import has something to spoil.
    {
        const QString first = folder.writeStatement(QStringLiteral("first.csv"), {header, good});
        ASSERT_TRUE(PaymentImport(folder.data()).Import(requestFor(folder, QStringLiteral("MIDSTATE"), first)).imported);
    }

    // The file's line 4 holds a period ending date that is no date: every bad
    // line is named, nothing is written.
    {
        const QString file = folder.writeStatement(
            QStringLiteral("bad-date.csv"),
            {header, good, good2, QStringLiteral("S3234567892,R0032345680,QFPI,11/31/2026,10.00,12/05/2026,,,,"),
             QStringLiteral("S3234567893,R0032345681,QFPI,11/30/2026,ten,12/05/2026,,,,")});
        const FolderState before = stateOf(folder);
        const ImportResult result =
            PaymentImport(folder.data()).Import(requestFor(folder, QStringLiteral("MIDSTATE"), file));
        EXPECT_FALSE(result.imported);
        EXPECT_EQ(linesText(result.badLines),
                  QStringList({QStringLiteral("4: ForPeriodEnding: '11/31/2026' is not a date"),
                               QStringLiteral("5: TotalPaid: 'ten' is not an amount")}));
        FolderState after = stateOf(folder);
        EXPECT_EQ(after, before);
        QFile::remove(file);
    }

    // The third line cannot be stored (its key is taken by a line another
    // way in wrote): the rows, the batch, the counters and the archived copy
    // written before it are all undone.
    {
        const qint64 nextKey = folder.scalar(
            QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'UniqueID'")).toLongLong() + 2;
        folder.execute(QStringLiteral("INSERT INTO tblPaymentsDishNetwork (UniqueID, BatchPaymentNum, CANum) "
                                      "VALUES (%1, 0, 'TAKEN')").arg(nextKey));
        expectKeyClashLeavesTheFolderAsItWas(
            folder, folder.writeStatement(QStringLiteral("clash.csv"), {header, good, good2, good}));
    }
}

// The rows of a long statement are written many to a statement: every line
// is stored once, in the file's order under consecutive keys, whatever its
// length against the rows one statement writes and wherever lines left out
// fall (the first of a statement's rows, the last, the one after a full
// statement's rows); and a line that cannot be stored, early or late, in a
// full statement's rows or in those left over, undoes every row, the batch,
// the counters and the archived copy.
TEST_P(PaymentImportTest, ALongStatementIsStoredWholeAndOnceOrNotAtAll)
{
    struct Case {
        int lines;
        int clashAt;              // the stored row whose key another row holds; 0: none
        QList<int> leftOut = {};  // lines without a payment date
    };
    const Case cases[] = {{1, 0}, {63, 0}, {64, 0}, {65, 0}, {64 * 3 + 7, 0}, {64 * 3 + 7, 1},
                          {64 * 3 + 7, 64 * 2 + 3}, {64 * 3 + 7, 64 * 3 + 5}, {64 * 3 + 7, 64 * 3 + 7},
                          {65, 0, {65}}, {66, 0, {1, 64, 65}}, {64 * 2 + 2, 0, {64, 65, 66, 128, 130}},
                          {70, 0, {1, 2, 3, 4, 5, 6}}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 lines, clash at %2, %3 left out").arg(c.lines).arg(c.clashAt).arg(c.leftOut.size()).toStdString());
        QStringList file = {QStringLiteral("CA,Receiver,Type,Period,Total,Paid,Qualified,Disqualified,Reference,Invoice")};
        QStringList cards;
        for (int i = 1; i <= c.lines; ++i) {
            const QString card = QStringLiteral("S%1").arg(++made, 10, 10, QLatin1Char('0'));
            const bool left = c.leftOut.contains(i);
            if (!left) { cards << card; }
            file << QStringLiteral("%1,R%2,QFPI,11/30/2026,%3.25,%4,,,M-%2,INV %2")
                        .arg(card).arg(made).arg(made % 90).arg(left ? QString() : QStringLiteral("12/05/2026"));
        }
        const QString name = folder.writeStatement(QStringLiteral("long-%1.csv").arg(made), file);
        const qint64 lastKey =
            folder.scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'UniqueID'")).toLongLong();
        if (c.clashAt > 0) {
            folder.execute(QStringLiteral("INSERT INTO tblPaymentsDishNetwork (UniqueID, BatchPaymentNum, CANum) "
                                          "VALUES (%1, 0, 'TAKEN')").arg(lastKey + c.clashAt));
            expectKeyClashLeavesTheFolderAsItWas(folder, name);
            folder.execute(QStringLiteral("DELETE FROM tblPaymentsDishNetwork WHERE CANum = 'TAKEN'"));
            QFile::remove(name);
            continue;
        }
        const ImportResult result = PaymentImport(folder.data()).Import(requestFor(folder, QStringLiteral("MIDSTATE"), name));
        ASSERT_TRUE(result.imported);
        EXPECT_EQ(result.rows, cards.size());
        QList<int> leftOut;
        for (const LineProblem& problem : result.leftOut) { leftOut << int(problem.line) - 1; }
        EXPECT_EQ(leftOut, c.leftOut);
        const QString batch = QString::number(result.batchPaymentNum);
        EXPECT_EQ(folder.rows(QStringLiteral("SELECT CANum FROM tblPaymentsDishNetwork WHERE BatchPaymentNum = %1 "
                                             "ORDER BY UniqueID").arg(batch)),
                  cards);
        EXPECT_EQ(folder.rows(QStringLiteral("SELECT min(UniqueID) - %1, max(UniqueID) - %1, count(DISTINCT UniqueID) "
                                             "FROM tblPaymentsDishNetwork WHERE BatchPaymentNum = %2").arg(lastKey).arg(batch)),
                  QStringList{QStringLiteral("1|%1|%1").arg(cards.size())});
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'UniqueID'")).toLongLong(),
                  lastKey + cards.size());
    }
}

TEST_P(PaymentImportTest, TemplatesAShopAddsReadFixedWidthAndTabSeparatedStatements)
{
    // A fixed-width Pegasus statement that carries no period: every line
    // takes the batch's period ending date.
    folder.execute(QStringLiteral(
        "INSERT INTO tblFileStructureHeader (TAG_TYPE, FILE_PREFIX, FILE_COUNTER, UPDATE_TABLE, FIXED_FILE, "
        "DISCARD_HEADER, PREPROCESS, InputEndingPeriod, FileType, DELIMITER) VALUES "
        "('PEGFIX', 'PEG', 0, 'tblPaymentsPegasus', True, False, False, True, 0, '')"));
    const char* pegasus[][5] = {{"1", "ACCOUNTNUMBER", "10", "", "1"},
                                {"2", "SUBSCRIBERNAME", "20", "", "0"},
                                {"3", "SMARTCARD", "12", "", "1"},
                                {"4", "PAYMENTTYPE", "18", "", "0"},
                                {"5", "COMMISSIONAMOUNT", "10", "NUMBER", "0"}};
    for (const auto& f : pegasus) {
        folder.execute(QStringLiteral("INSERT INTO tblFileStructureDetail (TAG_TYPE, TAG_GROUP_NUM, TAG_GROUP, "
                                      "TAG_DESC_NUM, TAG_DESC, TAG_FIELD_NUM, TAG_FIELD_NAME, TAG_FIELD_LENGTH, "
                                      "TAG_FIELD_TYPE, TAG_PREPROCESS, TAG_COLUMN_NUM) VALUES ('PEGFIX', 1, 'DET', 1, "
                                      "'DET', %1, '%2', %3, %4, %5, %1 - 1)")
                           .arg(QLatin1String(f[0]), QLatin1String(f[1]), QLatin1String(f[2]),
                                *f[3] ? QStringLiteral("'%1'").arg(QLatin1String(f[3])) : QStringLiteral("NULL"),
                                QLatin1String(f[4])));
    }
    // Each value padded to its column's width.
    const auto fixedLine = [](std::initializer_list<std::pair<const char*, int>> values) {
        QString line;
        for (const auto& [text, width] : values) {
            const QString value = QString::fromLatin1(text);
            line += width > 0 ? value.leftJustified(width) : value.rightJustified(-width);
        }
        return line;
    };
    const QString fixed = folder.writeStatement(
        QStringLiteral("pegasus.txt"),
        {fixedLine({{"A-100", 10}, {"Jones, Mary", 20}, {"000123456789", 12}, {"Free Installation", 18}, {"50.00", -10}}),
         fixedLine({{"A-101", 10}, {"Brown Ed", 20}, {"000123456790", 12}, {"Two for One", 18}, {"-25.00", -10}}),
         fixedLine({{"A-102", 10}, {"Short line", 0}})});
    ImportRequest pegasusRequest = requestFor(folder, QStringLiteral("PEGFIX"), fixed);
    pegasusRequest.providerId = 3;
    pegasusRequest.providerDescription = QStringLiteral("Pegasus");
    pegasusRequest.endDate = QDate(2026, 11, 30);
    const ImportResult pegasusResult = PaymentImport(folder.data()).Import(pegasusRequest);
    ASSERT_TRUE(pegasusResult.imported) << linesText(pegasusResult.badLines).join(u'\n').toStdString();
    EXPECT_EQ(linesText(pegasusResult.leftOut), QStringList(QStringLiteral("3: SmartCard is empty: the line is not imported")));
    EXPECT_EQ(folder.rows(QStringLiteral("SELECT AccountNumber, SubscriberName, SmartCard, PaymentType, "
                                         "CommissionAmount, ForPeriodEnding FROM tblPaymentsPegasus ORDER BY UniqueID")),
              QStringList({QStringLiteral("A-100|Jones, Mary|000123456789|Free Installation|50.0000|2026-11-30"),
                           QStringLiteral("A-101|Brown Ed|000123456790|Two for One|-25.0000|2026-11-30")}));
    EXPECT_EQ(folder.rows(QStringLiteral("SELECT StartDate, EndDate, PaymentTotal FROM tblPayments WHERE "
                                         "BatchPaymentNum = %1").arg(pegasusResult.batchPaymentNum)),
              QStringList(QStringLiteral("2026-11-30|2026-11-30|25.0000")));
    EXPECT_EQ(pegasusResult.archivedAs, folder.historyFolder() + QStringLiteral("PEG00001.TXT"));

    // A tab-separated DirecTV statement with a preamble before its start
    // marker and a trailer from its end marker on.
    folder.execute(QStringLiteral(
        "INSERT INTO tblFileStructureHeader (TAG_TYPE, FILE_PREFIX, FILE_COUNTER, UPDATE_TABLE, FIXED_FILE, "
        "DISCARD_HEADER, PREPROCESS, PREPROCESS_START, PREPROCESS_END, InputEndingPeriod, FileType, DELIMITER) VALUES "
        "('DTVTAB', 'DTV', 0, 'tblPaymentsDirectTV', False, False, True, 'BEGIN DETAIL', 'TOTAL', False, 0, 'TAB')"));
    const char* directv[][4] = {{"1", "ACCOUNT", "", "1"},
                                {"2", "SUBSCRIBER", "", "0"},
                                {"3", "ACCESSCARD", "", "1"},
                                {"4", "PAYMENTTYPE", "", "0"},
                                {"5", "AMOUNT", "NUMBER", "0"},
                                {"6", "FORPERIODENDING", "CDATE", "1"}};
    for (const auto& f : directv) {
        folder.execute(QStringLiteral("INSERT INTO tblFileStructureDetail (TAG_TYPE, TAG_GROUP_NUM, TAG_GROUP, "
                                      "TAG_DESC_NUM, TAG_DESC, TAG_FIELD_NUM, TAG_FIELD_NAME, TAG_FIELD_LENGTH, "
                                      "TAG_FIELD_TYPE, TAG_PREPROCESS, TAG_COLUMN_NUM) VALUES ('DTVTAB', 1, 'DET', 1, "
                                      "'DET', %1, '%2', 30, %3, %4, %1 - 1)")
                           .arg(QLatin1String(f[0]), QLatin1String(f[1]),
                                *f[2] ? QStringLiteral("'%1'").arg(QLatin1String(f[2])) : QStringLiteral("NULL"),
                                QLatin1String(f[3])));
    }
    const QString tabbed = folder.writeStatement(
        QStringLiteral("directv.txt"),
        {QStringLiteral("DirecTV dealer statement\tNovember"), QStringLiteral("BEGIN DETAIL"),
         QStringLiteral("9001\t\"Diaz, Ana\"\t0012345\tREG\t40.00\t20261130"),
         QStringLiteral("9002\tWu Li\t0012346\tREG\t-40.00\t20261130"), QStringLiteral("TOTAL\t0.00"),
         QStringLiteral("9003\tAfter Total\t0012347\tREG\t1.00\t20261130")});
    ImportRequest directvRequest = requestFor(folder, QStringLiteral("dtvtab"), tabbed);
    directvRequest.providerId = 5;
    const ImportResult directvResult = PaymentImport(folder.data()).Import(directvRequest);
    ASSERT_TRUE(directvResult.imported) << linesText(directvResult.badLines).join(u'\n').toStdString();
    EXPECT_EQ(folder.rows(QStringLiteral("SELECT Account, Subscriber, AccessCard, PaymentType, Amount, ForPeriodEnding "
                                         "FROM tblPaymentsDirectTV ORDER BY UniqueID")),
              QStringList({QStringLiteral("9001|Diaz, Ana|0012345|REG|40.0000|2026-11-30"),
                           QStringLiteral("9002|Wu Li|0012346|REG|-40.0000|2026-11-30")}));
    EXPECT_EQ(directvResult.total.raw(), 0);
}

TEST_P(PaymentImportTest, TemplatesThatCannotLoadTheirStatementStopBeforeAnything)
{
    const QString file = folder.writeStatement(QStringLiteral("any.csv"), {QStringLiteral("a,b,c"), QStringLiteral("1,2,3")});
    struct Case {
        const char* name;
        const char* setup;
        const char* templateName;
        long number;
        const char* description;
    };
    const Case cases[] = {
        {"no header", "", "NOSUCH", downloads::TemplateNotFound,
         "The payment template header 'NOSUCH' was not found."},
        {"another table",
         "INSERT INTO tblFileStructureHeader (TAG_TYPE, UPDATE_TABLE, FIXED_FILE, FileType) "
         "VALUES ('USERS', 'tblCustomers', False, 0)",
         "USERS", downloads::TemplateInvalid,
         "The payment template 'USERS' loads the table 'tblCustomers', which holds no provider statements."},
        {"unknown field",
         "INSERT INTO tblFileStructureDetail (TAG_TYPE, TAG_GROUP_NUM, TAG_DESC_NUM, TAG_FIELD_NUM, TAG_FIELD_NAME, "
         "TAG_FIELD_LENGTH, TAG_PREPROCESS, TAG_COLUMN_NUM) VALUES ('DOWPAY', 1, 1, 15, 'CANUM] = 1; --', 5, 0, 14)",
         "DOWPAY", downloads::TemplateInvalid,
         "Field 15 of the payment template 'DOWPAY' names 'CANUM] = 1; --', which is no field of tblPaymentsDishNetwork."},
        {"key field",
         "UPDATE tblFileStructureDetail SET TAG_FIELD_NAME = 'UniqueID' WHERE TAG_TYPE = 'MIDSTATE' AND TAG_FIELD_NUM = 10",
         "MIDSTATE", downloads::TemplateInvalid,
         "Field 10 of the payment template 'MIDSTATE' names UniqueID, which the import sets itself."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.setup) { folder.execute(QString::fromLatin1(c.setup)); }
        expectAppError([&] { PaymentImport(folder.data()).Import(requestFor(folder, QString::fromLatin1(c.templateName), file)); },
                       c.number, QStringLiteral("Payment Import"), QString::fromLatin1(c.description));
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPayments")).toInt(), 0);
    }
}

// A statement whose dates are written month/day/year, with or without
// leading zeros, is read in a template whose dates are ten long; a line
// whose date is no date at all refuses the statement, which
// is not imported (no batch with its dates left empty).
TEST_P(PaymentImportTest, DatesWrittenMonthDayYearAreReadAndOnlyNoDateIsRefused)
{
    const QString header = QStringLiteral(
        "Reference,Method,Period,Activated,Reference2,Receiver,Card,Qualified,Disqualified,Total,Description,Type,State,"
        "Zip");
    const QString file = folder.writeStatement(
        QStringLiteral("us-dates.csv"),
        {header, QStringLiteral("R1,ACH,12/20/2026,11/02/2026,Ref,R1,S1,,,45.00,Install,QFPI,TX,75001"),
         QStringLiteral("R2,ACH,12/20/2026,1/5/2026,Ref,R2,S2,1/5/26,,45.00,Install,QFPI,TX,75001"),
         QStringLiteral("R3,ACH,20261220,2026-11-03,Ref,R3,S3,,,45.00,Install,QFPI,TX,75001")});
    const ImportResult result = PaymentImport(folder.data()).Import(requestFor(folder, QStringLiteral("DOWPAY"), file));
    ASSERT_TRUE(result.imported) << linesText(result.badLines).join(u'\n').toStdString();
    EXPECT_EQ(folder.rows(QStringLiteral("SELECT ReferenceNumber, ForPeriodEnding, DateActivated, DateQualified FROM "
                                         "tblPaymentsDishNetwork ORDER BY UniqueID")),
              QStringList({QStringLiteral("R1|2026-12-20|2026-11-02|<null>"),
                           QStringLiteral("R2|2026-12-20|2026-01-05|2026-01-05"),
                           QStringLiteral("R3|2026-12-20|2026-11-03|<null>")}));
    EXPECT_EQ(folder.rows(QStringLiteral("SELECT StartDate, EndDate FROM tblPayments")),
              QStringList(QStringLiteral("2026-12-20|2026-12-20")));

    const QString bad = folder.writeStatement(
        QStringLiteral("no-dates.csv"),
        {header, QStringLiteral("R4,ACH,12/20/2026,11/02/2026,Ref,R4,S4,,,45.00,Install,QFPI,TX,75001"),
         QStringLiteral("R5,ACH,N/A,11/02/2026,Ref,R5,S5,,,45.00,Install,QFPI,TX,75001"),
         QStringLiteral("R6,ACH,12/20/2026,11/02/2026,Ref,R6,S6,13/45/2026,,45.00,Install,QFPI,TX,75001")});
    const FolderState before = stateOf(folder);
    const ImportResult refused = PaymentImport(folder.data()).Import(requestFor(folder, QStringLiteral("DOWPAY"), bad));
    EXPECT_FALSE(refused.imported);
    // The field is named as the store's table names it; its letter case is
    // not what this case is about.
    EXPECT_EQ(linesText(refused.badLines).join(u'\n').toLower(),
              QStringLiteral("3: forperiodending: 'n/a' is not a date\n4: datequalified: '13/45/2026' is not a date"));
    EXPECT_EQ(stateOf(folder), before);
}

// Imports a statement of these bytes with the template: it is refused, the
// lines named as `bad` says, and the folder is as it was.
static void expectRefusedNamingLines(const DownloadsFolder& folder, dao::Database& importer,
                                     const QString& templateName, const QByteArray& bytes, const QStringList& bad)
{
    const QString file = folder.importFolder() + QStringLiteral("statement.csv");
    writeBytes(file, bytes);
    const FolderState before = stateOf(folder);
    const ImportResult result = PaymentImport(importer).Import(requestFor(folder, templateName, file));
    EXPECT_FALSE(result.imported);
    EXPECT_EQ(linesText(result.badLines), bad);
    EXPECT_EQ(stateOf(folder), before);
    QFile::remove(file);
}

// A file with NUL characters, or one whose line runs on without an end, is no
// statement: the import names the line and reads nothing of it.
TEST_P(PaymentImportTest, AFileWithNulCharactersOrALineWithoutEndIsRefusedNamingTheLine)
{
    const QByteArray header = "CA,Receiver,Type,Period,Total,Paid,Qualified,Disqualified,Reference,Invoice\r\n";
    const QByteArray good = "S1,R1,QFPI,11/30/2026,45.00,12/05/2026,,,M-1,INV 1\r\n";
    const auto noEnd = [](int line) {
        return QStringLiteral("%1: the line runs on past 65,536 characters without a line end: the file is no "
                              "statement of lines").arg(line);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList bad;
    };
    const Case cases[] = {
        {"NUL characters in a line",
         header + good + "S2,R2,QFPI,11/30/2026,45.00,12/05/2026,,,M-" + QByteArray(3, '\0') + "-2,INV 2\r\n" + good,
         {QStringLiteral("3: the line holds NUL characters: the file is no text statement")}},
        {"ten megabytes and no line end", QByteArray(10 * 1024 * 1024, 'S'), {noEnd(1)}},
        {"a line without end among others", header + QByteArray(70000, ',') + "\n" + good, {noEnd(2)}},
        {"lines ended by CR alone", QByteArray(header).replace("\r\n", "\r") + QByteArray(good).replace("\r\n", "\r")
                                        + QByteArray(70000, 'x'),
         {noEnd(3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusedNamingLines(folder, folder.data(), QStringLiteral("MIDSTATE"), c.bytes, c.bad);
    }
}

// The same statement again (its bytes, for the same provider and period) is
// not imported a second time: the import names the batch it went into, and
// imports it again only when the person asks for it.
TEST_P(PaymentImportTest, AStatementImportedBeforeIsRefusedNamingItsBatchUnlessAskedAgain)
{
    const QStringList lines = {
        QStringLiteral("CA,Receiver,Type,Period,Total,Paid,Qualified,Disqualified,Reference,Invoice"),
        QStringLiteral("S1,R1,QFPI,11/30/2026,45.00,12/05/2026,,,M-1,INV 1"),
        QStringLiteral("S2,R2,QFPI,11/30/2026,30.00,12/05/2026,,,M-2,INV 2")};
    const QString file = folder.writeStatement(QStringLiteral("november.csv"), lines);
    const ImportResult first = PaymentImport(folder.data()).Import(requestFor(folder, QStringLiteral("MIDSTATE"), file));
    ASSERT_TRUE(first.imported);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT StatementDigest FROM tblPayments")).toString(), first.digest);
    EXPECT_EQ(first.digest.size(), 64);

    // Downloaded again: refused, nothing written, the file left where it is.
    folder.writeStatement(QStringLiteral("november.csv"), lines);
    const FolderState before = stateOf(folder);
    const ImportResult again = PaymentImport(folder.data()).Import(requestFor(folder, QStringLiteral("MIDSTATE"), file));
    EXPECT_FALSE(again.imported);
    EXPECT_EQ(again.importedBefore, first.batchPaymentNum);
    EXPECT_EQ(again.importedBeforeBy, QStringLiteral("CLERK"));
    EXPECT_FALSE(again.importedBeforeOn.isNull());
    EXPECT_TRUE(again.badLines.isEmpty());
    EXPECT_EQ(stateOf(folder), before);

    // Another provider's, or another period's, statement of the same bytes is
    // another statement; and the person may import the same one on purpose.
    struct Case {
        const char* name;
        std::function<void(ImportRequest&)> change;
    };
    const Case cases[] = {
        {"another provider", [](ImportRequest& r) { r.providerId = 3; }},
        {"another period", [](ImportRequest& r) { r.endDate = QDate(2026, 12, 31); }},
        {"asked again", [](ImportRequest& r) { r.importAgain = true; }},
    };
    QSet<long> batches{first.batchPaymentNum};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.writeStatement(QStringLiteral("november.csv"), lines);
        ImportRequest request = requestFor(folder, QStringLiteral("MIDSTATE"), file);
        c.change(request);
        const ImportResult result = PaymentImport(folder.data()).Import(request);
        ASSERT_TRUE(result.imported);
        EXPECT_EQ(result.importedBefore, 0);
        EXPECT_EQ(result.digest, first.digest);
        batches.insert(result.batchPaymentNum);
    }
    EXPECT_EQ(batches.size(), 4);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPayments WHERE StatementDigest = '%1'")
                                .arg(first.digest)).toInt(), 4);
}

namespace {

// A DOWPAY statement of three payment lines, each line ended by CR LF.
const QByteArray kDowHeader =
    "Reference,Method,Period,Activated,Reference2,Receiver,Card,Qualified,Disqualified,Total,Description,Type,State,Zip";
const QByteArray kDowLines[] = {
    "R1,ACH,20261130,20261102,Smith,R01,S01,,,45.00,Install,QFPI,TX,75001",
    "R2,ACH,20261130,20261103,Garcia,R02,S02,,,-12.50,Charge back,DHP-PRIM,OK,73101",
    "R3,ACH,20261130,20261104,Lee,R03,S03,,,11.25,Install,PRIMACT230,TX,75003",
};

QByteArray linesOf(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines) { bytes += line + "\r\n"; }
    return bytes;
}

QByteArray dowStatement() { return linesOf({kDowHeader, kDowLines[0], kDowLines[1], kDowLines[2]}); }

// The first `count` comma-separated fields of a line.
QByteArray firstFields(const QByteArray& line, int count) { return line.split(',').mid(0, count).join(','); }

// Two templates a shop adds for the same statement table: a delimited one
// whose lines end in the amount, and a fixed-width one (card 6 wide, amount 8
// wide set to the right).
void addAmountLastTemplates(const DownloadsFolder& folder)
{
    folder.execute(QStringLiteral(
        "INSERT INTO tblFileStructureHeader (TAG_TYPE, FILE_PREFIX, FILE_COUNTER, UPDATE_TABLE, FIXED_FILE, "
        "DISCARD_HEADER, PREPROCESS, InputEndingPeriod, FileType, DELIMITER) VALUES "
        "('AMTLAST', 'AML', 0, 'tblPaymentsDishNetwork', False, True, False, False, 0, ','), "
        "('AMTFIX', 'AMF', 0, 'tblPaymentsDishNetwork', True, False, False, False, 0, '')"));
    folder.execute(QStringLiteral(
        "INSERT INTO tblFileStructureDetail (TAG_TYPE, TAG_GROUP_NUM, TAG_GROUP, TAG_DESC_NUM, TAG_DESC, "
        "TAG_FIELD_NUM, TAG_FIELD_NAME, TAG_FIELD_LENGTH, TAG_FIELD_TYPE, TAG_PREPROCESS, TAG_COLUMN_NUM) VALUES "
        "('AMTLAST', 1, 'DET', 1, 'DET', 1, 'CANUM', 20, NULL, True, 0), "
        "('AMTLAST', 1, 'DET', 1, 'DET', 2, 'TOTALPAID', 15, 'NUMBER', False, 1), "
        "('AMTFIX', 1, 'DET', 1, 'DET', 1, 'CANUM', 6, NULL, True, 0), "
        "('AMTFIX', 1, 'DET', 1, 'DET', 2, 'TOTALPAID', 8, 'NUMBER', False, 1)"));
}

} // namespace

// A statement cut short (a transfer broken off inside its last line) or whose
// lines lost columns is refused, naming each line, and nothing of it is
// stored: a line holding fewer fields than the template reads (than its
// header names, where the layout leaves the template's last fields out; never
// short of the amount); a last line without its line end whose last value the
// file ends inside; bytes that are no character of the code page statements
// are read in.
TEST_P(PaymentImportTest, AStatementCutShortOrWithColumnsMissingIsRefusedNamingItsLines)
{
    addAmountLastTemplates(folder);
    const std::shared_ptr<dao::Database> clerk = folder.openDataAsClerk();
    const QByteArray whole = dowStatement();
    const auto fields = [](int line, int held, int of) {
        return QStringLiteral("%1: the line holds %2 of its %3 fields: it is cut short or has columns missing")
            .arg(line).arg(held).arg(of);
    };
    const QString ends = QStringLiteral("4: the file ends in this line, which has no line end, and ");
    struct Case {
        const char* name;
        const char* templateName;
        QByteArray bytes;
        QStringList bad;
    };
    const Case cases[] = {
        {"cut inside the last line's amount", "DOWPAY", whole.left(whole.indexOf("11.25") + 4), {fields(4, 10, 14)}},
        {"lines of 8 or 9 of the 14 columns: no amount", "DOWPAY",
         linesOf({kDowHeader, firstFields(kDowLines[0], 8), firstFields(kDowLines[1], 9), firstFields(kDowLines[2], 8)}),
         {fields(2, 8, 14), fields(3, 9, 14), fields(4, 8, 14)}},
        {"a header that names no amount either", "DOWPAY",
         linesOf({firstFields(kDowHeader, 9), firstFields(kDowLines[0], 9), firstFields(kDowLines[1], 9)}),
         {fields(2, 9, 10), fields(3, 9, 10)}},
        {"a line in the middle without its last column", "DOWPAY",
         linesOf({kDowHeader, kDowLines[0], firstFields(kDowLines[1], 13), kDowLines[2]}), {fields(3, 13, 14)}},
        {"cut inside the last line's zip code", "DOWPAY", whole.chopped(4),
         {ends + QStringLiteral("its last value '750' is shorter than the 5 characters of that column on every other "
                                "line: the line is cut short")}},
        {"cut right after the last line's last comma", "DOWPAY", whole.chopped(7),
         {ends + QStringLiteral("its last value '' is shorter than the 5 characters of that column on every other "
                                "line: the line is cut short")}},
        {"cut inside the last line's quoted zip code", "DOWPAY",
         linesOf({kDowHeader, kDowLines[0], kDowLines[1]}) + QByteArray(kDowLines[2]).replace("75003", "\"750"),
         {ends + QStringLiteral("its last value's quote is left open: the line is cut short")}},
        {"cut inside the amount that ends every line", "AMTLAST", "Card,Total\r\nS1,45.00\r\nS2,120.50\r\nS3,11.2",
         {ends + QStringLiteral("its last value '11.2' has fewer than the 2 decimals of that column on every other "
                                "line: the line is cut short")}},
        {"a fixed-width line cut inside its amount", "AMTFIX", "S1       45.00\r\nS2      120.50\r\nS3       11.2",
         {QStringLiteral("3: the file ends in this line, which has no line end, and its last value '   11.2' is "
                         "shorter than the 8 characters of that column on every other line: the line is cut short")}},
        {"a fixed-width line cut before its amount", "AMTFIX", "S1       45.00\r\nS2      120.50\r\nS3    ",
         {QStringLiteral("3: the file ends in this line, which has no line end, and it reaches 1 of the 2 columns "
                         "every other line holds: the line is cut short")}},
        {"a byte Windows-1252 has no character for", "DOWPAY",
         linesOf({kDowHeader, kDowLines[0], QByteArray(kDowLines[1]).replace("Charge back", "Charge\x81" "back"),
                  kDowLines[2]}),
         {QStringLiteral("3: the line holds the byte 0x81, which is no character of Windows-1252, the code page "
                         "statements are read in: the file is in another encoding")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusedNamingLines(folder, *clerk, QString::fromLatin1(c.templateName), c.bytes, c.bad);
    }
}

// A whole statement is imported exactly, its last line with or without a line
// end; where the file's other lines do not show how a last value looks (zip
// codes of two lengths), the last line is taken as written. A statement of
// its header alone says so and stores nothing.
TEST_P(PaymentImportTest, AWholeStatementIsImportedExactlyWithOrWithoutItsLastLineEnd)
{
    addAmountLastTemplates(folder);
    const std::shared_ptr<dao::Database> clerk = folder.openDataAsClerk();
    const QStringList dowRows = {QStringLiteral("R1|S01|45.0000|QFPI|TX|75001"),
                                 QStringLiteral("R2|S02|-12.5000|DHP-PRIM|OK|73101"),
                                 QStringLiteral("R3|S03|11.2500|PRIMACT230|TX|75003")};
    struct Case {
        const char* name;
        const char* templateName;
        QByteArray bytes;
        QStringList rows;   // ReferenceNumber, CANum, TotalPaid, PaymentType, State, ZipCode
        const char* total;
    };
    const Case cases[] = {
        {"every line ended", "DOWPAY", dowStatement(), dowRows, "43.7500"},
        {"the last line without its end", "DOWPAY", dowStatement().chopped(2), dowRows, "43.7500"},
        {"the last zip code quoted, without an end", "DOWPAY",
         linesOf({kDowHeader, kDowLines[0], kDowLines[1]}) + QByteArray(kDowLines[2]).replace("75003", "\"75003\""),
         dowRows, "43.7500"},
        {"zip codes of two lengths, the last short", "DOWPAY",
         linesOf({kDowHeader, kDowLines[0], QByteArray(kDowLines[1]).replace("73101", "73101-4410")})
             + QByteArray(kDowLines[2]).replace("75003", "7500"),
         {dowRows[0], QStringLiteral("R2|S02|-12.5000|DHP-PRIM|OK|73101-4410"),
          QStringLiteral("R3|S03|11.2500|PRIMACT230|TX|7500")},
         "43.7500"},
        // The provider's layout names six columns: the template's last four
        // fields, which no payment line needs, stay empty.
        {"a header naming the template's first six columns", "MIDSTATE",
         "CA Number,Receiver,Payment Type,Period Ending,Total Paid,Payment Date\r\n"
         "C1,S1,QFPI,11/30/2026,25.00,12/05/2026\r\nC2,S2,QFPI,11/30/2026,40.00,12/05/2026",
         {QStringLiteral("<null>|C1|25.0000|QFPI|<null>|<null>"), QStringLiteral("<null>|C2|40.0000|QFPI|<null>|<null>")},
         "65.0000"},
        {"amounts ending the lines, the last without its end", "AMTLAST", "Card,Total\r\nS1,45.00\r\nS2,120.50\r\nS3,11.25",
         {QStringLiteral("<null>|S1|45.0000|<null>|<null>|<null>"), QStringLiteral("<null>|S2|120.5000|<null>|<null>|<null>"),
          QStringLiteral("<null>|S3|11.2500|<null>|<null>|<null>")},
         "176.7500"},
        {"fixed-width lines, the last without its end", "AMTFIX", "S1       45.00\r\nS2      120.50\r\nS3       11.25",
         {QStringLiteral("<null>|S1|45.0000|<null>|<null>|<null>"), QStringLiteral("<null>|S2|120.5000|<null>|<null>|<null>"),
          QStringLiteral("<null>|S3|11.2500|<null>|<null>|<null>")},
         "176.7500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.execute(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"));
        const QString file = folder.importFolder() + QStringLiteral("statement.csv");
        writeBytes(file, c.bytes);
        const ImportResult result =
            PaymentImport(*clerk).Import(requestFor(folder, QString::fromLatin1(c.templateName), file));
        ASSERT_TRUE(result.imported) << linesText(result.badLines).join(u'\n').toStdString();
        EXPECT_TRUE(result.leftOut.isEmpty());
        EXPECT_EQ(folder.rows(QStringLiteral("SELECT ReferenceNumber, CANum, TotalPaid, PaymentType, State, ZipCode FROM "
                                             "tblPaymentsDishNetwork ORDER BY UniqueID")),
                  c.rows);
        EXPECT_EQ(folder.rows(QStringLiteral("SELECT NumberofPayments, PaymentTotal FROM tblPayments WHERE "
                                             "BatchPaymentNum = %1").arg(result.batchPaymentNum)),
                  QStringList(QStringLiteral("%1|%2").arg(c.rows.size()).arg(QString::fromLatin1(c.total))));
    }

    for (const QByteArray& headerOnly : {kDowHeader + "\r\n", kDowHeader}) {
        SCOPED_TRACE(headerOnly.endsWith('\n') ? "the header ended" : "the header without its end");
        const QString file = folder.importFolder() + QStringLiteral("header.csv");
        writeBytes(file, headerOnly);
        const FolderState before = stateOf(folder);
        const ImportResult result = PaymentImport(*clerk).Import(requestFor(folder, QStringLiteral("DOWPAY"), file));
        EXPECT_FALSE(result.imported);
        EXPECT_TRUE(result.headerOnly);
        EXPECT_TRUE(result.badLines.isEmpty());
        EXPECT_EQ(stateOf(folder), before);
        QFile::remove(file);
    }
}

// A statement is stored in the letters it was written in: UTF-8 as UTF-8
// (letters whose bytes Windows-1252 leaves unassigned among them), 8-bit text
// as Windows-1252, and the result says it was read so. One that mixes the two
// would store some names garbled whichever way it was read: it is refused,
// naming its first line of the kind that came second, and nothing is stored.
TEST_P(PaymentImportTest, AStatementIsReadInItsEncodingAndOneThatMixesTwoIsRefusedNamingTheLine)
{
    const std::shared_ptr<dao::Database> clerk = folder.openDataAsClerk();
    const auto line = [](int n, const QString& name, const QString& description) {
        return QStringLiteral("R%1,ACH,20261130,20261102,%2,R0%1,S0%1,,,10.00,%3,QFPI,TX,75001")
            .arg(n)
            .arg(name, description);
    };
    const QStringList names = {QStringLiteral(u"José Núñez"), QStringLiteral(u"Müller"), QStringLiteral(u"Ærø Ltd")};
    QStringList lines = {QString::fromLatin1(kDowHeader)};
    QStringList stored;
    for (int i = 0; i < names.size(); ++i) {
        lines.append(line(i + 1, names[i], QStringLiteral(u"Rebate €5")));
        stored.append(QStringLiteral(u"R%1|%2|Rebate €5").arg(i + 1).arg(names[i]));
    }
    const auto utf8 = [](const QStringList& text) { return (text.join(QStringLiteral("\r\n")) + "\r\n").toUtf8(); };
    const auto cp1252 = [](const QStringList& text) {
        return Windows1252::encode(text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    };
    // Letters of UTF-8 whose bytes hold 0x81, 0x8D and 0x90.
    QStringList unassigned = lines;
    unassigned[1] = line(1, QStringLiteral(u"Álvarez"), QStringLiteral(u"Čížek Đorđe"));
    struct Imported {
        const char* name;
        QByteArray bytes;
        QStringList rows;   // ReferenceNumber, ReferenceNumber2, Description
        bool readAsWindows1252;
    };
    const Imported imported[] = {
        {"UTF-8", utf8(lines), stored, false},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8(lines), stored, false},
        {"UTF-8 with bytes Windows-1252 leaves unassigned", utf8(unassigned),
         {QStringLiteral(u"R1|Álvarez|Čížek Đorđe"), stored[1], stored[2]}, false},
        {"Windows-1252 throughout", cp1252(lines), stored, true},
    };
    for (const Imported& c : imported) {
        SCOPED_TRACE(c.name);
        folder.execute(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"));
        const QString file = folder.importFolder() + QStringLiteral("statement.csv");
        writeBytes(file, c.bytes);
        const ImportResult result = PaymentImport(*clerk).Import(requestFor(folder, QStringLiteral("DOWPAY"), file));
        ASSERT_TRUE(result.imported) << linesText(result.badLines).join(u'\n').toStdString();
        EXPECT_EQ(result.readAsWindows1252, c.readAsWindows1252);
        EXPECT_EQ(folder.rows(QStringLiteral("SELECT ReferenceNumber, ReferenceNumber2, Description FROM "
                                             "tblPaymentsDishNetwork ORDER BY UniqueID")),
                  c.rows);
    }

    const QString mixes = QStringLiteral("the file mixes two encodings, and its text would be stored garbled");
    struct Refused {
        const char* name;
        QByteArray bytes;
        QStringList bad;
    };
    const Refused refused[] = {
        {"UTF-8, then a line of Latin-1", utf8(lines.mid(0, 3)) + cp1252(lines.mid(3)),
         {QStringLiteral("4: the line is written in an 8-bit code page (such as Latin-1 or Windows-1252), line 2 in "
                         "UTF-8: ") + mixes}},
        {"Latin-1, then a line of UTF-8", cp1252(lines.mid(0, 2)) + utf8(lines.mid(2)),
         {QStringLiteral("3: the line is written in UTF-8, line 2 in an 8-bit code page (such as Latin-1 or "
                         "Windows-1252): ") + mixes}},
        // Named with the lines that do not read for other reasons, in their order.
        {"Latin-1, a line with NUL characters, then UTF-8",
         cp1252(lines.mid(0, 2)) + QByteArray(kDowLines[1]).replace("Charge back", QByteArray("Charge\0back", 12))
             + "\r\n" + utf8(lines.mid(3)),
         {QStringLiteral("3: the line holds NUL characters: the file is no text statement"),
          QStringLiteral("4: the line is written in UTF-8, line 2 in an 8-bit code page (such as Latin-1 or "
                         "Windows-1252): ") + mixes}},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        expectRefusedNamingLines(folder, *clerk, QStringLiteral("DOWPAY"), c.bytes, c.bad);
    }
}
