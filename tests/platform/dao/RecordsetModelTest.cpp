// The grid model over a recordset.

#include "DaoTestSupport.h"

#include "platform/dao/RecordsetModel.h"

#include <QtTest/QAbstractItemModelTester>

using namespace dao;

TEST_P(DaoFixture, ModelReadsRowsInBatchesAndFollowsTheCurrentRow)
{
    addCustomers(1000);
    RecordsetModel model(db->OpenRecordset(QStringLiteral("SELECT CustNum, LastName, Balance FROM Customers ORDER BY CustNum")));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(model.columnCount(), 3);
    // Named as the statement writes it, on either store.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("LastName")));
    EXPECT_LT(model.rowCount(), 1000);
    while (model.canFetchMore(QModelIndex())) { model.fetchMore(QModelIndex()); }
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.data(model.index(499, 1)), QVariant(QStringLiteral("Name500")));
    EXPECT_EQ(model.data(model.index(3, 2)), QVariant(QStringLiteral("5.00")));

    int signalled = -2;
    QObject::connect(&model, &RecordsetModel::currentRowChanged, [&](int row) { signalled = row; });
    model.setCurrentRow(41);
    EXPECT_EQ(signalled, 41);
    EXPECT_EQ(model.recordset()->Fields(QStringLiteral("CustNum")).Value(), QVariant(42));
    model.recordset()->MoveNext();
    EXPECT_EQ(model.currentRow(), 42);

    model.recordset()->Delete();
    model.syncRows();
    EXPECT_EQ(model.rowCount(), 999);
    model.recordset()->Requery();
    model.refresh();
    EXPECT_GE(model.rowCount(), 1);
}

// A view asks a model over a recordset closed under it (its database closed)
// for its headers and cells from inside Qt, which cannot carry an error of the
// engine: the model answers with numbers and empty cells instead.
TEST_P(DaoFixture, ModelOverAClosedRecordsetAnswersWithoutRaising)
{
    addCustomers(3);
    RecordsetModel model(db->OpenRecordset(QStringLiteral("SELECT CustNum, LastName FROM Customers ORDER BY CustNum")));
    ASSERT_EQ(model.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("LastName")));
    model.recordset()->Close();
    QVariant header;
    EXPECT_NO_THROW(header = model.headerData(1, Qt::Horizontal));
    EXPECT_EQ(header, QVariant(2));
    EXPECT_NO_THROW(EXPECT_FALSE(model.data(model.index(0, 1)).isValid()));
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}
