// The member batch of the other calling application ("Brevane"): its seven
// checks, the report of a failed check in the report engine's preview, the
// numbering through the caller's counter, and the batch written in one
// transaction with the user's text bound as it stands.

#include "import/DataObject.h"
#include "import/Import.h"
#include "import/MemberBatch.h"
#include "import/MemberBatchWindow.h"
#include "import/frmAcceptBatch.h"
#include "import/frmImportData.h"
#include "platform/dao/Counter.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "tests/import/ImportTestFiles.h"
#include "tests/support/OtherWorkstation.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

using namespace qximport;

namespace {

const char* const kMemberColumns =
    "AcctNum INTEGER, AddressNum INTEGER, Title TEXT(20), [First] TEXT(50), Middle TEXT(50), [Last] TEXT(50), "
    "Suffix TEXT(20), TitleSpouse TEXT(20), Spouse TEXT(50), HomePhone TEXT(20), Mobile TEXT(20), Pager TEXT(20), "
    "WorkPhone TEXT(20), WorkExt TEXT(10), Church TEXT(50), Status TEXT(20), Category TEXT(20), [Select] BOOLEAN, "
    "NSF BOOLEAN, DateEnter DATETIME, Letter1 TEXT(50), Letter2 TEXT(50), Attn1 TEXT(50), Attn2 TEXT(50), "
    "Type TEXT(20), Preferred TEXT(50), Gender TEXT(10), MartialStatus TEXT(20), Employer TEXT(50), "
    "LabelName TEXT(100), DOB DATETIME, Annv DATETIME, Joined DATETIME, Baptized BOOLEAN, BaptizedDate DATETIME, "
    "AddressOwner BOOLEAN, [Age Group] TEXT(20), Parent TEXT(50), HouseNum INTEGER, HouseHeadAcctNum INTEGER, "
    "EmailAddress TEXT(100), DeceasedDate DATETIME, PreAssignedEnvelopeNum INTEGER, ReceiveNewsletter BOOLEAN, "
    "MaidenName TEXT(50), StatusComments TEXT(255), LetterWinners BOOLEAN, CurrentParent BOOLEAN, "
    "CurrentStaff BOOLEAN, ContactName TEXT(50), ContactPhone TEXT(20), PersonMarried BOOLEAN, "
    "MarriedAlumni BOOLEAN, GradYear_M INTEGER, GradYear_F INTEGER, Constituent BOOLEAN, ImportBatchNum SMALLINT";
const char* const kAddressColumns =
    "AddressNum INTEGER, Name TEXT(255), HomePhone TEXT(20), Street1 TEXT(50), Street2 TEXT(50), POBox TEXT(20), "
    "City TEXT(50), State TEXT(2), ZipCode TEXT(10), BadAddress BOOLEAN, Country TEXT(50)";

class BrevaneData : public DataObject {
public:
    explicit BrevaneData(const QString& folder) : m_folder(folder)
    {
        const QString file = folder + "Member.mdb";
        writeSqliteFile(file, {
            QStringLiteral("CREATE TABLE tmpMembers (%1, Street1 TEXT(50), Street2 TEXT(50), POBox TEXT(20), "
                           "City TEXT(50), State TEXT(2), ZipCode TEXT(10), BadAddress BOOLEAN, Country TEXT(50))")
                .arg(QLatin1String(kMemberColumns)),
            QStringLiteral("CREATE TABLE Directory (%1)").arg(QLatin1String(kMemberColumns)),
            QStringLiteral("CREATE TABLE Address (%1)").arg(QLatin1String(kAddressColumns)),
            "CREATE TABLE Status (Status TEXT(20))", "CREATE TABLE Category (Category TEXT(20))",
            "CREATE TABLE [Age Group] ([Age Group] TEXT(20))",
            "CREATE TABLE ImportBatches (ImportBatchNum SMALLINT, EnteredBy TEXT(50), NumberofRecords INTEGER, "
            "ImportTable TEXT(50), Notes TEXT(255))",
            "INSERT INTO Status VALUES ('Active')", "INSERT INTO Category VALUES ('Member')",
            "INSERT INTO [Age Group] VALUES ('Adult')"});
        m_db = dao::Database::open(file);
        // The caller's report folder holds the seven check reports.
        for (const QString& name : QDir(inSources(IMPORT_REPORTS)).entryList({"*.rpt"})) {
            QFile::copy(inSources(IMPORT_REPORTS "/") + name, folder + name);
        }
    }
    ~BrevaneData() override { m_db->Close(); }

    std::shared_ptr<dao::Database> database(const QString& member) const override
    {
        if (member == "dbMember") { return m_db; }
        raiseNoSuchMember(member);
    }
    QString DBPath() const override { return m_folder; }

    dao::Database& db() const { return *m_db; }
    // Stages a member whose values are all valid, changed by `changes` ("First=NULL", "Type='Other'").
    void stage(const QString& first, const QString& last, const QStringList& changes = {}) const
    {
        m_db->Execute("INSERT INTO tmpMembers ([First], [Last], Title, Suffix, Status, Category, Type, Gender, "
                      "[Age Group], LabelName, ZipCode, City) VALUES (:first, :last, 'Dr', 'Jr', 'Active', 'Member', "
                      "'Person', 'Female', 'Adult', NULL, ' 97201 ', 'Portland')",
                      QVariantMap{{"first", first}, {"last", last}});
        for (const QString& change : changes) {
            m_db->Execute("UPDATE tmpMembers SET " + change + " WHERE [First] = :first OR [First] IS NULL",
                          QVariantMap{{"first", first}});
        }
    }
    QStringList rows(const QString& sql) const { return queryRows(m_folder + "Member.mdb", sql); }

private:
    QString m_folder;
    std::shared_ptr<dao::Database> m_db;
};

} // namespace

TEST(BrevaneMemberBatch, EachCheckFindsItsMembersInItsOrder)
{
    struct Case {
        const char* what;
        QStringList changes;
        int check;
    };
    const QList<Case> cases = {
        {"all valid", {}, 0},
        {"no first name, and no status either", {"[First] = '  '", "Status = NULL"}, 1},
        {"no last name", {"[Last] = NULL"}, 2},
        {"a status not in Status", {"Status = 'Lapsed'"}, 3},
        {"no category", {"Category = ''"}, 4},
        {"no type", {"Type = NULL"}, 5},
        {"a type that is neither", {"Type = 'Other'"}, 5},
        {"a gender that is neither", {"Gender = 'X'"}, 6},
        {"no age group", {"[Age Group] = NULL"}, 7},
        {"an age group not in its table", {"[Age Group] = 'Teen'"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        BrevaneData data(folder.path());
        data.stage("Ada", "Lovelace");
        data.stage("Bea", "Bowman", c.changes);
        MemberBatch batch(data, "clerk");
        std::shared_ptr<dao::Recordset> rows;
        EXPECT_EQ(batch.firstFailingCheck(&rows), c.check);
    }
    EXPECT_EQ(MemberBatch::previewTitle(1), "Brevane: First Name is Required");
    EXPECT_EQ(MemberBatch::reportFile(7), "erragegrp.rpt");
}

TEST(BrevaneMemberBatch, AFailedCheckPreviewsItsReportAndChangesNothing)
{
    ScopedScriptedMessages boxes;
    TempFolder folder;
    BrevaneData data(folder.path());
    data.stage("Ada", "Lovelace");
    data.stage("Bea", "Bowman", {"Status = 'Lapsed'"});
    MemberBatch batch(data, "clerk");
    const MemberBatchWindow shown(batch);
    bool asked = false;
    batch.onGetNextNum = [&asked](QString) { asked = true; };
    EXPECT_EQ(batch.run(), 0);
    EXPECT_EQ(boxes.last().text, "You cannot complete the Member Import Process");
    EXPECT_EQ(boxes.last().title, "Require Info Missing:");
    EXPECT_EQ(boxes.last().buttons, MsgButtons::Information);
    ASSERT_NE(shown.lastReport(), nullptr);
    QWidget* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == "Brevane: Status is Required") { preview = w; }
    }
    ASSERT_NE(preview, nullptr) << "no preview window";
    preview->close();
    EXPECT_FALSE(asked);
    EXPECT_EQ(data.rows("SELECT AcctNum FROM tmpMembers"), QStringList({"<null>", "<null>"}));
}

TEST(BrevaneMemberBatch, AcceptedThroughTheWizardNumbersCopiesAndRecordsTheBatch)
{
    ScopedScriptedMessages boxes;
    TempFolder folder;
    auto data = std::make_shared<BrevaneData>(folder.path());
    data->stage("Ada", "Lovelace");
    data->stage("Bea", "Bowman", {"LabelName = 'The Bowmans'"});

    Import import;
    import.setCallingApp("Brevane");
    import.setCurrentUser("clerk \"Kim\"");
    import.setclsData(data);
    long updated = 0;
    QObject::connect(&import, &Import::GetNextNum, &import, [&import](QString& table) {
        EXPECT_EQ(table, "tmpMembers");
        import.setNextNum(500);
    }, Qt::DirectConnection);
    QObject::connect(&import, &Import::UpdateNextNum, &import, [&updated](QString&, long& last) { updated = last; },
                     Qt::DirectConnection);
    QPointer<frmImportData> window = import.OpenImportModule();
    auto* targets = window->findChild<QComboBox*>("cmbTo");
    ASSERT_EQ(targets->count(), 1);
    targets->setFocus();
    QTest::keyClick(targets, Qt::Key_Down);
    ASSERT_EQ(targets->currentText(), "tmpMembers");

    // The person reads the batch dialog, types a note and accepts.
    const QString notes = "He said \"fine\"; '); DELETE FROM Directory; --";
    QString shownCount;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmAcceptBatch*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownCount = dialog->findChild<QLineEdit*>("txtNumberofRecords")->text();
        dialog->findChild<QPlainTextEdit*>("txtNotes")->setPlainText(notes);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdAccept"), Qt::LeftButton);
    });
    auto* load = window->findChild<QPushButton*>("cmdLoadDataIntoApp");
    EXPECT_EQ(load->text(), "Load Data into Brevane");
    QTest::mouseClick(load, Qt::LeftButton);

    EXPECT_EQ(shownCount, "2");
    EXPECT_EQ(updated, 502);
    EXPECT_EQ(window->NextNum(), 502);
    EXPECT_EQ(boxes.last().text, "The Import Process is Complete");
    EXPECT_EQ(data->rows("SELECT AcctNum, AddressNum, AddressOwner, ImportBatchNum FROM tmpMembers ORDER BY AcctNum"),
              QStringList({"501|501|true|1", "502|502|true|1"}));
    EXPECT_EQ(data->rows("SELECT * FROM ImportBatches"), QStringList({"1|clerk \"Kim\"|2|tmpMembers|" + notes}));
    EXPECT_EQ(data->rows("SELECT AcctNum, [First], [Last], ImportBatchNum FROM Directory ORDER BY AcctNum"),
              QStringList({"501|Ada|Lovelace|1", "502|Bea|Bowman|1"}));
    EXPECT_EQ(data->rows("SELECT AddressNum, Name, ZipCode, City FROM Address ORDER BY AddressNum"),
              QStringList({"501|Dr Ada Lovelace Jr|97201|Portland", "502|The Bowmans|97201|Portland"}));
    window->close();
}

TEST(BrevaneMemberBatch, ACancelledBatchKeepsItsNumbersAndAFailedCopyWritesNothing)
{
    ScopedScriptedMessages boxes;
    TempFolder folder;
    BrevaneData data(folder.path());
    data.stage("Ada", "Lovelace");
    MemberBatch batch(data, "clerk");
    long reported = -1;
    batch.onUpdateNextNum = [&reported](QString, long last) { reported = last; };
    batch.askAcceptance = [](long, const QString&) { return BatchAnswer{"Cancel", {}, 0}; };
    EXPECT_EQ(batch.run(), 0);
    // Without an answer to GetNextNum the numbers start at 1.
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(data.rows("SELECT AcctNum, ImportBatchNum FROM tmpMembers"), QStringList({"1|<null>"}));
    EXPECT_TRUE(data.rows("SELECT * FROM ImportBatches").isEmpty());

    // The copy into Address fails: the batch row, the batch numbers and the directory stay unwritten.
    data.db().Execute("DROP TABLE Address", dao::dbFailOnError);
    batch.askAcceptance = [](long count, const QString&) { return BatchAnswer{"Accept", "n", count}; };
    EXPECT_THROW(batch.run(), AppError);
    EXPECT_EQ(reported, 2) << "the second run goes on from the last number";
    EXPECT_TRUE(data.rows("SELECT * FROM ImportBatches").isEmpty());
    EXPECT_TRUE(data.rows("SELECT * FROM Directory").isEmpty());
    EXPECT_EQ(data.rows("SELECT AcctNum, ImportBatchNum FROM tmpMembers"), QStringList({"2|<null>"}));

    // The batch number is a 16-bit number: past 32767 the batch is refused, not numbered from below.
    data.db().Execute("INSERT INTO ImportBatches (ImportBatchNum) VALUES (32767)", dao::dbFailOnError);
    try {
        batch.writeBatch({"Accept", "n", 1});
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), RuntimeError::Overflow);
    }
    EXPECT_EQ(data.rows("SELECT ImportBatchNum FROM ImportBatches"), QStringList({"32767"}));
}

// Two workstations writing member batches at once: the other one's batch,
// not yet committed, holds the next batch number; this one's batch waits
// for it (here it is refused after a short wait and writes nothing), then
// numbers on after it.
TEST(BrevaneMemberBatch, BatchesWrittenAtOnceAreNumberedApart)
{
    ScopedScriptedMessages boxes;
    TempFolder folder;
    BrevaneData data(folder.path());
    data.stage("Ada", "Lovelace");
    data.db().setBusyTimeout(50);
    MemberBatch batch(data, "clerk");
    OtherWorkstation other(folder.path() + "Member.mdb", 50);
    {
        dao::Transaction theirs(other.db());
        const qint64 number =
            other.db().DrawNumbers(dao::Counter::greatest(QStringLiteral("ImportBatches"), QStringLiteral("ImportBatchNum")));
        EXPECT_EQ(number, 1);
        other.execute(QStringLiteral("INSERT INTO ImportBatches (ImportBatchNum, EnteredBy) VALUES (%1, 'other')").arg(number));
        try {
            batch.writeBatch({"Accept", "mine", 1});
            ADD_FAILURE() << "written beside the other workstation's batch";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), dao::Err::RecordLocked);
        }
        theirs.commit();
    }
    EXPECT_EQ(data.rows("SELECT ImportBatchNum, EnteredBy FROM ImportBatches"), QStringList({"1|other"}));
    EXPECT_EQ(batch.writeBatch({"Accept", "mine", 1}), 2);
    EXPECT_EQ(data.rows("SELECT ImportBatchNum, EnteredBy FROM ImportBatches ORDER BY ImportBatchNum"),
              QStringList({"1|other", "2|clerk"}));
}
