#pragma once
// A database of either store the engine layer runs on, as the parameter of a
// test's fixture: a database file in a folder of the test's own, or a set of
// schemas of its own in the shop database of the PostgreSQL server the test
// program starts (one server per program). Another connection to the same
// data stands for another workstation of the shop.

#include "platform/dao/Database.h"
#include "platform/dao/PostgresStore.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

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

class StoreTest : public ::testing::TestWithParam<Store> {
protected:
    // On the server: the test's own schemas, made ready as a shop's are.
    void SetUp() override;

    bool onServer() const { return GetParam() == Store::Server; }
    // A table's or column's name as the store gives it back: the server's
    // catalogue holds names folded to lower case, as the dialect makes them.
    QString storedName(const QString& name) const { return onServer() ? name.toLower() : name; }
    // A new connection to the test's data (its data database): another
    // workstation of the shop. The first one makes the file.
    std::shared_ptr<dao::Database> openStore();

    TempFolder folder;
    dao::server::Settings settings;
};
