// Where the shop's files that are not rows are found: the report files, the
// mail-merge documents and their data file, and the holiday file. A shop on
// one computer finds them as it always has; a shop on its server finds them in
// the shared folder its setting names.

#include "core/Globals.h"
#include "core/MailMergeFile.h"
#include "core/ReportDatabases.h"
#include "core/ReportsFolder.h"
#include "core/clsData.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <gtest/gtest.h>

namespace {

enum class Shop { Folder, Server };

class ReportsFolder : public ::testing::TestWithParam<Shop> {
protected:
    void SetUp() override
    {
        resetProgramState();
        // The same report file in both folders, under other letter cases.
        writeBytes(dataFolder.file(QStringLiteral("INVOICE.RPT")), "data");
        writeBytes(shared.file(QStringLiteral("Invoice.Rpt")), "shared");
        writeBytes(shared.file(QStringLiteral("HOLIDAYS.TXT")), "12/25/2026");
        setSharedReportsFolder(shared.path());
        gclsData = std::make_shared<clsData>();
        gclsData->setDBPath(dataFolder.path());
        if (GetParam() == Shop::Server) {
            gsDBType = QStringLiteral("ODBC");
            gclsData->setDBType(QStringLiteral("ODBC"));
        }
    }
    void TearDown() override
    {
        gclsData.reset();
        QSettings().remove(QStringLiteral("Server"));
        resetProgramState();
    }
    bool onServer() const { return GetParam() == Shop::Server; }

    TempFolder dataFolder;
    TempFolder shared;
};
INSTANTIATE_TEST_SUITE_P(, ReportsFolder, ::testing::Values(Shop::Folder, Shop::Server),
                         [](const auto& info) { return info.param == Shop::Folder ? "Folder" : "Server"; });

TEST_P(ReportsFolder, EachFileIsFoundInTheShopsFolderOfItsKind)
{
    struct Case {
        const char* what;
        std::function<QString()> path;
        QString onFolder;
        QString onServer;
    };
    const Case cases[] = {
        {"report file", [] { return reportFilePath(QStringLiteral("invoice.rpt")); },
         dataFolder.file(QStringLiteral("INVOICE.RPT")), shared.file(QStringLiteral("Invoice.Rpt"))},
        {"reports folder", [] { return reportsFolder(); }, dataFolder.path(), shared.path()},
        {"mail-merge documents", [] { return mailMergeFolder(); }, dataFolder.path(), shared.path()},
        // The user's own, and not in the data folder, which a backup takes whole.
        {"mail-merge data file", [] { return mailMergeDataFile(); }, QDir::homePath() + QStringLiteral("/SlsDocs.txt"),
         shared.file(QStringLiteral("SlsDocs.txt"))},
        {"holiday file by name", [] { return holidayFilePath(QStringLiteral("holidays.txt")); },
         QStringLiteral("holidays.txt"), shared.file(QStringLiteral("HOLIDAYS.TXT"))},
        {"holiday file with its folder", [] { return holidayFilePath(QStringLiteral("/srv/h.txt")); },
         QStringLiteral("/srv/h.txt"), QStringLiteral("/srv/h.txt")},
    };
    for (const Case& c : cases) { EXPECT_EQ(c.path(), onServer() ? c.onServer : c.onFolder) << c.what; }
}

TEST_P(ReportsFolder, TheWorkstationsOwnMailMergeFolderStays)
{
    gsMailMergeFolder = dataFolder.file(QStringLiteral("docs/"));
    EXPECT_EQ(mailMergeFolder(), gsMailMergeFolder);
    EXPECT_EQ(mailMergeDataFile(), dataFolder.file(QStringLiteral("docs/SlsDocs.txt")));
}

TEST_P(ReportsFolder, ASharedFolderIsKeptEndingInASlashAndRemovedWhenEmptied)
{
    setSharedReportsFolder(QStringLiteral(" /srv/quenzar/reports "));
    EXPECT_EQ(QSettings().value(kReportsFolderSetting).toString(), QStringLiteral("/srv/quenzar/reports/"));
    EXPECT_EQ(reportsFolder(), onServer() ? QStringLiteral("/srv/quenzar/reports/") : dataFolder.path());
    setSharedReportsFolder(QString());
    EXPECT_FALSE(QSettings().contains(kReportsFolderSetting));
    // A shop on its server without a shared folder keeps the report files in
    // the workstation's own folder, beside the data folder a first run offers.
    EXPECT_EQ(reportsFolder(), onServer() ? workstationReportsFolder() : dataFolder.path());
    EXPECT_EQ(mailMergeFolder(), reportsFolder()) << "the mail-merge documents beside the report files";
    EXPECT_TRUE(workstationReportsFolder().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/")));
}

} // namespace
