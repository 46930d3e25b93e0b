// Two workstations importing statements at one moment, on a data folder and
// on the shop's server: the same statement brought in at both goes into one
// batch, the other workstation told which; two statements get two batches
// and two names in the history folder, whatever the order they end in.
//
// Each workstation is a connection of its own in a thread of its own; a third
// holds the batch counter until both wait, so that both are inside their
// import's transaction at once.

#include "downloads/PaymentImport.h"
#include "platform/dao/Database.h"
#include "tests/downloads/DownloadsTestSupport.h"
#include "tests/support/OtherWorkstation.h"

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <gtest/gtest.h>

using downloads::ImportRequest;
using downloads::ImportResult;
using downloads::PaymentImport;

namespace {

class ImportTogether : public ::testing::TestWithParam<Store> {
protected:
    // A Dish Network statement of November whose references start with `prefix`.
    QStringList statement(const QString& prefix) const
    {
        QStringList lines = {QStringLiteral("Reference,Method,Period,Activated,Reference2,Receiver,Card,Qualified,"
                                            "Disqualified,Total,Description,Type,State,Zip")};
        for (int i = 0; i < 3; ++i) {
            lines.append(QStringLiteral("%1-%2,ACH,20261130,20261102,Ref,R%2,S%2,,,25.00,Install,QFPI,TX,75001")
                             .arg(prefix)
                             .arg(i));
        }
        return lines;
    }

    DownloadsFolder folder{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(, ImportTogether, everyStore(), storeName);

TEST_P(ImportTogether, TheSameStatementAtTwoWorkstationsIsOneBatchAndTwoStatementsAreTwo)
{
    const struct {
        const char* name;
        const char* prefixes[2];   // each workstation's statement
        int batches;
    } cases[] = {
        {"the same statement", {"SAME", "SAME"}, 1},
        {"two statements", {"FIRST", "SECOND"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.execute(QStringLiteral("DELETE FROM tblPaymentsDishNetwork"));
        folder.execute(QStringLiteral("DELETE FROM tblPayments"));
        for (const QString& old : DownloadsFolder::filesOf(folder.historyFolder())) {
            QFile::remove(folder.historyFolder() + old);
        }
        QString files[2];
        for (int w = 0; w < 2; ++w) {
            files[w] = folder.writeStatement(QStringLiteral("workstation%1.csv").arg(w),
                                             statement(QLatin1String(c.prefixes[w])));
        }

        ImportResult results[2];
        const std::shared_ptr<dao::Database> holder = folder.openData();
        const QStringList failures =
            runAtOnce(*holder, QStringLiteral("UPDATE tblUniqueID SET LastID = LastID WHERE UniqueIDCode = 'BatchPaymentNum'"),
                      folder.data(), 2, [&](int w) {
                          const std::shared_ptr<dao::Database> mine = folder.openData();
                          ImportRequest request;
                          request.templateName = QStringLiteral("DOWPAY");
                          request.fileName = files[w];
                          request.providerId = 1;
                          request.providerDescription = QStringLiteral("Dish Network");
                          request.enteredBy = QStringLiteral("WS%1").arg(w);
                          request.historyFolder = folder.historyFolder();
                          results[w] = PaymentImport(*mine).Import(request);
                          mine->Close();
                      });
        holder->Close();
        EXPECT_EQ(failures, QStringList(2));

        const QStringList batches = folder.rows(QStringLiteral("SELECT BatchPaymentNum FROM tblPayments ORDER BY BatchPaymentNum"));
        ASSERT_EQ(batches.size(), c.batches) << batches.join(u' ').toStdString();
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPaymentsDishNetwork")).toInt(), 3 * c.batches);
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(DISTINCT UniqueID) FROM tblPaymentsDishNetwork")).toInt(),
                  3 * c.batches);
        EXPECT_EQ(DownloadsFolder::filesOf(folder.historyFolder()).size(), c.batches);
        QSet<long> imported;
        for (const ImportResult& r : results) {
            if (r.imported) { imported.insert(r.batchPaymentNum); }
        }
        EXPECT_EQ(imported.size(), c.batches);
        if (c.batches == 1) {
            // The workstation that came second is told the batch, and keeps its file.
            const int second = results[0].imported ? 1 : 0;
            EXPECT_FALSE(results[second].imported);
            EXPECT_EQ(QString::number(results[second].importedBefore), batches.front());
            EXPECT_EQ(results[second].importedBeforeBy, QStringLiteral("WS%1").arg(1 - second));
            EXPECT_TRUE(QFile::exists(files[second]));
        }
    }
}

} // namespace
