// The data manager: statements of the SQL box run on the chosen database in
// the engine's dialect, the catalogue of tables and stored queries, the
// window with its grid and error boxes, and the export of the result to a
// workbook read back from its sheet XML.

#include "core/CommonDialog.h"
#include "core/Globals.h"
#include "core/ShopServer.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "maintenance/DataManager.h"
#include "maintenance/SpreadsheetExport.h"
#include "maintenance/frmSQL.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "maintenance/QueryBuilder.h"
#include "maintenance/QueryBuilderPage.h"
#include "tests/core/DataFolder.h"
#include "tests/support/WindowFixture.h"
#include "tests/shell/StoreFolder.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QXmlStreamReader>
#include <optional>
#include <tuple>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using namespace maintenance;

namespace {

// One cell of a sheet as the file holds it.
struct Cell {
    QString type;   // the t attribute: "" (number), "b", "s", "inlineStr", "str"
    QString value;  // the number, or the text of a string cell
    int style = 0;
};

QByteArray entryOf(const QString& workbook, const char* name)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(workbook).constData(), ZIP_RDONLY, &error);
    if (!zip) { return {}; }
    QByteArray bytes;
    zip_stat_t stat;
    if (zip_stat(zip, name, 0, &stat) == 0) {
        zip_file_t* file = zip_fopen(zip, name, 0);
        bytes.resize(qsizetype(stat.size));
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
    }
    zip_discard(zip);
    return bytes;
}

// The cells of the first sheet by reference ("A1"), strings resolved.
QMap<QString, Cell> cellsOf(const QString& workbook)
{
    QStringList shared;
    QXmlStreamReader strings(entryOf(workbook, "xl/sharedStrings.xml"));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si")) {
            QString text;
            while (!(strings.readNext() == QXmlStreamReader::EndElement && strings.name() == QLatin1String("si"))) {
                if (strings.isCharacters()) { text += strings.text(); }
            }
            shared << text;
        }
    }
    QMap<QString, Cell> cells;
    QXmlStreamReader sheet(entryOf(workbook, "xl/worksheets/sheet1.xml"));
    QString ref;
    Cell cell;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            cell = Cell{sheet.attributes().value(QLatin1String("t")).toString(), QString(),
                        sheet.attributes().value(QLatin1String("s")).toInt()};
        } else if (sheet.isCharacters() && !ref.isEmpty()) {
            cell.value += sheet.text();
        } else if (sheet.isEndElement() && sheet.name() == QLatin1String("c")) {
            if (cell.type == QLatin1String("s")) { cell.value = shared.value(cell.value.toInt()); }
            cells.insert(ref, cell);
            ref.clear();
        }
    }
    return cells;
}

// The rows of the grid once the view has read them all.
int rowsOf(QAbstractItemModel* grid)
{
    while (grid->canFetchMore({})) { grid->fetchMore({}); }
    return grid->rowCount();
}

// The data manager on a small shop's data, in a data folder or on the
// shop's server.
class DataManagerTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (HasFatalFailure()) { return; }
        folder.addDatabaseName(QStringLiteral("DATA"));
        folder.addDatabaseName(QStringLiteral("Contracts"));
        folder.addDatabaseName(QStringLiteral("System"));
        folder.open();
        ASSERT_NE(gclsData, nullptr);
        // Defined through the engine as the shop's schema defines its tables:
        // its names kept as written on both stores.
        dao::TableDef sale = db().CreateTableDef(QStringLiteral("tblSale"));
        const struct {
            const char* name;
            int type;
            int size;
        } columns[] = {{"Customer", dao::dbText, 50}, {"Qty", dao::dbLong, 0},    {"Price", dao::dbCurrency, 0},
                       {"Sold", dao::dbDate, 0},      {"Paid", dao::dbBoolean, 0}, {"Photo", dao::dbLongBinary, 0}};
        for (const auto& c : columns) { sale.Fields().Append(sale.CreateField(QLatin1String(c.name), c.type, c.size)); }
        db().TableDefs().Append(sale);
        db().Execute(QStringLiteral("INSERT INTO tblSale VALUES ('O''Brien', 3, 12.5, #07/04/2004#, True, NULL)"));
        db().Execute(QStringLiteral("INSERT INTO tblSale VALUES ('=SUM(A1:A9)', 1, 1999.99, #12/31/2004#, False, NULL)"));
        db().Execute(QStringLiteral("INSERT INTO tblSale VALUES (NULL, 0, 0, #01/15/2005 14:30:00#, False, NULL)"));
        db().CreateQueryDef(QStringLiteral("qrySaleNames"), QStringLiteral("SELECT Customer, Qty FROM tblSale"));
        QSettings().remove(QStringLiteral("Excel Files"));
    }
    void TearDown() override
    {
        QSettings().remove(QStringLiteral("Excel Files"));
        gUserRights = UserRights();
        gclsData.reset();
    }

    dao::Database& db() { return *gclsData->dbData(); }
    qint64 count(const QString& sql)
    {
        auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->Fields(0).Value().toLongLong();
    }

    bool onServer() const { return GetParam() == Store::Server; }

    DataFolder folder{GetParam()};
    ScopedScriptedMessages messages;
};

TEST_P(DataManagerTest, ANameChoosesADatabaseOfTheGlobalDataObject)
{
    struct Case {
        const char* name;
        std::shared_ptr<dao::Database> (clsData::*expected)() const;
    };
    for (const Case& c : {Case{"DATA", &clsData::dbData}, Case{"data", &clsData::dbData},
                          Case{"System", &clsData::dbSystem}, Case{"CONTRACTS", &clsData::dbContracts}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(databaseNamed(*gclsData, QLatin1String(c.name)), ((*gclsData).*c.expected)());
    }
    for (const char* name : {"Data ", "", "Workgroup"}) {
        SCOPED_TRACE(name);
        expectAppError([&] { databaseNamed(*gclsData, QLatin1String(name)); }, 438, QStringLiteral("Quenzar"),
                       QStringLiteral("Object doesn't support this property or method"));
    }
}

// Statements of the SQL box, written in the engine's dialect: what each
// gives back, and what it leaves in the table (a change asked about and
// answered Yes).
TEST_P(DataManagerTest, StatementsOfTheSqlBox)
{
    const StatementRights every{true, true};
    struct Case {
        const char* sql;
        long error;       // 0: runs
        int rows;         // rows of a SELECT; -1: an action statement
        qint64 paidRows;  // rows of tblSale with Paid afterwards
    };
    const Case cases[] = {
        {"SELECT * FROM tblSale", 0, 3, 1},
        {"select Customer from tblSale where Paid = True", 0, 1, 1},
        {"SELECT TOP 2 Customer, Format(Sold, 'mm/dd/yyyy') AS Day FROM tblSale ORDER BY Sold", 0, 2, 1},
        {"SELECT * FROM tblSale WHERE Customer Like 'O*'", 0, 1, 1},
        {"SELECT * FROM qrySaleNames", 0, 3, 1},
        {"SELECT * FROM tblSale WHERE Sold > #12/01/2004#", 0, 2, 1},
        // A leading blank makes it an action statement, which the engine refuses.
        {" SELECT * FROM tblSale", 3065, -1, 1},
        {"UPDATE tblSale SET Paid = True WHERE Qty > 0", 0, -1, 2},
        {"DELETE * FROM tblSale WHERE Qty = 0", 0, -1, 2},
        {"SELECT * FROM tblMissing", 3078, 0, 2},
        {"UPDATE tblSale SET", 3144, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        messages.queueAnswer(MsgAnswer::Yes);
        try {
            auto result = runStatement(db(), QLatin1String(c.sql), false, every);
            EXPECT_EQ(c.error, 0);
            if (c.rows < 0) {
                EXPECT_EQ(result, nullptr);
            } else {
                ASSERT_NE(result, nullptr);
                if (!(result->BOF() && result->EOF_())) { result->MoveLast(); }
                EXPECT_EQ(result->RecordCount(), c.rows);
                // Results are read-only unless delete access is given.
                EXPECT_FALSE(result->Updatable());
            }
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), c.error) << error.description().toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tblSale WHERE Paid = True")), c.paidRows);
        messages.clear();
    }
    auto editable = runStatement(db(), QStringLiteral("SELECT * FROM tblSale"), true, every);
    EXPECT_TRUE(editable->Updatable());
}

// Whatever the person's rights, a statement of the box works on the chosen
// database alone: nothing that reaches another file, the file's settings or
// the engine's own tables runs, and the refusal says what it was.
TEST_P(DataManagerTest, AStatementReachesNothingBeyondTheChosenDatabase)
{
    if (onServer()) {
        GTEST_SKIP() << "another database file, a pragma and VACUUM are a data folder's files' own; the server's "
                        "settings, catalogue and other schemas are refused in DataManagerOnEachStore and DataManagerOnAShop";
    }
    const StatementRights every{true, true};
    TempFolder elsewhere;
    const QString system = folder.file(QStringLiteral("System.MDB"));
    const QString copy = elsewhere.file(QStringLiteral("copy.db"));
    const QString made = elsewhere.file(QStringLiteral("made.db"));
    const QByteArray systemBefore = readBytes(system);
    struct Case {
        QString sql;
        QString refused;  // words of the refusal
    };
    const QList<Case> cases = {
        {QStringLiteral("ATTACH '%1' AS s").arg(system), QStringLiteral("another database file '%1'").arg(system)},
        {QStringLiteral("ATTACH DATABASE '%1' AS made").arg(made), QStringLiteral("another database file")},
        {QStringLiteral("VACUUM INTO '%1'").arg(copy), QStringLiteral("VACUUM")},
        {QStringLiteral("VACUUM"), QStringLiteral("VACUUM")},
        {QStringLiteral("PRAGMA writable_schema = 1"), QStringLiteral("pragma writable_schema = 1")},
        {QStringLiteral("PRAGMA journal_mode = DELETE"), QStringLiteral("pragma journal_mode")},
        {QStringLiteral("DETACH DATABASE s"), QStringLiteral("detaches")},
        {QStringLiteral("SELECT load_extension('/tmp/libnothing.so')"), QStringLiteral("load_extension")},
        {QStringLiteral("UPDATE qz_fields SET required = 0"), QStringLiteral("the engine's own table qz_fields")},
        {QStringLiteral("DROP TABLE qz_querydefs"), QStringLiteral("the engine's own table qz_querydefs")},
        {QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("transaction")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        messages.queueAnswer(MsgAnswer::Yes);
        try {
            runStatement(db(), c.sql, false, every);
            ADD_FAILURE() << "ran";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), 3033);
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("The statement was not run: it ")))
                << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(c.refused, Qt::CaseInsensitive)) << error.description().toStdString();
        }
        // Refused before anything was asked.
        EXPECT_TRUE(messages.shown().isEmpty());
        messages.clear();
    }
    // A clerk cannot reach the users' rights through another file.
    EXPECT_THROW(runStatement(db(), QStringLiteral("UPDATE s.Users SET modSystemAccess = -1"), false, every), AppError);
    EXPECT_EQ(readBytes(system), systemBefore);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name NOT IN ('main', 'temp')")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pragma_quick_check WHERE quick_check = 'ok'")), 1);
    // The database works as before.
    messages.queueAnswer(MsgAnswer::Yes);
    runStatement(db(), QStringLiteral("UPDATE tblSale SET Qty = Qty + 1"), false, every);
    EXPECT_EQ(count(QStringLiteral("SELECT Sum(Qty) FROM tblSale")), 7);
}

// Changing rows needs the Delete Authority right, changing tables (and any
// change of the system database, which holds the rights) the System Access
// right. A change asks first what it will change and says afterwards what it
// changed; No changes nothing.
TEST_P(DataManagerTest, AChangeNeedsItsRightAndAsksFirst)
{
    struct Case {
        const char* name;
        StatementRights rights;
        bool system;            // on the system database
        const char* sql;
        const char* refusal;    // the right named by a refusal; nullptr: not refused
        const char* question;   // the question's first line
        int answer;
        const char* done;       // the message afterwards; nullptr: none
        qint64 qty;             // Sum(Qty) of tblSale afterwards; -1: the table is gone
        qint64 notes;           // tables named tblNotes afterwards
    };
    gclsData->dbSystem()->Execute(QStringLiteral("CREATE TABLE Users (UserID TEXT(20), modSystemAccess SHORT)"));
    gclsData->dbSystem()->Execute(QStringLiteral("INSERT INTO Users VALUES ('CLERK', 0)"));
    const StatementRights clerk{false, false};
    const StatementRights deleter{true, false};
    const StatementRights admin{false, true};
    const Case cases[] = {
        {"a clerk's update", clerk, false, "UPDATE tblSale SET Qty = Qty + 10 WHERE Qty > 0", "Delete Authority",
         nullptr, 0, nullptr, 4, 0},
        {"a clerk's drop", clerk, false, "DROP TABLE tblSale", "System Access", nullptr, 0, nullptr, 4, 0},
        {"an update answered No", deleter, false, "UPDATE tblSale SET Qty = Qty + 10 WHERE Qty > 0", nullptr,
         "2 rows will be changed.", MsgAnswer::No, nullptr, 4, 0},
        {"an update answered Yes", deleter, false, "UPDATE tblSale SET Qty = Qty + 10 WHERE Qty > 0", nullptr,
         "2 rows will be changed.", MsgAnswer::Yes, "2 rows changed.", 24, 0},
        {"a delete of one row", deleter, false, "DELETE * FROM tblSale WHERE Qty = 0", nullptr,
         "1 row will be changed.", MsgAnswer::Yes, "1 row changed.", 24, 0},
        {"a table made without the right", deleter, false, "CREATE TABLE tblNotes (Note TEXT(50))", "System Access",
         nullptr, 0, nullptr, 24, 0},
        {"the system database without the right", deleter, true, "UPDATE Users SET modSystemAccess = -1",
         "System Access", nullptr, 0, nullptr, 24, 0},
        {"a table made", admin, false, "CREATE TABLE tblNotes (Note TEXT(50))", nullptr,
         "Table tblNotes will be created.", MsgAnswer::Yes, "Table tblNotes was created.", 24, 1},
        {"a row written without the right", admin, false, "INSERT INTO tblNotes (Note) VALUES ('x')",
         "Delete Authority", nullptr, 0, nullptr, 24, 1},
        {"a table dropped", admin, false, "DROP TABLE tblNotes", nullptr, "Table tblNotes will be dropped.",
         MsgAnswer::Yes, "Table tblNotes was dropped.", 24, 0},
        {"a drop answered No", admin, false, "DROP TABLE tblSale", nullptr, "Table tblSale will be dropped.",
         MsgAnswer::No, nullptr, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        messages.queueAnswer(c.answer);
        dao::Database& target = c.system ? *gclsData->dbSystem() : db();
        try {
            EXPECT_EQ(runStatement(target, QLatin1String(c.sql), false, c.rights, c.system), nullptr);
            EXPECT_EQ(c.refusal, nullptr);
        } catch (const AppError& error) {
            ASSERT_NE(c.refusal, nullptr) << error.description().toStdString();
            EXPECT_EQ(error.number(), 3033);
            EXPECT_TRUE(error.description().contains(QLatin1String(c.refusal))) << error.description().toStdString();
        }
        if (c.question) {
            ASSERT_FALSE(messages.shown().isEmpty());
            const ShownMessage& asked = messages.shown().first();
            EXPECT_TRUE(asked.text.startsWith(QLatin1String(c.question))) << asked.text.toStdString();
            EXPECT_TRUE(asked.text.endsWith(QStringLiteral("Do you want to go on?")));
            EXPECT_EQ(asked.buttons, MsgButtons::YesNo | MsgButtons::Question | MsgButtons::DefaultButton2);
        }
        ASSERT_EQ(messages.shown().size(), (c.question ? 1 : 0) + (c.done ? 1 : 0));
        if (c.done) { EXPECT_EQ(messages.last().text, QLatin1String(c.done)); }
        EXPECT_EQ(count(QStringLiteral("SELECT Sum(Qty) FROM tblSale")), c.qty);
        EXPECT_EQ(db().hasObject(dao::Database::ObjectKind::Table, QStringLiteral("tblNotes")), c.notes != 0);
    }
    auto rights = gclsData->dbSystem()->OpenRecordset(QStringLiteral("SELECT count(*) FROM Users WHERE modSystemAccess <> 0"),
                                                      dao::dbOpenSnapshot);
    EXPECT_EQ(rights->Fields(0).Value().toLongLong(), 0);
}

TEST_P(DataManagerTest, TheCatalogueListsTablesAndStoredQueries)
{
    auto objects = runStatement(db(), objectsSql(), false, {});
    QStringList tables;
    QStringList queries;
    for (; !objects->EOF_(); objects->MoveNext()) {
        const int type = objects->Fields(0).Value().toInt();
        (type == 1 ? tables : queries) << objects->Fields(1).Value().toString();
        EXPECT_TRUE(objects->Fields(2).Value().isNull());
    }
    EXPECT_TRUE(tables.contains(QStringLiteral("tblSale")));
    EXPECT_EQ(queries, QStringList{QStringLiteral("qrySaleNames")});
    EXPECT_TRUE(tables.filter(QLatin1String("sqlite_")).isEmpty());
    EXPECT_TRUE(tables.filter(QLatin1String("qz_")).isEmpty());
    QStringList sorted = tables;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(tables, sorted);
}

TEST_P(DataManagerTest, TheCatalogueListsAStoredQuerysFieldsAsWritten)
{
    const auto columns = [&](const QString& name) {
        QStringList names;
        auto rs = runStatement(db(), queryFieldsSql(name), false, {});
        for (; !rs->EOF_(); rs->MoveNext()) {
            EXPECT_EQ(rs->Fields(0).Value().toString(), name);
            names << rs->Fields(1).Value().toString();
        }
        // The statement gives its rows no order: the server answers its join in an order of its own.
        names.sort();
        return names;
    };
    EXPECT_EQ(columns(QStringLiteral("qrySaleNames")), (QStringList{QStringLiteral("Customer"), QStringLiteral("Qty")}));
    EXPECT_TRUE(columns(QStringLiteral("tblSale")).isEmpty());
    // A name is a value: a quote in it names no query and breaks nothing.
    EXPECT_TRUE(columns(QStringLiteral("qry\"Sale' OR 1=1 --")).isEmpty());
}

TEST_P(DataManagerTest, TheWindowRunsStatementsAndShowsTheirRows)
{
    frmSQL window;
    window.setDefaultDatabase(QStringLiteral("DATA"));
    window.LoadCombo(QStringLiteral("Database_Name"));
    window.setCallingApp(QString());
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Database Maintenance"));
    EXPECT_EQ(window.vseTab()->tabText(0), QStringLiteral("Visual Query Builder"));
    EXPECT_EQ(window.vseTab()->tabText(1), QStringLiteral("Results"));
    ASSERT_EQ(window.cboDatabase()->count(), 2);
    EXPECT_EQ(window.cboDatabase()->itemText(0), QStringLiteral("Contracts"));
    EXPECT_EQ(window.cboDatabase()->itemText(1), QStringLiteral("DATA"));
    EXPECT_EQ(window.currentDatabase(), gclsData->dbData());
    EXPECT_FALSE(window.cmdExecuteSQL()->isEnabled());

    window.txtSQLStatement()->setPlainText(QStringLiteral("SELECT Customer, Qty, Price FROM tblSale ORDER BY Qty"));
    ASSERT_TRUE(window.cmdExecuteSQL()->isEnabled());
    window.cmdExecuteSQL()->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    QAbstractItemModel* grid = window.gridTable()->model();
    ASSERT_EQ(rowsOf(grid), 3);
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Customer"));
    EXPECT_EQ(grid->data(grid->index(2, 0)).toString(), QStringLiteral("O'Brien"));
    // Read-only: the person's typing goes nowhere.
    EXPECT_FALSE(grid->flags(grid->index(0, 0)).testFlag(Qt::ItemIsEditable));

    // An action statement of a person without the right: a box that says it
    // was refused and why, not the error box of a fault.
    window.txtSQLStatement()->setPlainText(QStringLiteral("UPDATE tblSale SET Qty = Qty + 10"));
    window.cmdExecuteSQL()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("The statement was not run: it changes rows of tblSale; changing rows "
                                                   "needs the Delete Authority right."));
    EXPECT_EQ(messages.last().title, QStringLiteral("Statement Refused"));
    EXPECT_EQ(messages.last().buttons, MsgButtons::OKOnly | MsgButtons::Exclamation);
    EXPECT_EQ(count(QStringLiteral("SELECT Sum(Qty) FROM tblSale")), 4);
    // A change of tables without its right, and what is never run whatever
    // the rights: refused the same way, each with its reason.
    struct Refusal {
        const char* sql;
        const char* reason;
    };
    // (A setting of the store's own: the file's pragma, the server connection's SET.)
    const Refusal setting =
        onServer() ? Refusal{"SET default_transaction_read_only = on",
                             "it changes a setting of the server's connection (SET default_transaction_read_only)."}
                   : Refusal{"PRAGMA query_only = 1", "it sets the pragma query_only = 1, a setting of the database file."};
    for (const Refusal& r : {Refusal{"DROP TABLE tblSale", "table tblSale will be dropped; changing tables needs the "
                                                           "System Access right."},
                             setting}) {
        SCOPED_TRACE(r.sql);
        messages.clear();
        window.txtSQLStatement()->setPlainText(QLatin1String(r.sql));
        window.cmdExecuteSQL()->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("The statement was not run: ")));
        EXPECT_TRUE(messages.last().text.endsWith(QLatin1String(r.reason))) << messages.last().text.toStdString();
        EXPECT_EQ(messages.last().title, QStringLiteral("Statement Refused"));
    }
    EXPECT_TRUE(db().hasObject(dao::Database::ObjectKind::Table, QStringLiteral("tblSale")));
    // With it: asked, changed, told, and the grid as it was.
    window.txtSQLStatement()->setPlainText(QStringLiteral("UPDATE tblSale SET Qty = Qty + 10"));
    gUserRights.deleteAuthority = true;
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    window.cmdExecuteSQL()->click();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown().first().text.startsWith(QStringLiteral("3 rows will be changed.")));
    EXPECT_EQ(messages.last().text, QStringLiteral("3 rows changed."));
    EXPECT_EQ(count(QStringLiteral("SELECT Sum(Qty) FROM tblSale")), 34);
    EXPECT_EQ(rowsOf(grid), 3);
    messages.clear();

    // A statement the engine refuses: its error box, the text kept.
    window.txtSQLStatement()->setPlainText(QStringLiteral("SELECT * FROM tblMissing"));
    window.cmdExecuteSQL()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  frmSQL.cmdExecuteSQL_Click\rError Number:  3078")))
        << messages.last().text.toStdString();
    EXPECT_EQ(window.txtSQLStatement()->toPlainText(), QStringLiteral("SELECT * FROM tblMissing"));

    window.cmdClearSQL()->click();
    EXPECT_TRUE(window.txtSQLStatement()->toPlainText().isEmpty());
    EXPECT_FALSE(window.cmdExecuteSQL()->isEnabled());
    EXPECT_EQ(grid->columnCount(), 0);
    EXPECT_EQ(window.currentResult(), nullptr);
    // A result without rows right after Clear leaves the grid empty.
    window.txtSQLStatement()->setPlainText(QStringLiteral("SELECT * FROM tblSale WHERE Qty < 0"));
    window.cmdExecuteSQL()->click();
    EXPECT_EQ(grid->columnCount(), 0);

    window.cmdObjects()->click();
    EXPECT_GT(rowsOf(grid), 1);
    EXPECT_EQ(grid->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    window.txtSQLStatement()->setPlainText(QStringLiteral("qrySaleNames"));
    window.cmdFields()->click();
    EXPECT_EQ(rowsOf(grid), 2);
    EXPECT_TRUE(messages.shown().size() == 1);

    // A blank choice leaves no database: the query builder's table list
    // cannot be read, and the buttons then show their boxes.
    window.cboDatabase()->setEditText(QStringLiteral("  "));
    window.cboDatabase_CloseUp();
    EXPECT_EQ(window.currentDatabase(), nullptr);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  frmSql.cboDatabase_CloseUp\rError Number:  91")))
        << messages.last().text.toStdString();
    window.cmdObjects()->click();
    ASSERT_EQ(messages.shown().size(), 3);
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  frmSQL.cmdObjects_Click\rError Number:  91")))
        << messages.last().text.toStdString();
    // A name without a database: the choice's box, and the database stays.
    window.cboDatabase()->setEditText(QStringLiteral("System"));
    window.cboDatabase_CloseUp();
    EXPECT_EQ(window.currentDatabase(), gclsData->dbSystem());
    window.cboDatabase()->setEditText(QStringLiteral("Archive"));
    window.cboDatabase_CloseUp();
    ASSERT_EQ(messages.shown().size(), 4);
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  frmSql.cboDatabase_CloseUp\rError Number:  438")));
    EXPECT_EQ(window.currentDatabase(), gclsData->dbSystem());
}

TEST_P(DataManagerTest, DeleteAccessMakesTheGridWriteBack)
{
    gclsData->setDeleteAccess(true);
    frmSQL window;
    window.setDefaultDatabase(QStringLiteral("DATA"));
    window.LoadCombo(QStringLiteral("Database_Name"));
    window.show();
    window.txtSQLStatement()->setPlainText(QStringLiteral("SELECT Customer, Qty FROM tblSale ORDER BY Qty"));
    window.cmdExecuteSQL()->click();
    QAbstractItemModel* grid = window.gridTable()->model();
    ASSERT_TRUE(grid->flags(grid->index(0, 1)).testFlag(Qt::ItemIsEditable));
    ASSERT_TRUE(grid->setData(grid->index(0, 1), 7, Qt::EditRole));
    EXPECT_EQ(count(QStringLiteral("SELECT Qty FROM tblSale WHERE Customer IS NULL")), 7);
}

TEST_P(DataManagerTest, AWorkbookKeepsTheKindsOfTheValues)
{
    auto result = runStatement(db(), QStringLiteral("SELECT * FROM tblSale ORDER BY Qty DESC"), false, {});
    TempFolder out;
    const QString path = out.file(QStringLiteral("sales.xlsx"));
    writeWorkbook(*result, path);
    EXPECT_FALSE(result->EOF_());
    EXPECT_EQ(result->Fields(1).Value().toInt(), 3);

    const QMap<QString, Cell> cells = cellsOf(path);
    const QStringList header = {QStringLiteral("Customer"), QStringLiteral("Qty"), QStringLiteral("Price"),
                                QStringLiteral("Sold"), QStringLiteral("Paid"), QStringLiteral("Photo")};
    for (int i = 0; i < header.size(); ++i) {
        const QString ref = QString(QChar('A' + i)) + QStringLiteral("1");
        EXPECT_EQ(cells.value(ref).value, header[i]) << ref.toStdString();
        EXPECT_NE(cells.value(ref).type, QString()) << ref.toStdString();
    }
    struct Case {
        const char* ref;
        const char* type;  // "" for a number
        QString value;
        bool styled;       // a number format: dates and money
    };
    const int day = int(QDate(1899, 12, 30).daysTo(QDate(2004, 7, 4)));
    const Case cases[] = {
        {"A2", "inlineStr", QStringLiteral("O'Brien"), false},
        {"B2", "", QStringLiteral("3"), false},
        {"C2", "", QStringLiteral("12.5"), true},
        {"D2", "", QString::number(day), true},
        {"E2", "b", QStringLiteral("1"), false},
        // Text that looks like a formula stays text.
        {"A3", "inlineStr", QStringLiteral("=SUM(A1:A9)"), false},
        {"C3", "", QStringLiteral("1999.99"), true},
        {"E3", "b", QStringLiteral("0"), false},
        {"D4", "", QStringLiteral("38367.604166666664"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        ASSERT_TRUE(cells.contains(QLatin1String(c.ref)));
        const Cell& cell = cells.value(QLatin1String(c.ref));
        EXPECT_EQ(cell.type, QLatin1String(c.type));
        if (cell.type.isEmpty()) {
            EXPECT_DOUBLE_EQ(cell.value.toDouble(), c.value.toDouble()) << cell.value.toStdString();
        } else {
            EXPECT_EQ(cell.value, c.value);
        }
        EXPECT_EQ(cell.style != 0, c.styled);
    }
    // A Null and raw bytes leave their cells empty.
    EXPECT_FALSE(cells.contains(QStringLiteral("A4")));
    EXPECT_FALSE(cells.contains(QStringLiteral("F2")));
    EXPECT_TRUE(entryOf(path, "xl/styles.xml").contains("formatCode=\"mm/dd/yyyy\""));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sales.xlsx")});
}

TEST(DataManagerRules, TheFieldTypesAnExportWritesAsTheyAre)
{
    for (int type : {1, 2, 10, 12, 20, 1280}) { EXPECT_TRUE(IsFldTypeOKEdit(type)) << type; }
    for (int type : {8, 128, 204, 205}) { EXPECT_FALSE(IsFldTypeOKEdit(type)) << type; }
    const AppError error(3078, QStringLiteral("DAO.Database"), QStringLiteral("Table not found."));
    EXPECT_EQ(DBErrMsgText(QString(), error),
              QStringLiteral("\r\n     Table not found.     3078\r\n     DAO.Database\r\n"));
    const AppError other(75, QStringLiteral("Quenzar"), QStringLiteral("Path/File access error"));
    EXPECT_EQ(DBErrMsgText(QStringLiteral("Export"), other),
              QStringLiteral("Export\r\n     Path/File access error     75\r\n"));
}

TEST_P(DataManagerTest, TheExportAsAPersonTakesIt)
{
    ScopedScriptedFileDialogs dialogs;
    ScriptedShellService desktop;
    TempFolder out;
    frmSQL window;
    window.setDefaultDatabase(QStringLiteral("DATA"));
    window.LoadCombo(QStringLiteral("Database_Name"));
    window.setCallingApp(QString());
    window.show();

    // Nothing on show: no dialog.
    window.cmdExport()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Selected table has no records"));
    EXPECT_TRUE(dialogs.requests().isEmpty());

    window.txtSQLStatement()->setPlainText(QStringLiteral("SELECT Customer, Qty FROM tblSale ORDER BY Qty"));
    window.cmdExecuteSQL()->click();
    // A save box, starting in the home folder; cancelled, it ends the export without a word.
    dialogs.queueCancel();
    window.cmdExport()->click();
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(dialogs.last().kind, FileDialogRequest::Save);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Export to Excel"));
    EXPECT_EQ(dialogs.last().startDirectory, QDir::homePath());

    const QString path = out.file(QStringLiteral("sales.xlsx"));
    dialogs.queueFileName(out.file(QStringLiteral("sales")));
    // The shop's data in the workbook is for the user and the shop's group
    // alone, whatever the user's file-creation mask lets others read.
    const mode_t mask = ::umask(022);
    window.cmdExport()->click();
    ::umask(mask);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.last().text, QStringLiteral("Exported to ") + path);
    EXPECT_EQ(cellsOf(path).value(QStringLiteral("A4")).value, QStringLiteral("O'Brien"));
    EXPECT_TRUE(desktop.opened.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0007, 0u);
    EXPECT_EQ(st.st_mode & 0060, 0060u);
    EXPECT_EQ(st.st_gid, ::getegid());

    // The folder is remembered; an existing file stays unless the person says Yes.
    writeBytes(path, QByteArray("last month's workbook"));
    dialogs.queueFileName(path);
    messages.queueAnswer(MsgAnswer::No);
    window.cmdExport()->click();
    EXPECT_EQ(dialogs.last().startDirectory, QDir::cleanPath(out.path()));
    ASSERT_EQ(messages.shown().size(), 3);
    EXPECT_EQ(messages.last().text, QStringLiteral("Excel file already exists.  Overwrite?"));
    EXPECT_EQ(readBytes(path), QByteArray("last month's workbook"));

    // Yes, with the workbook opened on the desktop afterwards.
    window.chkOpenAfterExport()->setChecked(true);
    dialogs.queueFileName(path);
    messages.queueAnswer(MsgAnswer::Yes);
    window.cmdExport()->click();
    ASSERT_EQ(messages.shown().size(), 5);
    EXPECT_EQ(messages.last().text, QStringLiteral("Exported to ") + path);
    EXPECT_EQ(cellsOf(path).value(QStringLiteral("B2")).value, QStringLiteral("0"));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.first().toLocalFile(), path);

    // A save that fails: the database error box, and what was at the path stays.
    const QString folderPath = out.file(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir().mkpath(folderPath + QStringLiteral("/inside")));
    dialogs.queueFileName(folderPath);
    window.cmdExport()->click();
    ASSERT_EQ(messages.shown().size(), 6);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("\r\n     Path/File access error")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(QFileInfo(folderPath + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sales.xlsx")});
    window.chkOpenAfterExport()->setChecked(false);
}


// The data manager on each store. Whatever the person's rights, a statement
// never reaches the store's settings of the program's own connection (a
// pragma of the file, a setting of the server's connection) nor the store's
// catalogue and the engine's metadata: refused in words before anything is
// asked or run, and the connection and the data work on as before.
class DataManagerOnEachStore : public OnEveryStore<WindowFixture> {};

TEST_P(DataManagerOnEachStore, SettingsAndCataloguesAreRefusedWithoutTakingEffect)
{
    exec("CREATE TABLE tblPayments (Payee TEXT(40), Amount LONG)");
    exec("INSERT INTO tblPayments VALUES ('Ames', 10)");
    const StatementRights deleter{true, false};
    const StatementRights every{true, true};
    struct Case {
        QString sql;
        StatementRights rights;
        QString refused;  // words of the refusal
    };
    QList<Case> cases = {
        {QStringLiteral("UPDATE qz_properties SET Value = 'x'"), every, QStringLiteral("engine's own table qz_properties")},
    };
    if (onServer()) {
        cases += {
            {QStringLiteral("SET default_transaction_read_only = on"), deleter, QStringLiteral("setting")},
            {QStringLiteral("SELECT set_config('default_transaction_read_only', 'on', false)"), deleter,
             QStringLiteral("set_config")},
            {QStringLiteral("UPDATE pg_catalog.pg_class SET relname = relname WHERE 1 = 0"), every,
             QStringLiteral("server's own catalogue (pg_class)")},
            {QStringLiteral("DELETE FROM %1.tblPayments").arg(server.systemSchema), every, server.systemSchema},
        };
    } else {
        cases += {
            {QStringLiteral("PRAGMA writable_schema=ON"), deleter, QStringLiteral("pragma writable_schema = ON")},
            {QStringLiteral("PRAGMA query_only=ON"), deleter, QStringLiteral("pragma query_only = ON")},
            {QStringLiteral("UPDATE sqlite_master SET sql='CREATE TABLE tblPayments (garbage' WHERE name='tblPayments'"),
             every, QStringLiteral("engine's own table sqlite_master")},
        };
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        messages.clear();
        messages.queueAnswer(MsgAnswer::Yes);
        try {
            maintenance::runStatement(*db, c.sql, false, c.rights);
            ADD_FAILURE() << "ran";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), 3033) << error.description().toStdString();
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("The statement was not run: it ")))
                << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(c.refused, Qt::CaseInsensitive)) << error.description().toStdString();
        }
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
        // The program's own connection still writes.
        EXPECT_NO_THROW(exec("UPDATE tblPayments SET Amount = Amount + 1"));
    }
    // Another workstation opens the data and reads the table as it stands.
    const std::shared_ptr<dao::Database> other = openDatabase(dao::server::ShopDatabase::Data);
    EXPECT_EQ(other->firstValue(QStringLiteral("SELECT Amount FROM tblPayments")).value_or(QVariant()).toInt(),
              10 + int(cases.size()));
}

INSTANTIATE_TEST_SUITE_P(Stores, DataManagerOnEachStore, everyStore(), storeName);

// The data manager on a shop's data in a folder or on the shop's server: the
// window opens on the shop's tables and stored queries, a select gives its
// rows, a change is weighed, asked about and refused without its right, and
// nothing reaches beyond the chosen database or into the engine's own tables.
class DataManagerOnAShop : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        store.open();
        ASSERT_NE(gclsData, nullptr);
        db().Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName) VALUES "
                                    "(1, 901, 'Zeller', 'Ann'), (1, 902, 'Adams', 'Bob')"),
                     dao::dbFailOnError);
        messages.clear();
    }
    void TearDown() override
    {
        gUserRights = UserRights();
        gclsData.reset();
    }

    dao::Database& db() { return *gclsData->dbData(); }
    qint64 count(const QString& sql) { return db().firstValue(sql).value_or(QVariant(-1)).toLongLong(); }

    StoreFolder store{GetParam()};
    ScopedScriptedMessages messages;
};

TEST_P(DataManagerOnAShop, TheWindowListsTheShopsTablesAndQueriesAndASelectGivesItsRows)
{
    frmSQL window;
    window.setDefaultDatabase(QStringLiteral("DATA"));
    window.LoadCombo(QStringLiteral("Database_Name"));
    window.setCallingApp(QString());
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_EQ(window.currentDatabase(), gclsData->dbData());
    QStringList listed;
    for (int i = 0; i < window.queryBuilder()->lstTables()->count(); ++i) {
        listed << window.queryBuilder()->lstTables()->item(i)->text();
    }
    EXPECT_TRUE(listed.contains(QStringLiteral("tblCustomers"))) << listed.join(u' ').toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("tblOrderHeader")));
    EXPECT_TRUE(listed.filter(QLatin1String("qz_")).isEmpty());

    // The catalogue: every table of the shop's (type 1) and stored query (type 5).
    auto objects = runStatement(db(), objectsSql(), false, {});
    QStringList tables;
    QStringList queries;
    for (; !objects->EOF_(); objects->MoveNext()) {
        (objects->Fields(0).Value().toInt() == 1 ? tables : queries) << objects->Fields(1).Value().toString();
    }
    QStringList defined;
    for (const dao::TableDef& table : db().TableDefs()) { defined << table.Name(); }
    defined.sort(Qt::CaseInsensitive);
    EXPECT_EQ(tables, defined);
    EXPECT_EQ(queries.size(), db().QueryDefs().Count());
    ASSERT_FALSE(queries.isEmpty());
    const QString query = queries.first();
    QStringList columns;
    for (auto rs = runStatement(db(), queryFieldsSql(query), false, {}); !rs->EOF_(); rs->MoveNext()) {
        columns << rs->Fields(1).Value().toString();
    }
    QStringList expected;
    for (const QString& field : builderFieldNames(db(), query)) { expected << field; }
    // (The statement gives its rows no order.)
    columns.sort();
    expected.sort();
    EXPECT_EQ(columns, expected) << query.toStdString();

    // A select of the box, and one the query builder runs.
    window.txtSQLStatement()->setPlainText(
        QStringLiteral("SELECT LastName, FirstName FROM tblCustomers WHERE CustNum > 900 ORDER BY LastName"));
    window.cmdExecuteSQL()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    QAbstractItemModel* grid = window.gridTable()->model();
    ASSERT_EQ(rowsOf(grid), 2);
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("LastName"));
    EXPECT_EQ(grid->data(grid->index(0, 0)).toString(), QStringLiteral("Adams"));
    auto built = runSelectOnly(db(), QStringLiteral("SELECT CustNum FROM tblCustomers WHERE CustNum > 900"), false);
    ASSERT_NE(built, nullptr);
    built->MoveLast();
    EXPECT_EQ(built->RecordCount(), 2);
    // The builder runs one statement that reads, nothing else.
    EXPECT_THROW(runSelectOnly(db(), QStringLiteral("SELECT CustNum FROM tblCustomers; DELETE FROM tblCustomers"), false),
                 AppError);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM tblCustomers WHERE CustNum > 900")), 2);
}

TEST_P(DataManagerOnAShop, AChangeIsWeighedAskedAboutAndRefusedWithoutItsRight)
{
    struct Case {
        const char* name;
        StatementRights rights;
        const char* sql;
        const char* refusal;   // words of a refusal; nullptr: not refused
        const char* question;  // the question's first line
        const char* done;      // the message afterwards
        bool notes;            // tblNotes is there afterwards
    };
    const StatementRights clerk{false, false};
    const StatementRights deleter{true, false};
    const StatementRights admin{false, true};
    const StatementRights every{true, true};
    const Case cases[] = {
        {"a clerk's update", clerk, "UPDATE tblCustomers SET FirstName = 'X' WHERE CustNum > 900", "Delete Authority",
         nullptr, nullptr, false},
        {"an update", deleter, "UPDATE tblCustomers SET FirstName = 'Y' WHERE CustNum > 900", nullptr,
         "2 rows will be changed.", "2 rows changed.", false},
        {"a table made without the right", deleter, "CREATE TABLE tblNotes (Note TEXT(50))", "System Access", nullptr,
         nullptr, false},
        {"a table made", admin, "CREATE TABLE tblNotes (Note TEXT(50))", nullptr, "Table tblNotes will be created.",
         "Table tblNotes was created.", true},
        {"a row written without the right", admin, "INSERT INTO tblNotes (Note) VALUES ('x')", "Delete Authority",
         nullptr, nullptr, true},
        {"a table dropped", admin, "DROP TABLE tblNotes", nullptr, "Table tblNotes will be dropped.",
         "Table tblNotes was dropped.", false},
        {"the engine's own table", every, "UPDATE qz_fields SET required = 0", "the engine's own table qz_fields",
         nullptr, nullptr, false},
        {"a transaction", every, "BEGIN TRANSACTION", "transaction", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        messages.queueAnswer(MsgAnswer::Yes);
        try {
            EXPECT_EQ(runStatement(db(), QLatin1String(c.sql), false, c.rights), nullptr);
            EXPECT_EQ(c.refusal, nullptr);
        } catch (const AppError& error) {
            ASSERT_NE(c.refusal, nullptr) << error.description().toStdString();
            EXPECT_EQ(error.number(), 3033);
            EXPECT_TRUE(error.description().contains(QLatin1String(c.refusal))) << error.description().toStdString();
        }
        if (c.question) {
            ASSERT_EQ(messages.shown().size(), 2);
            EXPECT_TRUE(messages.shown().first().text.startsWith(QLatin1String(c.question)))
                << messages.shown().first().text.toStdString();
            EXPECT_EQ(messages.last().text, QLatin1String(c.done));
        } else {
            EXPECT_TRUE(messages.shown().isEmpty());
        }
        EXPECT_EQ(db().hasObject(dao::Database::ObjectKind::Table, QStringLiteral("tblNotes")), c.notes);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM tblCustomers WHERE FirstName = 'Y'")), 2);
    if (GetParam() == Store::Server) {
        // The system database's schema, named from the data database: refused.
        const QString system = store.server().systemSchema;
        for (const QString& sql : {QStringLiteral("UPDATE [%1].[Users] SET modSystemAccess = -1").arg(system),
                                   QStringLiteral("SELECT * INTO tblCopy FROM [%1].[Users]").arg(system),
                                   QStringLiteral("CREATE VIEW qryUsers AS SELECT * FROM [%1].[Users]").arg(system),
                                   QStringLiteral("DROP TABLE [%1].[Users]").arg(system)}) {
            SCOPED_TRACE(sql.toStdString());
            try {
                runStatement(db(), sql, false, every);
                ADD_FAILURE() << "ran";
            } catch (const AppError& error) {
                EXPECT_EQ(error.number(), 3033);
                EXPECT_TRUE(error.description().contains(QStringLiteral("reaches the database")))
                    << error.description().toStdString();
            }
        }
        EXPECT_FALSE(db().hasObject(dao::Database::ObjectKind::Table, QStringLiteral("tblCopy")));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DataManagerOnAShop, everyStore(), storeName);

// A refusal says what kind of statement was refused and why: the data
// manager's, on each store, and the query builder's, which runs one SELECT.
TEST_P(DataManagerOnAShop, ARefusalSaysWhatKindOfStatementItIsAndWhy)
{
    const StatementRights every{true, true};
    const QString builderRuns = QStringLiteral("; a query here is one SELECT statement, which only reads.");
    const QString serverRuns = QStringLiteral(", which the data manager does not run on the shop's server: there it "
                                              "runs SELECT, INSERT, UPDATE and DELETE");
    struct Case {
        std::optional<Store> only;  // the store the refusal is of; none: both
        bool builder;               // run as the query builder runs its statements
        QString sql;
        long error;
        QStringList words;          // in the refusal, in this order
    };
    const QList<Case> cases = {
        {{}, true, QStringLiteral("SELECT LastName FROM tblCustomers; SELECT FirstName FROM tblCustomers"), 3142,
         {QStringLiteral("The query was not run: it holds more than one statement: a SELECT statement follows the first"),
          builderRuns}},
        {{}, true, QStringLiteral("SELECT LastName FROM tblCustomers; DELETE FROM tblCustomers"), 3142,
         {QStringLiteral("The query was not run: it changes rows of tblCustomers"), builderRuns}},
        {{}, true, QStringLiteral("UPDATE tblCustomers SET FirstName = 'X'"), 3142,
         {QStringLiteral("The query was not run: it is an UPDATE statement"), builderRuns}},
        {{}, true, QStringLiteral("(SELECT 1)"), 3142,
         {QStringLiteral("The query was not run: it is a statement beginning with \u201c(SELECT 1)\u201d rather than a "
                         "keyword"),
          builderRuns}},
        {Store::File, false, QStringLiteral("VACUUM"), 3033,
         {QStringLiteral("The statement was not run: it is a VACUUM statement, of which the database engine does not "
                         "tell what it touches, so it cannot be weighed before it runs.")}},
        {Store::Server, false, QStringLiteral("VACUUM"), 3033,
         {QStringLiteral("The statement was not run: it is a VACUUM statement") + serverRuns}},
        {Store::Server, false, QStringLiteral("'x'"), 3033,
         {QStringLiteral("The statement was not run: it is a statement beginning with \u201c'x'\u201d rather than a keyword")
          + serverRuns}},
        {Store::Server, false, QStringLiteral("CREATE FUNCTION f() RETURNS int AS 'SELECT 1' LANGUAGE sql"), 3033,
         {QStringLiteral("The statement was not run: it is a CREATE statement of a FUNCTION") + serverRuns}},
    };
    for (const Case& c : cases) {
        if (c.only && *c.only != GetParam()) { continue; }
        SCOPED_TRACE(c.sql.toStdString());
        messages.clear();
        messages.queueAnswer(MsgAnswer::Yes);
        try {
            if (c.builder) {
                runSelectOnly(db(), c.sql, false);
            } else {
                runStatement(db(), c.sql, false, every);
            }
            ADD_FAILURE() << "ran";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), c.error) << error.description().toStdString();
            qsizetype from = 0;
            for (const QString& words : c.words) {
                const qsizetype at = error.description().indexOf(words, from);
                EXPECT_GE(at, from) << words.toStdString() << "\n in: " << error.description().toStdString();
                from = at < 0 ? from : at + words.size();
            }
        }
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM tblCustomers WHERE FirstName = 'X'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM tblCustomers WHERE CustNum > 900")), 2);
}

// The data manager of a person who keeps the shop (System Access and Delete
// Authority), logged in: on the shop's server as his own login, which reads
// and writes rows while the tables' definitions are the shop's owner's.
class DataManagerOfAKeeper : public DataManagerOnAShop {
protected:
    void SetUp() override
    {
        DataManagerOnAShop::SetUp();
        if (HasFatalFailure()) { return; }
        store.addUser(QStringLiteral("KEEPER"), QStringLiteral("KEEPERPW"), 1,
                      {.systemAccess = true, .deleteAuthority = true});
        if (GetParam() == Store::Server) {
            ASSERT_TRUE(gclsData->logOnAs(QStringLiteral("KEEPER"), QStringLiteral("KEEPERPW")));
        }
        gsUserID = QStringLiteral("KEEPER");
        gUserRights = {.systemAccess = true, .deleteAuthority = true};
        shopServer::setOwnerPasswordPrompt([this](const QString& role, const QString& database) {
            asked << role + u'@' + database;
            return ownersPassword;
        });
    }
    void TearDown() override
    {
        shopServer::setOwnerPasswordPrompt({});
        DataManagerOnAShop::TearDown();
    }

    // Runs a statement of the box as the keeper, answering Yes; the refusal's text, empty when it ran.
    QString run(const QString& sql)
    {
        messages.clear();
        asked.clear();
        messages.queueAnswer(MsgAnswer::Yes);
        try {
            runStatement(db(), sql, false, StatementRights::ofUser());
        } catch (const AppError& error) {
            return QString::number(error.number()) + u' ' + error.description();
        }
        return QString();
    }
    QStringList shownTexts() const
    {
        QStringList out;
        for (const ShownMessage& m : messages.shown()) { out << m.text.section(u'\n', 0, 0); }
        return out;
    }
    // Whether the shop holds the table, as its owner sees it.
    bool shopHolds(const QString& table) const
    {
        return store.openDatabase(Data)->hasObject(dao::Database::ObjectKind::Table, table);
    }

    QStringList asked;
    std::optional<QString> ownersPassword;
};

// A table made from a query (as CREATE TABLE ... AS SELECT or SELECT ... INTO)
// is asked about and holds the query's rows; on the server the owner makes it.
TEST_P(DataManagerOfAKeeper, ATableMadeFromAQueryHoldsItsRows)
{
    // (The test server's owner logs on from the loopback address with any password.)
    ownersPassword = QStringLiteral("typed");
    const QString owner = store.server().role + u'@' + store.server().database;
    for (const auto& [sql, table] :
         {std::pair{QStringLiteral("CREATE TABLE tblNames AS SELECT LastName FROM tblCustomers WHERE CustNum > 900"),
                    QStringLiteral("tblNames")},
          std::pair{QStringLiteral("SELECT LastName INTO tblNames2 FROM tblCustomers WHERE CustNum > 900"),
                    QStringLiteral("tblNames2")}}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(run(sql), QString());
        EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("Table %1 will be created.").arg(table),
                                             QStringLiteral("Table %1 was created.").arg(table)}));
        EXPECT_EQ(asked, GetParam() == Store::Server ? QStringList{owner} : QStringList());
        // The keeper reads what was made.
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM %1 WHERE LastName IN ('Adams', 'Zeller')").arg(table)), 2);
    }
}

// On the server a change of a table's definition is the owner's: without the
// owner's password it is refused, saying who may make it, before anything is
// asked or changed; with it, it runs as the owner.
TEST_P(DataManagerOfAKeeper, OnTheServerADefinitionIsTheOwnersToMake)
{
    if (GetParam() != Store::Server) { GTEST_SKIP() << "a data folder has no owner of its tables"; }
    store.execute(Data, QStringLiteral("CREATE TABLE tblNotes (Note TEXT(50))"));
    const QString owner = store.server().role;
    const QString ownerAsked = owner + u'@' + store.server().database;

    const QString refused = run(QStringLiteral("DROP TABLE tblNotes"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("3033 The statement was not run: it changes the schema (table "
                                                  "tblnotes will be dropped)")) ||
                refused.startsWith(QStringLiteral("3033 The statement was not run: it changes the schema (table "
                                                  "tblNotes will be dropped)")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("only the shop's owner (the role %1) makes, changes and drops tables, "
                                                "indexes and views, and the owner's password was not given")
                                     .arg(owner)))
        << refused.toStdString();
    EXPECT_EQ(asked, QStringList{ownerAsked});
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_TRUE(shopHolds(QStringLiteral("tblNotes")));

    ownersPassword = QStringLiteral("typed");
    for (const auto& [sql, question, holds] :
         {std::tuple{QStringLiteral("DROP TABLE tblNotes"), QStringLiteral("will be dropped."), false},
          std::tuple{QStringLiteral("CREATE TABLE tblNotes (Note TEXT(50))"), QStringLiteral("will be created."), true}}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(run(sql), QString());
        EXPECT_EQ(asked, QStringList{ownerAsked});
        ASSERT_EQ(messages.shown().size(), 2);
        EXPECT_TRUE(messages.shown().first().text.section(u'\n', 0, 0).endsWith(question))
            << messages.shown().first().text.toStdString();
        EXPECT_EQ(shopHolds(QStringLiteral("tblNotes")), holds);
    }
    // The keeper reads and empties the table the owner made, and reads the
    // shop's tables as before.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM tblNotes")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM tblCustomers WHERE CustNum > 900")), 2);
    EXPECT_EQ(run(QStringLiteral("DELETE FROM tblNotes")), QString());
    EXPECT_TRUE(asked.isEmpty());

    // A table the owner copied the customers' numbers into is not given to
    // the keeper, who reads them only masked.
    store.execute(Data, QStringLiteral("UPDATE tblCustomers SET SocialSecurityNumber = '123-45-6789'"));
    EXPECT_EQ(run(QStringLiteral("SELECT LastName, SocialSecurityNumber INTO tblCopy FROM tblCustomers")), QString());
    EXPECT_TRUE(shopHolds(QStringLiteral("tblCopy")));
    EXPECT_THROW(db().firstValue(QStringLiteral("SELECT SocialSecurityNumber FROM tblCopy")), AppError);
}

// A view saved here (the owner making it) is a stored query that reads as
// whoever reads it: the keeper reads the customers' numbers through it no
// more than through their table. One that reads anything outside the shop's
// data, however its statement names it, is refused by name and not made.
TEST_P(DataManagerOfAKeeper, AViewSavedHereReadsAsItsReaderAndOnlyTheShopsData)
{
    if (GetParam() != Store::Server) { GTEST_SKIP() << "a data folder's views read its own files"; }
    ownersPassword = QStringLiteral("typed");
    store.execute(Data, QStringLiteral("UPDATE tblCustomers SET SocialSecurityNumber = '123-45-6789'"));
    EXPECT_EQ(run(QStringLiteral("CREATE VIEW qryNumbers AS SELECT LastName, SocialSecurityNumber FROM tblCustomers")),
              QString());
    try {
        const QString number =
            db().firstValue(QStringLiteral("SELECT SocialSecurityNumber FROM qryNumbers")).value_or(QVariant()).toString();
        ADD_FAILURE() << "read " << number.toStdString();
    } catch (const AppError& error) {
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("You may not read 'qryNumbers': the rights of your "
                                                                  "user do not give it.")))
            << error.description().toStdString();
    }

    // A table beside the shop's schemas, which the server's search finds by
    // its bare name.
    store.execute(Data, QStringLiteral("CREATE TABLE public.tblOutside (Note TEXT(10))"));
    const QString refused = run(QStringLiteral("CREATE VIEW qryOutside AS SELECT Note FROM tblOutside"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("3033 The statement was not run: it makes the stored query qryoutside, "
                                                  "which reads public.tbloutside, outside the shop's data")))
        << refused.toStdString();
    EXPECT_FALSE(store.openDatabase(Data)->hasObject(dao::Database::ObjectKind::View, QStringLiteral("qryOutside")));
    store.execute(Data, QStringLiteral("DROP TABLE public.tblOutside"));
}

INSTANTIATE_TEST_SUITE_P(Stores, DataManagerOfAKeeper, everyStore(), storeName);

INSTANTIATE_TEST_SUITE_P(Stores, DataManagerTest, everyStore(), storeName);

} // namespace
