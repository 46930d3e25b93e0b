// Two workstations that import statements into one shop's data at the same
// time, and an import killed part-way: each import is a program of its own,
// as on two machines, opening the store its workstation's settings name (a
// data folder, or the shop's server as a role of the shop's).

#include "tests/downloads/DownloadsTestSupport.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

class WorkstationsTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(folder.nameInWorkstationSettings()); }

    DownloadsFolder folder{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(, WorkstationsTest, everyStore(), storeName);

TEST_P(WorkstationsTest, TwoImportsAtOnceGetTwoBatches)
{
    // Large enough that both are reading while the other writes.
    constexpr int kLines = 20000;
    QStringList statements;
    for (int w = 0; w < 2; ++w) {
        QStringList lines = {QStringLiteral("Reference,Method,Period,Activated,Reference2,Receiver,Card,Qualified,"
                                            "Disqualified,Total,Description,Type,State,Zip")};
        for (int i = 0; i < kLines; ++i) {
            lines.append(QStringLiteral("W%1-%2,ACH,20261130,20261102,\"Ref, %2\",R%1%2,S%1%2,,,%3.25,Install,QFPI,TX,75001")
                             .arg(w)
                             .arg(i, 6, 10, QLatin1Char('0'))
                             .arg(w + 1));
        }
        statements.append(folder.writeStatement(QStringLiteral("workstation%1.csv").arg(w), lines));
    }
    QProcess workstations[2];
    for (int w = 0; w < 2; ++w) {
        workstations[w].start(inBuild(IMPORT_WORKSTATION),
                              {QStringLiteral("DOWPAY"), statements[w], folder.historyFolder()});
    }
    QStringList batches;
    for (QProcess& p : workstations) {
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        batches.append(QString::fromLatin1(p.readAllStandardOutput()).trimmed());
    }
    ASSERT_NE(batches[0], batches[1]);

    // Each batch holds its own workstation's lines, every line keyed once.
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(folder.rows(QStringLiteral("SELECT COUNT(*), MIN(ReferenceNumber), MAX(ReferenceNumber) FROM "
                                             "tblPaymentsDishNetwork WHERE BatchPaymentNum = %1").arg(batches[w])),
                  QStringList(QStringLiteral("%1|W%2-000000|W%2-%3").arg(kLines).arg(w).arg(kLines - 1, 6, 10, QLatin1Char('0'))))
            << "batch " << batches[w].toStdString();
        EXPECT_EQ(folder.rows(QStringLiteral("SELECT NumberofPayments, PaymentTotal FROM tblPayments WHERE "
                                             "BatchPaymentNum = %1").arg(batches[w])),
                  QStringList(QStringLiteral("%1|%2.0000").arg(kLines).arg(kLines * (w + 1.25), 0, 'f', 0)));
    }
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(DISTINCT UniqueID) FROM tblPaymentsDishNetwork")).toInt(),
              2 * kLines);
    // Both statements archived under names of their own.
    EXPECT_EQ(DownloadsFolder::filesOf(folder.historyFolder()),
              QStringList({QStringLiteral("DOW00004.TXT"), QStringLiteral("DOW00005.TXT")}));
    EXPECT_EQ(DownloadsFolder::filesOf(folder.importFolder()), QStringList());
}

// An import killed at any moment leaves the statement imported whole or not
// at all, and never loses the file; the same statement brought in again
// afterwards is refused when it went in, and imported when it did not: one
// batch in the end, never two. The kills spread evenly across the import's
// time and half as long again, each at random within its own stretch of it,
// so that some fall after its batch was committed, where little is left to
// do (the seed is in the trace).
TEST_P(WorkstationsTest, AnImportKilledAtAnyMomentLeavesOneBatchOrNoneAndTheNextImportMakesItOne)
{
    constexpr int kLines = 2000;
    QStringList lines = {QStringLiteral("Reference,Method,Period,Activated,Reference2,Receiver,Card,Qualified,"
                                        "Disqualified,Total,Description,Type,State,Zip")};
    for (int i = 0; i < kLines; ++i) {
        lines.append(QStringLiteral("K-%1,ACH,20261130,20261102,Ref %1,R%1,S%1,,,%2.50,Install,QFPI,TX,75001")
                         .arg(i, 6, 10, QLatin1Char('0'))
                         .arg(i % 7));
    }
    const auto importOnce = [&](QProcess& p, const QString& statement) {
        p.start(inBuild(IMPORT_WORKSTATION), {QStringLiteral("DOWPAY"), statement, folder.historyFolder()});
        return p.waitForStarted(60000);
    };
    const auto batches = [&] { return folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPayments")).toInt(); };

    // How long one import takes here, so that the kills spread across it.
    qint64 importTime = 0;
    {
        const QString statement = folder.writeStatement(QStringLiteral("statement.csv"), lines);
        QProcess p;
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(importOnce(p, statement));
        ASSERT_TRUE(p.waitForFinished(120000));
        importTime = timer.elapsed();
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    int killedBeforeTheBatch = 0;
    int killedAfterIt = 0;
    constexpr int kRuns = 25;
    const qint64 stretch = (importTime + importTime / 2) / kRuns + 1;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        folder.execute(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"));
        folder.execute(QStringLiteral("DELETE FROM tblPayments"));
        for (const QString& old : DownloadsFolder::filesOf(folder.historyFolder())) {
            QFile::remove(folder.historyFolder() + old);
        }
        const QString statement = folder.writeStatement(QStringLiteral("statement.csv"), lines);
        const QByteArray bytes = [&] {
            QFile f(statement);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        QProcess killed;
        ASSERT_TRUE(importOnce(killed, statement));
        QThread::msleep(run * stretch + random.bounded(stretch));
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(60000));

        // Whole or nothing, and the statement is still to be had.
        const int after = batches();
        ASSERT_LE(after, 1);
        (after == 1 ? killedAfterIt : killedBeforeTheBatch) += 1;
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPaymentsDishNetwork")).toInt(), after * kLines);
        if (after == 1) {
            EXPECT_EQ(folder.rows(QStringLiteral("SELECT NumberofPayments, Len(StatementDigest) FROM tblPayments")),
                      QStringList(QStringLiteral("%1|64").arg(kLines)));
        } else {
            EXPECT_TRUE(QFile::exists(statement));
        }

        // The same statement again, as the person would bring it in.
        if (!QFile::exists(statement)) { writeBytes(statement, bytes); }
        QProcess again;
        ASSERT_TRUE(importOnce(again, statement));
        ASSERT_TRUE(again.waitForFinished(120000));
        EXPECT_EQ(again.exitCode(), after == 1 ? 3 : 0) << again.readAllStandardError().toStdString();
        EXPECT_EQ(batches(), 1);
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(DISTINCT UniqueID) FROM tblPaymentsDishNetwork")).toInt(),
                  kLines);
    }
    std::printf("killed before the batch was written: %d, after: %d\n", killedBeforeTheBatch, killedAfterIt);
}

} // namespace
