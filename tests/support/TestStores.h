#pragma once
// The two stores a test's data can live on, as the parameter of a suite that
// runs on both: database files in a folder of the test's own, or a set of
// schemas of its own in the shop database of the PostgreSQL server the test
// program starts (one server per program, see PgCluster).

#include "platform/dao/postgres/PostgresStore.h"

#include <QtCore/QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace dao {
class Database;
}

enum class Store { File, Server };

// "File" or "Server": the last part of a test's name.
std::string storeName(const ::testing::TestParamInfo<Store>& info);

// The parameters of a suite that runs on both stores, and of one about the file itself.
inline auto everyStore() { return ::testing::Values(Store::File, Store::Server); }
inline auto fileStoreOnly() { return ::testing::Values(Store::File); }

// The database of the server that the tests' schemas are made in, as a new
// shop gets it: UTF-8 with ICU's root locale, so that case folding covers
// accented letters. Made on first use; empty when no server could be started.
const QString& shopDatabase();

// The settings of a schema set of the test's own in shopDatabase(), made
// ready as a shop's are (the case-blind text type and the three schemas).
// A fatal failure of the test when no server could be started.
void makeOwnServerSchemas(dao::server::Settings& settings);

// A new shop made as the program makes one (shopServer::makeNewShop), its
// workgroup account's password `password`: the database that the tests' own
// shops on the server are copies of (CREATE DATABASE ... TEMPLATE, far faster
// than making a shop). Made once per build for every test program that adds
// it (PgCluster::addBuiltDatabase), so it is added at the program's start, by
// a variable of namespace scope:
//     const QString kShop = addTemplateShop(QStringLiteral("storeshop"), kPassword);
// Answers `name`.
QString addTemplateShop(const QString& name, const QString& password);
// What addTemplateShop's database is made by: a new shop in the database the
// settings name, raising std::runtime_error with why on failure. For a
// template made with more than the program registers at its start (rows of
// a later subsystem), through PgCluster::addBuiltDatabase.
void makeTemplateShop(const dao::server::Settings& settings, const QString& password);
// The template shop `name` on the program's server; empty, with the test
// failed saying why, when the server does not hold it.
QString templateShop(const QString& name);

// A new database of the program's server copied from the template shop
// `name` (or another database added with PgCluster::addBuiltDatabase): the
// settings by which its owner reaches it. A fatal failure of the test when it
// cannot be made.
void copyTemplateShop(const QString& name, dao::server::Settings& settings);

// The name a database of the shop has as a file of a data folder.
QString shopFileName(dao::server::ShopDatabase which);

// A new connection to one of the shop's databases: on the server, that schema
// of `settings`; else the file of that name in `folder` (ending in '/'), made
// when missing. Another connection to the same data stands for another
// workstation of the shop.
std::shared_ptr<dao::Database> openShopDatabase(Store store, const QString& folder,
                                                const dao::server::Settings& settings,
                                                dao::server::ShopDatabase which);

// A field's value as the tests write it on every store: Null "-", a date as
// the database keeps it, a flag -1 or 0, money without trailing zeros.
QString fieldText(const QVariant& value);
// Each row of a query written as `pattern`, whose %1, %2, ... are its
// fields' texts (fieldText), the rows joined by a blank: what the test reads
// back, in the engine's dialect on every store.
QString rowsAs(dao::Database& db, const QString& sql, const QString& pattern);

// Makes one of the shop's databases refuse every `event` ("INSERT",
// "UPDATE" or "DELETE") on `table`, as a failing disk would, with a trigger of
// the store's own kind: in the file `db` is connected to, or on the server in
// the schema of `settings` that holds `which` (the data, unless said).
// `refuse` false takes the trigger away again.
void refuseWrites(Store store, dao::Database& db, const dao::server::Settings& settings, const QString& table,
                  const QString& event, bool refuse = true,
                  dao::server::ShopDatabase which = dao::server::ShopDatabase::Data);
