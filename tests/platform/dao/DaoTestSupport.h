#pragma once
// A fresh database file per test, with tables declared as the engine declares them.

#include "platform/dao/Database.h"
#include "platform/dao/Engine.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"
#include "platform/dao/Workspace.h"
#include "platform/runtime/AppError.h"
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

class DaoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = dao::Database::open(folder.file(QStringLiteral("DATA.MDB")), false, true);
        db->Execute(QStringLiteral(
            "CREATE TABLE Customers (CustNum %1 PRIMARY KEY, LastName %2 COLLATE NOCASE NOT NULL, Active %3,"
            " Balance %4, Since %5, Notes %6 COLLATE NOCASE, CHECK (CustNum > 0))")
                        .arg(dao::declaredType(dao::dbLong), dao::declaredType(dao::dbText, 20),
                             dao::declaredType(dao::dbBoolean), dao::declaredType(dao::dbCurrency),
                             dao::declaredType(dao::dbDate), dao::declaredType(dao::dbMemo)));
        db->Execute(QStringLiteral("CREATE UNIQUE INDEX Customers_LastName ON Customers (LastName)"));
    }

    void addCustomers(int count)
    {
        db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "INSERT INTO Customers (CustNum, LastName, Active, Balance) "
                                   "SELECT i, 'Name' || i, CASE WHEN i % 2 = 0 THEN -1 ELSE 0 END, i * 1.25 FROM n")
                        .arg(count),
                    dao::dbFailOnError);
    }

    long count(const QString& where = QStringLiteral("1"))
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) AS n FROM Customers WHERE ") + where,
                                    dao::dbOpenSnapshot);
        return rs->Fields(0).Value().toLongLong();
    }

    TempFolder folder;
    std::shared_ptr<dao::Database> db;
};
