// The connection on a database file outside the engine's Database: opening,
// statements with values bound by position, the rows they answer, the copy of
// a whole file, and a borrowed connection of an open database.

#include "platform/dao/FieldTypes.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/sqlite/SqliteFile.h"
#include "platform/dao/ValueConvert.h"
#include "tests/platform/dao/DaoTestSupport.h"

#include <QtCore/QFile>
#include <optional>

namespace {

using dao::SqliteFile;

constexpr int kBusyMs = 200;

class SqliteFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return folder.file(QString::fromLatin1(name)); }

    // A file with one table and two rows.
    QString filled(const char* name)
    {
        SqliteFile file(path(name), SqliteFile::Mode::Create, kBusyMs);
        file.each(QStringLiteral("CREATE TABLE Items (Id INTEGER PRIMARY KEY, Name TEXT, Price REAL, Data BLOB);"
                                 "INSERT INTO Items VALUES (?1, ?2, ?3, ?4); INSERT INTO Items (Id, Name) VALUES (?1 + 1, 'b')"),
                  {1, QStringLiteral("a"), 2.5, QByteArray("\x01\x00\x02", 3)});
        return path(name);
    }

    TempFolder folder;
};

TEST_F(SqliteFileTest, StatementsBindByPositionAndAnswerTypedRows)
{
    SqliteFile file(filled("a.db"), SqliteFile::Mode::ReadWrite, kBusyMs);
    QList<QVariantList> rows;
    file.each(QStringLiteral("SELECT Id, Name, Price, Data FROM Items WHERE Id >= ?1 ORDER BY Id"), {1},
              [&](const QVariantList& row) { rows.append(row); });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(rows[0][0].toLongLong(), 1);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("a"));
    EXPECT_EQ(rows[0][2].metaType().id(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 2.5);
    EXPECT_EQ(rows[0][3].toByteArray(), QByteArray("\x01\x00\x02", 3));
    // A Null is the engine's Null: a valid, null value.
    EXPECT_TRUE(rows[1][2].isValid());
    EXPECT_TRUE(rows[1][2].isNull());

    EXPECT_EQ(file.firstRow(QStringLiteral("SELECT Name, Id FROM Items ORDER BY Id DESC")),
              (QVariantList{QStringLiteral("b"), 2}));
    EXPECT_EQ(file.column(QStringLiteral("SELECT Name FROM Items ORDER BY Id")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(file.text(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_FALSE(file.firstValue(QStringLiteral("SELECT Id FROM Items WHERE Id = ?1"), {99}).has_value());
    // Text bound as a value is never read as SQL.
    const QString hostile = QStringLiteral("x'); DROP TABLE Items; --");
    file.each(QStringLiteral("UPDATE Items SET Name = ?1 WHERE Id = 2"), {hostile});
    EXPECT_EQ(file.text(QStringLiteral("SELECT Name FROM Items WHERE Id = 2")), hostile);
}

TEST_F(SqliteFileTest, FailuresRaiseTheEnginesErrorsAndLeaveTheFileUsable)
{
    SqliteFile file(filled("a.db"), SqliteFile::Mode::ReadWrite, kBusyMs);
    EXPECT_EQ(errorNumberOf([&] { file.each(QStringLiteral("INSERT INTO Items (Id) VALUES (1)")); }), dao::Err::DuplicateKey);
    EXPECT_EQ(errorNumberOf([&] { file.firstRow(QStringLiteral("SELECT Nothing FROM Items")); }), dao::Err::ReservedError);
    EXPECT_THAT(file.lastMessage().toStdString(), ::testing::HasSubstr("Nothing"));

    // A row taker that fails ends the statement: another connection can write.
    EXPECT_THROW(file.each(QStringLiteral("SELECT Id FROM Items"), {},
                           [](const QVariantList&) { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    SqliteFile other(path("a.db"), SqliteFile::Mode::ReadWrite, kBusyMs);
    other.each(QStringLiteral("INSERT INTO Items (Id, Name) VALUES (3, 'c')"));
    EXPECT_EQ(file.firstValue(QStringLiteral("SELECT count(*) FROM Items"))->toInt(), 3);

    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(errorNumberOf([&] { file.each(QStringLiteral("SELECT 1")); }), dao::Err::ObjectClosed);
}

TEST_F(SqliteFileTest, AFileThatIsNoDatabaseIsADamagedFileUnderItsReportedName)
{
    {
        QFile junk(path("junk.db"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    SqliteFile file(path("junk.db"), SqliteFile::Mode::ReadOnly, kBusyMs, QStringLiteral("DATA.MDB"));
    EXPECT_FALSE(file.lastErrorIsDamagedFile());
    try {
        file.column(QStringLiteral("SELECT name FROM sqlite_master"));
        FAIL() << "a file that is no database was read";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), dao::Err::DamagedFile);
        EXPECT_THAT(e.description().toStdString(), ::testing::HasSubstr("DATA.MDB"));
    }
    EXPECT_TRUE(file.lastErrorIsDamagedFile());

    // A missing file is refused when it may not be made, and made when it may.
    EXPECT_NE(errorNumberOf([&] { SqliteFile(path("missing.db"), SqliteFile::Mode::ReadWrite, kBusyMs); }), 0);
    QString message;
    EXPECT_EQ(SqliteFile::tryOpen(path("missing.db"), SqliteFile::Mode::ReadOnly, kBusyMs, &message), nullptr);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(QFile::exists(path("missing.db")));
    EXPECT_NE(SqliteFile::tryOpen(path("missing.db"), SqliteFile::Mode::Create, kBusyMs), nullptr);
    EXPECT_TRUE(QFile::exists(path("missing.db")));
}

TEST_F(SqliteFileTest, ACopyReplacesTheWholeTargetWithTheSourcesPages)
{
    SqliteFile source(filled("a.db"), SqliteFile::Mode::ReadWrite, kBusyMs);
    SqliteFile target(path("b.db"), SqliteFile::Mode::Create, kBusyMs);
    target.each(QStringLiteral("CREATE TABLE Old (X); INSERT INTO Old VALUES (1)"));
    target.copyFrom(source);
    EXPECT_EQ(target.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")),
              QStringList{QStringLiteral("Items")});
    EXPECT_EQ(target.column(QStringLiteral("SELECT Name FROM Items ORDER BY Id")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(SqliteFileTest, OneReadingStatementIsToldApartFromWritesAndSeveralStatements)
{
    SqliteFile file(filled("a.db"), SqliteFile::Mode::ReadWrite, kBusyMs);
    const struct {
        const char* sql;
        std::optional<bool> answer;
    } cases[] = {
        {"SELECT * FROM Items", true},
        {"SELECT * FROM Items ;  ", true},
        {"WITH n AS (SELECT 1) SELECT * FROM n", true},
        {"SELECT * FROM Items; SELECT 1", false},
        {"SELECT * FROM Items; DELETE FROM Items", false},
        {"DELETE FROM Items", false},
        {"UPDATE Items SET Name = 'x' RETURNING Id", false},
        {"", false},
        {"SELEC * FROM Items", std::nullopt},
        {"SELECT * FROM NoSuchTable", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file.isOneReadingStatement(QString::fromLatin1(c.sql)), c.answer) << c.sql;
    }
    EXPECT_EQ(file.firstValue(QStringLiteral("SELECT count(*) FROM Items"))->toInt(), 2);
}

TEST_F(SqliteFileTest, RowsAreReadOneAtATimeAsStoredWithTheirDeclaredTypes)
{
    SqliteFile file(filled("rows.db"), SqliteFile::Mode::ReadWrite, kBusyMs);
    file.each(QStringLiteral("CREATE TABLE Typed (Amount CURRENCY, Flag BOOLEAN, Note TEXT(20));"
                             "INSERT INTO Typed VALUES (12.5, -1, 'n')"));
    QString why;
    const auto typed = file.rows(QStringLiteral("SELECT Amount, Flag, Note FROM Typed"), &why);
    ASSERT_NE(typed, nullptr) << why.toStdString();
    ASSERT_EQ(typed->columnCount(), 3);
    EXPECT_EQ(typed->declaredType(0), dao::dbCurrency);
    EXPECT_EQ(typed->declaredType(1), dao::dbBoolean);
    EXPECT_EQ(typed->declaredType(2), dao::dbText);

    const auto rows = file.rows(QStringLiteral("SELECT Id, Name, Price, Data FROM Items ORDER BY Id"), &why);
    ASSERT_NE(rows, nullptr) << why.toStdString();
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(0).storage, dao::StoredInteger);
    EXPECT_EQ(rows->value(0).integer, 1);
    EXPECT_EQ(rows->value(1).storage, dao::StoredText);
    EXPECT_EQ(QByteArray(rows->value(1).data, rows->value(1).size), QByteArray("a"));
    EXPECT_EQ(rows->value(2).storage, dao::StoredReal);
    EXPECT_EQ(rows->value(3).storage, dao::StoredBlob);
    EXPECT_EQ(QByteArray(rows->value(3).data, rows->value(3).size), QByteArray("\x01\x00\x02", 3));
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(2).storage, dao::StoredNull);
    EXPECT_FALSE(rows->next());
    EXPECT_TRUE(rows->error().isEmpty());

    // A statement SQLite cannot make is no reader, and says why.
    EXPECT_EQ(file.rows(QStringLiteral("SELECT * FROM NoSuchTable"), &why), nullptr);
    EXPECT_TRUE(why.contains(QStringLiteral("NoSuchTable"))) << why.toStdString();
}

TEST_P(DaoFileFixture, ABorrowedConnectionRunsOnTheOpenDatabaseAndLeavesItOpen)
{
    addCustomers(3);
    {
        SqliteFile borrowed(*db);
        EXPECT_EQ(borrowed.path(), db->Name());
        // A write that answers its new values, as the engine's dialect cannot.
        const std::optional<QVariant> balance = borrowed.firstValue(
            QStringLiteral("UPDATE Customers SET Balance = Balance + ?1 WHERE CustNum = ?2 RETURNING Balance"), {10, 2});
        ASSERT_TRUE(balance.has_value());
        EXPECT_DOUBLE_EQ(balance->toDouble(), 12.5);
        borrowed.each(QStringLiteral("PRAGMA user_version = 7"));
        borrowed.close();
    }
    EXPECT_TRUE(db->isOpen());
    EXPECT_EQ(count(QStringLiteral("Balance = 12.5")), 1);
    EXPECT_EQ(SqliteFile(*db).firstValue(QStringLiteral("PRAGMA user_version"))->toInt(), 7);

    db->Close();
    EXPECT_EQ(errorNumberOf([&] { SqliteFile borrowed(*db); }), dao::Err::ObjectClosed);
}

} // namespace
