// Two workstations that import statements into one data folder at the same
// time: each import is a program of its own, as on two machines.

#include "tests/downloads/DownloadsTestSupport.h"

#include <QtCore/QProcess>
#include <gtest/gtest.h>

TEST(WorkstationsTest, TwoImportsAtOnceGetTwoBatches)
{
    DownloadsFolder folder;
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
    // The test's own connection lets go of the file meanwhile.
    const QString dataFile = folder.path() + Data;

    QProcess workstations[2];
    for (int w = 0; w < 2; ++w) {
        workstations[w].start(QStringLiteral(IMPORT_WORKSTATION),
                              {dataFile, QStringLiteral("DOWPAY"), statements[w], folder.historyFolder()});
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
