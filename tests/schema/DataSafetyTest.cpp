// What keeps a store's data safe across upgrades and first runs: a folder
// whose version row is lost or behind opens without a change to any user
// value, or is refused untouched; an upgrade stopped anywhere goes on to the
// same rows as one that never stopped; two programs never upgrade one folder
// at once; a first run cut short leaves no folder or a whole one; files that
// are not whole databases of this program are refused and left as they are;
// a folder and its files belong to the owner and the shop's group only.

#include "core/DataFileCheck.h"
#include "core/FileLock.h"
#include "core/ProgramEnd.h"
#include "core/WorkgroupPassword.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "schema/Catalogue.h"
#include "schema/DataFolder.h"
#include "schema/FolderState.h"
#include "schema/SchemaTools.h"
#include "schema/UpgradeSteps.h"
#include "tests/schema/FolderDump.h"
#include "tests/schema/UpgradeFolder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace schema;

namespace {

const char* const kFolderFiles[] = {"DATA.MDB", "System.MDB", "Contracts.MDB", "SECURE.MDW", "SECURE.KEY"};

// Stands for a program that is stopped: not an error type, so nothing on the
// way catches it, and the open transactions roll back as they would at the
// next start.
struct Stopped {};

// Runs SQL on a file of a folder outside the engine layer, as another tool
// (or a restore) would.
void sqlOn(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(db, 30000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql.toStdString();
    sqlite3_free(error);
    sqlite3_close(db);
}

QString scalarOn(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 30000);
    sqlite3_stmt* stmt = nullptr;
    QString value = QStringLiteral("<none>");
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_type(stmt, 0) == SQLITE_NULL
            ? QStringLiteral("Null")
            : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

void copyFolder(const QString& from, const QString& to)
{
    for (const char* name : kFolderFiles) {
        QFile::remove(to + QLatin1String(name));
        ASSERT_TRUE(QFile::copy(from + QLatin1String(name), to + QLatin1String(name))) << name;
    }
}

// A value of each engine type for the user rows: far from the seed rows' keys,
// and a text that fits the field at every version (some are narrowed later).
QString userValue(const CatalogueTable& table, const CatalogueField& field, int row)
{
    int size = field.size;
    if (const CatalogueTable* last = findTable(table.db, table.name)) {
        if (const CatalogueField* now = findField(*last, field.name); now && now->type == dao::dbText) {
            size = std::min(size, now->size);
        }
    }
    switch (field.type) {
    case dao::dbBoolean: return QStringLiteral("-1");
    case dao::dbByte: return QString::number(200 + row);
    case dao::dbInteger: return QString::number(7700 + row);
    case dao::dbLong: return QString::number(777700 + row);
    case dao::dbCurrency: return QStringLiteral("12.34");
    case dao::dbSingle:
    case dao::dbDouble: return QStringLiteral("5.5");
    case dao::dbDate: return QStringLiteral("'2021-03-04 05:06:07'");
    case dao::dbText: {
        const QString text = QStringLiteral("u%1%2").arg(row).arg(field.name);
        return QLatin1Char('\'') + text.left(std::max(1, size)) + QLatin1Char('\'');
    }
    case dao::dbMemo: return QStringLiteral("'memo %1'").arg(field.name);
    default: return QStringLiteral("NULL");
    }
}

// One row of the store's own in every table the catalogue gives the files at
// `version`, every field filled. The rows a table refuses are reported.
void addUserRows(const QString& folder, int version, int row = 1)
{
    for (const CatalogueTable& table : schemaAtVersion(version)) {
        if (table.name.compare(QLatin1String("DBVersion"), Qt::CaseInsensitive) == 0) { continue; }
        QStringList columns;
        QStringList values;
        for (const CatalogueField& field : table.fields) {
            columns << QLatin1Char('"') + field.name + QLatin1Char('"');
            values << userValue(table, field, row);
        }
        sqlOn(folder + databaseFileName(table.db),
              QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table.name, columns.join(u','), values.join(u',')));
    }
}

// The program's open of a folder: the global data object with the installed check.
void openFolder(const QString& folder)
{
    installSchemaCheck();
    gclsData = std::make_shared<clsData>();
    gclsData->setDBPath(folder);
    gclsData->setDBType(QStringLiteral("ACCESS"));
    gclsData->dbOpenAccess();
}

// Brings a folder to version `last` as a program that knows no later step.
// The open is left after the check: the location's settings it reads next
// come with later steps.
void upgradeFolderTo(const QString& folder, int last)
{
    const StepTable steps = stepsUpTo(last);
    setSchemaCheck([&steps](clsData& data) {
        CheckDatabaseVersion(data, steps);
        throw Stopped{};
    });
    gclsData = std::make_shared<clsData>();
    gclsData->setDBPath(folder);
    gclsData->setDBType(QStringLiteral("ACCESS"));
    EXPECT_THROW(gclsData->dbOpenAccess(), Stopped);
    gclsData.reset();
    setSchemaCheck({});
}

// The dump without what only tells the version: the version row and the
// files' marks, which the tests check on their own.
QString userDump(const QString& folder)
{
    QStringList lines = schematest::folderDump(folder).split(QLatin1Char('\n'));
    static const QRegularExpression versionOnly(QStringLiteral("^System\\.MDB (DBVersion: |schema table DBVersion)|^\\S+ mark "));
    lines.removeIf([](const QString& line) { return versionOnly.match(line).hasMatch(); });
    return lines.join(QLatin1Char('\n'));
}

void expectSameDump(const QString& expected, const QString& actual)
{
    const QStringList differences = schematest::dumpDifferences(expected, actual);
    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 40).join(QLatin1Char('\n')).toStdString();
}

// Folders built once for all the test processes: the upgrade of a folder is
// the slow part of these tests.
class Folders {
public:
    // A new folder at version 0 with user rows in every table.
    static QString atZero()
    {
        static const QString path = sharedBuiltFolder(QStringLiteral("at-zero"), [](const QString& folder) {
            createNewDataFolder(folder, QStringLiteral("safety"));
            addUserRows(folder, 0);
        });
        return path;
    }
    // atZero() opened once by the program, without a stop.
    static QString cleanRun()
    {
        static const QString path = sharedBuiltFolder(QStringLiteral("clean-run"), [](const QString& folder) {
            copyFolder(atZero(), folder);
            ScopedScriptedMessages messages;
            openFolder(folder);
            gclsData.reset();
        });
        return path;
    }
    // A folder at the current version with user rows in every table.
    static QString current()
    {
        static const QString path = sharedBuiltFolder(QStringLiteral("current"), [](const QString& folder) {
            copyFolder(cleanRun(), folder);
            addUserRows(folder, kSystemDBVersion, 2);
        });
        return path;
    }
};

class DataSafetyTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        gclsData.reset();
        setSchemaCheck({});
        setStepCommitHook({});
        QSettings().remove(QStringLiteral("Database"));
    }
    QString file(const char* name) const { return m_folder.path() + QLatin1String(name); }

    TempFolder m_folder;
    ScopedScriptedMessages m_messages;
    ScopedEndProgramThrows m_ends;
};

// The version row lost, Null or behind, on files that are marked or (made
// before files were marked) told by their schema: the folder opens and no
// user value changes. System.MDB of an older version beside newer files, or
// emptied: the folder is refused and nothing is written.
TEST_F(DataSafetyTest, AFolderWhoseVersionRowIsLostOrBehindKeepsEveryUserValue)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> damage;
        bool opens;
        const char* message;  // start of the box shown when refused
    };
    const auto unmark = [](const QString& folder) {
        for (const char* name : {"DATA.MDB", "System.MDB", "Contracts.MDB"}) {
            sqlOn(folder + QLatin1String(name), QStringLiteral("PRAGMA application_id = 0; PRAGMA user_version = 0"));
        }
    };
    const auto olderSystem = [](bool marked) {
        return [marked](const QString& folder) {
            TempFolder older;
            createNewDataFolder(older.path(), QStringLiteral("safety"));
            ScopedScriptedMessages messages;
            upgradeFolderTo(older.path(), 10);
            if (!marked) { sqlOn(older.file(QStringLiteral("System.MDB")), QStringLiteral("PRAGMA application_id = 0")); }
            QFile::remove(folder + QStringLiteral("System.MDB"));
            QFile::copy(older.file(QStringLiteral("System.MDB")), folder + QStringLiteral("System.MDB"));
        };
    };
    const Case cases[] = {
        {"version row deleted", [](const QString& f) { sqlOn(f + QStringLiteral("System.MDB"), QStringLiteral("DELETE FROM DBVersion")); }, true, ""},
        {"version table dropped", [](const QString& f) { sqlOn(f + QStringLiteral("System.MDB"), QStringLiteral("DROP TABLE DBVersion")); }, true, ""},
        {"version Null", [](const QString& f) { sqlOn(f + QStringLiteral("System.MDB"), QStringLiteral("UPDATE DBVersion SET DBVersion = NULL")); }, true, ""},
        {"version lowered", [](const QString& f) { sqlOn(f + QStringLiteral("System.MDB"), QStringLiteral("UPDATE DBVersion SET DBVersion = 5")); }, true, ""},
        {"unmarked files, version row deleted", [&](const QString& f) {
             unmark(f);
             sqlOn(f + QStringLiteral("System.MDB"), QStringLiteral("DELETE FROM DBVersion"));
         }, true, ""},
        {"unmarked files, version lowered", [&](const QString& f) {
             unmark(f);
             sqlOn(f + QStringLiteral("System.MDB"), QStringLiteral("UPDATE DBVersion SET DBVersion = 0"));
         }, true, ""},
        {"System.MDB of version 10", olderSystem(true), false, "Error Occurred in Procedure:  clsData.dbOpenAccess"},
        {"System.MDB of version 10, unmarked", olderSystem(false), false, "Error Occurred in Procedure:  clsData.dbOpenAccess"},
        {"System.MDB emptied", [](const QString& f) {
             QFile::remove(f + QStringLiteral("System.MDB"));
             sqlOn(f + QStringLiteral("System.MDB"), QStringLiteral("CREATE TABLE Other (x)"));
         }, false, "Database SYSTEM.MDB is Corrupted."},
    };
    const QString expected = userDump(Folders::current());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        copyFolder(Folders::current(), folder.path());
        c.damage(folder.path());
        const QString before = schematest::folderDump(folder.path());
        m_messages.clear();
        if (c.opens) {
            try {
                openFolder(folder.path());
            } catch (const ProgramEnded&) {
                ADD_FAILURE() << "did not open: " << m_messages.last().text.toStdString();
                continue;
            }
            gclsData.reset();
            EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.last().text.toStdString();
            EXPECT_EQ(scalarOn(folder.file(QStringLiteral("System.MDB")), QStringLiteral("SELECT DBVersion FROM DBVersion")),
                      QString::number(kSystemDBVersion));
            expectSameDump(expected, userDump(folder.path()));
        } else {
            EXPECT_THROW(openFolder(folder.path()), ProgramEnded);
            ASSERT_FALSE(m_messages.shown().isEmpty());
            EXPECT_TRUE(m_messages.shown().front().text.startsWith(QLatin1String(c.message)))
                << m_messages.shown().front().text.toStdString();
            expectSameDump(before, schematest::folderDump(folder.path()));
        }
    }
}

// An upgrade stopped after a file of a step has committed and before the
// others have, or inside a step, goes on with that step at the next opening
// and ends with the rows and schema of a run that never stopped.
class ResumedUpgradeTest : public DataSafetyTest, public ::testing::WithParamInterface<int> {};

TEST_P(ResumedUpgradeTest, EndsAsARunThatNeverStopped)
{
    const int step = GetParam();
    // The same shared folder for every step: read once per program.
    static const QString clean = schematest::folderDump(Folders::cleanRun());
    struct Stop {
        const char* name;
        std::optional<Db> afterCommitOf;  // nothing: inside the step, before any commit
    };
    const Stop stops[] = {{"inside the step", std::nullopt},
                          {"after Contracts.MDB committed", Db::Contracts},
                          {"after DATA.MDB committed", Db::Data}};
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        TempFolder folder;
        copyFolder(Folders::atZero(), folder.path());
        StepTable steps = upgradeSteps();
        if (!stop.afterCommitOf) {
            const UpgradeStep real = steps.steps[static_cast<std::size_t>(step)];
            steps.steps[static_cast<std::size_t>(step)] = [real](clsData& data) {
                real(data);
                throw Stopped{};
                return true;
            };
        } else {
            setStepCommitHook([&](int n, Db which) {
                if (n == step && which == *stop.afterCommitOf) { throw Stopped{}; }
            });
        }
        setSchemaCheck([&steps](clsData& data) { CheckDatabaseVersion(data, steps); });
        gclsData = std::make_shared<clsData>();
        gclsData->setDBPath(folder.path());
        gclsData->setDBType(QStringLiteral("ACCESS"));
        EXPECT_THROW(gclsData->dbOpenAccess(), Stopped);
        gclsData.reset();
        setStepCommitHook({});

        openFolder(folder.path());
        gclsData.reset();
        EXPECT_TRUE(m_messages.shown().isEmpty());
        expectSameDump(clean, schematest::folderDump(folder.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(EachStep, ResumedUpgradeTest, ::testing::Range(1, kSystemDBVersion + 1));

// Each step run again over a store's data at the current version, as the
// landed program did when the version row was behind, changes no user value.
TEST_F(DataSafetyTest, AStepRunAgainOverAStoresDataChangesNoUserValue)
{
    QStringList userRows;
    for (const QString& line : schematest::folderDump(Folders::current()).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("'u2"))) { userRows << line; }
    }
    ASSERT_FALSE(userRows.isEmpty());
    for (int step = 1; step <= kSystemDBVersion; ++step) {
        SCOPED_TRACE(step);
        TempFolder folder;
        copyFolder(Folders::current(), folder.path());
        setSchemaCheck({});
        auto data = std::make_shared<clsData>();
        gclsData = data;
        data->setDBPath(folder.path());
        data->setDBType(QStringLiteral("ACCESS"));
        data->dbOpenAccess();
        {
            const auto run = upgradeSteps().steps[static_cast<std::size_t>(step)];
            try {
                run(*data);
            } catch (const AppError& error) {
                ADD_FAILURE() << error.number() << " " << error.description().toStdString();
            }
        }
        gclsData.reset();
        data.reset();
        const QString after = schematest::folderDump(folder.path());
        for (const QString& row : userRows) { EXPECT_TRUE(after.contains(row)) << "changed or gone: " << row.toStdString(); }
    }
}

// Two programs open a folder that needs the upgrade at the same moment: one
// upgrades, the other waits for it; both open, and the folder is as one clean run leaves it.
TEST_F(DataSafetyTest, TwoProgramsUpgradingAtOnceEndAsOneCleanRun)
{
    copyFolder(Folders::atZero(), m_folder.path());
    QProcess first;
    QProcess second;
    for (QProcess* p : {&first, &second}) {
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(inBuild(FOLDER_PROBE), {QStringLiteral("open"), m_folder.path()});
    }
    for (QProcess* p : {&first, &second}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    expectSameDump(schematest::folderDump(Folders::cleanRun()), schematest::folderDump(m_folder.path()));
}

// A program that finds another one upgrading and cannot wait for it is told
// so and ends, having written nothing.
TEST_F(DataSafetyTest, AProgramThatCannotWaitForAnUpgradeIsToldAndWritesNothing)
{
    copyFolder(Folders::atZero(), m_folder.path());
    QDir().mkpath(m_folder.file(QStringLiteral(".roster")));
    const auto upgrading = FileLock::tryLock(m_folder.file(QStringLiteral(".roster/upgrade.lock")));
    ASSERT_TRUE(upgrading);
    QSettings().setValue(QStringLiteral("Database/UpgradeWaitSeconds"), 0);
    const QString before = schematest::folderDump(m_folder.path());

    EXPECT_THROW(openFolder(m_folder.path()), ProgramEnded);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.last().title, QStringLiteral("Update In Progress"));
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("The Database is being updated from another workstation.\n\n"
                             "Please wait until the update has finished, then start the system again."));
    expectSameDump(before, schematest::folderDump(m_folder.path()));
}

// A file that is empty, not a database, a database of another program or
// damaged is refused as damaged before anything is opened: the damaged-file
// box names it, the repair is offered, and no file of the folder changes.
TEST_F(DataSafetyTest, FilesThatAreNotWholeDatabasesOfThisProgramAreRefusedUntouched)
{
    struct Case {
        const char* name;
        const char* file;
        const char* label;
        std::function<void(const QString& path)> make;
    };
    const auto damagePage = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        f.seek(pageSize * 2);
        f.write(QByteArray(static_cast<int>(pageSize), '\xA5'));
    };
    const Case cases[] = {
        {"empty DATA.MDB", "DATA.MDB", "DATA.MDB", [](const QString& p) { writeBytes(p, QByteArray()); }},
        {"empty Contracts.MDB", "Contracts.MDB", "CONTRACTS.MDB", [](const QString& p) { writeBytes(p, QByteArray()); }},
        {"text as System.MDB", "System.MDB", "SYSTEM.MDB", [](const QString& p) { writeBytes(p, QByteArray(9000, 'x')); }},
        {"another program's database as System.MDB", "System.MDB", "SYSTEM.MDB", [](const QString& p) {
             QFile::remove(p);
             sqlOn(p, QStringLiteral("CREATE TABLE DBVersion (RecordNum, DBVersion); INSERT INTO DBVersion VALUES (1, 0);"
                                     "CREATE TABLE Notes (x)"));
         }},
        {"damaged DATA.MDB", "DATA.MDB", "DATA.MDB", damagePage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        copyFolder(Folders::cleanRun(), folder.path());
        c.make(folder.file(QLatin1String(c.file)));
        QMap<QString, QByteArray> before;
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden)) {
            before.insert(name, readBytes(folder.file(name)));
        }
        QString repaired;
        setRepairWindow([&](const QString& database, const QString&) { repaired = database; });
        m_messages.clear();
        EXPECT_THROW(openFolder(folder.path()), ProgramEnded);
        setRepairWindow({});
        ASSERT_FALSE(m_messages.shown().isEmpty());
        EXPECT_EQ(m_messages.shown().front().text,
                  QStringLiteral("Database %1 is Corrupted.\nPlease have all users to exit program.\nSystem will repair database")
                      .arg(QLatin1String(c.label)));
        EXPECT_EQ(repaired, QLatin1String(c.label));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            EXPECT_EQ(readBytes(folder.file(it.key())), it.value()) << it.key().toStdString();
        }
        // Reading a database in write-ahead mode may leave the engine's empty
        // log and its index beside it; nothing else is made.
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden)) {
            if (before.contains(name) || name.endsWith(QLatin1String("-shm"))) { continue; }
            EXPECT_TRUE(name.endsWith(QLatin1String("-wal")) && QFileInfo(folder.file(name)).size() == 0)
                << "made: " << name.toStdString();
        }
    }
}

// A whole new folder: every file a database of this program at version 0,
// and the workgroup account logs on with the folder's key.
void expectWholeFolder(const QString& folder)
{
    for (Db which : {Db::Data, Db::System, Db::Contracts}) {
        const QString path = folder + databaseFileName(which);
        SCOPED_TRACE(path.toStdString());
        EXPECT_NO_THROW(DataFileCheck::check(path, requiredTables(which)));
        EXPECT_EQ(scalarOn(path, QStringLiteral("PRAGMA application_id")), QString::number(kApplicationId));
        EXPECT_EQ(scalarOn(path, QStringLiteral("PRAGMA user_version")), QStringLiteral("0"));
    }
    EXPECT_TRUE(dao::checkWorkgroupAccount(folder + QStringLiteral("SECURE.MDW"), QStringLiteral("QuenzarAdmin"),
                                           WorkgroupPassword::forFolder(folder)));
}

// A first run cut short at any stage of making the folder leaves no folder,
// or a whole one; a folder made in a place that holds other files may be
// left with some of its files under the sign that it is unfinished, and is
// then made again. The next first run makes a folder that opens.
TEST_F(DataSafetyTest, AFirstRunCutShortLeavesNoFolderOrAWholeOne)
{
    struct Case {
        const char* name;
        bool placeHasOtherFiles;
        // The stages a run is stopped at: those of making the files are the
        // same in both places.
        QRegularExpression stages;
    };
    const Case cases[] = {{"new place", false, QRegularExpression(QStringLiteral("."))},
                          {"place with other files", true, QRegularExpression(QStringLiteral("^(moved|unfinished)"))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int stopAt = 1;; ++stopAt) {
            SCOPED_TRACE(stopAt);
            TempFolder parent;
            const QString place = parent.file(QStringLiteral("data/"));
            if (c.placeHasOtherFiles) {
                QDir().mkpath(place);
                writeBytes(place + QStringLiteral("notes.txt"), "the store's own");
            }
            int stage = 0;
            bool stopped = false;
            setFolderBuildHook([&](const QString& name) {
                if (c.stages.match(name).hasMatch() && ++stage == stopAt) {
                    stopped = true;
                    throw Stopped{};
                }
            });
            try {
                createNewDataFolder(place);
            } catch (const Stopped&) {
            }
            setFolderBuildHook({});
            if (QFileInfo::exists(place + QStringLiteral("System.MDB"))) {
                // The start-up takes it for a finished folder.
                expectWholeFolder(place);
            } else {
                if (!QFileInfo::exists(place + QStringLiteral("NEW-FOLDER.UNFINISHED"))) {
                    for (const char* name : kFolderFiles) { EXPECT_FALSE(QFileInfo::exists(place + QLatin1String(name))) << name; }
                }
                createNewDataFolder(place);
                expectWholeFolder(place);
                EXPECT_FALSE(QFileInfo::exists(place + QStringLiteral("NEW-FOLDER.UNFINISHED")));
            }
            if (c.placeHasOtherFiles) { EXPECT_EQ(readBytes(place + QStringLiteral("notes.txt")), QByteArray("the store's own")); }
            EXPECT_TRUE(QDir(parent.path()).entryList({QStringLiteral(".quenzar-new-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
            if (!stopped) {
                m_messages.clear();
                openFolder(place);
                gclsData.reset();
                EXPECT_TRUE(m_messages.shown().isEmpty());
                break;
            }
        }
    }
}

// The folder and its files: owner and group only, new files in it taking its
// group; the workgroup key readable by the group, not writable by it; the
// password in no settings file.
TEST_F(DataSafetyTest, ANewFolderBelongsToTheOwnerAndTheShopsGroupOnly)
{
    createNewDataFolder(m_folder.file(QStringLiteral("store/")));
    const QString folder = m_folder.file(QStringLiteral("store/"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 02770u);
    EXPECT_EQ(info.st_gid, ::getegid());
    for (const char* name : {"DATA.MDB", "System.MDB", "Contracts.MDB", "SECURE.MDW"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(::stat(QFile::encodeName(folder + QLatin1String(name)).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0660u);
    }
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("SECURE.KEY")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("Database/DBPassword")));

    // The files the engine makes beside a database while it is open take its mode.
    openFolder(folder);
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("DATA.MDB-wal")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0660u);
    gclsData.reset();
}

// Another account of the shop has no settings of its own for the folder: it
// logs on with the password of the folder's key file, which its group may
// read. A folder made before the key file keeps using the user's setting.
TEST_F(DataSafetyTest, AnotherAccountOfTheShopLogsOnWithTheFoldersKey)
{
    createNewDataFolder(m_folder.path());
    const QString password = WorkgroupPassword::forFolder(m_folder.path());
    EXPECT_GE(password.size(), 16);
    EXPECT_TRUE(dao::checkWorkgroupAccount(m_folder.file(QStringLiteral("SECURE.MDW")), QStringLiteral("QuenzarAdmin"),
                                           password));
    QSettings().remove(QStringLiteral("Database"));
    openFolder(m_folder.path());
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_EQ(gclsData->DBPassword(), password);
    gclsData.reset();

    QFile::remove(m_folder.file(QStringLiteral("SECURE.KEY")));
    QSettings().setValue(QStringLiteral("Database/DBPassword"), password);
    openFolder(m_folder.path());
    EXPECT_TRUE(m_messages.shown().isEmpty());
    gclsData.reset();
}

} // namespace
