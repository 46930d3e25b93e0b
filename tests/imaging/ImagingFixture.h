#pragma once
// A contracts database with its page table, rows written and read back for the
// imaging tests, and the viewer windows a test opened closed again afterwards.
// Its cases run on both stores: the contracts file of a data folder, or the
// contracts schema of a schema set of the test's own on the server.

#include "imaging/Pagelift.h"
#include "imaging/TiffCodec.h"
#include "imaging/frmTiffView.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "tests/imaging/SamplePages.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtWidgets/QApplication>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>

class ContractsFixture : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (onServer()) {
            makeOwnServerSchemas(server);
            if (HasFatalFailure()) { return; }
        }
        db = openContracts();
        createContractsCatalogueTables(*db, {QStringLiteral("tblContracts")});
    }

    void TearDown() override
    {
        // The viewers first: deleting one deletes its menus, top-level widgets too.
        QList<frmTiffView*> viewers;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* viewer = qobject_cast<frmTiffView*>(w)) { viewers.append(viewer); }
        }
        for (frmTiffView* viewer : viewers) {
            viewer->setAttribute(Qt::WA_DeleteOnClose, false);
            delete viewer;
        }
        QApplication::processEvents();
        db.reset();
    }

    bool onServer() const { return GetParam() == Store::Server; }
    // A new connection to the contracts database: another one stands for
    // another workstation.
    std::shared_ptr<dao::Database> openContracts() const
    {
        return openShopDatabase(GetParam(), folder.path(), server, dao::server::ShopDatabase::Contracts);
    }

    void storeRow(int location, int order, int docNum, const QByteArray& bytes)
    {
        auto rs = db->OpenRecordset(QStringLiteral("tblContracts"), dao::dbOpenDynaset);
        rs->AddNew();
        rs->Fields(QStringLiteral("LocationNum")).setValue(location);
        rs->Fields(QStringLiteral("OrderNum")).setValue(order);
        rs->Fields(QStringLiteral("DocNum")).setValue(docNum);
        rs->Fields(QStringLiteral("DocImage")).setValue(bytes);
        rs->Update();
    }
    void storePage(int location, int order, int docNum, const QImage& page)
    {
        storeRow(location, order, docNum, imaging::encodeTiff(page));
    }

    // The stored bytes of an order's pages by page number, read through a
    // connection of their own.
    std::map<int, QByteArray> storedBytes(int location, int order) const
    {
        const auto other = openContracts();
        auto rs = other->OpenRecordset(QStringLiteral("SELECT DocNum, DocImage FROM tblContracts WHERE LocationNum = %1 "
                                                      "AND OrderNum = %2 ORDER BY DocNum")
                                           .arg(location)
                                           .arg(order),
                                       dao::dbOpenSnapshot);
        std::map<int, QByteArray> out;
        for (; !rs->EOF_(); rs->MoveNext()) { out[rs->Fields(0).Value().toInt()] = rs->Fields(1).Value().toByteArray(); }
        return out;
    }
    QList<int> storedNumbers(int location, int order) const
    {
        QList<int> out;
        for (const auto& [n, bytes] : storedBytes(location, order)) { out.append(n); }
        return out;
    }
    QImage storedPage(int location, int order, int docNum) const
    {
        return imaging::decodeTiff(storedBytes(location, order).at(docNum));
    }

    // A failure of the database in the middle of a save: adding that page's
    // row fails, by a trigger of the store's own kind.
    void failAddingPage(int docNum)
    {
        if (onServer()) {
            const QString schema = server.contractsSchema.toLower();
            ASSERT_EQ(PgCluster::instance()->runAsOwner(
                          server.database,
                          QStringLiteral("CREATE FUNCTION %1.fail_page() RETURNS trigger LANGUAGE plpgsql AS"
                                         " $$BEGIN IF NEW.docnum = %2 THEN RAISE EXCEPTION 'disk I/O error'; END IF;"
                                         " RETURN NEW; END$$;"
                                         " CREATE TRIGGER fail_page BEFORE INSERT ON %1.tblcontracts"
                                         " FOR EACH ROW EXECUTE FUNCTION %1.fail_page()")
                              .arg(schema)
                              .arg(docNum)),
                      QString());
            return;
        }
        const QByteArray sql = QStringLiteral("CREATE TRIGGER FailPage BEFORE INSERT ON tblContracts WHEN NEW.DocNum = %1 "
                                              "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                                   .arg(docNum)
                                   .toUtf8();
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(dao::bare::handle(*db), sql.constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    }

    // The viewer of an order, opened as the program opens it.
    frmTiffView* openViewer(int location, int order, const QString& caption = QStringLiteral("Pages"))
    {
        Pagelift lift;
        lift.setLocationNum(location);
        lift.setOrderNum(order);
        lift.setTableName(QStringLiteral("tblContracts"));
        lift.setFieldName(QStringLiteral("OrderNum"));
        lift.setFormCaption(caption);
        lift.setDBObject(db);
        lift.OpenViewer();
        return lift.viewer();
    }

    TempFolder folder;
    // On the server: the test's own schemas.
    dao::server::Settings server;
    std::shared_ptr<dao::Database> db;
    ScopedScriptedMessages messages;
};
