#pragma once
// What the report window tests start from: a shop's data made as the program
// makes a new one, on the store of the suite's parameter (a data folder with
// the report files it ships, or a shop on the test server whose shared
// reports folder holds them: tests/shell/StoreFolder), open as the global
// data object, the reports subsystem's windows registered, the report engine
// reading the shop's databases, and the program's printer pointed at PDF
// files or a recording on demand. Its suites are TEST_P, instantiated with
// everyStore() and named with storeName.

#include "core/Globals.h"
#include "core/ReportDatabases.h"
#include "core/ReportsFolder.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/report/ReportData.h"
#include "reports/ReportsWindows.h"
#include "tests/reports/ReportShop.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtWidgets/QApplication>
#include <optional>

// The fixture's own store is its parameter; WindowFixture's data database is
// not used (the shop's data is the global data object's), so its store stays
// the folder and makes no schemas of its own on the server.
class ReportStoreFixture : public WindowFixture, public ::testing::WithParamInterface<Store> {
protected:
    ReportStoreFixture() : WindowFixture({.userId = QStringLiteral("CLERK"), .dataDatabase = false}) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        reports::registerWindows();
        reporttest::makeShop(shop, GetParam());
        if (HasFatalFailure()) { return; }
        shopFiles = shop->path();
        openStore();
        if (HasFatalFailure()) { return; }
        previousResolver = report::databaseResolver();
        installReportDatabases();
        ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    }

    void TearDown() override
    {
        // Deleting a preview deletes its popups, which are top-level widgets too.
        QList<QPointer<print::PrintPreviewWindow>> shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* preview = qobject_cast<print::PrintPreviewWindow*>(w)) { shown.append(preview); }
        }
        for (const QPointer<print::PrintPreviewWindow>& preview : shown) { delete preview.data(); }
        printer.reset();
        report::setDatabaseResolver(previousResolver);
        unregisterNewFolderFiles(QStringLiteral("reports"));
        for (const char* name : {"OrgLab", "frmPrint", "RptLst", "RptAdd", "frmUpdateReports", "frmReportDesigner",
                                 "frmBarCodeLabelsSelection", "frmBarCodeLabels", "frmBarCodeLblLst", "frmBarCodeLblAdd", "MMrgLst"}) {
            windowOpeners().unregisterOpener(QLatin1String(name));
        }
        windowOpeners().setModalRunner({});
        WindowFixture::TearDown();
        shop.reset();
        QSettings().remove(QStringLiteral("Database"));
    }

    bool onServerShop() const { return GetParam() == Store::Server; }

    // Opens the global data object on the shop as the start-up does (again
    // after the location's settings changed).
    void openStore()
    {
        reporttest::openShop(*shop);
    }

    // A connection of another workstation of the shop to one of its databases.
    std::shared_ptr<dao::Database> otherWorkstation(dao::server::ShopDatabase which) const
    {
        return shop->openDatabase(shopFileName(which));
    }

    // The folder of the mail-merge documents, where the program looks for
    // them: on a data folder, the one the workstation's preferences name; a
    // shop on its server keeps them in its shared reports folder.
    QString mailMergeDocuments()
    {
        QString documents = shopFiles;
        if (onServerShop()) {
            gsMailMergeFolder.clear();
        } else {
            documents = folder.path() + QStringLiteral("documents/");
            QDir().mkpath(documents);
            gsMailMergeFolder = documents;
        }
        EXPECT_EQ(mailMergeFolder(), documents);
        return documents;
    }

    void data(const QString& sql) { gclsData->dbData()->Execute(sql, dao::dbFailOnError); }
    void system(const QString& sql) { gclsData->dbSystem()->Execute(sql, dao::dbFailOnError); }

    // Points the program's printer at PDF files named `baseName`-1.pdf, ...
    std::shared_ptr<print::PdfOutput> toPdf(const QString& baseName)
    {
        auto output = std::make_shared<print::PdfOutput>(print::PdfOutput::defaultFormat(),
                                                         print::PdfOutput::numberedFiles(pdfs.path(), baseName));
        printer.reset();
        printer.emplace(output);
        return output;
    }

    static QStringList column(const std::shared_ptr<dao::Recordset>& rs, const char* field)
    {
        QStringList out;
        for (; !rs->EOF_(); rs->MoveNext()) { out.append(rs->Fields(QLatin1String(field)).Value().toString()); }
        return out;
    }

    std::optional<StoreFolder> shop;
    // The folder of the shop's report files (ending in '/'): the data folder,
    // or the shared reports folder of a shop on its server.
    QString shopFiles;
    TempFolder pdfs;
    std::optional<print::ScopedPrinterOutput> printer;
    report::DatabaseResolver previousResolver;
};
