#pragma once
// A database of either store the engine layer runs on, as the parameter of a
// test's fixture: a database file in a folder of the test's own, or a set of
// schemas of its own in the shop database of the PostgreSQL server the test
// program starts (one server per program). Another connection to the same
// data stands for another workstation of the shop.

#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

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
