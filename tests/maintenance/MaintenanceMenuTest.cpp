// The backup, the restore and the data manager as a person reaches them:
// from the main window's menu, on the shop's data the program has open, in a
// data folder or on the shop's server.
// With QUENZAR_SCREENSHOTS naming a folder, each window is also saved there
// as a picture for a person to look at (run under xvfb-run -a for the
// desktop's own look).

#include "core/CommonDialog.h"
#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/frmBackup.h"
#include "maintenance/Reindex.h"
#include "maintenance/frmRestore.h"
#include "maintenance/frmRprDB.h"
#include "maintenance/frmSQL.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "shell/MainMenu.h"
#include "tests/maintenance/SmallShop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <gtest/gtest.h>

namespace {

// The order lines the open data database holds.
qint64 lines()
{
    auto rs = gclsData->dbData()->OpenRecordset(QStringLiteral("SELECT count(*) FROM tblOrderDetail"),
                                                dao::dbOpenSnapshot);
    return rs->Fields(0).Value().toLongLong();
}

class MaintenanceMenu : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (HasFatalFailure()) { return; }
        // 120 lines, a third of them (every third customer) line 1 of its order.
        shop.addOrderLines(120, 1000);
        shop.addDatabaseName(QStringLiteral("DATA"));
        shop.addDatabaseName(QStringLiteral("Contracts"));
        QSettings().remove(QStringLiteral("BackUp Files"));
        QSettings().remove(QStringLiteral("Excel Files"));
        shop.openGlobal();
        ASSERT_NE(gclsData, nullptr);

        window.setCentralWidget(&area);
        window.resize(1100, 760);
        window.show();
        windowOpeners().setMdiArea(&area);
        maintenance::registerWindows();
        menu = std::make_unique<MainMenu>(window, windowOpeners(), &area);
        menu->setDataAccess({[] { return qint16(1); }, [] { return gclsData ? gclsData->DBPath() : QString(); },
                             [] { return false; }});
    }
    void TearDown() override
    {
        windowOpeners().setModalRunner({});
        for (QWidget* open : windowOpeners().openWindows()) { windowFrame(*open).close(); }
        QCoreApplication::processEvents();
        windowOpeners().setMdiArea(nullptr);
        menu.reset();
        QSettings().remove(QStringLiteral("BackUp Files"));
        QSettings().remove(QStringLiteral("Excel Files"));
        gclsData.reset();
    }

    // Saves a picture of the window when pictures are asked for.
    void picture(QWidget& w, const char* name)
    {
        const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
        if (out.isEmpty()) { return; }
        QDir().mkpath(out);
        QCoreApplication::processEvents();
        QWidget& frame = windowFrame(w);
        EXPECT_TRUE(frame.grab().save(out + u'/' + QLatin1String(name)));
    }

    SmallShop shop{GetParam()};
    TempFolder archives;
    QMainWindow window;
    QMdiArea area;
    std::unique_ptr<MainMenu> menu;
    ScopedScriptedMessages messages;
    ScopedScriptedFileDialogs dialogs;
};

TEST_P(MaintenanceMenu, ABackupAndARestoreFromTheFileMenu)
{
    const QString archive = archives.file(QStringLiteral("evening.qzb"));
    ASSERT_TRUE(menu->isAvailable(QStringLiteral("mnuFileBackup")));
    ASSERT_TRUE(menu->isAvailable(QStringLiteral("mnuFileRestore")));

    // The evening's backup, to a folder chosen with Browse.
    bool backupShown = false;
    windowOpeners().setModalRunner([&](QWidget& w) {
        auto* backup = qobject_cast<maintenance::frmBackup*>(&w);
        EXPECT_NE(backup, nullptr);
        if (!backup) { return 0; }
        backupShown = true;
        w.show();
        EXPECT_EQ(backup->directoryText(), shop.place());
        EXPECT_EQ(backup->txtFileName()->text(),
                  QStringLiteral("QZ") + QDate::currentDate().toString(QStringLiteral("MMddyy")) + QStringLiteral(".QZB"));
        EXPECT_EQ(backup->CallingApp(), QStringLiteral("Quenzar"));
        picture(w, "frmBackup.png");
        dialogs.queueFileName(archive);
        backup->cmdBrowse()->click();
        backup->cmdBackup()->click();
        picture(w, "frmBackup-done.png");
        return 0;
    });
    menu->run(QStringLiteral("mnuFileBackup"));
    EXPECT_TRUE(backupShown);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Backup Completed Successfully"));
    ASSERT_TRUE(QFileInfo::exists(archive));

    // The next morning most lines are gone.
    gclsData->dbData()->Execute(QStringLiteral("DELETE * FROM tblOrderDetail WHERE CustNum > 20"));
    ASSERT_EQ(lines(), 20);

    bool restoreShown = false;
    windowOpeners().setModalRunner([&](QWidget& w) {
        auto* restore = qobject_cast<maintenance::frmRestore*>(&w);
        EXPECT_NE(restore, nullptr);
        if (!restore) { return 0; }
        restoreShown = true;
        w.show();
        EXPECT_EQ(restore->directoryText(), shop.place());
        EXPECT_TRUE(restore->txtFileName()->text().isEmpty());
        // The folder of the last backup is offered again.
        EXPECT_EQ(restore->txtLocation()->text(), QDir::cleanPath(archives.path()));
        dialogs.queueFileName(archive);
        restore->cmdBrowse()->click();
        picture(w, "frmRestore.png");
        messages.queueAnswer(MsgAnswer::OK);
        restore->cmdRestore()->click();
        picture(w, "frmRestore-done.png");
        return 0;
    });
    menu->run(QStringLiteral("mnuFileRestore"));
    EXPECT_TRUE(restoreShown);
    ASSERT_EQ(messages.shown().size(), 3);
    EXPECT_EQ(messages.last().text, QStringLiteral("Restore Completed Successfully"));
    ASSERT_NE(gclsData, nullptr);
    EXPECT_EQ(lines(), 120);
}

TEST_P(MaintenanceMenu, TheDataManagerFromTheUtilitiesMenu)
{
    ASSERT_TRUE(menu->isAvailable(QStringLiteral("mnuUtilQueryBuilder")));
    menu->run(QStringLiteral("mnuUtilQueryBuilder"));
    menu->run(QStringLiteral("mnuUtilQueryBuilder"));
    // A new window at every use of the command, inside the main window.
    QList<maintenance::frmSQL*> windows;
    for (QWidget* open : windowOpeners().openWindows()) {
        if (auto* sql = qobject_cast<maintenance::frmSQL*>(open)) { windows << sql; }
    }
    ASSERT_EQ(windows.size(), 2);
    maintenance::frmSQL& sql = *windows.first();
    EXPECT_EQ(area.subWindowList().size(), 2);
    EXPECT_EQ(sql.CallingApp(), QStringLiteral("Quenzar"));
    EXPECT_EQ(sql.currentDatabase(), gclsData->dbData());
    EXPECT_EQ(sql.cboDatabase()->count(), 2);
    // It opens on the builder, its list holding the shop's tables and none of the engine's own.
    EXPECT_EQ(sql.vseTab()->currentIndex(), 0);
    QStringList tables;
    for (int i = 0; i < sql.queryBuilder()->lstTables()->count(); ++i) {
        tables << sql.queryBuilder()->lstTables()->item(i)->text();
    }
    EXPECT_TRUE(tables.contains(QStringLiteral("tblOrderDetail"))) << tables.join(u' ').toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("tblUniqueID"))) << tables.join(u' ').toStdString();
    EXPECT_TRUE(tables.filter(QStringLiteral("qz_"), Qt::CaseInsensitive).isEmpty()) << tables.join(u' ').toStdString();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();

    windowFrame(sql).resize(760, 560);
    sql.txtSQLStatement()->setPlainText(
        QStringLiteral("SELECT OrderNum, OrderLineItem, ModelNumber FROM tblOrderDetail WHERE OrderLineItem > 1 "
                       "ORDER BY OrderNum"));
    sql.cmdExecuteSQL()->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    // The rows on show at once, not only the first.
    EXPECT_EQ(sql.gridTable()->model()->rowCount(), 80);
    picture(sql, "frmSQL.png");

    // The rows on show into a workbook.
    const QString workbook = archives.file(QStringLiteral("lines.xlsx"));
    dialogs.queueFileName(workbook);
    sql.cmdExport()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Exported to ") + workbook);
    EXPECT_TRUE(QFileInfo::exists(workbook));

    sql.cmdObjects()->click();
    picture(sql, "frmSQL-objects.png");
    EXPECT_EQ(messages.shown().size(), 1);

    // A write into the engine's own catalogue: refused in the error box, run
    // by no one whatever the rights, and the data works on as before.
    gUserRights.systemAccess = true;
    gUserRights.deleteAuthority = true;
    for (const char* write : {"UPDATE qz_fields SET required = 0", "DELETE FROM qz_properties"}) {
        SCOPED_TRACE(write);
        messages.clear();
        messages.queueAnswer(MsgAnswer::Yes);
        sql.txtSQLStatement()->setPlainText(QLatin1String(write));
        sql.cmdExecuteSQL()->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("The statement was not run: it ")))
            << messages.last().text.toStdString();
        EXPECT_TRUE(messages.last().text.contains(QStringLiteral("engine's own table qz_")))
            << messages.last().text.toStdString();
    }
    gUserRights = UserRights();
    EXPECT_EQ(lines(), 120);
    sql.txtSQLStatement()->setPlainText(QStringLiteral("SELECT Count(*) FROM tblOrderDetail WHERE OrderLineItem = 1"));
    messages.clear();
    sql.cmdExecuteSQL()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    ASSERT_EQ(sql.gridTable()->model()->rowCount(), 1);
    EXPECT_EQ(sql.gridTable()->model()->index(0, 0).data().toInt(), 40);
}

// Utilities > System Access > Database Maintenance > Compact/Repair
// Database: the selection window on the open data folder, inside the main
// window, and a repair through it with the databases opened again.
TEST_P(MaintenanceMenu, CompactAndRepairFromTheSystemAccessMenu)
{
    ASSERT_TRUE(menu->isAvailable(QStringLiteral("mnuSysMainCompact")));
    menu->run(QStringLiteral("mnuSysMainCompact"));
    maintenance::frmRprDB* repair = nullptr;
    for (QWidget* open : windowOpeners().openWindows()) {
        if (auto* w = qobject_cast<maintenance::frmRprDB*>(open)) { repair = w; }
    }
    ASSERT_NE(repair, nullptr);
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(repair->DataPath(), shop.dataFolder());
    ASSERT_EQ(repair->fldDatabase()->count(), 2);
    picture(*repair, "frmRprDB.png");

    repair->fldDatabase()->setCurrentText(QStringLiteral("DATA"));
    messages.queueAnswer(MsgAnswer::Yes);
    const std::weak_ptr<clsData> before = gclsData;
    repair->cmdRepairCompact()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Have you made a backup of the Database?"));
    ASSERT_NE(repair->repairWindow(), nullptr);
    EXPECT_EQ(repair->repairWindow()->labStatus()->text(), QStringLiteral("Database Repair Complete."));
    repair->repairWindow()->close();
    EXPECT_TRUE(before.expired());
    ASSERT_NE(gclsData, nullptr);
    EXPECT_EQ(gclsData->DBPath(), shop.dataFolder());
    EXPECT_EQ(lines(), 120);
}

INSTANTIATE_TEST_SUITE_P(Stores, MaintenanceMenu, everyStore(), storeName);

} // namespace
