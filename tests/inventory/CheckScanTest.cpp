// Check-out and check-in by scanning and the on-hand count, without windows:
// the grid columns of each scan mode; which rows move their unit and which
// become error lines (the same unit twice, both flags set, spaces around a
// number, a unit checked in before, serial and card swapped, letters in
// another case); two workstations checking out the same unit; and the count
// of a model's units in store against the scanned rows in both directions.

#include "inventory/CheckScanPass.h"
#include "inventory/OnHandCount.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "tests/inventory/ReceivingFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace inventory;

// Rows of one or two cells: mode 1 and 3 rows name their one number, mode 2
// rows give serial then card.
QList<ScanRow> rowsOf(int mode, std::initializer_list<std::pair<const char*, const char*>> cells)
{
    QList<ScanRow> rows;
    for (const auto& [first, second] : cells) {
        ScanRow row;
        if (mode == 1) { row.insert(kCardNumberColumn, QString::fromUtf8(first)); }
        if (mode == 3) { row.insert(kSerialNumberColumn, QString::fromUtf8(first)); }
        if (mode == 2) {
            row.insert(kSerialNumberColumn, QString::fromUtf8(first));
            row.insert(kCardNumberColumn, QString::fromUtf8(second));
        }
        rows.append(row);
    }
    return rows;
}

QList<ScanRow> countedRows(std::initializer_list<std::pair<const char*, const char*>> cells)
{
    return rowsOf(2, cells);
}

QString linesOf(const QList<ErrorLine>& lines)
{
    QStringList out;
    for (const ErrorLine& line : lines) { out.append(line.serial + u'|' + line.card + u'|' + line.assignment); }
    return out.join(QStringLiteral("; "));
}

class CheckScan : public OnEveryStore<ReceivingFixture> {
protected:
    // Units of every state, at two locations.
    void seed()
    {
        exec("DELETE FROM tblInventory");
        exec("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber, SerialNumber, CardNumber, Quantity, OrderNum, "
             "AssignedToCustomer, CheckedOutToInstaller, CheckedIn, InvCheckOutNum, InstallerID, DateCheckedOut, "
             "DateCheckedIn) VALUES "
             "(1, 1, 'RX-300', 'S1', 'C1', 1, 0, 0, 0, 0, NULL, NULL, NULL, NULL), "
             "(1, 2, 'RX-300', 'S2', 'C2', 1, 0, 0, -1, 0, 30, 7, '2024-03-01', NULL), "
             "(2, 3, 'RX-300', 'S3', 'C3', 1, 500, -1, 0, 0, NULL, NULL, NULL, NULL), "
             "(2, 4, 'RX-300', 'S4', 'C4', 1, 501, -1, -1, 0, 30, 7, '2024-03-01', NULL), "
             "(1, 5, 'RX-300', 'S5', 'C5', 1, 0, 0, 0, -1, 20, 7, '2024-01-10', '2024-02-15'), "
             "(2, 6, 'RX-300', 'ab-6', 'cd-6', 1, 0, 0, 0, 0, NULL, NULL, NULL, NULL), "
             "(1, 7, 'SER-1', 'S7', NULL, 1, 0, 0, -1, 0, 30, 7, '2024-03-01', NULL), "
             "(1, 8, 'CARD-A', NULL, 'C8', 1, 0, 0, 0, 0, NULL, NULL, NULL, NULL)");
    }
    // The units whose check-out fields differ from the seed's, as
    // "location/item:out in batch installer date-out date-in".
    QString moved()
    {
        return rowsAs("SELECT LocationNum, ItemNum, CheckedOutToInstaller, CheckedIn, InvCheckOutNum, InstallerID, "
                      "DateCheckedOut, DateCheckedIn FROM tblInventory WHERE "
                      "NOT (ItemNum IN (1, 6, 8) AND CheckedOutToInstaller = 0 AND CheckedIn = 0) "
                      "AND NOT (ItemNum IN (2, 4, 7) AND CheckedOutToInstaller = -1 AND InvCheckOutNum = 30) "
                      "AND NOT (ItemNum = 3 AND CheckedOutToInstaller = 0) "
                      "AND NOT (ItemNum = 5 AND CheckedIn = -1) ORDER BY ItemNum",
                      "%1/%2:%3 %4 %5 %6 %7 %8");
    }
    // Where the units are, which no pass changes.
    QString locations() { return rowsAs("SELECT LocationNum FROM tblInventory ORDER BY ItemNum", "%1").remove(u' '); }
};

const CheckOutBatch kBatch{40, 12, QDate(2024, 5, 6)};
const QDate kToday(2024, 5, 9);

TEST(CheckScanColumns, EachModeHasItsKeyColumnsAndAnyOtherNone)
{
    struct Case {
        int mode;
        const char* columns;
    };
    const Case cases[] = {
        {1, "CardNumber:Card Number:6400"},
        {2, "SerialNumber:Serial Number:3200 CardNumber:Card Number:3200"},
        {3, "SerialNumber:Serial Number:6400"},
        {0, ""},
        {4, ""},
    };
    for (const Case& c : cases) {
        QStringList shown;
        for (const ScanColumn& column : checkScanColumns(c.mode)) {
            shown.append(column.name + u':' + column.caption + u':' + QString::number(column.widthTwips));
            EXPECT_FALSE(column.wholeNumber);
        }
        EXPECT_EQ(shown.join(u' '), QLatin1String(c.columns)) << c.mode;
        EXPECT_EQ(isCheckScanMode(c.mode), *c.columns != 0) << c.mode;
    }
}

TEST_P(CheckScan, CheckOutTakesUnitsInStoreAndListsTheRest)
{
    struct Case {
        const char* what;
        int mode;
        QList<ScanRow> rows;
        long moved;
        const char* refused;
        const char* units;
    };
    const Case cases[] = {
        {"the same card three times: out once, then listed as out each time", 1, rowsOf(1, {{"C1", ""}, {"C1", ""}, {"C1", ""}}), 1,
         "S1|C1|Already Checked Out to Installer; S1|C1|Already Checked Out to Installer",
         "1/1:-1 0 40 12 2024-05-06 -"},
        {"a unit out and assigned is listed as out; one assigned only as assigned", 1, rowsOf(1, {{"C4", ""}, {"C3", ""}}), 0,
         "S4|C4|Already Checked Out to Installer; S3|C3|Already Assigned to Customer", ""},
        {"spaces around the number are looked up with them", 1, rowsOf(1, {{" C1 ", ""}}), 0,
         "Not Used| C1 |Item Not FOUND", ""},
        {"a unit checked in before goes out again, its check-in date kept", 3, rowsOf(3, {{"S5", ""}}), 1, "",
         "1/5:-1 0 40 12 2024-05-06 2024-02-15"},
        {"serial and card swapped find nothing", 2, rowsOf(2, {{"C1", "S1"}}), 0, "C1|S1|Item Not FOUND", ""},
        {"letters in another case find the unit, at its own location", 2, rowsOf(2, {{"AB-6", "CD-6"}}), 1, "",
         "2/6:-1 0 40 12 2024-05-06 -"},
        {"a serial scanned with an empty card finds no unit without a card", 2, rowsOf(2, {{"S7", ""}}), 0,
         "S7||Item Not FOUND", ""},
        {"a unit out with an installer is listed with its stored numbers", 3,
         rowsOf(3, {{"S2", ""}}), 0, "S2|C2|Already Checked Out to Installer", ""},
        {"numbers that are text to the database, quotes included", 1, rowsOf(1, {{"C1' OR '1'='1", ""}, {"CardNumber", ""}}), 0,
         "Not Used|C1' OR '1'='1|Item Not FOUND; Not Used|CardNumber|Item Not FOUND", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        const CheckScanOutcome outcome = checkOutScannedRows(*db, c.mode, kBatch, c.rows);
        EXPECT_EQ(outcome.moved, c.moved);
        EXPECT_EQ(linesOf(outcome.refused), QLatin1String(c.refused));
        EXPECT_EQ(moved(), QLatin1String(c.units));
        EXPECT_EQ(locations(), QStringLiteral("11221211"));
    }
}

TEST_P(CheckScan, CheckInTakesBackUnitsOutAndNotAssigned)
{
    struct Case {
        const char* what;
        int mode;
        QList<ScanRow> rows;
        long moved;
        const char* refused;
        const char* units;
    };
    const Case cases[] = {
        {"the same unit twice: in once, then listed as not out", 1, rowsOf(1, {{"C2", ""}, {"C2", ""}}), 1,
         "S2|C2|Equipment is not Assigned to an Installer", "1/2:0 -1 30 7 2024-03-01 2024-05-09"},
        {"in store, or assigned and not out: not out; out and assigned: assigned, and it stays out", 1,
         rowsOf(1, {{"C1", ""}, {"C3", ""}, {"C4", ""}}), 0,
         "S1|C1|Equipment is not Assigned to an Installer; S3|C3|Equipment is not Assigned to an Installer; "
         "S4|C4|Already Assigned to Customer",
         ""},
        {"spaces around the number are trimmed; a number not found is listed as scanned, each time", 1,
         rowsOf(1, {{"  C2 ", ""}, {" X9 ", ""}, {" X9 ", ""}}), 1,
         "Not Used| X9 |Item Not FOUND; Not Used| X9 |Item Not FOUND", "1/2:0 -1 30 7 2024-03-01 2024-05-09"},
        {"a serial-only unit is checked in by its serial and listed with an empty card", 3, rowsOf(3, {{"S7", ""}, {"S7", ""}}), 1,
         "S7||Equipment is not Assigned to an Installer", "1/7:0 -1 30 7 2024-03-01 2024-05-09"},
        {"serial and card swapped find nothing; letters in another case find the unit", 2,
         rowsOf(2, {{"C2", "S2"}, {"s2", "c2"}}), 1, "C2|S2|Item Not FOUND", "1/2:0 -1 30 7 2024-03-01 2024-05-09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        const CheckScanOutcome outcome = checkInScannedRows(*db, c.mode, kToday, c.rows);
        EXPECT_EQ(outcome.moved, c.moved);
        EXPECT_EQ(linesOf(outcome.refused), QLatin1String(c.refused));
        EXPECT_EQ(moved(), QLatin1String(c.units));
        EXPECT_EQ(locations(), QStringLiteral("11221211"));
    }
}

TEST_P(CheckScan, AModeWithoutKeyColumnsMovesNothing)
{
    for (int mode : {0, 4}) {
        seed();
        const QList<ScanRow> rows = rowsOf(1, {{"C1", ""}});
        try {
            checkOutScannedRows(*db, mode, kBatch, rows);
            ADD_FAILURE() << "check-out ran with mode " << mode;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 5);
        }
        EXPECT_THROW(checkInScannedRows(*db, mode, kToday, rowsOf(1, {{"C2", ""}})), AppError);
        EXPECT_EQ(moved(), QString());
    }
}

TEST_P(CheckScan, TwoWorkstationsCheckingOutOneUnitCannotBothTakeIt)
{
    seed();
    auto other = openDatabase(dao::server::ShopDatabase::Data);
    // Both find the unit in store.
    const std::optional<UnitKey> mine = findScannedUnit(*db, {std::nullopt, QStringLiteral("C1")});
    const std::optional<UnitKey> theirs = findScannedUnit(*other, {std::nullopt, QStringLiteral("C1")});
    ASSERT_TRUE(mine && theirs);
    // This one takes it; the other's statement finds it taken.
    EXPECT_EQ(checkOutUnit(*db, *mine, kBatch), Refusal::None);
    EXPECT_EQ(checkOutUnit(*other, *theirs, {41, 13, QDate(2024, 5, 7)}), Refusal::CheckedOut);

    // Whole passes at once: this one's pass is under way and not yet committed.
    dao::Transaction first(*db);
    EXPECT_EQ(checkOutScannedRows(*db, 2, kBatch, rowsOf(2, {{"AB-6", "CD-6"}})).moved, 1);
    std::atomic<bool> done{false};
    CheckScanOutcome second;
    QString failure;
    std::thread race([&] {
        try {
            second = checkOutScannedRows(*other, 1, {41, 13, QDate(2024, 5, 7)}, rowsOf(1, {{"cd-6", ""}, {"C5", ""}}));
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done);
    first.commit();
    race.join();
    other->Close();
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(second.moved, 1);
    EXPECT_EQ(linesOf(second.refused), QStringLiteral("ab-6|cd-6|Already Checked Out to Installer"));
    EXPECT_EQ(moved(), QStringLiteral("1/1:-1 0 40 12 2024-05-06 - 1/5:-1 0 41 13 2024-05-07 2024-02-15 "
                                      "2/6:-1 0 40 12 2024-05-06 -"));
}

TEST_P(CheckScan, TheOnHandCountComparesBothWaysByOneRule)
{
    seed();
    // More in-store units of the receiver: one received with a serial only, one
    // at the other location; and a unit of another model.
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber, SerialNumber, CardNumber, Quantity, OrderNum, "
         "AssignedToCustomer, CheckedOutToInstaller, CheckedIn) VALUES "
         "(1, 9, 'RX-300', 'S9', NULL, 1, 0, 0, 0, 0), (2, 10, 'RX-300', 'S10', 'C10', 1, 0, 0, 0, 0), "
         "(1, 11, 'OTHER', 'S11', 'C11', 1, 0, 0, 0, 0)");
    // The installer who has 1/2 out; 1/7 is out with an installer nobody keeps any more.
    exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, ACTIVE) VALUES (1, 7, 'Ivan Seven', -1)");
    exec("UPDATE tblInventory SET InstallerID = 8 WHERE ItemNum = 7");
    const QString before = moved();
    using R = OnHandCount::Result;
    // Every in-store receiver: 1/1, the checked-in 1/5, 2/6 in small letters, 1/9 without a card, 2/10.
    const std::initializer_list<std::pair<const char*, const char*>> all = {{"S1", "C1"}, {"S5", "C5"}, {"AB-6", "CD-6"}, {"S9", ""}, {"S10", "C10"}};
    struct Case {
        const char* what;
        QString model;
        QList<ScanRow> rows;
        R result;
        const char* lines;
    };
    const Case cases[] = {
        {"no model", QString(), countedRows(all), R::NoModel, ""},
        {"a model of blanks only", QStringLiteral("   "), countedRows(all), R::NoModel, ""},
        {"a model with a trailing blank has no stock", QStringLiteral("RX-300 "), countedRows(all), R::NoStock, ""},
        {"a model with an apostrophe has no stock", QStringLiteral("O'RX"), countedRows(all), R::NoStock, ""},
        {"nothing scanned", QStringLiteral("RX-300"), {}, R::NothingScanned, ""},
        {"every unit in store scanned, letters in another case and a missing card as empty", QStringLiteral("RX-300"),
         countedRows(all), R::Matched, ""},
        {"units out or assigned, another model's, and a double quote are not in store; a unit out names its installer",
         QStringLiteral("RX-300"),
         countedRows({{"S1", "C1"}, {"S5", "C5"}, {"ab-6", "cd-6"}, {"S9", ""}, {"S10", "C10"}, {"s2", "C2"},
                      {"S3", "C3"}, {"S11", "C11"}, {"S\"1", "C1"}, {"S7", ""}}),
         R::Differences,
         "s2|C2|Checked Out to Ivan Seven; S3|C3|Item Not in System Inventory; "
         "S11|C11|Item Not in System Inventory; S\"1|C1|Item Not in System Inventory; S7||Checked Out to Installer 8"},
        {"serial and card swapped: one line each way; units not scanned in item order", QStringLiteral("RX-300"),
         countedRows({{"C1", "S1"}, {"S10", "C10"}}), R::Differences,
         "S1|C1|Item Not in Physical Inventory; S5|C5|Item Not in Physical Inventory; "
         "ab-6|cd-6|Item Not in Physical Inventory; S9||Item Not in Physical Inventory; "
         "C1|S1|Item Not in System Inventory"},
        {"a pair scanned twice that is not in store is listed for each row", QStringLiteral("rx-300"),
         countedRows({{"S1", "C1"}, {"S5", "C5"}, {"AB-6", "CD-6"}, {"S9", ""}, {"S10", "C10"}, {"X", "Y"}, {"x", "y"}}),
         R::Differences, "X|Y|Item Not in System Inventory; x|y|Item Not in System Inventory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OnHandCount count = countOnHand(*db, c.model, c.rows);
        EXPECT_EQ(count.result, c.result);
        EXPECT_EQ(linesOf(count.lines), QLatin1String(c.lines));
    }
    // The count writes nothing.
    EXPECT_EQ(moved(), before);
}

INSTANTIATE_TEST_SUITE_P(, CheckScan, everyStore(), storeName);

} // namespace

namespace {

TEST_P(CheckScan, TheOnHandCountFindsAUnitOutByEitherNumberWhateverItsLetters)
{
    seed();
    exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, ACTIVE) VALUES (1, 7, 'Ivan Seven', -1)");
    // Out with installer 7: one without a serial, one whose serial starts
    // with a letter beyond ASCII, one whose numbers hold such letters later on.
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber, SerialNumber, CardNumber, Quantity, OrderNum, "
         "AssignedToCustomer, CheckedOutToInstaller, CheckedIn, InstallerID) VALUES "
         "(1, 20, 'RX-300', NULL, 'CÉ20', 1, 0, 0, -1, 0, 7), (1, 21, 'RX-300', 'ÉS21', 'C21', 1, 0, 0, -1, 0, 7), "
         "(1, 22, 'RX-300', 'SÉ22', 'CÉ22', 1, 0, 0, -1, 0, 7)");
    const OnHandCount count =
        countOnHand(*db, QStringLiteral("RX-300"),
                    countedRows({{"S1", "C1"}, {"S5", "C5"}, {"ab-6", "cd-6"}, {"", "cé20"}, {"és21", "c21"},
                                 {"sé22", "cé22"}, {"sé22", "cé2"}, {"", "ce20"}}));
    EXPECT_EQ(linesOf(count.lines),
              QStringLiteral("|cé20|Checked Out to Ivan Seven; és21|c21|Checked Out to Ivan Seven; "
                             "sé22|cé22|Checked Out to Ivan Seven; sé22|cé2|Item Not in System Inventory; "
                             "|ce20|Item Not in System Inventory"));
}

} // namespace
