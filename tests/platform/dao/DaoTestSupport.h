#pragma once
// A fresh database per test on either store (StoreFixture.h), with a table
// of customers made in the engine's SQL.

#include "platform/dao/Database.h"
#include "platform/dao/Engine.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"
#include "platform/dao/Workspace.h"
#include "platform/runtime/AppError.h"
#include "tests/platform/dao/StoreFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// The number of the engine error that `body` raises, or 0.
template <typename F>
long errorNumberOf(F&& body)
{
    try {
        body();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

// The CustNum of the current row.
inline int custNum(dao::Recordset& rs) { return rs.Fields(QStringLiteral("CustNum")).Value().toInt(); }

class DaoFixture : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure()) { return; }
        db = openStore();
        db->Execute(QStringLiteral("CREATE TABLE Customers (CustNum LONG PRIMARY KEY, LastName TEXT(20) NOT NULL, Active YESNO,"
                                   " Balance CURRENCY, Since DATETIME, Notes MEMO, CHECK (CustNum > 0))"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("CREATE UNIQUE INDEX Customers_LastName ON Customers (LastName)"), dao::dbFailOnError);
    }

    // Customers 1 to `count`, named "Name" and their number; every second one active.
    void addCustomers(int count)
    {
        // (1 + 0: a number of the same type as i + 1, which the server asks of a recursive query.)
        db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 + 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "INSERT INTO Customers (CustNum, LastName, Active, Balance) "
                                   "SELECT i, 'Name' & i, IIf(i Mod 2 = 0, -1, 0), i * 1.25 FROM n")
                        .arg(count),
                    dao::dbFailOnError);
    }

    long count(const QString& where = QStringLiteral("True"))
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) AS n FROM Customers WHERE ") + where,
                                    dao::dbOpenSnapshot);
        return rs->Fields(0).Value().toLongLong();
    }

    std::shared_ptr<dao::Database> db;
};

// The tests about the database file itself: its format, SQLite's settings and
// the file's locking.
class DaoFileFixture : public DaoFixture {};
