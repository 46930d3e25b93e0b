#pragma once
// A data database and a system database with the tables the order window's
// rules read and write, on the store of the test's parameter (files of the
// test's folder, or a schema set of its own on the test server), and small
// helpers to fill and read them. Its suites are TEST_P, instantiated with
// everyStore() and named with storeName.

#include "orders/rules/RulePrompt.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Currency.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace orders {
inline void PrintTo(const Prompt& prompt, std::ostream* os)
{
    *os << "[" << prompt.buttons << " \"" << prompt.title.toStdString() << "\"] " << prompt.text.toStdString();
}
} // namespace orders

// An amount written as text ("12.50").
inline Currency money(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

class OrderRulesFixture : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (onServer()) {
            makeOwnServerSchemas(server);
            if (HasFatalFailure()) { return; }
        }
        data = openShopDatabase(GetParam(), folder.path(), server, dao::server::ShopDatabase::Data);
        createCatalogueTables(*data, {QStringLiteral("tblCustomers"), QStringLiteral("tblOrderHeader"),
                                      QStringLiteral("tblOrderDetail"), QStringLiteral("tblPromotion"),
                                      QStringLiteral("tblPromotionDetail"), QStringLiteral("tlkpProgrammingProviders"),
                                      QStringLiteral("tlkpInstaller"), QStringLiteral("tlkpInstallerZipCodes"),
                                      QStringLiteral("tblZipCode"), QStringLiteral("tlkpState")});
        system = openShopDatabase(GetParam(), folder.path(), server, dao::server::ShopDatabase::System);
        createSystemCatalogueTables(*system, {QStringLiteral("Defaults")});
    }

    bool onServer() const { return GetParam() == Store::Server; }

    void exec(const QString& sql) { data->Execute(sql, dao::dbFailOnError); }
    void exec(const char* sql) { exec(QString::fromUtf8(sql)); }
    void execSystem(const char* sql) { system->Execute(QString::fromUtf8(sql), dao::dbFailOnError); }

    // The first column of the first row, or "<no row>".
    QVariant scalar(const QString& sql)
    {
        const auto rs = data->OpenRecordset(sql, dao::dbOpenSnapshot);
        if (rs->EOF_()) { return QStringLiteral("<no row>"); }
        return rs->Fields(0).Value();
    }
    QVariant scalar(const char* sql) { return scalar(QString::fromUtf8(sql)); }

    // One column of every row of a query, as text (Null as "<null>").
    QStringList column(const QString& sql)
    {
        QStringList values;
        for (auto rs = data->OpenRecordset(sql, dao::dbOpenSnapshot); !rs->EOF_(); rs->MoveNext()) {
            const QVariant v = rs->Fields(0).Value();
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        return values;
    }
    QStringList column(const char* sql) { return column(QString::fromUtf8(sql)); }

    TempFolder folder;
    // On the server: the test's own schemas.
    dao::server::Settings server;
    std::shared_ptr<dao::Database> data;
    std::shared_ptr<dao::Database> system;
};
