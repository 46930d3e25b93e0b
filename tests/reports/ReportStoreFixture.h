#pragma once
// What the report window tests start from: a data folder made and upgraded as
// the program makes it (with the report files it ships), open as the global
// data object, the reports subsystem's windows registered, the report engine
// reading the folder's databases, and the program's printer pointed at PDF
// files or a recording on demand.

#include "core/NewFolderRows.h"
#include "core/ProgramEnd.h"
#include "core/ReportDatabases.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/report/ReportData.h"
#include "reports/ReportsWindows.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtWidgets/QApplication>
#include <optional>

class ReportStoreFixture : public WindowFixture {
protected:
    ReportStoreFixture() : WindowFixture({.userId = QStringLiteral("CLERK"), .dataDatabase = false}) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        reports::registerWindows();
        store = folder.path() + QStringLiteral("store/");
        schema::createNewDataFolder(store, QStringLiteral("reports"));
        schema::installSchemaCheck();
        openStore();
        setSchemaCheck({});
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
        QSettings().remove(QStringLiteral("Database"));
    }

    // Opens the global data object on the folder as the start-up does (again
    // after the location's settings changed).
    void openStore()
    {
        ScopedEndProgramThrows ends;
        gclsData = std::make_shared<clsData>();
        gclsData->setDBPath(store);
        gclsData->setDBType(QStringLiteral("ACCESS"));
        gclsData->dbOpenAccess();
        ASSERT_TRUE(gclsData && gclsData->dbData());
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

    QString store;
    TempFolder pdfs;
    std::optional<print::ScopedPrinterOutput> printer;
    report::DatabaseResolver previousResolver;
};
