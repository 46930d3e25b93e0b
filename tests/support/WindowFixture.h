#pragma once
// What every window test starts from and leaves behind: the program's state
// reset, a data database in a folder of its own (or, for a suite that runs on
// every store, in a schema set of its own on the test server), the status
// bar's row count and filter banner recorded, scripted message boxes, and no
// window left open for the next test.

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/entry/ListingWindow.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class WindowFixture : public ::testing::Test {
protected:
    // Who the test runs as and what it starts with.
    struct Start {
        QString userId = {};
        // The location of the workstation's data object; none: the test makes
        // its own or the windows run without one.
        std::optional<int> locationNum = {};
        // False: the test's data lives elsewhere and `db` stays empty.
        bool dataDatabase = true;
    };

    WindowFixture() = default;
    explicit WindowFixture(Start start) : m_start(std::move(start)) {}

    void SetUp() override
    {
        resetProgramState();
        gsUserID = m_start.userId;
        if (m_start.locationNum) {
            gclsData = std::make_shared<clsData>();
            gclsData->setLocationNum(*m_start.locationNum);
        }
        if (onServer()) {
            makeOwnServerSchemas(server);
            if (HasFatalFailure()) { return; }
        }
        if (m_start.dataDatabase) { db = openDatabase(dao::server::ShopDatabase::Data); }
        setRowCountHandler([this](const QString& text) { rowCount = text; });
        setFilterStatusHandler([this](bool show, const QString& caption) {
            bannerShown = show;
            banner = caption;
        });
    }

    void TearDown() override
    {
        deleteOpenWindows();
        setRowCountHandler({});
        setFilterStatusHandler({});
        ListingWindow::setSearchRunner({});
        gclsData.reset();
        resetProgramState();
    }

    // Deletes the windows the openers still hold, at once rather than on close,
    // so that none outlives the test's database.
    static void deleteOpenWindows()
    {
        const QList<QWidget*> open = windowOpeners().openWindows();
        for (QWidget* w : open) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
    }

    // The store of the test's databases: files of its folder, unless the
    // suite runs on every store (OnEveryStore).
    virtual Store store() const { return Store::File; }
    bool onServer() const { return store() == Store::Server; }
    // A new connection to one of the shop's databases on the test's store
    // (the file made when missing): another one stands for another workstation.
    std::shared_ptr<dao::Database> openDatabase(dao::server::ShopDatabase which) const
    {
        return openShopDatabase(store(), folder.path(), server, which);
    }

    // The test's data database refuses every `event` on `table` (see TestStores.h).
    void refuseWrites(const QString& table, const QString& event, bool refuse = true)
    {
        ::refuseWrites(store(), *db, server, table, event, refuse);
    }

    void exec(const QString& sql) { db->Execute(sql, dao::dbFailOnError); }
    void exec(const char* sql) { exec(QString::fromUtf8(sql)); }

    // Every delete of the table's rows fails from here on: a trigger in the
    // store's own terms, as a store refusing the statement.
    void refuseDeletes(const char* table)
    {
        refuseWrites(QString::fromLatin1(table), QStringLiteral("DELETE"));
    }

    // The first field of the first row, or "<no row>".
    QVariant scalar(const QString& sql, const QVariantMap& params = {})
    {
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
        return rs->EOF_() ? QVariant(QStringLiteral("<no row>")) : rs->Fields(0).Value();
    }
    QVariant scalar(const char* sql) { return scalar(QString::fromUtf8(sql)); }

    // Each row of a query written as `pattern` (rowsAs of TestStores.h).
    QString rowsAs(const QString& sql, const QString& pattern) { return ::rowsAs(*db, sql, pattern); }
    QString rowsAs(const char* sql, const char* pattern) { return rowsAs(QString::fromUtf8(sql), QString::fromUtf8(pattern)); }

    // The texts of the message boxes shown so far.
    QStringList texts() const
    {
        QStringList out;
        for (const ShownMessage& m : messages.shown()) { out.append(m.text); }
        return out;
    }

    TempFolder folder;
    // On the server: the test's own schemas.
    dao::server::Settings server;
    std::shared_ptr<dao::Database> db;
    ScopedScriptedMessages messages;
    QString rowCount = QStringLiteral("<none>");
    bool bannerShown = false;
    QString banner;

private:
    Start m_start;
};

// A fixture built on WindowFixture whose cases run on both stores: its cases
// are TEST_P, instantiated with everyStore() and named with storeName.
template <class Fixture>
class OnEveryStore : public Fixture, public ::testing::WithParamInterface<Store> {
protected:
    using Fixture::Fixture;
    Store store() const override { return GetParam(); }
};
