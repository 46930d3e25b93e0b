// The whole road of the schema: a new data folder opened for the first time by
// the global data object runs every step and ends at the current version with exactly
// the catalogue; a second open runs nothing and changes nothing; an upgrade
// that stops in any step leaves the files as the step before left them, and
// the next open completes it.

#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "schema/Catalogue.h"
#include "schema/DataFolder.h"
#include "schema/QueryViews.h"
#include "schema/SchemaTools.h"
#include "schema/UpgradeSteps.h"
#include "tests/schema/CatalogueFiles.h"
#include "tests/schema/UpgradeFolder.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QSettings>
#include <gtest/gtest.h>
#include <iostream>
#include <sqlite3.h>

using namespace schema;
using schematest::differencesFromCatalogue;

namespace {

const Db kFiles[] = {Db::System, Db::Data, Db::Contracts};

// Everything a file holds, read on a connection of its own: its schema
// (tables, indexes, views, triggers), its schema cookie and every row.
QByteArray contentOf(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        sqlite3_close(db);
        return {};
    }
    sqlite3_busy_timeout(db, 30000);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    auto dump = [&](const QByteArray& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db) << ": " << sql.constData();
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, i));
                hash.addData(QByteArrayView(bytes, sqlite3_column_bytes(st, i)));
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
        sqlite3_finalize(st);
    };
    dump("PRAGMA schema_version");
    dump("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    QList<QByteArray> tables;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) { tables << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); }
        sqlite3_finalize(st);
    }
    for (const QByteArray& table : tables) { dump("SELECT * FROM \"" + table + "\" ORDER BY rowid"); }
    sqlite3_close(db);
    return hash.result();
}

QVariant storedVersionIn(dao::Database& system)
{
    auto rs = system.OpenRecordset(QStringLiteral("SELECT DBVersion FROM DBVersion"), dao::dbOpenSnapshot);
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    return value;
}

// The three files opened directly, without the global data object (whose open
// reads settings that a file stopped half-way may not have yet).
class Files {
public:
    explicit Files(const TempFolder& folder)
    {
        for (Db which : kFiles) { m_files << dao::Database::open(folder.file(databaseFileName(which))); }
    }
    ~Files()
    {
        for (const auto& db : m_files) { db->Close(); }
    }

    QVariant storedVersion() { return storedVersionIn(*m_files.at(0)); }

    QStringList differences(int version, bool withViews)
    {
        QStringList out;
        for (int i = 0; i < 3; ++i) {
            for (const QString& d : differencesFromCatalogue(*m_files.at(i), kFiles[i], version)) {
                // Query texts are written for the current schema: before the
                // last step some of them do not compile yet and have no view.
                if (withViews || !d.endsWith(QLatin1String(": no view"))) { out << d; }
            }
        }
        return out;
    }

private:
    QList<std::shared_ptr<dao::Database>> m_files;
};

class WholeRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(highestContiguousStep(), kSystemDBVersion) << "the steps are not all registered";
        setSchemaCheck({});
        copyNewDataFolder(QStringLiteral("whole-road"), QStringLiteral("whole-road"), m_folder.path());
    }

    void TearDown() override
    {
        close();
        setSchemaCheck({});
        QSettings().remove(QStringLiteral("Database"));
    }

    // Opens the folder as start-up does: the global data object is set first,
    // and its open runs the installed schema check.
    void open()
    {
        m_data = std::make_shared<clsData>();
        gclsData = m_data;
        m_data->setDBPath(m_folder.path());
        m_data->setDBType(QStringLiteral("ACCESS"));
        try {
            m_data->dbOpenAccess();
        } catch (const ProgramEnded&) {
            // Says why, for a test that did not expect the end.
            if (!m_endExpected) {
                if (auto* scripted = dynamic_cast<ScriptedMessageService*>(&messageService())) {
                    for (const ShownMessage& m : scripted->shown()) {
                        std::cerr << "box \"" << m.title.toStdString() << "\": " << m.text.toStdString() << '\n';
                    }
                }
            }
            throw;
        }
    }

    // Opens the folder with the driver running `steps` in place of the program's own.
    void openWith(const StepTable& steps)
    {
        setSchemaCheck([&steps](clsData& data) {
            CheckDatabaseVersion(data, steps);
            makeQueryViewsWritable(*data.dbData());
        });
        open();
    }

    void close()
    {
        gclsData.reset();
        m_data.reset();
    }

    dao::Database& file(Db which)
    {
        switch (which) {
        case Db::System: return *m_data->dbSystem();
        case Db::Data: return *m_data->dbData();
        case Db::Contracts: return *m_data->dbContracts();
        }
        return *m_data->dbData();
    }

    QVariant storedVersion() { return storedVersionIn(file(Db::System)); }

    QStringList differences(int version)
    {
        QStringList out;
        for (Db which : kFiles) { out << differencesFromCatalogue(file(which), which, version); }
        return out;
    }

    // What SQLite plans for a statement, a line a step.
    static QStringList queryPlan(dao::Database& db, const char* sql)
    {
        QStringList lines;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(dao::bare::handle(db), (QByteArray("EXPLAIN QUERY PLAN ") + sql).constData(), -1, &st, nullptr)
            != SQLITE_OK) {
            return {QString::fromUtf8(sqlite3_errmsg(dao::bare::handle(db)))};
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        }
        sqlite3_finalize(st);
        return lines;
    }

    QList<QByteArray> contents()
    {
        QList<QByteArray> out;
        for (Db which : kFiles) { out << contentOf(m_folder.file(databaseFileName(which))); }
        return out;
    }

    // The program's steps, each recording in `ran` that it ran.
    StepTable recordingSteps(QList<int>& ran)
    {
        StepTable table;
        for (int n = 1; n <= kLastStepNumber; ++n) {
            const UpgradeStep real = upgradeSteps().steps[std::size_t(n)];
            table.steps[std::size_t(n)] = [real, n, &ran](clsData& data) {
                ran << n;
                return real(data);
            };
        }
        return table;
    }

    TempFolder m_folder;
    std::shared_ptr<clsData> m_data;
    bool m_endExpected = false;
};

TEST_F(WholeRoad, ANewFolderRunsEveryStepOnceAndEndsWithExactlyTheCatalogue)
{
    QList<int> ran;
    const StepTable steps = recordingSteps(ran);
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    openWith(steps);

    QList<int> everyStep;
    for (int n = 1; n <= kSystemDBVersion; ++n) { everyStep << n; }
    EXPECT_EQ(ran, everyStep);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(storedVersion().toInt(), kSystemDBVersion);
    EXPECT_EQ(differences(kSystemDBVersion), QStringList());
}

TEST_F(WholeRoad, TheProgramsOwnCheckBringsANewFolderToTheCurrentVersionAndASecondOpenChangesNothing)
{
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    installSchemaCheck();
    open();
    EXPECT_EQ(storedVersion().toInt(), kSystemDBVersion);
    EXPECT_EQ(differences(kSystemDBVersion), QStringList());
    EXPECT_EQ(m_data->MatchOnID(), 1);
    // The promotion pays window writes through its join once the folder is open.
    file(Db::Data).Execute(QStringLiteral("INSERT INTO tblPromotion (PromoID) VALUES (10)"), dao::dbFailOnError);
    file(Db::Data).Execute(QStringLiteral("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum) VALUES (10, 1)"),
                           dao::dbFailOnError);
    file(Db::Data).Execute(QStringLiteral("UPDATE sysQuery_PromotionLink SET PaysActivation = -1"),
                           dao::dbFailOnError);
    auto rs = file(Db::Data).OpenRecordset(QStringLiteral("SELECT PaysActivation FROM tblPromotionDetail"),
                                           dao::dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(0).Value(), QVariant(true));
    rs->Close();
    // The inventory listing's query finds each unit's order through an index
    // the folder keeps, not one SQLite builds for every reading.
    const QStringList plan = queryPlan(file(Db::Data), "SELECT * FROM sysQuery_InventoryStatus");
    EXPECT_TRUE(plan.join(u'\n').contains(QLatin1String("SEARCH tblOrderHeader USING INDEX"))) << plan.join(u'\n').toStdString();
    EXPECT_FALSE(plan.join(u'\n').contains(QLatin1String("AUTOMATIC"))) << plan.join(u'\n').toStdString();
    close();

    const QList<QByteArray> before = contents();
    QList<int> ran;
    const StepTable steps = recordingSteps(ran);
    openWith(steps);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(differences(kSystemDBVersion), QStringList());
    close();
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// ---------------------------------------------------------------------------
// An upgrade that stops in step k: the step does all its work and then gives up
// (odd k) or raises an engine error (even k).

class InterruptedRoad : public WholeRoad, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptedRoad, LeavesThePreviousStepsStateAndTheNextOpenCompletesIt)
{
    const int k = GetParam();
    const bool givesUp = k % 2 == 1;
    StepTable failing = upgradeSteps();
    const UpgradeStep real = failing.steps[std::size_t(k)];
    failing.steps[std::size_t(k)] = [real, givesUp](clsData& data) {
        EXPECT_TRUE(real(data));
        if (!givesUp) { throw AppError(3265, QStringLiteral("DAO.Fields"), QStringLiteral("Item not found in this collection.")); }
        return false;
    };

    {
        ScopedScriptedMessages messages;
        ScopedEndProgramThrows ends;
        m_endExpected = true;
        EXPECT_THROW(openWith(failing), ProgramEnded);
        m_endExpected = false;
        ASSERT_EQ(messages.shown().size(), 1);
        if (givesUp) {
            EXPECT_EQ(messages.last().title, QStringLiteral("Update Attempt Failed!"));
        } else {
            EXPECT_TRUE(messages.last().text.startsWith(QLatin1String("Error Occurred in Procedure:  clsData.dbOpenAccess")))
                << messages.last().text.toStdString();
        }
    }
    close();

    // The files as step k-1 left them, with its version: each step's version
    // is written with the step.
    {
        Files files(m_folder);
        EXPECT_EQ(files.storedVersion().toInt(), k - 1);
        EXPECT_EQ(files.differences(k - 1, false), QStringList()) << "after a failure in step " << k;
    }

    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    installSchemaCheck();
    open();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(storedVersion().toInt(), kSystemDBVersion);
    EXPECT_EQ(differences(kSystemDBVersion), QStringList()) << "after the open that followed a failure in step " << k;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, InterruptedRoad, ::testing::Range(1, kSystemDBVersion + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Step" + std::to_string(info.param);
                         });

} // namespace
