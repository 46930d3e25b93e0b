#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/clsDAOEntry.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/FieldTypes.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "tests/core/entry/EntryTestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <sqlite3.h>

namespace {

using Fixture = OnEveryStore<EntryFixture>;
INSTANTIATE_TEST_SUITE_P(Stores, Fixture, everyStore(), storeName);

// A window that declares no key column: its row cannot be named.
class NoKeyContact : public frmRefContactAdd {
public:
    bool PostLoad(std::shared_ptr<dao::Recordset>&) override { return true; }
};

// A contact window whose kinds come from a table of them, the active ones
// offered; `kindsSql` says which statement fills the list.
class ContactWithKindTable : public frmRefContactAdd {
public:
    explicit ContactWithKindTable(QString kindsSql) : m_kindsSql(std::move(kindsSql)) {}
    int loads = 0;

protected:
    void loadControls() override
    {
        ++loads;
        fillLookup(*cboKind, m_kindsSql, QStringLiteral("SELECT Kind, Description FROM tblKind WHERE Kind = :value"));
    }

private:
    QString m_kindsSql;
};

TEST_P(Fixture, LookupListsAreFilledOnceAndKeepAStoredValueTheyNoLongerOffer)
{
    db->Execute(QStringLiteral("CREATE TABLE tblKind (Kind TEXT, Description TEXT, Active INTEGER)"), dao::dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO tblKind VALUES ('RETAIL', 'Walk-in', -1), ('OLD', 'Former kind', 0)"),
                dao::dbFailOnError);
    insert(4, QStringLiteral("Ida"));
    db->Execute(QStringLiteral("UPDATE tblRefContact SET Kind = 'OLD' WHERE ContactID = 4"), dao::dbFailOnError);
    struct Case {
        const char* kindsSql;
        qint16 mode;
        int rows;            // in the list once the row shows
        const char* shown;   // the value chosen
        const char* errorIn; // the error box's procedure, or none
    };
    const Case cases[] = {
        // The stored kind is no longer active: added to the list and chosen.
        {"SELECT Kind, Description FROM tblKind WHERE Active <> 0", 1, 2, "OLD", nullptr},
        // A new contact gets nothing added.
        {"SELECT Kind, Description FROM tblKind WHERE Active <> 0", 0, 1, "", nullptr},
        // A list that cannot be read: the load's error box; the row shows, the list keeps what it had.
        {"SELECT Kind FROM tblNoSuchKinds", 1, 2, "OLD", "frmRefContactAdd.Form_Load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindsSql);
        messages.clear();
        ContactWithKindTable w{QString::fromUtf8(c.kindsSql)};
        w.setDataDatabase(db);
        w.setKeyValue(c.mode == 1 ? 4 : -1);
        w.setPushedButton(c.mode);
        w.Display();
        w.Display();
        EXPECT_EQ(w.loads, 1);
        EXPECT_EQ(w.cboKind->Rows(), c.rows);
        EXPECT_EQ(w.cboKind->Value().toString(), QString::fromUtf8(c.shown));
        if (c.errorIn) {
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_TRUE(messages.last().text.contains(QString::fromUtf8(c.errorIn))) << texts().join(u'|').toStdString();
        } else {
            EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        }
        if (c.mode == 1) { EXPECT_EQ(w.txtContactName->text(), QStringLiteral("Ida")); }
    }
}

TEST_P(Fixture, AHandlersFailureIsShownUnderItsProcedureAndTheWindowNeedsItsDatabase)
{
    frmRefContactAdd w;
    EXPECT_FALSE(w.guarded(QStringLiteral("cmdPrint_Click"), [] { throw AppError(5, QStringLiteral("x"), QStringLiteral("Bad")); }));
    EXPECT_TRUE(w.guarded(QStringLiteral("tplLst.cmdAddClick"), [] {}));
    EXPECT_FALSE(w.guarded(QStringLiteral("tplLst.cmdAddClick"), [&w] { w.database(); }));
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("frmRefContactAdd.cmdPrint_Click")));
    EXPECT_TRUE(messages.shown()[1].text.contains(QStringLiteral("tplLst.cmdAddClick")));
    EXPECT_TRUE(messages.shown()[1].text.contains(QStringLiteral("Object variable or With block variable not set")))
        << texts().join(u'|').toStdString();
    w.setDataDatabase(db);
    EXPECT_EQ(w.database(), db);
}

TEST_P(Fixture, NewContactIsSavedWithACounterNumberAndShownAgainForEditing)
{
    auto w = open(-1, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Contact"));
    EXPECT_TRUE(w->entry().AddMode());
    EXPECT_TRUE(w->entry().Dirty());
    EXPECT_TRUE(w->txtContactID->isReadOnly());

    // Texts with quotes, a text equal to a column name and one of only pattern
    // characters are stored exactly as typed.
    const QString name = QStringLiteral("O'Brien \"Bud\"");
    QTest::keyClicks(w->txtContactName, name);
    w->cboKind->setValue(QStringLiteral("DEALER"));
    w->numAmount->setValue(12.5);
    w->dtcStartDate->setDate(QStringLiteral("03/07/2004"));
    w->chkActive->setChecked(true);
    w->txtNotes->setPlainText(QStringLiteral("%_\\'"));
    w->Save();

    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'ContactID'")), 1);
    EXPECT_EQ(value(1, QStringLiteral("ContactName")), QVariant(name));
    EXPECT_EQ(value(1, QStringLiteral("Kind")), QVariant(QStringLiteral("DEALER")));
    EXPECT_EQ(value(1, QStringLiteral("Amount")).value<Currency>(), Currency::fromRaw(125000));
    EXPECT_EQ(value(1, QStringLiteral("StartDate")).toDateTime().date(), QDate(2004, 3, 7));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblRefContact WHERE ContactID = 1 AND Active = -1")), 1);
    EXPECT_EQ(value(1, QStringLiteral("Notes")), QVariant(QStringLiteral("%_\\'")));

    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit ContactID: 1"));
    EXPECT_EQ(w->PushedButton(), 1);
    EXPECT_FALSE(w->entry().AddMode());
    EXPECT_FALSE(w->entry().Dirty());
    EXPECT_EQ(w->txtContactID->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->entry().CheckDataChanged());

    // A second save updates the same row and draws no number.
    w->txtContactName->setText(QStringLiteral("ContactName"));
    w->Save();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LastID FROM tblUniqueID")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblRefContact")), 1);
    EXPECT_EQ(value(1, QStringLiteral("ContactName")), QVariant(QStringLiteral("ContactName")));
}

// New rows saved one after the other, each shown again as saved, are written
// and read by the same statement texts with their values bound: the engine
// keeps them prepared from one save to the next instead of making each anew.
TEST_P(Fixture, NewRowsAreWrittenAndShownAgainThroughStatementsTheEngineKeeps)
{
    if (onServer()) { GTEST_SKIP() << "the statements of a data file are seen by its engine's trace, which a server's connection does not have"; }
    // The texts of the statements on the contacts' table each save ran.
    QList<QSet<QString>> saves;
    const auto trace = [](unsigned, void* texts, void* statement, void*) {
        const QString text = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (text.contains(QLatin1String("tblRefContact"), Qt::CaseInsensitive)) {
            static_cast<QSet<QString>*>(texts)->insert(text);
        }
        return 0;
    };
    for (const QString& name : {QStringLiteral("Adams"), QStringLiteral("O'Brien")}) {
        auto w = open(-1, 0);
        w->txtContactName->setText(name);
        w->numAmount->setValue(12.5);
        saves.append(QSet<QString>());
        sqlite3_trace_v2(dao::bare::handle(*db), SQLITE_TRACE_STMT, trace, &saves.last());
        w->Save();
        sqlite3_trace_v2(dao::bare::handle(*db), 0, nullptr, nullptr);
        EXPECT_EQ(w->PushedButton(), 1) << texts().join(u'|').toStdString();
        EXPECT_EQ(w->txtContactName->text(), name);
    }
    EXPECT_FALSE(saves[0].isEmpty());
    const QSet<QString> madeAnew = saves[1] - saves[0];
    EXPECT_TRUE(madeAnew.isEmpty()) << QStringList(madeAnew.values()).join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(value(1, QStringLiteral("ContactName")), QVariant(QStringLiteral("Adams")));
    EXPECT_EQ(value(2, QStringLiteral("ContactName")), QVariant(QStringLiteral("O'Brien")));
    EXPECT_EQ(value(2, QStringLiteral("Amount")).value<Currency>(), Currency::fromRaw(125000));
}

TEST_P(Fixture, ClosingAChangedContactAsksToSaveFirst)
{
    insert(7, QStringLiteral("Adams"));
    auto w = open(7, 1);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit ContactID: 7"));
    EXPECT_EQ(w->txtContactName->text(), QStringLiteral("Adams"));

    QTest::keyClicks(w->txtContactName, QStringLiteral("on"));
    messages.queueAnswer(MsgAnswer::Cancel);
    EXPECT_FALSE(w->close());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to Save this Record First?"));
    EXPECT_EQ(messages.last().buttons, 323);
    EXPECT_EQ(messages.last().title, QStringLiteral("Save Option"));
    EXPECT_EQ(w->txtContactName->text(), QStringLiteral("Adamson"));

    messages.queueAnswer(MsgAnswer::No);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(value(7, QStringLiteral("ContactName")), QVariant(QStringLiteral("Adams")));

    auto again = open(7, 1);
    again->show();
    again->txtContactName->setText(QStringLiteral("Baker"));
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(again->close());
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(value(7, QStringLiteral("ContactName")), QVariant(QStringLiteral("Baker")));

    // Unchanged, or a new row never saved: no question.
    auto unchanged = open(7, 1);
    unchanged->show();
    auto fresh = open(-1, 0);
    fresh->show();
    fresh->txtContactName->setText(QStringLiteral("Never saved"));
    messages.clear();
    EXPECT_TRUE(unchanged->close());
    EXPECT_TRUE(fresh->close());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT LastID FROM tblUniqueID")), 0);
}

TEST_P(Fixture, ChangeSnapshotComparesValueControlsByValueAndOthersByTheirFlag)
{
    insert(3, QStringLiteral("Clark"), QStringLiteral("5"));
    db->Execute(QStringLiteral("UPDATE tblRefContact SET Kind = 'RETAIL' WHERE ContactID = 3"));
    auto w = open(3, 1);
    EXPECT_FALSE(w->entry().CheckDataChanged());

    w->cboKind->setValue(QStringLiteral("DEALER"));
    EXPECT_TRUE(w->entry().CheckDataChanged());
    w->cboKind->setValue(QStringLiteral("RETAIL"));
    EXPECT_FALSE(w->entry().CheckDataChanged());

    w->numAmount->setValue(6);
    EXPECT_TRUE(w->entry().CheckDataChanged());
    w->numAmount->setValue(5);
    EXPECT_FALSE(w->entry().CheckDataChanged());

    // A text box keeps its flag even when its old text is typed back.
    w->txtContactName->setText(QStringLiteral("X"));
    w->txtContactName->setText(QStringLiteral("Clark"));
    EXPECT_TRUE(w->entry().CheckDataChanged());
    w->entry().ResetDataChanged();
    EXPECT_FALSE(w->entry().CheckDataChanged());
    w->chkActive->setChecked(true);
    EXPECT_TRUE(w->entry().CheckDataChanged());
}

TEST_P(Fixture, AnEditedKeyBoxNeverMakesTheSaveWriteOverAnotherRow)
{
    insert(1, QStringLiteral("First"));
    insert(2, QStringLiteral("Second"));
    auto w = open(1, 1);
    w->txtContactID->setText(QStringLiteral("2"));
    w->txtContactName->setText(QStringLiteral("Changed"));
    w->Save();
    EXPECT_EQ(value(1, QStringLiteral("ContactName")), QVariant(QStringLiteral("Changed")));
    EXPECT_EQ(value(2, QStringLiteral("ContactName")), QVariant(QStringLiteral("Second")));
    EXPECT_EQ(w->txtContactID->text(), QStringLiteral("1"));
}

// A window whose own writes belong with the row's save (a stored total).
class ContactWithOwnWrites : public frmRefContactAdd {
public:
    bool WriteWithRow() override
    {
        entry().DBConnection()->Execute(
            QStringLiteral("UPDATE tblUniqueID SET LastID = LastID + 100 WHERE UniqueIDCode = 'ContactID'"),
            dao::dbFailOnError);
        return accept;
    }
    bool accept = true;
};

TEST_P(Fixture, AWindowsOwnWritesAreStoredOrUndoneWithTheRow)
{
    const QString counter = QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'ContactID'");
    insert(7, QStringLiteral("Grant"));
    ContactWithOwnWrites w;
    w.setDataDatabase(db);
    w.setKeyValue(7);
    w.setPushedButton(1);
    w.Display();
    const long before = scalar(counter);

    // Refused: the row's UPDATE goes with the window's writes.
    w.accept = false;
    w.txtContactName->setText(QStringLiteral("Grant & Sons"));
    w.Save();
    EXPECT_EQ(value(7, QStringLiteral("ContactName")), QVariant(QStringLiteral("Grant")));
    EXPECT_EQ(scalar(counter), before);
    w.accept = true;
    w.Save();
    EXPECT_EQ(value(7, QStringLiteral("ContactName")), QVariant(QStringLiteral("Grant & Sons")));
    EXPECT_EQ(scalar(counter), before + 100);

    // A new row refused: no row, no number spent, and the window still a new row.
    ContactWithOwnWrites added;
    added.setDataDatabase(db);
    added.setKeyValue(-1);
    added.setPushedButton(0);
    added.Display();
    added.accept = false;
    added.txtContactName->setText(QStringLiteral("Hale"));
    added.Save();
    EXPECT_EQ(scalar(counter), before + 100);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblRefContact WHERE ContactName = 'Hale'")), 0);
    EXPECT_EQ(added.PushedButton(), 0);
    EXPECT_EQ(added.keyValue().toInt(), -1);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(Fixture, SavingARowDeletedMeanwhileIsReportedNotPassedOff)
{
    insert(3, QStringLiteral("Gone"));
    auto w = open(3, 1);
    db->Execute(QStringLiteral("DELETE FROM tblRefContact WHERE ContactID = 3"), dao::dbFailOnError);
    w->txtContactName->setText(QStringLiteral("Changed"));
    w->Save();
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  SQLUpdateRow")))
        << texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("No current record.")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblRefContact WHERE ContactID = 3")), 0);
}

// Several workstations on one folder: a save writes over the row only while
// it holds what the window showed. Another workstation's change of the row,
// whichever field, fails the save with the engine's 3197 and the person's
// edits stay in the window; a change of another row, or a save that changed
// nothing, is no conflict.
TEST_P(Fixture, ASaveOverARowAnotherWorkstationChangedFailsAndKeepsTheEdits)
{
    struct Case {
        const char* name;
        const char* theirs;
        bool conflict;
        const char* storedName;
    };
    const Case cases[] = {
        {"their change of another field", "UPDATE tblRefContact SET Amount = 7 WHERE ContactID = 1", true, "First"},
        {"their change of the same field", "UPDATE tblRefContact SET ContactName = 'Theirs' WHERE ContactID = 1", true,
         "Theirs"},
        {"their change of a memo", "UPDATE tblRefContact SET Notes = 'x' WHERE ContactID = 1", true, "First"},
        {"their change of another row", "UPDATE tblRefContact SET ContactName = 'Other' WHERE ContactID = 2", false,
         "Mine"},
        {"their save that changed nothing", "UPDATE tblRefContact SET Amount = Amount WHERE ContactID = 1", false,
         "Mine"},
    };
    auto other = openDatabase(dao::server::ShopDatabase::Data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM tblRefContact");
        insert(1, QStringLiteral("First"), QStringLiteral("12.5"));
        insert(2, QStringLiteral("Second"));
        auto w = open(1, 1);
        other->Execute(QString::fromUtf8(c.theirs), dao::dbFailOnError);
        w->txtContactName->setText(QStringLiteral("Mine"));
        messages.clear();
        w->Save();
        EXPECT_EQ(value(1, QStringLiteral("ContactName")), QVariant(QString::fromUtf8(c.storedName)));
        if (!c.conflict) {
            EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(texts(), QStringList{QStringLiteral(
                               "Error Occurred in Procedure:  SQLUpdateRow\rError Number:  3197\rError Source:  "
                               "DAO.Database\rError Description:  The database engine stopped the process because you "
                               "and another user are attempting to change the same data at the same time.\r"
                               "Error Info: SQL Error Updating Record")});
        EXPECT_EQ(w->txtContactName->text(), QStringLiteral("Mine")) << "the person's edit stays";
        EXPECT_EQ(w->PushedButton(), 1);
        // Saving again cannot write over it either; shown afresh, it can.
        messages.clear();
        w->Save();
        EXPECT_EQ(messages.shown().size(), 1);
        w->Display();
        w->txtContactName->setText(QStringLiteral("Mine"));
        messages.clear();
        w->Save();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(value(1, QStringLiteral("ContactName")), QVariant(QStringLiteral("Mine")));
    }
}

// Two workstations, each in its own window, editing rows of their own: both
// saves are stored. The same row: the second save is refused.
TEST_P(Fixture, TwoWorkstationsEditingDifferentRowsBothSave)
{
    insert(1, QStringLiteral("First"));
    insert(2, QStringLiteral("Second"));
    auto otherDb = openDatabase(dao::server::ShopDatabase::Data);
    auto mine = open(1, 1);
    frmRefContactAdd theirs;
    theirs.setDataDatabase(otherDb);
    theirs.setKeyValue(2);
    theirs.setPushedButton(1);
    theirs.Display();
    frmRefContactAdd theirsOnMine;
    theirsOnMine.setDataDatabase(otherDb);
    theirsOnMine.setKeyValue(1);
    theirsOnMine.setPushedButton(1);
    theirsOnMine.Display();

    mine->txtNotes->setPlainText(QStringLiteral("mine"));
    theirs.txtNotes->setPlainText(QStringLiteral("theirs"));
    theirs.Save();
    mine->Save();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(value(1, QStringLiteral("Notes")), QVariant(QStringLiteral("mine")));
    EXPECT_EQ(value(2, QStringLiteral("Notes")), QVariant(QStringLiteral("theirs")));

    theirsOnMine.txtContactName->setText(QStringLiteral("Late"));
    theirsOnMine.Save();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Error Number:  3197")));
    EXPECT_EQ(value(1, QStringLiteral("ContactName")), QVariant(QStringLiteral("First")));
    EXPECT_EQ(value(1, QStringLiteral("Notes")), QVariant(QStringLiteral("mine")));
}

// A window that stays on its row after a save (no fresh display) and writes
// to its own row with the save: its next saves find the row as it left it.
class ContactKeptOnScreen : public frmRefContactAdd {
public:
    bool PostSave() override { return true; }
    bool WriteWithRow() override
    {
        entry().DBConnection()->Execute(
            QStringLiteral("UPDATE tblRefContact SET Kind = 'DEALER' WHERE ContactID = 9"), dao::dbFailOnError);
        return true;
    }
};

TEST_P(Fixture, AWindowsOwnSavesNeverConflictWithEachOther)
{
    insert(9, QStringLiteral("Nine"));
    ContactKeptOnScreen w;
    w.setDataDatabase(db);
    w.setKeyValue(9);
    w.setPushedButton(1);
    w.Display();
    for (const char* name : {"Nine A", "Nine B", "Nine C"}) {
        w.txtContactName->setText(QLatin1String(name));
        w.Save();
        EXPECT_TRUE(messages.shown().isEmpty()) << name << ": " << texts().join(u'|').toStdString();
        EXPECT_EQ(value(9, QStringLiteral("ContactName")), QVariant(QLatin1String(name)));
    }
}

TEST_P(Fixture, AnEmptiedAmountIsWrittenAsNull)
{
    insert(4, QStringLiteral("Dunn"), QStringLiteral("12.5"));
    auto w = open(4, 1);
    EXPECT_EQ(w->numAmount->Value().toDouble(), 12.5);
    w->numAmount->setValue(QVariant());
    w->Save();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_TRUE(value(4, QStringLiteral("Amount")).isNull());
}

TEST_P(Fixture, AnEmptyRequiredFieldStopsTheSave)
{
    insert(5, QStringLiteral("Evans"));
    auto w = open(5, 1);
    w->txtContactName->clear();
    w->txtNotes->setPlainText(QStringLiteral("note"));
    w->Save();
    EXPECT_EQ(texts(), QStringList{prompt(QStringLiteral("Unable to Update Record"), QStringLiteral("Name - a value is required"))});
    EXPECT_EQ(value(5, QStringLiteral("ContactName")), QVariant(QStringLiteral("Evans")));
    EXPECT_TRUE(value(5, QStringLiteral("Notes")).isNull());
}

TEST_P(Fixture, AKeyThatNamesNoRowCannotBeShown)
{
    auto w = open(99, 1);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.last().text, prompt(QStringLiteral("Unable to Show Current Record"), QStringLiteral("dbePostLoad")));
    EXPECT_FALSE(w->entry().Loaded());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit ContactID: 99"));
}

// A member whose row query binds its values: the row is found by the value
// as it is, quotes and all, and a value that reads as SQL finds nothing.
class ContactByName : public frmRefContactAdd {
public:
    QString name;

protected:
    QString rowSql() const override { return QStringLiteral("SELECT * FROM tblRefContact WHERE ContactName = :name"); }
    QVariantMap rowParameters() const override { return {{QStringLiteral("name"), name}}; }
};

TEST_P(Fixture, ARowQueryWithBoundValuesFindsItsRowByTheValueAsItIs)
{
    insert(4, QStringLiteral("O'Brien \"Bud\""));
    insert(5, QStringLiteral("Other"));
    for (const QString& name : {QStringLiteral("O'Brien \"Bud\""), QStringLiteral("' OR ''='")}) {
        messages.clear();
        ContactByName w;
        w.setDataDatabase(db);
        w.name = name;
        w.setKeyValue(4);
        w.setPushedButton(1);
        w.Display();
        const bool found = name.startsWith(u'O');
        EXPECT_EQ(w.entry().Loaded(), found) << name.toStdString();
        EXPECT_EQ(w.txtContactID->text(), found ? QStringLiteral("4") : QString()) << name.toStdString();
        EXPECT_EQ(messages.shown().isEmpty(), found) << texts().join(u'|').toStdString();
    }
}

TEST_P(Fixture, AnUpdateWithoutKeyColumnsWritesNothing)
{
    insert(6, QStringLiteral("Frank"));
    NoKeyContact w;
    w.setDataDatabase(db);
    w.setKeyValue(6);
    w.setPushedButton(1);
    w.Display();
    w.txtContactName->setText(QStringLiteral("Changed"));
    w.Save();
    ASSERT_EQ(messages.shown().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.shown()[0].text,
              prompt(QStringLiteral("UPDATE tblRefContact SET CONTACTNAME = 'Changed' "), QStringLiteral("clsDAOEntry:SQLUpdateRow")));
    EXPECT_EQ(messages.shown()[1].text,
              QStringLiteral("Error Occurred in Procedure:  SQLUpdateRow\rError Number:  50001\rError Source:  clsDAOEntry\r"
                             "Error Description:  Error in SQL Statement - Missing WHERE Clause\r"
                             "Error Info: SQL Error Updating Record"));
    EXPECT_EQ(value(6, QStringLiteral("ContactName")), QVariant(QStringLiteral("Frank")));

    // Nor can such a row be deleted: the controller reports it.
    messages.clear();
    w.entry().Delete();
    EXPECT_EQ(texts(), QStringList{prompt(QStringLiteral("Unable to Delete Record"), QStringLiteral("Delete"))});
    EXPECT_EQ(value(6, QStringLiteral("ContactName")), QVariant(QStringLiteral("Frank")));
}

TEST_P(Fixture, DeleteCommandRemovesTheRowAfterTheQuestion)
{
    insert(8, QStringLiteral("Grant"));
    auto w = open(8, 1);
    messages.queueAnswer(MsgAnswer::No);
    w->entry().On_Toolbar_Click(2);
    EXPECT_EQ(value(8, QStringLiteral("ContactName")), QVariant(QStringLiteral("Grant")));
    messages.queueAnswer(MsgAnswer::Yes);
    w->entry().On_Toolbar_Click(2);
    EXPECT_EQ(value(8, QStringLiteral("ContactName")), QVariant(QStringLiteral("<no row>")));
    EXPECT_EQ(w->txtContactName->text(), QString());
    EXPECT_EQ(messages.shown().size(), 2);

    // A new row that was never inserted is only blanked.
    auto fresh = open(-1, 0);
    fresh->txtContactName->setText(QStringLiteral("Temp"));
    fresh->entry().Delete();
    EXPECT_FALSE(fresh->entry().AddMode());
    EXPECT_EQ(fresh->txtContactName->text(), QString());
}

TEST_P(Fixture, ControllerStateAndCommandCodes)
{
    insert(1, QStringLiteral("A"));
    insert(2, QStringLiteral("B"));
    auto w = std::make_unique<frmRefContactAdd>();
    clsDAOEntry& entry = w->entry();
    entry.setDBConnection(db);
    entry.Bind(QStringLiteral("tblRefContact"), QStringLiteral("SELECT * FROM tblRefContact ORDER BY ContactID"), w.get(),
               QStringLiteral("Contact"));
    w->setPushedButton(1);
    entry.ShowCurrentRecord();
    EXPECT_TRUE(entry.Loaded());
    EXPECT_FALSE(entry.Dirty());
    EXPECT_EQ(w->txtContactName->text(), QStringLiteral("A"));

    entry.On_Toolbar_Click(9);  // previous, on the first row: stays
    EXPECT_EQ(w->txtContactName->text(), QStringLiteral("A"));
    entry.On_Toolbar_Click(11);  // next, as 10
    EXPECT_EQ(w->txtContactName->text(), QStringLiteral("B"));
    entry.On_Toolbar_Click(15);
    entry.On_Toolbar_Click(-1);
    EXPECT_TRUE(messages.shown().isEmpty());
    entry.On_Toolbar_Click(5);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("This feature is not implemented in the current version."));

    // Column list: a name in another case replaces the column in place.
    const qsizetype n = entry.columns().size();
    entry.AddColumn(QStringLiteral("contactname"), QStringLiteral("x"), dao::dbText, false, false);
    EXPECT_EQ(entry.columns().size(), n);
    QVariant v;
    EXPECT_FALSE(entry.GetColumn(QStringLiteral("Nope"), v));
    EXPECT_FALSE(entry.UpdateColumn(QStringLiteral("Nope"), 1));
    EXPECT_TRUE(entry.GetColumn(QStringLiteral("CONTACTNAME"), v));
    EXPECT_EQ(v, QVariant(QStringLiteral("x")));

    entry.AddNew();
    EXPECT_TRUE(entry.Dirty());
    EXPECT_TRUE(entry.AddMode());
}

// The change log, which the program keeps off, writes its rows in the same
// transaction as the update, with the values exactly as they were.
TEST_P(Fixture, ChangeLogRowsGoWithTheirUpdate)
{
    db->Execute(QStringLiteral("ALTER TABLE tblRefContact ADD COLUMN DateLastChanged DATETIME"));
    insert(1, QStringLiteral("O'Neil"));
    gbLogFieldChanges = true;
    gsUserID = QStringLiteral("clerk");

    // No log table: the update fails and is undone with it.
    auto w = open(1, 1);
    w->txtContactName->setText(QStringLiteral("Name'); DROP TABLE tblRefContact; --"));
    w->Save();
    EXPECT_EQ(value(1, QStringLiteral("ContactName")), QVariant(QStringLiteral("O'Neil")));
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Error Info: SQL Error Updating Record")));

    db->Execute(QStringLiteral("CREATE TABLE tblChanges (TableName TEXT, FieldName TEXT, FieldType INTEGER, OldValue TEXT, "
                               "NewValue TEXT, ChangedBy TEXT, DateLastChanged TEXT, LocationNum INTEGER, UniqueGUID TEXT)"));
    messages.clear();
    w->Save();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(value(1, QStringLiteral("ContactName")), QVariant(QStringLiteral("Name'); DROP TABLE tblRefContact; --")));
    auto log = db->OpenRecordset(QStringLiteral("SELECT * FROM tblChanges"), dao::dbOpenSnapshot);
    ASSERT_FALSE(log->EOF_());
    EXPECT_EQ(log->Fields(QStringLiteral("OldValue")).Value(), QVariant(QStringLiteral("O'Neil")));
    EXPECT_EQ(log->Fields(QStringLiteral("NewValue")).Value(), QVariant(QStringLiteral("Name'); DROP TABLE tblRefContact; --")));
    EXPECT_EQ(log->Fields(QStringLiteral("FieldType")).Value().toInt(), 200);
    EXPECT_EQ(log->Fields(QStringLiteral("ChangedBy")).Value(), QVariant(QStringLiteral("clerk")));
    EXPECT_FALSE(value(1, QStringLiteral("DateLastChanged")).isNull());
}

} // namespace
