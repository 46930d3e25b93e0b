// Statements, errors and the stored form of values.
#include "platform/runtime/VbValue.h"

#include "DaoTestSupport.h"

#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <functional>
#include <sqlite3.h>

using namespace dao;

TEST_P(DaoFixture, InsertSelectWithDuplicatesSkipsThemWithoutFailOnError)
{
    addCustomers(3);
    db->Execute(QStringLiteral("CREATE TABLE Incoming (CustNum INTEGER, LastName TEXT(20))"));
    db->Execute(QStringLiteral("INSERT INTO Incoming VALUES (2, 'name2'), (4, 'Four'), (5, NULL), (6, 'Six'), (1, 'x')"));

    db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) SELECT CustNum, LastName FROM Incoming"));
    EXPECT_EQ(db->RecordsAffected(), 2);   // 4 and 6; 2 and 1 are duplicate keys, 5 has no name
    EXPECT_EQ(count(), 5);

    // The same with the option: nothing is written and the key error is raised.
    db->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum > 3"));
    EXPECT_EQ(errorNumberOf([&] {
                  db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) "
                                             "SELECT CustNum, LastName FROM Incoming WHERE CustNum <> 5"),
                              dbFailOnError);
              }),
              Err::DuplicateKey);
    EXPECT_EQ(count(), 3);
}

TEST_P(DaoFixture, UpdateHittingAUniqueKeySkipsOrFailsWhole)
{
    addCustomers(3);
    // Every row would get the same name: without the option the first one takes it.
    db->Execute(QStringLiteral("UPDATE Customers SET LastName = 'Same'"), dbSeeChanges);
    EXPECT_EQ(db->RecordsAffected(), 1);
    EXPECT_EQ(count(QStringLiteral("LastName = 'same'")), 1);

    EXPECT_EQ(errorNumberOf([&] { db->Execute(QStringLiteral("UPDATE Customers SET LastName = 'Other'"), dbFailOnError); }),
              Err::DuplicateKey);
    EXPECT_EQ(count(QStringLiteral("LastName = 'Other'")), 0);
}

TEST_P(DaoFixture, FailOnErrorRunsSeveralStatementsAllOrNothing)
{
    EXPECT_EQ(errorNumberOf([&] {
                  db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (1, 'A');"
                                             "INSERT INTO Customers (CustNum, LastName) VALUES (2, 'a')"),
                              dbFailOnError);
              }),
              Err::DuplicateKey);
    EXPECT_EQ(count(), 0);
}

TEST_P(DaoFixture, StatementErrorsCarryTheEngineNumbers)
{
    addCustomers(1);
    struct Case { const char* sql; int options; long number; const char* inDescription; };
    const Case cases[] = {
        {"INSERT INTO Customers (CustNum, LastName) VALUES (1, 'Z')", dbFailOnError, Err::DuplicateKey, ""},
        {"INSERT INTO Customers (CustNum) VALUES (7)", dbFailOnError, Err::FieldRequired, "LastName"},
        {"INSERT INTO Customers (CustNum, LastName) VALUES (-3, 'Neg')", dbFailOnError, Err::ValidationRule, ""},
        {"DELETE FROM NoSuchTable", 0, Err::NoSuchObject, "NoSuchTable"},
        {"INSERT INTO Nowhere VALUES (1)", dbFailOnError, Err::NoSuchObject, "Nowhere"},
        {"SELEKT nonsense", 0, Err::ReservedError, "syntax error"},
        // The server answers a name it cannot find as the original engine
        // does, as a parameter without a value; a file names the column.
        {"UPDATE Customers SET NoColumn = 1", 0, onServer() ? Err::TooFewParameters : Err::ReservedError,
         onServer() ? "Expected 1" : "no such column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            db->Execute(QString::fromUtf8(c.sql), c.options);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.inDescription), Qt::CaseInsensitive))
                << e.description().toStdString();
        }
    }
    EXPECT_EQ(count(), 1);
}

TEST_P(DaoFixture, BoundValuesAreWrittenAsTheyAreAndNeverChangeTheStatement)
{
    addCustomers(3);
    // Text that would end a spliced literal is only a value; names match without regard to case.
    EXPECT_EQ(db->Execute(QStringLiteral("UPDATE Customers SET Notes = :note, Active = True WHERE CustNum = :NUM"),
                          {{QStringLiteral("num"), 2}, {QStringLiteral("Note"), QStringLiteral("x' OR 1=1 --")}}),
              1);
    EXPECT_EQ(db->RecordsAffected(), 1);
    EXPECT_EQ(count(QStringLiteral("Notes = 'x'' OR 1=1 --' AND CustNum = 2 AND Active <> 0")), 1);
    // The engine's dialect is translated as for every statement: a date literal and the same parameter twice.
    EXPECT_EQ(db->Execute(QStringLiteral("UPDATE Customers SET Since = #1/2/2026# WHERE CustNum >= :low AND "
                                         "CustNum <> :low + 1"),
                          {{QStringLiteral("low"), 1}}),
              2);
    EXPECT_EQ(count(QStringLiteral("Since IS NOT NULL")), 2);

    // Several statements each take their own parameters from the same values.
    EXPECT_EQ(db->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = :a; DELETE FROM Customers WHERE "
                                         "CustNum = :b"),
                          {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 3}}),
              2);
    EXPECT_EQ(count(), 1);
}

TEST_P(DaoFixture, BoundStatementsFailWholeUnlessToldToSkip)
{
    addCustomers(2);
    struct Case { const char* sql; QVariantMap values; long number; };
    const Case cases[] = {
        {"UPDATE Customers SET Notes = :note WHERE CustNum = :num", {{QStringLiteral("num"), 1}}, Err::TooFewParameters},
        {"INSERT INTO Customers (CustNum, LastName) VALUES (:num, :name); "
         "INSERT INTO Customers (CustNum, LastName) VALUES (:num + 1, :name)",
         {{QStringLiteral("num"), 5}, {QStringLiteral("name"), QStringLiteral("Twice")}}, Err::DuplicateKey},
        {"UPDATE Customers SET LastName = :name", {{QStringLiteral("name"), QStringLiteral("Same")}}, Err::DuplicateKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(errorNumberOf([&] { db->Execute(QString::fromUtf8(c.sql), c.values); }), c.number);
        EXPECT_EQ(db->RecordsAffected(), 0);
        EXPECT_EQ(count(QStringLiteral("CustNum <= 2 AND Notes IS NULL AND LastName LIKE 'Name%'")), 2);
        EXPECT_EQ(count(), 2);
    }

    // Inside the caller's transaction a failed statement undoes only itself.
    db->BeginTrans();
    db->Execute(QStringLiteral("DELETE FROM Customers WHERE CustNum = :num"), {{QStringLiteral("num"), 2}});
    EXPECT_EQ(errorNumberOf([&] {
                  db->Execute(QStringLiteral("UPDATE Customers SET LastName = :name WHERE CustNum = :num"),
                              {{QStringLiteral("num"), 1}});
              }),
              Err::TooFewParameters);
    // One that fails on its second row takes its first row back with it.
    EXPECT_EQ(errorNumberOf([&] {
                  db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (:new, 'New'), (:num, 'Taken')"),
                              {{QStringLiteral("new"), 7}, {QStringLiteral("num"), 1}});
              }),
              Err::DuplicateKey);
    EXPECT_EQ(errorNumberOf([&] {
                  db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (8, 'New'), (1, 'Taken')"),
                              dbFailOnError);
              }),
              Err::DuplicateKey);
    EXPECT_EQ(count(QStringLiteral("LastName = 'New'")), 0);
    db->CommitTrans();
    EXPECT_EQ(count(), 1);

    // Without the option the rows that would break a key are left as they are.
    db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (2, 'Name2'), (3, 'Name3')"));
    EXPECT_EQ(db->Execute(QStringLiteral("UPDATE Customers SET LastName = :name"),
                          {{QStringLiteral("name"), QStringLiteral("Same")}}, 0),
              1);
    EXPECT_EQ(count(QStringLiteral("LastName = 'Same'")), 1);
}

// A counter given a number by a write goes on after the greatest it holds:
// the next row given none takes the number after it, not one already taken.
TEST_P(DaoFixture, ACounterGivenANumberGoesOnAfterIt)
{
    addCustomers(3);
    db->Execute(QStringLiteral("CREATE TABLE tblCounted (Num COUNTER PRIMARY KEY, Name TEXT(10))"), dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO tblCounted (Name) VALUES ('first')"), dbFailOnError);
    struct Case { const char* how; std::function<void()> give; int next; };
    const Case cases[] = {
        {"a list of values", [&] { db->Execute(QStringLiteral("INSERT INTO tblCounted (Num, Name) VALUES (10, 'ten')"), dbFailOnError); }, 11},
        {"a bound value", [&] {
             db->Execute(QStringLiteral("INSERT INTO [tblCounted] ([NUM], Name) VALUES (:num, 'twenty')"),
                         {{QStringLiteral("num"), 20}});
         }, 21},
        {"the rows of a query, without a list of columns", [&] {
             db->Execute(QStringLiteral("INSERT INTO tblCounted SELECT CustNum + 30, LastName FROM Customers"), dbFailOnError);
         }, 34},
        {"a recordset's new row", [&] {
             auto rs = db->OpenRecordset(QStringLiteral("tblCounted"), dbOpenDynaset);
             rs->AddNew();
             rs->Fields(QStringLiteral("Num")).setValue(50);
             rs->Fields(QStringLiteral("Name")).setValue(QStringLiteral("fifty"));
             rs->Update();
         }, 51},
        {"a number below the greatest", [&] { db->Execute(QStringLiteral("INSERT INTO tblCounted (Num, Name) VALUES (5, 'five')"), dbFailOnError); }, 52},
        {"a write that skips the rows breaking a key", [&] {
             // 52 is taken: 58 and 64 are written.
             db->Execute(QStringLiteral("INSERT INTO tblCounted (Num, Name) SELECT CustNum * 6 + 46, LastName FROM Customers"));
             EXPECT_EQ(db->RecordsAffected(), 2);
         }, 65},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.give();
        const QString name = QStringLiteral("next%1").arg(++made);
        db->Execute(QStringLiteral("INSERT INTO tblCounted (Name) VALUES ('%1')").arg(name), dbFailOnError);
        EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Num FROM tblCounted WHERE Name = :name"), {{QStringLiteral("name"), name}})
                      .value_or(QVariant())
                      .toInt(),
                  c.next);
    }
}

// What an INSERT gives numbers to is learnt again when the table is made anew.
TEST_P(DaoFixture, ACounterGivenANumberGoesOnAfterItInATableMadeAnewWithOne)
{
    const QString insert = QStringLiteral("INSERT INTO tblLater (Num, Name) VALUES (:num, :name)");
    db->Execute(QStringLiteral("CREATE TABLE tblLater (Num LONG PRIMARY KEY, Name TEXT(10))"), dbFailOnError);
    db->Execute(insert, {{QStringLiteral("num"), 3}, {QStringLiteral("name"), QStringLiteral("plain")}});
    db->Execute(QStringLiteral("DROP TABLE tblLater"), dbFailOnError);
    db->Execute(QStringLiteral("CREATE TABLE tblLater (Num COUNTER PRIMARY KEY, Name TEXT(10))"), dbFailOnError);
    db->Execute(insert, {{QStringLiteral("num"), 7}, {QStringLiteral("name"), QStringLiteral("given")}});
    db->Execute(QStringLiteral("INSERT INTO tblLater (Name) VALUES ('next')"), dbFailOnError);
    EXPECT_EQ(db->firstValue(QStringLiteral("SELECT Num FROM tblLater WHERE Name = 'next'")).value_or(QVariant()).toInt(), 8);
}

TEST_P(DaoFixture, OneStatementRunForManySetsOfValuesAnswersEachRunAndFailsWhole)
{
    addCustomers(3);
    // Each run binds its own values; the dialect is translated once for all.
    const QList<long> changed =
        db->ExecuteEach(QStringLiteral("UPDATE Customers SET Notes = :note, Active = True WHERE CustNum >= :num"),
                        {{{QStringLiteral("num"), 3}, {QStringLiteral("note"), QStringLiteral("x' OR 1=1 --")}},
                         {{QStringLiteral("num"), 9}, {QStringLiteral("note"), QStringLiteral("none")}},
                         {{QStringLiteral("NUM"), 2}, {QStringLiteral("note"), QStringLiteral("two")}}});
    EXPECT_EQ(changed, (QList<long>{1, 0, 2}));
    EXPECT_EQ(count(QStringLiteral("Notes = 'two' AND Active <> 0")), 2);
    EXPECT_EQ(count(QStringLiteral("Notes IS NULL")), 1);

    struct Case {
        const char* sql;
        QList<QVariantMap> values;
        long number;
    } cases[] = {
        {"UPDATE Customers SET Notes = :note WHERE CustNum = :num",
         {{{QStringLiteral("num"), 1}, {QStringLiteral("note"), QStringLiteral("a")}}, {{QStringLiteral("num"), 2}}},
         Err::TooFewParameters},
        {"INSERT INTO Customers (CustNum, LastName) VALUES (:num, :name)",
         {{{QStringLiteral("num"), 7}, {QStringLiteral("name"), QStringLiteral("Seven")}},
          {{QStringLiteral("num"), 7}, {QStringLiteral("name"), QStringLiteral("Again")}}},
         Err::DuplicateKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // A run that fails undoes the runs before it.
        EXPECT_EQ(errorNumberOf([&] { db->ExecuteEach(QString::fromUtf8(c.sql), c.values); }), c.number);
        EXPECT_EQ(count(), 3);
        EXPECT_EQ(count(QStringLiteral("Notes = 'a'")), 0);
        // Inside the caller's transaction it undoes only its own runs.
        db->BeginTrans();
        db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'kept' WHERE CustNum = 3"));
        EXPECT_EQ(errorNumberOf([&] { db->ExecuteEach(QString::fromUtf8(c.sql), c.values); }), c.number);
        db->CommitTrans();
        EXPECT_EQ(count(QStringLiteral("Notes = 'kept'")), 1);
        EXPECT_EQ(count(), 3);
    }
}

TEST_P(DaoFixture, ManyRowsWrittenWithValuesBoundByPositionStandOrFallTogether)
{
    addCustomers(1);
    // The values go to the parameters in the order they stand in the statement.
    const QList<long> written = db->ExecuteEachByPosition(
        QStringLiteral("INSERT INTO Customers (CustNum, LastName, Active, Balance) VALUES (:num, :name, :active, :balance)"),
        {{5, QStringLiteral("x' OR 1=1 --"), true, QVariant::fromValue(Currency::fromDouble(2.125))},
         {6, QStringLiteral("Six"), false, QVariant()}});
    EXPECT_EQ(written, (QList<long>{1, 1}));
    EXPECT_EQ(count(QStringLiteral("CustNum = 5 AND LastName = 'x'' OR 1=1 --' AND Active = -1 AND Balance = 2.125")), 1);
    EXPECT_EQ(count(QStringLiteral("CustNum = 6 AND Active = 0 AND Balance IS NULL")), 1);
    EXPECT_TRUE(db->ExecuteEachByPosition(QStringLiteral("DELETE FROM Customers WHERE CustNum = :num"), {}).isEmpty());

    struct Case {
        const char* what;
        QList<QVariantList> values;
        long number;
    } cases[] = {
        {"a run short of a value", {{7, QStringLiteral("Seven")}, {8}}, Err::TooFewParameters},
        {"a run that breaks the key", {{7, QStringLiteral("Seven")}, {5, QStringLiteral("Again")}}, Err::DuplicateKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorNumberOf([&] {
                      db->ExecuteEachByPosition(
                          QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (:num, :name)"), c.values);
                  }),
                  c.number);
        // The runs before the failing one are undone.
        EXPECT_EQ(count(), 3);
        EXPECT_EQ(count(QStringLiteral("CustNum = 7")), 0);
    }
}

TEST_P(DaoFileFixture, OpeningMissingAndDamagedFiles)
{
    auto ws = engine().CreateWorkspace(QStringLiteral("New"), QStringLiteral("Admin"), QString(), dbUseODBC);
    EXPECT_EQ(errorNumberOf([&] { ws->OpenDatabase(folder.file(QStringLiteral("Missing.MDB"))); }), Err::FileNotFound);

    const QString garbage = folder.file(QStringLiteral("System.MDB"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    try {
        ws->OpenDatabase(garbage);
        ADD_FAILURE() << "opened a damaged file";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), Err::DamagedFile);
        EXPECT_TRUE(e.description().contains(garbage));
    }
    // The data folder's file names are found without regard to case.
    auto again = ws->OpenDatabase(folder.file(QStringLiteral("data.mdb")));
    EXPECT_TRUE(again->isOpen());
}

TEST_P(DaoFixture, TextComparisonsAndNamesIgnoreCase)
{
    addCustomers(3);
    EXPECT_EQ(count(QStringLiteral("LastName = 'NAME2'")), 1);
    EXPECT_EQ(count(QStringLiteral("LastName LIKE 'name%'")), 3);
    // A unique index on a text column refuses a name that differs only in case.
    EXPECT_EQ(errorNumberOf([&] {
                  db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (9, 'NAME1')"),
                              dbFailOnError);
              }),
              Err::DuplicateKey);
    auto rs = db->OpenRecordset(QStringLiteral("customers"));
    EXPECT_EQ(rs->Name(), storedName(QStringLiteral("Customers")));
    // A field is named as its table's definition wrote it, on every store.
    EXPECT_EQ(rs->Fields(QStringLiteral("lastname")).Name(), QStringLiteral("LastName"));
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("NoSuchField")); }), Err::ItemNotFound);
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset(QStringLiteral("NoSuchTable")); }), Err::NoSuchObject);
}

TEST_P(DaoFixture, ValuesKeepTheirStoredForms)
{
    auto rs = db->OpenRecordset(QStringLiteral("Customers"));
    rs->AddNew();
    rs->Fields(QStringLiteral("CustNum")).setValue(1);
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("O'Brien"));
    rs->Fields(QStringLiteral("Active")).setValue(true);
    rs->Fields(QStringLiteral("Balance")).setValue(QVariant::fromValue(*Currency::parse(u"1234.56785")));
    rs->Fields(QStringLiteral("Since")).setValue(QDate(2004, 2, 29));
    rs->Update();
    rs->AddNew();
    rs->Fields(QStringLiteral("CustNum")).setValue(2);
    rs->Fields(QStringLiteral("LastName")).setValue(QStringLiteral("Two"));
    rs->Fields(QStringLiteral("Active")).setValue(7);   // any non-zero is true
    rs->Fields(QStringLiteral("Since")).setValue(QStringLiteral("2004-03-01 13:05:09"));
    rs->Update();

    // As SQL sees them: -1/0 flags, money to 4 decimals, and on a file the
    // canonical date text it keeps (the server keeps a date as its own
    // timestamp, whose text is the server's).
    auto raw = db->OpenRecordset(QStringLiteral("SELECT CustNum, Active + 0 AS Flag, Since || '' AS SinceText, "
                                                "Balance + 0 AS Money FROM Customers ORDER BY CustNum"),
                                 dbOpenSnapshot);
    EXPECT_EQ(raw->Fields(QStringLiteral("Flag")).Value(), QVariant(-1));
    if (!onServer()) { EXPECT_EQ(raw->Fields(QStringLiteral("SinceText")).Value(), QVariant(QStringLiteral("2004-02-29"))); }
    EXPECT_DOUBLE_EQ(raw->Fields(QStringLiteral("Money")).Value().toDouble(), 1234.5678);
    raw->MoveNext();
    EXPECT_EQ(raw->Fields(QStringLiteral("Flag")).Value(), QVariant(-1));
    if (!onServer()) {
        EXPECT_EQ(raw->Fields(QStringLiteral("SinceText")).Value(), QVariant(QStringLiteral("2004-03-01 13:05:09")));
    }
    EXPECT_TRUE(raw->Fields(QStringLiteral("Money")).Value().isNull());

    // As the fields read them back.
    rs->Requery();
    EXPECT_EQ(rs->Fields(QStringLiteral("Active")).Value(), QVariant(true));
    EXPECT_EQ(rs->Fields(QStringLiteral("Active")).Type(), dbBoolean);
    const QVariant money = rs->Fields(QStringLiteral("Balance")).Value();
    ASSERT_EQ(money.metaType(), QMetaType::fromType<Currency>());
    EXPECT_EQ(money.value<Currency>(), *Currency::parse(u"1234.5678"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Since")).Value(), QVariant(DateText::makeDateTime(QDate(2004, 2, 29))));
    EXPECT_EQ(rs->Fields(QStringLiteral("Since")).Value().toDateTime().timeSpec(), Qt::UTC);
    EXPECT_EQ(rs->Fields(QStringLiteral("CustNum")).Value().metaType().id(), QMetaType::Int);
    EXPECT_TRUE(vb::IsNull(rs->Fields(QStringLiteral("Notes")).Value()));
    EXPECT_EQ(rs->Fields(QStringLiteral("LastName")).Size(), 20);
    EXPECT_EQ(rs->Fields(QStringLiteral("Notes")).Type(), dbMemo);
    // Flags tested as the system tests them.
    EXPECT_EQ(count(QStringLiteral("Active <> 0")), 2);
    EXPECT_EQ(count(QStringLiteral("Active = -1")), 2);
}

TEST_P(DaoFixture, AssignmentsThatDoNotFitRaise)
{
    auto rs = db->OpenRecordset(QStringLiteral("Customers"));
    rs->AddNew();
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("LastName")).setValue(QString(21, u'x')); }),
              Err::FieldTooSmall);
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("Since")).setValue(QStringLiteral("31/02/2004")); }),
              Err::DataTypeConversion);
    EXPECT_EQ(errorNumberOf([&] { rs->Fields(QStringLiteral("CustNum")).setValue(QStringLiteral("abc")); }),
              Err::DataTypeConversion);
    rs->Fields(QStringLiteral("CustNum")).setValue(2.5);   // rounds half to even
    EXPECT_EQ(rs->Fields(QStringLiteral("CustNum")).Value(), QVariant(2));
}

TEST_P(DaoFileFixture, ConnectionsAreSetUpForSharing)
{
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(dao::bare::handle(*db), "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    EXPECT_TRUE(dao::bare::connection(*db).isOpen());
}

TEST_P(DaoFixture, ALockHeldByAnotherSessionIsRecordLocked)
{
    addCustomers(1);
    engine().setBusyTimeout(100);
    auto other = openStore();
    engine().setBusyTimeout(10000);
    db->setBusyTimeout(100);
    other->BeginTrans();
    other->Execute(QStringLiteral("UPDATE Customers SET Notes = 'held'"));
    EXPECT_EQ(errorNumberOf([&] { db->Execute(QStringLiteral("UPDATE Customers SET Notes = 'mine'"), dbFailOnError); }),
              Err::RecordLocked);
    other->Rollback();
}

TEST_P(DaoFixture, SchemaChangesRunWhileARecordsetIsPartWayThrough)
{
    addCustomers(50);
    auto rs = db->OpenRecordset(QStringLiteral("Customers"));
    rs->MoveNext();
    db->Execute(QStringLiteral("CREATE TABLE Scratch (X INTEGER)"));
    db->Execute(QStringLiteral("DROP TABLE Scratch"), dbFailOnError);
    long seen = 2;
    for (rs->MoveNext(); !rs->EOF_(); rs->MoveNext()) { ++seen; }
    EXPECT_EQ(seen, 50);
}

TEST_P(DaoFixture, EngineFunctionsNamedLikeSqlKeywordsAreCalled)
{
    db->Execute(QStringLiteral("INSERT INTO Customers (CustNum, LastName) VALUES (1, 'Left Right')"));
    db->Execute(QStringLiteral("UPDATE Customers SET Notes = Left(LastName, 4) || '|' || Right (LastName, 5)"
                               " WHERE IsNull(Notes) <> 0"));
    auto rs = db->OpenRecordset(QStringLiteral(
        "SELECT Notes, Left(LastName, 1) AS L, 'Left(x)' AS Literal, c.LastName FROM Customers c"
        " LEFT JOIN (SELECT 1 AS k) s ON s.k = c.CustNum WHERE IsNull(Since)"));
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Fields(QStringLiteral("Notes")).Value().toString(), "Left|Right");
    EXPECT_EQ(rs->Fields(QStringLiteral("L")).Value().toString(), "L");
    EXPECT_EQ(rs->Fields(QStringLiteral("Literal")).Value().toString(), "Left(x)");
    rs->FindFirst(QStringLiteral("Right(LastName, 1) = 't'"));
    EXPECT_FALSE(rs->NoMatch());
}

TEST_P(DaoFileFixture, DefinitionsMadeThroughTheDatabaseAreSeenByItsRecordsetsAndUndoneByRollback)
{
    dao::TableDef table = db->CreateTableDef(QStringLiteral("tblUniqueID"));
    dao::FieldDef code = table.CreateField(QStringLiteral("UniqueIDCode"), dao::dbText, 30);
    code.setRequired(true);
    table.Fields().Append(code);
    table.Fields().Append(table.CreateField(QStringLiteral("LastID"), dao::dbLong, 0));
    db->TableDefs().Append(table);
    dao::Index key = table.CreateIndex(QStringLiteral("PrimaryKey"));
    key.setFields(QStringLiteral("UniqueIDCode"));
    key.setPrimary(true);
    key.setUnique(true);
    table.Indexes().Append(key);

    db->Execute(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('CustNum', 41)"));
    EXPECT_EQ(errorNumberOf([&] {
        db->Execute(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('custnum', 1)"),
                    dao::dbFailOnError);
    }), dao::Err::DuplicateKey);
    EXPECT_EQ(errorNumberOf([&] {
        db->Execute(QStringLiteral("INSERT INTO tblUniqueID (LastID) VALUES (1)"), dao::dbFailOnError);
    }), dao::Err::FieldRequired);

    auto rs = db->OpenRecordset(QStringLiteral("tblUniqueID"));
    EXPECT_EQ(rs->Fields(QStringLiteral("uniqueidcode")).Type(), dao::dbText);
    EXPECT_EQ(rs->Fields(QStringLiteral("UniqueIDCode")).Size(), 30);
    EXPECT_TRUE(rs->Fields(QStringLiteral("UniqueIDCode")).Required());
    rs->Close();

    db->BeginTrans();
    db->TableDefs().Delete(QStringLiteral("tblUniqueID"));
    EXPECT_FALSE(db->TableDefs().Contains(QStringLiteral("tblUniqueID")));
    db->Rollback();
    EXPECT_TRUE(db->TableDefs().Contains(QStringLiteral("TBLUNIQUEID")));
}

TEST_P(DaoFileFixture, YesNoFieldsHoldNoWhereNothingWasWritten)
{
    dao::TableDef table = db->CreateTableDef(QStringLiteral("tblFlags"));
    table.Fields().Append(table.CreateField(QStringLiteral("ID"), dao::dbLong, 0));
    table.Fields().Append(table.CreateField(QStringLiteral("Paid"), dao::dbBoolean, 0));
    db->TableDefs().Append(table);
    db->Execute(QStringLiteral("INSERT INTO tblFlags (ID) VALUES (1)"), dao::dbFailOnError);
    dao::TableDef stored = db->TableDefs().Item(QStringLiteral("tblFlags"));
    stored.Fields().Append(stored.CreateField(QStringLiteral("Posted"), dao::dbBoolean, 0));
    db->Execute(QStringLiteral("INSERT INTO tblFlags (ID) VALUES (2)"), dao::dbFailOnError);

    auto rs = db->OpenRecordset(QStringLiteral("SELECT Paid, Posted FROM tblFlags ORDER BY ID"), dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) {
        EXPECT_EQ(rs->Fields(QStringLiteral("Paid")).Value(), QVariant(false));
        EXPECT_EQ(rs->Fields(QStringLiteral("Posted")).Value(), QVariant(false));
    }
}

TEST_P(DaoFixture, DefinitionStatementsThatChangeNothingLeaveTheDataAsRecordsetsKnowIt)
{
    // What recordsets worked out about a statement (its layout, its count)
    // holds while the change count stands: a CREATE or DROP that finds its
    // object as it wants it must not throw that away, a real one must.
    addCustomers(3);
    struct Case {
        const char* statement;
        bool changes;
    };
    const Case cases[] = {
        {"CREATE INDEX IF NOT EXISTS qz_test_name ON Customers (LastName)", true},
        {"CREATE INDEX IF NOT EXISTS qz_test_name ON Customers (LastName)", false},
        {"CREATE TABLE IF NOT EXISTS Customers (X INTEGER)", false},
        {"DROP INDEX IF EXISTS qz_test_name", true},
        {"DROP INDEX IF EXISTS qz_test_name", false},
        {"DROP TABLE IF EXISTS NoSuchTable", false},
        {"CREATE TABLE Scratch (X INTEGER)", true},
        {"ALTER TABLE Scratch ADD COLUMN Y INTEGER", true},
        {"DROP TABLE Scratch", true},
    };
    // Run alone, with or without the fail-on-error option, or once for each
    // set of values (of which it takes none), a definition counts alike.
    struct Run {
        const char* how;
        std::function<void(const QString&)> run;
    };
    const Run runs[] = {
        {"Execute", [&](const QString& sql) { db->Execute(sql); }},
        {"Execute with the fail-on-error option", [&](const QString& sql) { db->Execute(sql, dbFailOnError); }},
        {"ExecuteEach", [&](const QString& sql) { db->ExecuteEach(sql, {QVariantMap()}); }},
    };
    for (const Case& c : cases) {
        for (const Run& r : runs) {
            if (&r != &runs[0] && c.changes) { continue; }
            const quint64 before = db->changeCount(true);
            r.run(QLatin1String(c.statement));
            EXPECT_EQ(db->changeCount(true) != before, c.changes) << c.statement << " by " << r.how;
        }
    }
    // A real change counts whichever way it runs.
    for (const Run& r : runs) {
        SCOPED_TRACE(r.how);
        quint64 before = db->changeCount(true);
        r.run(QStringLiteral("CREATE TABLE Scratch (X INTEGER)"));
        EXPECT_NE(db->changeCount(true), before);
        before = db->changeCount(true);
        r.run(QStringLiteral("DROP TABLE Scratch"));
        EXPECT_NE(db->changeCount(true), before);
    }
    // A failing definition counts as a change: part of it may have been done.
    const quint64 before = db->changeCount(true);
    EXPECT_NE(errorNumberOf([&] { db->Execute(QStringLiteral("CREATE INDEX qz_bad ON NoSuchTable (X)"), dbFailOnError); }),
              0);
    EXPECT_NE(db->changeCount(true), before);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT count(*) AS n FROM Customers"), dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 3);
}

// Execute answers alike on each store, however the store makes the text's
// statements: a statement of the dialect that is several of the store's, the
// rows it leaves out without the fail-on-error option, a parameter given no
// value.
TEST_P(DaoFixture, ExecuteAnswersTheSameOnEachStore)
{
    addCustomers(3);
    db->Execute(QStringLiteral("CREATE TABLE Incoming (CustNum LONG, LastName TEXT(20))"), dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Incoming VALUES (2, 'Again'), (4, 'Four'), (5, NULL), (6, 'Name1')"),
                dbFailOnError);
    struct Case {
        const char* sql;
        int options;
        QVariantMap values;
        long error;        // 0: none
        long affected;     // when none
        const char* check; // a count that holds after it
        long count;
    };
    const Case cases[] = {
        // A table made from a query is one statement that makes and fills it.
        {"SELECT CustNum, LastName INTO Made FROM Customers WHERE CustNum > 1", dbFailOnError, {}, 0, 2,
         "SELECT count(*) FROM Made", 2},
        {"SELECT CustNum, LastName INTO Made2 FROM Customers WHERE CustNum > :low", 0, {{QStringLiteral("low"), 2}}, 0,
         1, "SELECT count(*) FROM Made2", 1},
        // Without the option, the rows that break the key, a required field
        // or a unique index are left out and the others written.
        {"INSERT INTO Customers (CustNum, LastName) SELECT CustNum, LastName FROM Incoming", 0, {}, 0, 1,
         "SELECT count(*) FROM Customers", 4},
        {"UPDATE Customers SET LastName = 'Same' WHERE CustNum > :low AND CustNum < 8", 0, {{QStringLiteral("low"), 0}}, 0, 1,
         "SELECT count(*) FROM Customers WHERE LastName = 'Same'", 1},
        // With it, the first such row fails the statement whole.
        {"INSERT INTO Customers (CustNum, LastName) SELECT CustNum + 10, LastName FROM Incoming "
         "WHERE LastName IS NULL OR CustNum = 2", dbFailOnError, {},
         Err::FieldRequired, 0, "SELECT count(*) FROM Customers WHERE CustNum > 10", 0},
        // A parameter that is given no value is one the engine cannot find,
        // with the option or without, and whatever values there are.
        {"UPDATE Customers SET Notes = :note", 0, {}, Err::TooFewParameters, 0,
         "SELECT count(*) FROM Customers WHERE Notes IS NOT NULL", 0},
        {"UPDATE Customers SET Notes = :note", dbFailOnError, {}, Err::TooFewParameters, 0,
         "SELECT count(*) FROM Customers WHERE Notes IS NOT NULL", 0},
        {"UPDATE Customers SET Notes = :note WHERE CustNum = :num", 0, {{QStringLiteral("num"), 1}},
         Err::TooFewParameters, 0, "SELECT count(*) FROM Customers WHERE Notes IS NOT NULL", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        const long error = errorNumberOf([&] {
            if (c.values.isEmpty()) {
                db->Execute(sql, c.options);
            } else {
                db->Execute(sql, c.values, c.options);
            }
        });
        EXPECT_EQ(error, c.error);
        if (c.error == 0) { EXPECT_EQ(db->RecordsAffected(), c.affected); }
        EXPECT_EQ(db->firstValue(QString::fromUtf8(c.check)).value_or(QVariant()).toLongLong(), c.count);
    }
}

namespace {

// A database still open when the program ends, held by a static made before
// it, closes after Qt has taken down its register of connections: the program
// ends cleanly and the file holds what was written.
TEST_P(DaoFileFixture, ADatabaseHeldByAStaticClosesCleanlyWhenTheProgramEnds)
{
    const QString file = folder.file(QStringLiteral("HELD.MDB"));
    QProcess holder;
    holder.start(inBuild(STATIC_DATABASE_HOLDER), {file});
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_EQ(holder.exitStatus(), QProcess::NormalExit) << holder.readAllStandardError().toStdString();
    EXPECT_EQ(holder.exitCode(), 0);
    auto reopened = dao::Database::open(file, true, false);
    EXPECT_EQ(reopened->OpenRecordset(QStringLiteral("SELECT count(*) FROM Kept"))->Fields(0).Value().toInt(), 2);
}

} // namespace

// The tests of DaoFixture in every file of the program run on both stores;
// those of DaoFileFixture are about the database file itself.
INSTANTIATE_TEST_SUITE_P(Stores, DaoFixture, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, DaoFileFixture, fileStoreOnly(), storeName);
