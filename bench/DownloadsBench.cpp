// Importing a provider's statement of 10,000 and 100,000 lines (the Dish
// Network layout of the seeded 'DOWPAY' template) into tblPaymentsDishNetwork
// under a new batch, beside the sqlite3 program's own .import of the same
// file into the same table: the file loaded into a staging table by .import,
// its columns put into the table's by one INSERT ... SELECT. The import reads,
// checks and converts every value (dates, exact money, field sizes); the bare
// load stores the text as it stands. Both sides are timed in processor time,
// the sqlite3 program's included (bench/CpuTime.h).

#include "bench/CpuTime.h"
#include "bench/RunBenchmarks.h"
#include "downloads/PaymentImport.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The two sizes of statement, ten times apart; the smaller 100 lines when
// brief.
const int kSmallStatement = bench::sized(10000, 100);
constexpr int kLargeStatement = 100000;

struct DowpayField {
    const char* name;
    int length;
    const char* type;
    int required;
};

// The 'DOWPAY' template as the upgrade seeds it.
const DowpayField kDowpay[] = {
    {"REFERENCENUMBER", 25, nullptr, 1}, {"PAYMENTMETHOD", 25, nullptr, 1},
    {"FORPERIODENDING", 10, "CDATE", 1}, {"DATEACTIVATED", 10, "CDATE", 1},
    {"REFERENCENUMBER2", 80, nullptr, 1}, {"RECEIVERSERIALNUM", 50, nullptr, 1},
    {"CANUM", 50, nullptr, 1},           {"DATEQUALIFIED", 10, "CDATE", 0},
    {"DATEDISQUALIFIED", 10, "CDATE", 0}, {"TOTALPAID", 15, "NUMBER", 0},
    {"DESCRIPTION", 80, nullptr, 0},     {"PAYMENTTYPE", 50, nullptr, 0},
    {"STATE", 4, nullptr, 0},            {"ZIPCODE", 10, nullptr, 0},
};

struct Store {
    QTemporaryDir dir;
    QString data;
    QHash<int, QString> statements;   // by their number of lines
};

Store& store()
{
    static Store s = [] {
        Store made;
        made.data = made.dir.filePath(QStringLiteral("DATA.MDB"));
        auto db = dao::Database::open(made.data, false, true);
        createCatalogueTables(*db, {QStringLiteral("tblPayments"), QStringLiteral("tblPaymentsDishNetwork"),
                                    QStringLiteral("tblFileStructureHeader"), QStringLiteral("tblFileStructureDetail"),
                                    QStringLiteral("tblUniqueID")});
        db->Execute(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('BatchPaymentNum', 0), "
                                   "('UniqueID', 0)"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("INSERT INTO tblFileStructureHeader (TAG_TYPE, FILE_PREFIX, FILE_COUNTER, "
                                   "UPDATE_TABLE, FIXED_FILE, DISCARD_HEADER, PREPROCESS, InputEndingPeriod, FileType, "
                                   "DELIMITER) VALUES ('DOWPAY', 'DOW', 3, 'tblPaymentsDishNetwork', False, True, "
                                   "False, False, 0, ',')"),
                    dao::dbFailOnError);
        int number = 0;
        for (const DowpayField& f : kDowpay) {
            ++number;
            db->Execute(QStringLiteral("INSERT INTO tblFileStructureDetail (TAG_TYPE, TAG_GROUP_NUM, TAG_GROUP, "
                                       "TAG_DESC_NUM, TAG_DESC, TAG_FIELD_NUM, TAG_FIELD_NAME, TAG_FIELD_LENGTH, "
                                       "TAG_FIELD_TYPE, TAG_PREPROCESS, TAG_COLUMN_NUM) VALUES ('DOWPAY', 1, 'DET', 1, "
                                       "'DET', %1, '%2', %3, %4, %5, %6)")
                            .arg(number)
                            .arg(QLatin1String(f.name))
                            .arg(f.length)
                            .arg(f.type ? QStringLiteral("'%1'").arg(QLatin1String(f.type)) : QStringLiteral("NULL"))
                            .arg(f.required ? QStringLiteral("True") : QStringLiteral("False"))
                            .arg(number - 1),
                        dao::dbFailOnError);
        }
        db->Close();

        return made;
    }();
    return s;
}

// The statement of `lines` lines, written at its first use.
const QString& statementOf(int lines)
{
    Store& s = store();
    if (!s.statements.contains(lines)) {
        const QString path = s.dir.filePath(QStringLiteral("dish-statement-%1.csv").arg(lines));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("Reference,Method,Period,Activated,Reference2,Receiver,Card,Qualified,Disqualified,Total,"
                   "Description,Type,State,Zip\r\n");
        for (int i = 0; i < lines; ++i) {
            file.write(QStringLiteral("R%1,ACH,20261130,20261102,\"Subscriber %1, Jr\",R00%1,S00%1,20261105,,%2.%3,"
                                      "\"Activation, primary\",PRIMACT230,TX,75001\r\n")
                           .arg(i, 8, 10, QLatin1Char('0'))
                           .arg(i % 200 - 50)
                           .arg(i % 100, 2, 10, QLatin1Char('0'))
                           .toLatin1());
        }
        s.statements.insert(lines, path);
    }
    return s.statements[lines];
}

void emptyStatementTable(const QString& data)
{
    auto db = dao::Database::open(data);
    db->Execute(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"), dao::dbFailOnError);
    db->Execute(QStringLiteral("DELETE FROM tblPayments"), dao::dbFailOnError);
    db->Close();
}

void countLines(benchmark::State& state, int lines)
{
    state.counters["lines"] = lines;
    state.counters["lines/s"] = benchmark::Counter(double(lines) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void BM_ImportStatement(benchmark::State& state)
{
    Store& s = store();
    const int lines = int(state.range(0));
    downloads::ImportRequest request;
    request.templateName = QStringLiteral("DOWPAY");
    request.fileName = statementOf(lines);
    request.providerId = 1;
    request.providerDescription = QStringLiteral("Dish Network");
    for (auto _ : state) {
        emptyStatementTable(s.data);
        auto db = dao::Database::open(s.data);
        downloads::ImportResult result;
        benchcpu::measure(state, [&] { result = downloads::PaymentImport(*db).Import(request); });
        if (!result.imported || result.rows != lines) { state.SkipWithError("the statement did not import"); }
        db->Close();
    }
    countLines(state, lines);
}
BENCHMARK(BM_ImportStatement)->Arg(kSmallStatement)->Arg(kLargeStatement)->UseManualTime()->Unit(benchmark::kMillisecond);

// sqlite3's own .import, the program's time included: with `stageOnly` (the
// second argument 1) the file goes into a staging table alone; otherwise its
// columns then go into the statement table's.
void BM_Sqlite3DotImport(benchmark::State& state)
{
    Store& s = store();
    const int lines = int(state.range(0));
    const bool stageOnly = state.range(1) == 1;
    QString script = QStringLiteral(".bail on\n.import --csv --skip 1 '%1' stage\n").arg(statementOf(lines));
    if (!stageOnly) {
        script += QStringLiteral(
            "BEGIN;\n"
            "INSERT INTO tblPaymentsDishNetwork (UniqueID, BatchPaymentNum, ReferenceNumber, PaymentMethod, "
            "ForPeriodEnding, DateActivated, ReferenceNumber2, ReceiverSerialNum, CANum, DateQualified, "
            "DateDisqualified, TotalPaid, Description, PaymentType, State, ZipCode) SELECT rowid, 1, * FROM stage;\n"
            "COMMIT;\n");
    }
    script += QStringLiteral("DROP TABLE stage;\n");
    for (auto _ : state) {
        emptyStatementTable(s.data);
        QProcess sqlite;
        benchcpu::measure(state, [&] {
            sqlite.start(QStringLiteral("sqlite3"), {s.data});
            sqlite.write(script.toUtf8());
            sqlite.closeWriteChannel();
            sqlite.waitForFinished(-1);
        });
        if (sqlite.exitStatus() != QProcess::NormalExit || sqlite.exitCode() != 0) {
            state.SkipWithError(sqlite.readAllStandardError().constData());
        }
    }
    countLines(state, lines);
}
BENCHMARK(BM_Sqlite3DotImport)
    ->Args({kSmallStatement, 0})
    ->Args({kLargeStatement, 0})
    ->Args({kLargeStatement, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
