// The listing and entry templates driven through three contrasting members
// as child windows of a main window's area: the ad tracker windows (a COUNTER
// and PROMPT entry window with a 32-bit key, a standard listing), the
// department windows (a 16-bit key drawn from a counter of another name, no
// prompt) and the zip code windows (a TYPED entry window of two text keys, a
// SEARCH listing whose Delete is never enabled). Add and save with a counter,
// a too-long text refused with its field named and no number spent, the save
// question when the save fails, the listing showing the new row on return,
// delete with the rights check, search, filter and the banner, and Close
// leaving nothing behind.

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/controls/BoundControls.h"
#include "core/controls/GridCombo.h"
#include "core/entry/clsDAOEntry.h"
#include "core/search/frmSearch.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/MessageService.h"
#include "reference/SalesTables.h"
#include "reference/ZipCodeWindows.h"
#include "tests/reference/WindowsFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <gtest/gtest.h>

namespace {

using reference::frmAdTrackerAdd;
using reference::frmAdTrackerLst;
using reference::frmDepartmentAdd;
using reference::frmDepartmentLst;
using reference::frmZipCodeAdd;
using reference::frmZipCodeLst;

// The members' tables, counters and search fields in a data database.
void createMemberTables(dao::Database& db)
{
    createCatalogueTables(db, {QStringLiteral("tlkpAdTracker"), QStringLiteral("tlkpDepartments"),
                               QStringLiteral("tblZipCode"), QStringLiteral("tblUniqueID"),
                               QStringLiteral("tlkpSearchBy")});
    db.Execute(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('AdTrackerID', 0), ('DeptNum', 1)"),
               dao::dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO tlkpDepartments (DepartmentID, Description) VALUES (1, 'Default')"),
               dao::dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO tlkpSearchBy ([Table], SearchBy, SearchTypeID, OrderBy) VALUES "
                              "('ZipCode', 'ZipCode', 1, 1), ('ZipCode', 'City', 1, 2), ('ZipCode', 'StateCode', 1, 3)"),
               dao::dbFailOnError);
}

class Members : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        createMemberTables(*db);
    }

    long counter(const char* code)
    {
        return scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = '%1'").arg(QLatin1String(code)))
            .toLongLong();
    }

    int fieldSize(const QString& table, const QString& field)
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE 0 = 1").arg(table), dao::dbOpenSnapshot);
        return rs->Fields(field).Size();
    }

    static QString prompt(const QString& message, const QString& field)
    {
        return QStringLiteral("System Prompt: ") + message + QStringLiteral("\n\nProblem Field: ") + field;
    }
};

// The members on either store.
using MembersOnEveryStore = OnEveryStore<Members>;
INSTANTIATE_TEST_SUITE_P(, MembersOnEveryStore, everyStore(), storeName);

TEST_P(MembersOnEveryStore, CounterPromptMemberSavesANewRowThatItsListingShowsOnReturn)
{
    exec(QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (1, 'Radio'), (2, 'Mailer')"));
    exec(QStringLiteral("UPDATE tblUniqueID SET LastID = 2 WHERE UniqueIDCode = 'AdTrackerID'"));
    auto* listing = showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst"));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 2"));
    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 0));

    listing->cmdAdd()->click();
    auto* entry = lastOpened<frmAdTrackerAdd>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Enter New Ad Tracker"));
    EXPECT_TRUE(entry->txtAdTrackerID->isReadOnly());
    EXPECT_EQ(entry->txtAdTrackerID->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(BoundControls::BackColor(entry->txtAdTrackerID), QColor(0xE0, 0xE0, 0xE0));
    // The sale type shows nothing for a new row, not a bare 0.
    EXPECT_EQ(entry->cboSaleType->currentText(), QString());

    QTest::keyClicks(entry->txtAdTrackerDescription, QStringLiteral("Billboard"));
    entry->cboSaleType->setValue(2);
    EXPECT_EQ(entry->cboSaleType->currentText(), QStringLiteral("Inside Sale"));
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(counter("AdTrackerID"), 3);
    EXPECT_EQ(entry->txtAdTrackerID->text(), QStringLiteral("3"));
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit AdTrackerID: 3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT AdTrackerDescription || '/' || SaleType FROM tlkpAdTracker WHERE AdTrackerID = 3")),
              QVariant(QStringLiteral("Billboard/2")));
    // The key box still looks read-only after the save.
    EXPECT_EQ(BoundControls::BackColor(entry->txtAdTrackerID), QColor(0xE0, 0xE0, 0xE0));

    // Back in the listing: the new row is there, and the person is still on Mailer.
    activate(listing);
    EXPECT_EQ(listed(*listing), (QList<QVariant>{1, 2, 3}));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 3"));
    EXPECT_EQ(listing->gridTable()->currentIndex().row(), 1);
    EXPECT_EQ(listing->recordset()->Fields(QStringLiteral("AdTrackerID")).Value().toInt(), 2);

    // After an Edit, coming back reads nothing again.
    listing->cmdEdit()->click();
    exec(QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (9, 'Elsewhere')"));
    activate(lastOpened<frmAdTrackerAdd>());
    activate(listing);
    EXPECT_EQ(listing->model()->rowCount(), 3);

    // But a row the entry window saved is shown as stored on coming back.
    auto* edited = lastOpened<frmAdTrackerAdd>();
    edited->txtAdTrackerDescription->setText(QStringLiteral("Radio spots"));
    edited->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    activate(listing);
    bool shown = false;
    for (int column = 0; column < listing->model()->columnCount(); ++column) {
        shown = shown || listed(*listing, column).contains(QVariant(QStringLiteral("Radio spots")));
    }
    EXPECT_TRUE(shown);
}

TEST_P(MembersOnEveryStore, ATooLongTextIsRefusedWithItsFieldNamedAndSpendsNoNumber)
{
    auto* listing = showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst"));
    listing->cmdAdd()->click();
    auto* entry = lastOpened<frmAdTrackerAdd>();
    ASSERT_NE(entry, nullptr);

    // Every bound text box takes at most its field's size, read from the table.
    const int size = fieldSize(QStringLiteral("tlkpAdTracker"), QStringLiteral("AdTrackerDescription"));
    ASSERT_GT(size, 0);
    EXPECT_EQ(entry->txtAdTrackerDescription->maxLength(), size);
    // A smaller limit the window sets itself stays: one line of comments.
    ASSERT_GT(fieldSize(QStringLiteral("tlkpAdTracker"), QStringLiteral("Comments")), 50);
    EXPECT_EQ(entry->txtComments->maxLength(), 50);
    QTest::keyClicks(entry->txtAdTrackerDescription, QString(size + 10, u'x'));
    EXPECT_EQ(entry->txtAdTrackerDescription->text().size(), size);

    // Text that got past the box (a window's own code) is refused by the save,
    // naming the field, and the counter keeps its number.
    entry->txtAdTrackerDescription->setMaxLength(size + 100);
    entry->txtAdTrackerDescription->setText(QString(size + 1, u'y'));
    const QString keyBoxBefore = entry->txtAdTrackerID->text();
    entry->cmdNew()->click();
    EXPECT_EQ(texts(), QStringList{prompt(QStringLiteral("Unable to Update Record"),
                                          QStringLiteral("Description - at most %1 characters").arg(size))});
    EXPECT_EQ(counter("AdTrackerID"), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tlkpAdTracker")).toInt(), 0);
    EXPECT_EQ(entry->PushedButton(), 0);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Enter New Ad Tracker"));
    EXPECT_EQ(entry->txtAdTrackerID->text(), keyBoxBefore);
    EXPECT_EQ(entry->keyValue().toInt(), -1);

    // Mended, the save draws the first number.
    entry->txtAdTrackerDescription->setText(QStringLiteral("Radio"));
    messages.clear();
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(counter("AdTrackerID"), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AdTrackerDescription FROM tlkpAdTracker WHERE AdTrackerID = 1")),
              QVariant(QStringLiteral("Radio")));
}

// A listing part-way through its rows while another workstation writes: the
// new row's number and the row are still written.
TEST_P(MembersOnEveryStore, ANewRowIsSavedWhileAListingReadsAndAnotherWorkstationWrites)
{
    QStringList sources;
    for (int i = 1; i <= 600; ++i) { sources << QStringLiteral("(%1, 'Source %1')").arg(i); }
    exec(QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES ") + sources.join(u','));
    exec(QStringLiteral("UPDATE tblUniqueID SET LastID = 600 WHERE UniqueIDCode = 'AdTrackerID'"));
    auto* listing = showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst"));
    ASSERT_TRUE(listing->model()->canFetchMore(QModelIndex()));
    auto other = openDatabase(dao::server::ShopDatabase::Data);
    other->Execute(QStringLiteral("UPDATE tlkpDepartments SET Description = 'Changed elsewhere'"), dao::dbFailOnError);

    listing->cmdAdd()->click();
    auto* entry = lastOpened<frmAdTrackerAdd>();
    entry->txtAdTrackerDescription->setText(QStringLiteral("Newest"));
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(counter("AdTrackerID"), 601);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AdTrackerDescription FROM tlkpAdTracker WHERE AdTrackerID = 601")),
              QVariant(QStringLiteral("Newest")));
}

TEST_P(MembersOnEveryStore, WhenTheSaveThatClosingAskedForFailsTheWindowStaysWithItsEdits)
{
    exec(QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (4, 'Radio')"));
    auto* listing = showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst"));
    listing->cmdEdit()->click();
    auto* entry = lastOpened<frmAdTrackerAdd>();
    ASSERT_NE(entry, nullptr);
    const int size = fieldSize(QStringLiteral("tlkpAdTracker"), QStringLiteral("AdTrackerDescription"));
    entry->txtAdTrackerDescription->setMaxLength(size + 100);
    const QString typed(size + 5, u'z');
    entry->txtAdTrackerDescription->setText(typed);

    messages.queueAnswer(MsgAnswer::Yes);
    entry->cmdClose()->click();
    ASSERT_EQ(messages.shown().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Do you want to Save this Record First?"));
    EXPECT_TRUE(messages.shown()[1].text.contains(QStringLiteral("Description - at most")));
    ASSERT_EQ(lastOpened<frmAdTrackerAdd>(), entry);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(frameOf(entry)->isVisible());
    EXPECT_EQ(entry->txtAdTrackerDescription->text(), typed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AdTrackerDescription FROM tlkpAdTracker")), QVariant(QStringLiteral("Radio")));

    // Mended, Yes saves and closes; the frame goes with the window.
    entry->txtAdTrackerDescription->setText(QStringLiteral("Radio Ads"));
    messages.queueAnswer(MsgAnswer::Yes);
    entry->cmdClose()->click();
    settle();
    EXPECT_EQ(lastOpened<frmAdTrackerAdd>(), nullptr);
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AdTrackerDescription FROM tlkpAdTracker")), QVariant(QStringLiteral("Radio Ads")));
}

TEST_P(MembersOnEveryStore, CloseLeavesNoFrameAndTheListingOpensOnceAgain)
{
    auto* listing = showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst"));
    listing->cmdAdd()->click();
    auto* entry = lastOpened<frmAdTrackerAdd>();
    ASSERT_EQ(area.subWindowList().size(), 2);

    // The Close buttons and the title bar's close do the same.
    entry->cmdClose()->click();
    settle();
    EXPECT_EQ(area.subWindowList().size(), 1);
    listing->cmdClose()->click();
    settle();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(windowOpeners().instance(QStringLiteral("frmAdTrackerLst")), nullptr);
    EXPECT_EQ(rowCount, QString());

    auto* again = showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst"));
    EXPECT_EQ(showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst")), again);
    ASSERT_EQ(area.subWindowList().size(), 1);
    area.subWindowList().first()->close();
    settle();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// A stored row has one window: Edit, or any other opener of the row, brings
// the open one forward as it stands, with what was typed into it; new rows
// are each a window of their own, and a closed window opens anew.
TEST_P(MembersOnEveryStore, AStoredRowOpensInOneWindowThatEveryOpenerBringsForward)
{
    exec(QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (1, 'Radio'), (2, 'Mailer')"));
    exec(QStringLiteral("UPDATE tblUniqueID SET LastID = 2 WHERE UniqueIDCode = 'AdTrackerID'"));
    exec(QStringLiteral("INSERT INTO tblZipCode (ZipCode, City, StateCode) VALUES ('07102', 'Newark', 'NJ'), ('07103', 'Newark', 'NJ')"));
    auto* listing = showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst"));
    ASSERT_NE(listing, nullptr);
    const auto editRow = [&](int row) {
        listing->gridTable()->setCurrentIndex(listing->model()->index(row, 0));
        listing->cmdEdit()->click();
        return qobject_cast<frmAdTrackerAdd*>(area.activeSubWindow()->widget());
    };

    frmAdTrackerAdd* radio = editRow(0);
    ASSERT_NE(radio, nullptr);
    radio->txtAdTrackerDescription->setText(QStringLiteral("Radio spots"));
    activate(listing);
    EXPECT_EQ(editRow(0), radio);
    EXPECT_EQ(area.activeSubWindow(), frameOf(radio)) << "brought forward";
    EXPECT_EQ(radio->txtAdTrackerDescription->text(), QStringLiteral("Radio spots")) << "as it stands";
    // The other openers of a row, whatever type their key has.
    EXPECT_EQ(openEntryWindow(QStringLiteral("frmAdTrackerAdd"),
                              {{QStringLiteral("AdTrackerID"), QVariant::fromValue(qint16(1))},
                               {QStringLiteral("PushedButton"), 1}},
                              db),
              radio);
    frmAdTrackerAdd* mailer = editRow(1);
    EXPECT_NE(mailer, radio);
    EXPECT_EQ(area.subWindowList().size(), 3);
    // Saved, the one window's change stands; no second window was there to refuse it.
    radio->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT AdTrackerDescription FROM tlkpAdTracker WHERE AdTrackerID = 1"),
              QVariant(QStringLiteral("Radio spots")));

    // New rows are each their own; saved, a new row is a stored one like the others.
    listing->cmdAdd()->click();
    auto* added = lastOpened<frmAdTrackerAdd>();
    listing->cmdAdd()->click();
    EXPECT_NE(lastOpened<frmAdTrackerAdd>(), added);
    added->txtAdTrackerDescription->setText(QStringLiteral("Billboard"));
    added->cmdNew()->click();
    activate(listing);
    EXPECT_EQ(editRow(2), added);

    // Closed, the row's window opens anew.
    const int before = int(area.subWindowList().size());
    mailer->cmdClose()->click();
    EXPECT_NE(editRow(1), mailer);
    EXPECT_EQ(area.subWindowList().size(), before);

    // Text keys are the same row whatever their case.
    const QVariantMap newark = {{QStringLiteral("ZipCode"), QStringLiteral("07102")},
                                {QStringLiteral("City"), QStringLiteral("Newark")},
                                {QStringLiteral("PushedButton"), 1}};
    QWidget* zip = openEntryWindow(QStringLiteral("frmZipCodeAdd"), newark, db);
    QVariantMap upper = newark;
    upper.insert(QStringLiteral("City"), QStringLiteral("NEWARK"));
    EXPECT_EQ(openEntryWindow(QStringLiteral("frmZipCodeAdd"), upper, db), zip);
    upper.insert(QStringLiteral("ZipCode"), QStringLiteral("07103"));
    EXPECT_NE(openEntryWindow(QStringLiteral("frmZipCodeAdd"), upper, db), zip);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(MembersOnEveryStore, AddAndEditWaitForTheirEntryWindow)
{
    exec(QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (1, 'Radio')"));
    windowOpeners().unregisterOpener(QStringLiteral("frmAdTrackerAdd"));
    auto* listing = showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst"));
    EXPECT_FALSE(listing->cmdAdd()->isEnabled());
    EXPECT_FALSE(listing->cmdEdit()->isEnabled());
    QTest::mouseDClick(listing->gridTable()->viewport(), Qt::LeftButton, {},
                       listing->gridTable()->visualRect(listing->model()->index(0, 0)).center());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    windowOpeners().registerOpener(QStringLiteral("frmAdTrackerAdd"), [] { return new frmAdTrackerAdd; });
    EXPECT_TRUE(listing->cmdAdd()->isEnabled());
    EXPECT_TRUE(listing->cmdEdit()->isEnabled());
    // The Print button stays hidden where the member prints nothing.
    EXPECT_FALSE(listing->cmdPrint()->isVisibleTo(listing));
}

TEST_P(MembersOnEveryStore, DeleteFollowsTheRightAndAsksFirst)
{
    exec(QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (1, 'Radio'), (2, 'Mailer')"));
    auto* without = showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst"));
    EXPECT_FALSE(without->cmdDelete()->isEnabled());
    without->cmdClose()->click();
    settle();

    gbDeleteAuthority = true;
    auto* listing = showListing<frmAdTrackerLst>(QStringLiteral("frmAdTrackerLst"));
    ASSERT_TRUE(listing->cmdDelete()->isEnabled());
    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 0));
    messages.queueAnswer(MsgAnswer::No);
    listing->cmdDelete()->click();
    EXPECT_EQ(listed(*listing), (QList<QVariant>{1, 2}));
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Ad Tracker?"));
    EXPECT_EQ(messages.last().buttons, 276);
    EXPECT_EQ(listed(*listing), QList<QVariant>{1});
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 1"));
}

TEST_P(MembersOnEveryStore, SixteenBitKeyDrawnFromACounterOfAnotherName)
{
    auto* listing = showListing<frmDepartmentLst>(QStringLiteral("frmDepartmentLst"));
    listing->cmdAdd()->click();
    auto* entry = lastOpened<frmDepartmentAdd>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Enter New Department"));
    entry->txtDescription->setText(QStringLiteral("Service"));
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(counter("DeptNum"), 2);
    EXPECT_EQ(entry->keyValue().metaType(), QMetaType::fromType<qint16>());
    EXPECT_EQ(entry->keyValue().toInt(), 2);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit DepartmentID: 2"));
    bool keyDeclared = false;
    for (const ColumnDescriptor& column : entry->entry().columns()) {
        if (column.PrimaryKey) {
            keyDeclared = true;
            EXPECT_EQ(column.ColType, dao::dbInteger);
        }
    }
    EXPECT_TRUE(keyDeclared);

    // Without the prompt, a changed window closes at once and drops the change.
    entry->txtDescription->setText(QStringLiteral("Changed"));
    entry->cmdClose()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Description FROM tlkpDepartments WHERE DepartmentID = 2")),
              QVariant(QStringLiteral("Service")));

    // The listing reads the key as a 16-bit number for Edit.
    activate(listing);
    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 0));
    listing->cmdEdit()->click();
    auto* edit = lastOpened<frmDepartmentAdd>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->property("DepartmentID").metaType(), QMetaType::fromType<qint16>());
    EXPECT_EQ(edit->txtDescription->text(), QStringLiteral("Service"));

    // A counter past the 16-bit range is refused, and spends nothing.
    exec(QStringLiteral("UPDATE tblUniqueID SET LastID = 32767 WHERE UniqueIDCode = 'DeptNum'"));
    listing->cmdAdd()->click();
    auto* full = lastOpened<frmDepartmentAdd>();
    full->txtDescription->setText(QStringLiteral("One too many"));
    full->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  frmDepartmentAdd.cmdNew_Click")))
        << texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Overflow")));
    EXPECT_EQ(counter("DeptNum"), 32767);
    EXPECT_EQ(full->PushedButton(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tlkpDepartments")).toInt(), 2);
}

TEST_P(MembersOnEveryStore, PlainListingCountsNoRowsAndReadsItsRowsAgainAfterADelete)
{
    exec(QStringLiteral("INSERT INTO tlkpDepartments (DepartmentID, Description) VALUES (2, 'Service'), (3, 'Sales')"));
    gbDeleteAuthority = true;
    ListingWindow::Settings plain;
    plain.windowName = QStringLiteral("frmDepartmentLst");
    plain.caption = QStringLiteral("Department Listing");
    plain.listingSql = QStringLiteral("SELECT * FROM [tlkpDepartments]");
    plain.keys = {{QStringLiteral("DepartmentID"), KeyKind::Integer}};
    plain.recordKind = QStringLiteral("Department");
    plain.entryWindow = QStringLiteral("frmDepartmentAdd");
    plain.variant = ListingWindow::Variant::Plain;
    ListingWindow listing(plain);
    listing.setDataDatabase(db);
    listing.Load();
    EXPECT_EQ(rowCount, QStringLiteral("<none>"));
    listing.gridTable()->setCurrentIndex(listing.model()->index(1, 0));
    exec(QStringLiteral("INSERT INTO tlkpDepartments (DepartmentID, Description) VALUES (4, 'Added elsewhere')"));
    messages.queueAnswer(MsgAnswer::Yes);
    listing.cmdDelete()->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Department?"));
    EXPECT_EQ(listed(listing), (QList<QVariant>{1, 3, 4}));
    listing.close();
    EXPECT_EQ(rowCount, QStringLiteral("<none>"));
}

TEST_P(MembersOnEveryStore, TypedEntryOfTwoTextKeysUnderASearchListing)
{
    exec(QStringLiteral("INSERT INTO tblZipCode (ZipCode, City, StateCode) VALUES ('10001', 'New York', 'NY'), "
                        "('07102', 'Newark', 'NJ'), ('99999', NULL, 'AK')"));
    gbDeleteAuthority = true;
    auto* listing = showListing<frmZipCodeLst>(QStringLiteral("frmZipCodeLst"));
    EXPECT_FALSE(listing->cmdDelete()->isEnabled()) << "zip codes are never deleted from the listing";

    listing->cmdAdd()->click();
    auto* entry = lastOpened<frmZipCodeAdd>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Enter New Zip Code and City"));
    EXPECT_FALSE(entry->txtZipCode->isReadOnly());
    entry->txtCity->setText(QStringLiteral("O'Fallon"));
    entry->txtZipCode->setText(QStringLiteral("   "));
    entry->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Enter Zip Code:"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Zip Code IS REQUIRED:"));
    EXPECT_EQ(messages.last().buttons, 64);
    entry->txtZipCode->setText(QStringLiteral("63366"));
    entry->txtCity->clear();
    entry->cmdNew()->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Please Enter City:"));
    EXPECT_EQ(messages.last().title, QStringLiteral("City IS REQUIRED:"));
    EXPECT_EQ(entry->PushedButton(), 0);

    // A quote in a key is only text.
    entry->txtCity->setText(QStringLiteral("O'Fallon"));
    entry->txtStateCode->setText(QStringLiteral("MO"));
    messages.clear();
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit ZipCode: 63366 and City: O'Fallon"));
    // The keys of a stored row are shown, not typed over.
    EXPECT_TRUE(entry->txtZipCode->isReadOnly());
    EXPECT_TRUE(entry->txtCity->isReadOnly());
    EXPECT_EQ(scalar(QStringLiteral("SELECT StateCode FROM tblZipCode WHERE ZipCode = '63366' AND City = 'O''Fallon'")),
              QVariant(QStringLiteral("MO")));
    // The state takes two characters, as its field.
    EXPECT_EQ(entry->txtStateCode->maxLength(), 2);
    entry->txtCountyDesc->setText(QStringLiteral("St. Charles"));
    entry->cmdNew()->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CountyDesc FROM tblZipCode WHERE ZipCode = '63366'")),
              QVariant(QStringLiteral("St. Charles")));

    activate(listing);
    EXPECT_EQ(listing->model()->rowCount(), 4);

    // Edit passes both keys as text.
    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 0));
    listing->cmdEdit()->click();
    auto* edit = lastOpened<frmZipCodeAdd>();
    ASSERT_NE(edit, entry);
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Edit ZipCode: 07102 and City: Newark"));
    EXPECT_EQ(edit->property("ZipCode"), QVariant(QStringLiteral("07102")));

    // A row without a city cannot be opened: the error box, no window.
    activate(listing);
    listing->gridTable()->setCurrentIndex(listing->model()->index(2, 0));
    messages.clear();
    listing->cmdEdit()->click();
    EXPECT_EQ(lastOpened<frmZipCodeAdd>(), edit);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:  tplLst.cmdEdit_Click")));
}

// A new row whose key another row holds is refused in the save's own error
// box, which names the value that exists already rather than the engine's
// general text; the window stays a new row with what was typed.
TEST_P(MembersOnEveryStore, ADuplicateKeyNamesTheValueThatExistsAlready)
{
    exec(QStringLiteral("INSERT INTO tblZipCode (ZipCode, City, StateCode) VALUES ('10001', 'New York', 'NY')"));
    auto* listing = showListing<frmZipCodeLst>(QStringLiteral("frmZipCodeLst"));
    listing->cmdAdd()->click();
    auto* entry = lastOpened<frmZipCodeAdd>();
    ASSERT_NE(entry, nullptr);
    entry->txtZipCode->setText(QStringLiteral("10001"));
    entry->txtCity->setText(QStringLiteral("Manhattan"));
    entry->txtStateCode->setText(QStringLiteral("NY"));
    entry->cmdNew()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "Error Occurred in Procedure:  SQLInsertRow\rError Number:  3022\rError Source:  DAO.Database\r"
                           "Error Description:  A record with Zip Code \"10001\" already exists.\r"
                           "Error Info: SQL Error Inserting Record")});
    EXPECT_EQ(entry->PushedButton(), 0);
    EXPECT_EQ(entry->txtCity->text(), QStringLiteral("Manhattan"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT City FROM tblZipCode WHERE ZipCode = '10001'")), QVariant(QStringLiteral("New York")));
}

TEST_P(MembersOnEveryStore, SearchFilterAndTheBannerWhateverOrderListingsClose)
{
    exec(QStringLiteral("INSERT INTO tblZipCode (ZipCode, City, StateCode) VALUES ('10001', 'New York', 'NY'), "
                        "('07102', 'Newark', 'NJ'), ('07030', 'Hoboken', 'NJ')"));
    auto* zips = showListing<frmZipCodeLst>(QStringLiteral("frmZipCodeLst"));
    auto* departments = showListing<frmDepartmentLst>(QStringLiteral("frmDepartmentLst"));

    const auto drive = [](const QString& field, const QString& value, const char* button) {
        ListingWindow::setSearchRunner([=](frmSearch& dialog) {
            dialog.cboSearchBy()->setValue(field);
            QTest::keyClicks(dialog.txtSearchValue(), value);
            dialog.findChild<QPushButton*>(QLatin1String(button))->click();
        });
    };
    drive(QStringLiteral("ZipCode"), QStringLiteral("0703"), "cmdSearch");
    zips->cmdSearch_Click();
    EXPECT_EQ(zips->model()->currentRow(), 2);
    EXPECT_TRUE(zips->gridTable()->selectionModel()->isRowSelected(2, QModelIndex()));

    drive(QStringLiteral("StateCode"), QStringLiteral("NJ"), "cmdFilter");
    zips->cmdSearch_Click();
    EXPECT_EQ(listed(*zips), (QList<QVariant>{QStringLiteral("07102"), QStringLiteral("07030")}));
    EXPECT_TRUE(bannerShown);
    EXPECT_EQ(banner, QStringLiteral("Zip Code Filter On - Click Here to Clear"));
    EXPECT_EQ(gsFilteredForm, QStringLiteral("frmZipCodeLst"));

    // Closing a listing that is not the filtered one leaves the banner.
    departments->cmdClose()->click();
    EXPECT_TRUE(bannerShown);
    EXPECT_TRUE(gbFilterActive);
    // The banner's click lists every zip code again.
    EXPECT_TRUE(listingWindows().clearFilter(gsFilteredForm));
    EXPECT_EQ(listed(*zips).size(), 3);
    zips->cmdSearch_Click();
    ASSERT_EQ(listed(*zips).size(), 2);

    // Closing the filtered one hides it.
    zips->cmdClose()->click();
    settle();
    EXPECT_FALSE(bannerShown);
    EXPECT_FALSE(gbFilterActive);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_FALSE(listingWindows().isRegistered(QStringLiteral("frmZipCodeLst")));
}

TEST_P(MembersOnEveryStore, ListingsOpenAtASizeThatShowsTheirColumnsAndReopenWhereTheyWere)
{
    exec(QStringLiteral("INSERT INTO tblZipCode (ZipCode, City, StateCode, CountyDesc, DMA) VALUES "
                        "('10001', 'New York', 'NY', 'New York County', 'New York Designated Market Area')"));
    area.resize(2400, 1000);
    auto* zips = showListing<frmZipCodeLst>(QStringLiteral("frmZipCodeLst"));
    QTableView* grid = zips->gridTable();
    int columns = 0;
    for (int c = 0; c < zips->model()->columnCount(); ++c) {
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
        columns += grid->columnWidth(c);
    }
    EXPECT_GE(grid->viewport()->width(), columns) << "every column in sight";
    EXPECT_GE(grid->viewport()->height(), 10 * grid->verticalHeader()->defaultSectionSize());

    QMdiSubWindow* frame = frameOf(zips);
    frame->setGeometry(30, 40, 700, 420);
    zips->cmdClose()->click();
    settle();
    auto* again = showListing<frmZipCodeLst>(QStringLiteral("frmZipCodeLst"));
    EXPECT_EQ(frameOf(again)->geometry(), QRect(30, 40, 700, 420));
}

} // namespace

// An entry window opened from a listing opens over the listing, a step in
// from its top-left corner, wholly inside the main window's area: whether it
// has no place of its own yet (the area would put it in its emptiest corner,
// over the listing's buttons) or a place kept from an earlier run elsewhere
// in the area or beyond it. A size kept from then stays, within the area; a
// window as large as the area fills it.
class EntryPlacement : public OnEveryStore<Members> {};
INSTANTIATE_TEST_SUITE_P(, EntryPlacement, everyStore(), storeName);

TEST_P(EntryPlacement, EntryWindowsOpenCascadedFromTheirListingInsideTheArea)
{
    exec(QStringLiteral("INSERT INTO tblZipCode (ZipCode, City, StateCode) VALUES ('10001', 'New York', 'NY')"));
    struct Case {
        const char* label;
        const char* saved;  // the entry window's place from an earlier run
        QSize size;         // the size it opens at, when one was kept
    };
    const Case cases[] = {
        {"no place kept", nullptr, QSize()},
        {"kept in the bottom-right corner", "600,420,400,260", QSize(400, 260)},
        {"kept beyond the area", "1500,1100,500,300", QSize(500, 300)},
        {"kept larger than the area", "0,0,1400,1000", QSize(1024, 700)},
    };
    area.resize(1024, 700);
    const QRect room = area.viewport()->rect();
    for (const Case& c : cases) {
        QSettings settings;
        settings.remove(QStringLiteral("FormPositions"));
        settings.setValue(QStringLiteral("FormPositions/frmZipCodeLst"), QStringLiteral("40,30,700,420"));
        if (c.saved) { settings.setValue(QStringLiteral("FormPositions/frmZipCodeAdd"), QString::fromLatin1(c.saved)); }
        auto* listing = showListing<frmZipCodeLst>(QStringLiteral("frmZipCodeLst"));
        ASSERT_NE(listing, nullptr) << c.label;
        QCoreApplication::processEvents();
        const QRect listed = frameOf(listing)->geometry();
        ASSERT_EQ(listed, QRect(40, 30, 700, 420)) << c.label;

        for (QPushButton* button : {listing->cmdAdd(), listing->cmdEdit()}) {
            activate(listing);
            button->click();
            auto* entry = lastOpened<frmZipCodeAdd>();
            ASSERT_NE(entry, nullptr) << c.label;
            QCoreApplication::processEvents();
            const QRect placed = frameOf(entry)->geometry();
            const std::string where = c.label + (u' ' + button->objectName()).toStdString();
            EXPECT_TRUE(room.contains(placed)) << where;
            if (c.size.isValid()) { EXPECT_EQ(placed.size(), c.size) << where; }
            if (placed.size() == room.size()) {
                EXPECT_EQ(placed.topLeft(), QPoint(0, 0)) << where;
            } else {
                EXPECT_GT(placed.left(), listed.left()) << where;
                EXPECT_GT(placed.top(), listed.top()) << where;
                EXPECT_LE(placed.left(), listed.left() + 40) << where;
                EXPECT_LE(placed.top(), listed.top() + 40) << where;
            }
            entry->cmdClose()->click();
            settle();
        }
        listing->cmdClose()->click();
        settle();
    }
}
