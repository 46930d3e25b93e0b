#include "core/controls/GridCombo.h"
#include "core/entry/DataChangedSnapshot.h"
#include "core/entry/RowWriter.h"
#include "core/funcControl.h"
#include "core/funcDAOResultset.h"
#include "core/funcString.h"
#include "core/funcValidate.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "tests/support/FailureLogLines.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <gtest/gtest.h>

namespace {

using namespace funcString;

TEST(funcString, GetField)
{
    struct Case {
        const char* text;
        int index;
        bool collapse;
        const char* expected;
    };
    const Case cases[] = {
        {"a,b,c", 0, false, "a"},  {"a,b,c", 2, false, "c"},   {"a,b,c", -1, false, "c"},
        {"a,b,c", -3, false, "a"}, {"a,b,c", 3, false, ""},    {"a,b,c", -4, false, ""},
        {"a,,c", 1, false, ""},    {"a,  b", 1, true, " b"},   {"abc", 0, false, "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetField(QLatin1String(c.text), QStringLiteral(","), c.index, c.collapse), QLatin1String(c.expected))
            << c.text << " " << c.index;
    }
}

TEST(funcString, CountFindReplaceQuote)
{
    EXPECT_EQ(CountOccurrences(QStringLiteral("aaa"), QStringLiteral("aa")), 2);
    EXPECT_EQ(FindNth(QStringLiteral("aaa"), QStringLiteral("aa"), 2), -1);
    EXPECT_EQ(FindNth(QStringLiteral("a,b,c"), QStringLiteral(","), 2), 4);
    EXPECT_EQ(FindNth(QStringLiteral("a,b"), QStringLiteral(","), 0), -1);
    EXPECT_EQ(ReplaceText(QStringLiteral("aXbXc"), QStringLiteral("X"), QStringLiteral("Y"), 0), QStringLiteral("aYbYc"));
    EXPECT_EQ(ReplaceText(QStringLiteral("aXbXc"), QStringLiteral("X"), QStringLiteral("Y"), 1), QStringLiteral("aXbYc"));
    EXPECT_EQ(QuoteText(QStringLiteral("it's"), u'\''), QStringLiteral("'it''s'"));
    EXPECT_EQ(UnquoteText(QStringLiteral("'it''s'"), u'\''), QStringLiteral("it's"));
    EXPECT_EQ(UnquoteText(QStringLiteral("'open"), u'\''), QStringLiteral("'open"));
    EXPECT_EQ(CollapseSpaces(QStringLiteral("  a   b\t  c ")), QStringLiteral("a b\t c"));
}

TEST(funcValidate, IsWholeNumberInRange)
{
    struct Case {
        QVariant value;
        bool expected;
    };
    const Case cases[] = {
        {5, true}, {2.3, true}, {2.5, false}, {2.7, false}, {11, false}, {-1, false},
        {QStringLiteral("7"), true}, {QStringLiteral("seven"), false}, {QVariant(QMetaType(QMetaType::Int)), false},
        {1e12, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(funcValidate::IsWholeNumberInRange(c.value, 0, 10), c.expected) << c.value.toString().toStdString();
    }
}

TEST(funcControl, ComboAndCheckBox)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("One"), 1);
    combo.addItem(QStringLiteral("Two"), 2);
    combo.setCurrentIndex(-1);
    EXPECT_EQ(funcControl::GetComboItemData(&combo), -1);
    funcControl::SelectComboByValue(&combo, 2, true);
    EXPECT_EQ(combo.currentIndex(), 1);
    funcControl::SelectComboByValue(&combo, QStringLiteral("One"), false);
    EXPECT_EQ(combo.currentIndex(), 0);
    funcControl::SelectComboByValue(&combo, QVariant(), true);
    funcControl::SelectComboByValue(&combo, QStringLiteral("Three"), false);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(funcControl::GetComboItemData(&combo), 1);
    EXPECT_TRUE(funcControl::IsListControl(&combo));

    QCheckBox box;
    funcControl::SetCheckBox(&box, -1);
    EXPECT_TRUE(box.isChecked());
    funcControl::SetCheckBox(&box, 1);
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(funcControl::IsDataBoundControl(&box));
    box.setProperty("DataField", QString());
    EXPECT_TRUE(funcControl::IsDataBoundControl(&box));
}

class Recordsets : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (GetParam() == Store::Server) {
            makeOwnServerSchemas(server);
            if (HasFatalFailure()) { return; }
        }
        db = openShopDatabase(GetParam(), folder.path(), server, dao::server::ShopDatabase::Data);
        db->Execute(QStringLiteral("CREATE TABLE t (a TEXT(10), b LONG)"));
        db->Execute(QStringLiteral("INSERT INTO t VALUES (NULL, 1), ('x', 2), ('y', 3)"));
    }
    TempFolder folder;
    dao::server::Settings server;
    std::shared_ptr<dao::Database> db;
    ScopedScriptedMessages messages;
};
INSTANTIATE_TEST_SUITE_P(Stores, Recordsets, everyStore(), storeName);

TEST_P(Recordsets, FillListFromRecordsetWritesTabbedLines)
{
    GridCombo combo;
    combo.AddItem(QStringLiteral("old"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT a, b FROM t ORDER BY b"));
    EXPECT_TRUE(funcDAOResultset::FillListFromRecordset(&combo, *rs, false));
    EXPECT_TRUE(combo.isEnabled());
    ASSERT_EQ(combo.Rows(), 3);
    combo.setValue(QString());
    EXPECT_TRUE(rs->EOF_());

    QComboBox plain;
    auto again = db->OpenRecordset(QStringLiteral("SELECT a, b FROM t ORDER BY b"));
    EXPECT_TRUE(funcDAOResultset::FillListFromRecordset(&plain, *again, false));
    EXPECT_EQ(plain.itemText(0), QStringLiteral("\t1"));
    auto skip = db->OpenRecordset(QStringLiteral("SELECT a, b FROM t ORDER BY b"));
    EXPECT_TRUE(funcDAOResultset::FillListFromRecordset(&plain, *skip, true, std::nullopt, true));
    EXPECT_EQ(plain.count(), 6);
    EXPECT_EQ(plain.itemText(5), QStringLiteral("3"));

    auto empty = db->OpenRecordset(QStringLiteral("SELECT a FROM t WHERE 0"));
    EXPECT_TRUE(funcDAOResultset::FillListFromRecordset(&plain, *empty, false));
    EXPECT_EQ(plain.count(), 0);
}

// Windows go on with what a list holds when its filling stops short: the
// reason is not lost but written to the failure log.
TEST_P(Recordsets, AListThatStopsFillingSaysWhyInTheFailureLog)
{
    FailureLogLines log;
    QComboBox plain;
    auto rs = db->OpenRecordset(QStringLiteral("SELECT a, b FROM t ORDER BY b"));
    EXPECT_FALSE(funcDAOResultset::FillListFromRecordset(&plain, *rs, false, 2));   // a third column it has not
    EXPECT_TRUE(plain.isEnabled());
    EXPECT_EQ(plain.count(), 0);
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join(u'|').toStdString();
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("FillListFromRecordset error "))) << log.lines()[0].toStdString();

    auto whole = db->OpenRecordset(QStringLiteral("SELECT a, b FROM t ORDER BY b"));
    EXPECT_TRUE(funcDAOResultset::FillListFromRecordset(&plain, *whole, false));
    EXPECT_EQ(log.lines().size(), 1);
}

TEST_P(Recordsets, PositionTestsLeaveTheRowWhereItWas)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM t ORDER BY b"));
    EXPECT_TRUE(funcDAOResultset::IsFirstRecord(*rs));
    EXPECT_FALSE(funcDAOResultset::IsLastRecord(*rs));
    rs->MoveNext();
    EXPECT_FALSE(funcDAOResultset::IsFirstRecord(*rs));
    EXPECT_EQ(rs->Fields(QStringLiteral("b")).Value().toInt(), 2);
    rs->MoveLast();
    EXPECT_TRUE(funcDAOResultset::IsLastRecord(*rs));
    EXPECT_EQ(rs->Fields(QStringLiteral("b")).Value().toInt(), 3);
    EXPECT_TRUE(funcDAOResultset::FieldExists(*rs, QStringLiteral("B")));
    EXPECT_FALSE(funcDAOResultset::FieldExists(*rs, QStringLiteral("c")));
}

TEST_P(Recordsets, OpenResultsetShowsTheSqlThatFailed)
{
    std::shared_ptr<dao::Recordset> rs = db->OpenRecordset(QStringLiteral("SELECT * FROM t"));
    const auto before = rs;
    EXPECT_FALSE(funcDAOResultset::OpenResultset(*db, rs, QStringLiteral("SELECT * FROM nowhere")));
    EXPECT_EQ(rs, before);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("SQL ERROR - ")));
    EXPECT_TRUE(messages.last().text.endsWith(QStringLiteral("\r\nSQL=SELECT * FROM nowhere")));
    EXPECT_TRUE(funcDAOResultset::OpenResultset(*db, rs, QStringLiteral("SELECT b FROM t")));
    EXPECT_NE(rs, before);
}

TEST(RowWriter, LiteralsByFieldType)
{
    struct Case {
        QVariant value;
        int type;
        const char* expected;
    };
    const Case cases[] = {
        {QVariant::fromValue(Currency::fromRaw(125000)), dao::dbCurrency, "12.5"},
        {QStringLiteral("7.25"), dao::dbCurrency, "7.25"},
        {QVariant(), dao::dbCurrency, "NULL"},
        {QString(), dao::dbCurrency, "NULL"},
        {QStringLiteral("O'Brien"), dao::dbText, "'O''Brien'"},
        {QStringLiteral("memo"), dao::dbMemo, "'memo'"},
        {QVariant(), dao::dbText, "NULL"},
        {QVariant(DateText::makeDateTime(QDate(2004, 3, 7))), dao::dbDate, "#2004-03-07#"},
        {QStringLiteral("abc"), dao::dbLong, "0"},
        {-1, dao::dbBoolean, "-1"},
        {QVariant(true), dao::dbBoolean, "-1"},
        {5, dao::dbLong, "5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowWriter::FormatSQLValue(c.value, c.type), QLatin1String(c.expected)) << c.expected;
    }
    expectAppError([] { RowWriter::FormatSQLValue(QStringLiteral("abc"), dao::dbCurrency); }, 13,
                   QStringLiteral("Quenzar"), QStringLiteral("Type mismatch"));
}

// What an INSERT binds stands for what its literal wrote: the same kind of
// value, equal to it, and Null where the literal was NULL.
TEST(RowWriter, BoundValuesAreTheValuesOfTheLiterals)
{
    struct Case {
        QVariant value;
        int type;
        QVariant expected;
    };
    const QDateTime march7 = DateText::makeDateTime(QDate(2004, 3, 7));
    const Case cases[] = {
        {QVariant::fromValue(Currency::fromRaw(125000)), dao::dbCurrency, QVariant::fromValue(Currency::fromRaw(125000))},
        {QStringLiteral("7.25"), dao::dbCurrency, QVariant::fromValue(Currency::fromRaw(72500))},
        {QVariant(), dao::dbCurrency, QVariant()},
        {QStringLiteral(" "), dao::dbCurrency, QVariant()},
        {QStringLiteral("O'Brien"), dao::dbText, QStringLiteral("O'Brien")},
        {QString(), dao::dbMemo, QVariant()},
        {QVariant(march7), dao::dbDate, QVariant(march7)},
        {QStringLiteral("03/07/2004"), dao::dbDate, QVariant(march7)},
        {QStringLiteral("no date"), dao::dbDate, QVariant()},
        {QStringLiteral("abc"), dao::dbLong, qlonglong{0}},
        {QStringLiteral("1,000"), dao::dbLong, qlonglong{1000}},
        {2.5, dao::dbDouble, 2.5},
        {1, dao::dbBoolean, qlonglong{-1}},
        {QVariant(true), dao::dbBoolean, qlonglong{-1}},
        {0, dao::dbBoolean, qlonglong{0}},
    };
    for (const Case& c : cases) {
        const QVariant bound = RowWriter::boundValue(c.value, c.type);
        const std::string said = RowWriter::FormatSQLValue(c.value, c.type).toStdString();
        EXPECT_EQ(bound.isNull(), c.expected.isNull()) << said;
        if (c.expected.isNull()) { continue; }
        EXPECT_EQ(bound.metaType(), c.expected.metaType()) << said;
        if (c.expected.metaType() == QMetaType::fromType<Currency>()) {
            EXPECT_EQ(bound.value<Currency>(), c.expected.value<Currency>()) << said;
        } else {
            EXPECT_EQ(bound, c.expected) << said;
        }
    }
}

TEST(RowWriter, StatementsFromTheColumnList)
{
    ColumnList columns = {
        {QStringLiteral("LocationNum"), dao::dbLong, true, true, 1, 1},
        {QStringLiteral("CustNum"), dao::dbLong, true, true, 25, 26},
        {QStringLiteral("NAME"), dao::dbText, false, false, QStringLiteral("A"), QStringLiteral("B")},
        {QStringLiteral("NOTES"), dao::dbMemo, false, false, QVariant(), QString()},
        {QStringLiteral("QTY"), dao::dbLong, false, false, 5, QStringLiteral("5")},
    };
    EXPECT_EQ(RowWriter::BuildWhereClause(columns), QStringLiteral("WHERE  LocationNum = 1 AND  CustNum = 25"));
    const auto plan = RowWriter::updateStatement(QStringLiteral("tblCustomers"), columns, QString(), false);
    ASSERT_TRUE(plan);
    // Values and keys bound: the row's next save with the same changed
    // columns runs the same statement.
    EXPECT_EQ(plan->statement,
              QStringLiteral("UPDATE tblCustomers SET NAME = :v0 WHERE LocationNum = :k0 AND CustNum = :k1"));
    const QVariantMap updated{{QStringLiteral("v0"), QStringLiteral("B")}, {QStringLiteral("k0"), qlonglong{1}},
                              {QStringLiteral("k1"), qlonglong{25}}};
    EXPECT_EQ(plan->values, updated);
    EXPECT_EQ(plan->said, QStringLiteral("UPDATE tblCustomers SET NAME = 'B' WHERE  LocationNum = 1 AND  CustNum = 25"));
    EXPECT_TRUE(plan->logRows.isEmpty());
    const auto insert = RowWriter::insertStatement(QStringLiteral("tblCustomers"), columns);
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->statement, QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, NAME, NOTES, QTY) "
                                                "VALUES (:v0, :v1, :v2, :v3, :v4)"));
    const QVariantMap values{{QStringLiteral("v0"), qlonglong{1}}, {QStringLiteral("v1"), qlonglong{26}},
                             {QStringLiteral("v2"), QStringLiteral("B")}, {QStringLiteral("v3"), QVariant()},
                             {QStringLiteral("v4"), qlonglong{5}}};
    EXPECT_EQ(insert->values, values);

    columns[2].CurrentValue = QStringLiteral("A");
    EXPECT_FALSE(RowWriter::updateStatement(QStringLiteral("tblCustomers"), columns, QString(), false));
    EXPECT_FALSE(RowWriter::insertStatement(QStringLiteral("t"), ColumnList{}));
    EXPECT_EQ(RowWriter::sqlName(QStringLiteral("Table")), QStringLiteral("Table"));
    EXPECT_EQ(RowWriter::sqlName(QStringLiteral("My Field")), QStringLiteral("[My Field]"));
    const std::pair<const char*, const char*> names[] = {
        {"_Line2", "_Line2"}, {"2ndLine", "[2ndLine]"}, {"", "[]"}, {"Odd]Name", "[OddName]"}, {"Über", "[Über]"},
        {"Col-A", "[Col-A]"},
    };
    for (const auto& [name, sql] : names) {
        EXPECT_EQ(RowWriter::sqlName(QString::fromUtf8(name)), QString::fromUtf8(sql)) << name;
    }
}

TEST(DataChangedSnapshot, KeyedCollectionAndComparison)
{
    ScopedScriptedMessages messages;
    colcDataChanged snapshot;
    ASSERT_NE(snapshot.Add(QStringLiteral("cboKind"), QStringLiteral("A")), nullptr);
    EXPECT_EQ(snapshot.Add(QStringLiteral("CBOKIND"), QStringLiteral("B")), nullptr);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("457"));
    EXPECT_EQ(snapshot.Count(), 1);
    EXPECT_EQ(snapshot.Item(QStringLiteral("cbokind")).ControlValue(), QVariant(QStringLiteral("A")));
    EXPECT_TRUE(snapshot.KeyExists(QStringLiteral("CboKind")));
    EXPECT_FALSE(snapshot.KeyExists(QStringLiteral("other")));
    EXPECT_THROW(snapshot.Item(QStringLiteral("other")), AppError);
    snapshot.Delete(QStringLiteral("cboKind"));
    EXPECT_EQ(snapshot.Count(), 0);
    // The entries after a deleted one are still found by their names.
    for (const char* name : {"datFrom", "numQty", "datTo"}) { snapshot.Add(QLatin1String(name), QLatin1String(name)); }
    snapshot.Delete(QStringLiteral("NUMQTY"));
    EXPECT_EQ(snapshot.Item(QStringLiteral("datto")).ControlValue(), QVariant(QStringLiteral("datTo")));
    EXPECT_EQ(snapshot.Item(QStringLiteral("DATFROM")).ControlValue(), QVariant(QStringLiteral("datFrom")));
    EXPECT_FALSE(snapshot.KeyExists(QStringLiteral("numQty")));
    ASSERT_NE(snapshot.Add(QStringLiteral("numQty"), 2), nullptr);
    EXPECT_EQ(snapshot.Count(), 3);
    EXPECT_EQ(messages.shown().size(), 1);

    EXPECT_FALSE(snapshotValueDiffers(QVariant(), 5));
    EXPECT_FALSE(snapshotValueDiffers(5, QStringLiteral("5")));
    EXPECT_TRUE(snapshotValueDiffers(QStringLiteral("abc"), QStringLiteral("ABC")));
    EXPECT_TRUE(snapshotValueDiffers(5.0, 6));
    EXPECT_FALSE(snapshotValueDiffers(QVariant(DateText::makeDateTime(QDate(2004, 3, 7))),
                                      QVariant(DateText::makeDateTime(QDate(2004, 3, 7)))));
}

} // namespace
