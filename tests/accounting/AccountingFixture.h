#pragma once
// What the accounting link's tests start from: the program's state reset, a
// data database with the local customer copy (in the test's folder, or for a
// suite that runs on every store, OnEveryStore<AccountingFixture>, also in a
// schema set of its own on the test server), scripted message boxes, and
// real GnuCash books made by the test, which stay files on every store.

#include "accounting/ChooserRows.h"
#include "accounting/clsQuickBooks.h"
#include "core/Globals.h"
#include "platform/accounting/BridgeProcess.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/platform/accounting/GnuCashBooks.h"
#include "tests/support/TestStores.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>
#include <memory>

class AccountingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        if (store() == Store::Server) {
            makeOwnServerSchemas(server);
            if (HasFatalFailure()) { return; }
        }
        data = openDatabase(dao::server::ShopDatabase::Data);
        createCatalogueTables(*data, {QStringLiteral("qbQuickBooksCustomers")});
    }

    void TearDown() override
    {
        resetProgramState();
        accounting::setBridgeCommand(std::nullopt);
    }

    // The store of the shop's data: the files of the test's folder, unless
    // the suite runs on every store.
    virtual Store store() const { return Store::File; }
    // A new connection to one of the shop's databases on the test's store
    // (the file made when missing): another one stands for another workstation.
    std::shared_ptr<dao::Database> openDatabase(dao::server::ShopDatabase which) const
    {
        return openShopDatabase(store(), folder.path(), server, which);
    }

    // The shop's book, made once for the tests that only read it.
    static const GnuCashBook& shop()
    {
        static TempFolder books;
        static const GnuCashBook book(books.file(QStringLiteral("shop.gnucash")), BookFormat::Sqlite, shopBook());
        return book;
    }

    // A link with an open session on the book; fails the test when it does not open.
    std::unique_ptr<clsQuickBooks> openOn(const GnuCashBook& book)
    {
        gsQuickBooksFile = book.path();
        auto link = std::make_unique<clsQuickBooks>(data);
        EXPECT_TRUE(link->OpenQuickBooks()) << (messages.shown().isEmpty() ? std::string()
                                                                           : messages.last().text.toStdString());
        return link;
    }

    // Every row of a query on the data database, columns joined by "|", Null as "<null>".
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (auto rs = data->OpenRecordset(sql, dao::dbOpenSnapshot); !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const QVariant v = rs->Fields(i).Value();
                values.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out.append(values.join(u'|'));
        }
        return out;
    }

    static QString tabs(const char* text) { return QString::fromUtf8(text).replace(u'|', u'\t'); }
    static QStringList tabs(std::initializer_list<const char*> lines)
    {
        QStringList out;
        for (const char* line : lines) { out.append(tabs(line)); }
        return out;
    }

    TempFolder folder;
    // On the server: the test's own schemas.
    dao::server::Settings server;
    std::shared_ptr<dao::Database> data;
    ScopedScriptedMessages messages;
};
