// The import wizard as a person uses it: the program's command opens it on the
// store's data, a workbook of customers is chosen, fields are mapped by
// AutoMap and by dragging between the two lists, "Transfer Data" puts the rows
// in a work table shown on the second page with any value too long for its
// field, and "Load Data into Quenzar" with "Overwrite" replaces the customers
// after the question, all rows or none.

#include "core/CommonDialog.h"
#include "core/clsData.h"
#include "import/Import.h"
#include "import/MappingCanvas.h"
#include "import/frmImportData.h"
#include "platform/dao/Database.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/MessageService.h"
#include "tests/import/ImportTestFiles.h"
#include "tests/import/ScreenReader.h"
#include "tests/shell/StoreFolder.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <gtest/gtest.h>

using namespace qximport;

class ImportWizard : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        m_store.open();
        m_store.execute(Data, "DELETE FROM tblCustomers");
        m_store.execute(Data, "INSERT INTO tblCustomers (LocationNum, CustNum, FirstName, LastName) "
                              "VALUES (1, 1, 'Old', 'Customer')");
        m_book = m_files.file("customers.xls");
        writeWorkbook(m_book, {{"Customers",
                                {{"CustNum", "FirstName", "Surname", "City", "Notes"},
                                 {101, "Ada", "Lovelace", "London", "first"},
                                 {102, "Brendan", "Behan", "Dublin", QVariant()},
                                 {103, "Clara", "Schumann", "Leipzig", "third"}}},
                               {"Stock", {{"Item"}, {"Dish"}}}});
        m_window = openQuenzarImport();
        ASSERT_NE(m_window, nullptr);
        m_window->resize(1100, 700);
        QApplication::processEvents();
    }

    void TearDown() override
    {
        if (m_window) { m_window->close(); }
        QApplication::processEvents();
        gclsData.reset();
    }

    template <class T>
    T* control(const char* name) const
    {
        T* c = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Picks an entry of a drop-down list with the keyboard.
    void pick(const char* comboName, const QString& text)
    {
        auto* combo = control<QComboBox>(comboName);
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        combo->setFocus();
        for (int i = 0; i < 20 && combo->currentIndex() > target; ++i) { QTest::keyClick(combo, Qt::Key_Up); }
        for (int i = 0; i < 20 && combo->currentIndex() < target; ++i) { QTest::keyClick(combo, Qt::Key_Down); }
        ASSERT_EQ(combo->currentText(), text);
    }

    QPoint rowPoint(QListWidget* list, int row) const
    {
        return list->visualItemRect(list->item(row)).center();
    }

    // Presses on a source row, drags across the page and lets go on a target row.
    void drag(int sourceRow, int targetRow)
    {
        auto* from = control<QListWidget>("lstFrom");
        auto* to = control<QListWidget>("lstTo");
        const QPoint start = rowPoint(from, sourceRow);
        QTest::mouseMove(from->viewport(), start);
        QTest::mousePress(from->viewport(), Qt::LeftButton, {}, start);
        // While the button is down the list pressed keeps the mouse.
        const QPoint middle = from->viewport()->mapFrom(m_window, m_window->rect().center());
        QTest::mouseMove(from->viewport(), middle);
        const QPoint end = from->viewport()->mapFromGlobal(to->viewport()->mapToGlobal(rowPoint(to, targetRow)));
        QTest::mouseMove(from->viewport(), end);
        QTest::mouseRelease(from->viewport(), Qt::LeftButton, {}, end);
    }

    int targetRowOf(const QString& field) const
    {
        auto* to = m_window->findChild<QListWidget*>("lstTo");
        for (int i = 0; i < to->count(); ++i) {
            if (to->item(i)->text().left(21).trimmed() == field) { return i; }
        }
        ADD_FAILURE() << "no target field " << field.toStdString();
        return -1;
    }

    // Opens the workbook and chooses its customers sheet and the customer table.
    void chooseTables(ScopedScriptedFileDialogs& dialogs)
    {
        pick("cboDBFormat", "EXCEL 8.0/97");
        dialogs.queueFileName(m_book);
        QTest::mouseClick(control<QPushButton>("cmdFrom"), Qt::LeftButton);
        pick("cmbFrom", "Customers");
        pick("cmbTo", "tblCustomers");
    }

    StoreFolder m_store{GetParam()};
    TempFolder m_files;
    QString m_book;
    QPointer<frmImportData> m_window;
};

TEST_P(ImportWizard, OpensForThisProgramWithItsTwoTargetTables)
{
    EXPECT_EQ(m_window->windowTitle(), "Import Data");
    EXPECT_EQ(control<QLineEdit>("txtTo")->text(), "Quenzar");
    auto* targets = control<QComboBox>("cmbTo");
    ASSERT_EQ(targets->count(), 2);
    EXPECT_EQ(targets->itemText(0), "tblCustomers");
    EXPECT_EQ(targets->itemText(1), "tblInventory");
    EXPECT_EQ(control<QPushButton>("cmdLoadDataIntoApp")->text(), "Load Data into Quenzar");
    EXPECT_EQ(control<QComboBox>("cboDBFormat")->currentText(), "ACCESS");
    EXPECT_EQ(control<QPushButton>("cmdFrom")->text(), "Open Access Database");
    EXPECT_TRUE(control<QRadioButton>("Opt2")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkAuto")->isChecked());
    EXPECT_FALSE(control<QListWidget>("lstFrom")->isEnabled());

    // The load button does nothing for this program; "Transfer Data" without
    // tables does nothing at all.
    ScopedScriptedMessages boxes;
    QTest::mouseClick(control<QPushButton>("cmdLoadDataIntoApp"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(control<QTabWidget>("vseWizard")->currentIndex(), 0);
}

TEST_P(ImportWizard, ImportsCustomersFromAWorkbookWithOverwrite)
{
    ScopedScriptedFileDialogs dialogs;
    ScopedScriptedMessages boxes;
    chooseTables(dialogs);
    EXPECT_EQ(dialogs.last().title, "Select EXCEL 8.0/97 Worksheet");
    EXPECT_EQ(control<QLineEdit>("txtFrom")->text(), m_book);
    EXPECT_EQ(control<QComboBox>("cmbFrom")->count(), 2);
    auto* from = control<QListWidget>("lstFrom");
    ASSERT_EQ(from->count(), 5);
    EXPECT_EQ(from->item(0)->text(), "CustNum               Double   8  ");
    EXPECT_TRUE(from->isEnabled());
    // AutoMap pairs the fields by name, whatever the sheet's text size (255)
    // or the number's type (Double onto the Long key).
    ASSERT_EQ(m_window->mapper().mappings().size(), 3);
    EXPECT_EQ(m_window->mapper().mappings()[0].connector->Index2, targetRowOf("CustNum"));
    EXPECT_EQ(m_window->mapper().mappings()[1].connector->Index2, targetRowOf("FirstName"));
    EXPECT_EQ(m_window->mapper().mappings()[2].connector->Index2, targetRowOf("City"));

    // A workbook's text drawn onto a shorter field asks nothing: its rows are checked at Verify.
    drag(2, targetRowOf("LastName"));
    ASSERT_EQ(m_window->mapper().mappings().size(), 4);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Each mapping is drawn as seven lines over the page.
    EXPECT_EQ(m_window->canvas()->lineItems().size(), 4 * 7);

    // Transfer Data fills the work table only: the customers stay as they are.
    QTest::mouseClick(control<QRadioButton>("Opt1"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(queryRows(*m_store.openDatabase(Data), "SELECT CustNum, FirstName FROM tblCustomers"), QStringList({"1|Old"}));
    // The second page shows the rows waiting, and nothing wrong with them.
    EXPECT_EQ(control<QTabWidget>("vseWizard")->currentIndex(), 1);
    dao::RecordsetModel* rows = m_window->targetRows();
    while (rows->canFetchMore({})) { rows->fetchMore({}); }
    EXPECT_EQ(rows->rowCount(), 3);
    EXPECT_TRUE(m_window->verifyLines().isEmpty());
    EXPECT_TRUE(control<QLabel>("lblRows")->text().startsWith("Rows waiting to be loaded into tblCustomers: 3."));

    // Loading with Overwrite asks first; No changes nothing.
    boxes.queueAnswer(MsgAnswer::No);
    QTest::mouseClick(control<QPushButton>("cmdLoadDataIntoApp"), Qt::LeftButton);
    EXPECT_TRUE(boxes.last().text.contains("Every row of tblCustomers will be deleted"));
    EXPECT_EQ(queryRows(*m_store.openDatabase(Data), "SELECT CustNum, FirstName FROM tblCustomers"), QStringList({"1|Old"}));

    boxes.queueAnswer(MsgAnswer::Yes);
    QTest::mouseClick(control<QPushButton>("cmdLoadDataIntoApp"), Qt::LeftButton);
    EXPECT_EQ(boxes.last().text, "Rows loaded into tblCustomers: 3.");
    const QString location = QString::number(gclsData->LocationNum());
    EXPECT_EQ(queryRows(*m_store.openDatabase(Data), "SELECT LocationNum, CustNum, FirstName, LastName, City FROM tblCustomers "
                                            "ORDER BY CustNum"),
              QStringList({location + "|101|Ada|Lovelace|London", location + "|102|Brendan|Behan|Dublin",
                           location + "|103|Clara|Schumann|Leipzig"}));
    // Each row has an identifier of its own, as a customer saved in its window has.
    EXPECT_EQ(queryRows(*m_store.openDatabase(Data), "SELECT Count(*), Count(DISTINCT UniqueGUID) FROM tblCustomers"),
              QStringList({"3|3"}));
    // The page shows the customers now; nothing waits to be loaded twice.
    while (rows->canFetchMore({})) { rows->fetchMore({}); }
    EXPECT_EQ(rows->rowCount(), 3);
    QTest::mouseClick(control<QPushButton>("cmdLoadDataIntoApp"), Qt::LeftButton);
    EXPECT_TRUE(boxes.last().text.startsWith("No rows are waiting to be loaded."));
    EXPECT_EQ(queryRows(*m_store.openDatabase(Data), "SELECT Count(*) FROM tblCustomers"), QStringList({"3"}));
}

TEST_P(ImportWizard, AValueTooLongIsNamedAtVerifyAndNothingIsLoaded)
{
    ScopedScriptedFileDialogs dialogs;
    ScopedScriptedMessages boxes;
    chooseTables(dialogs);
    // The notes are too long for the two-letter state code (the second row has none).
    drag(4, targetRowOf("StateCode"));
    QTest::mouseClick(control<QRadioButton>("Opt1"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(control<QTabWidget>("vseWizard")->currentIndex(), 1);
    EXPECT_EQ(m_window->verifyLines(),
              QStringList({"Row 1, StateCode: 5 characters; the field holds 2",
                           "Row 3, StateCode: 5 characters; the field holds 2"}));

    QTest::mouseClick(control<QPushButton>("cmdLoadDataIntoApp"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1) << "refused before the overwrite question";
    EXPECT_TRUE(boxes.last().text.startsWith("Values too long for their fields in tblCustomers: 2"));
    EXPECT_EQ(queryRows(*m_store.openDatabase(Data), "SELECT CustNum, FirstName FROM tblCustomers"), QStringList({"1|Old"}));
}

TEST_P(ImportWizard, ALoadTheTableRefusesLeavesTheCustomersAndTheRowsWaiting)
{
    ScopedScriptedFileDialogs dialogs;
    ScopedScriptedMessages boxes;
    // Two rows of one customer number: the second breaks the key.
    writeWorkbook(m_book, {{"Customers", {{"CustNum", "FirstName"}, {7, "Ada"}, {7, "Again"}}}});
    chooseTables(dialogs);
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdLoadDataIntoApp"), Qt::LeftButton);
    // The box names the row that repeats the number, and the row it repeats.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.last().title, "Load Data into Quenzar");
    EXPECT_EQ(boxes.last().text,
              QStringLiteral("1 row(s) repeat a key of tblCustomers: row 2 (LocationNum %1, CustNum 7) as row 1.\r\n\r\n"
                             "Nothing was loaded into tblCustomers.")
                  .arg(gclsData->LocationNum()));
    EXPECT_EQ(boxes.last().buttons, MsgButtons::OKOnly | MsgButtons::Exclamation);
    EXPECT_EQ(queryRows(*m_store.openDatabase(Data), "SELECT CustNum, FirstName FROM tblCustomers"), QStringList({"1|Old"}));
    EXPECT_TRUE(control<QLabel>("lblRows")->text().startsWith("Rows waiting to be loaded into tblCustomers: 2."));
}

// The same workbook loaded a second time, appended: every customer number is
// in the table already. The one box names the rows in the person's terms,
// with no word of the engine's indexes before it.
TEST_P(ImportWizard, ASecondLoadOfTheSameCustomersIsRefusedNamingTheRowsAlone)
{
    ScopedScriptedFileDialogs dialogs;
    ScopedScriptedMessages boxes;
    chooseTables(dialogs);
    ASSERT_TRUE(control<QRadioButton>("Opt2")->isChecked());
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdLoadDataIntoApp"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    ASSERT_EQ(boxes.last().text, "Rows loaded into tblCustomers: 3.");

    control<QTabWidget>("vseWizard")->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdLoadDataIntoApp"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 2);
    const QString location = QString::number(gclsData->LocationNum());
    EXPECT_EQ(boxes.last().text,
              QStringLiteral("3 row(s) repeat a key of tblCustomers: row 1 (LocationNum %1, CustNum 101) is in "
                             "tblCustomers already; row 2 (LocationNum %1, CustNum 102) is in tblCustomers already; "
                             "row 3 (LocationNum %1, CustNum 103) is in tblCustomers already.\r\n\r\n"
                             "Nothing was loaded into tblCustomers.")
                  .arg(location));
    EXPECT_EQ(boxes.last().title, "Load Data into Quenzar");
    EXPECT_EQ(boxes.last().buttons, MsgButtons::OKOnly | MsgButtons::Exclamation);
    EXPECT_EQ(queryRows(*m_store.openDatabase(Data), "SELECT Count(*) FROM tblCustomers"), QStringList({"4"}));
    EXPECT_TRUE(control<QLabel>("lblRows")->text().startsWith("Rows waiting to be loaded into tblCustomers: 3."));
}

TEST_P(ImportWizard, RemovingMappingsAndAutoMapFromTheButtons)
{
    ScopedScriptedFileDialogs dialogs;
    ScopedScriptedMessages boxes;
    // An SQLite file whose fields match the customer table's.
    const QString old = m_files.file("old.mdb");
    // A name longer than the 21 characters its line shows is still copied by its whole name.
    writeSqliteFile(old, {"CREATE TABLE Clients (CustNum INTEGER, FirstName TEXT(50), LastName TEXT(50), Misc TEXT(9), "
                          "AlternativePhoneNumber TEXT(50))",
                          "INSERT INTO Clients VALUES (7, 'Dora', 'Maar', 'x', '555-0100')"});
    dialogs.queueFileName(old);
    QTest::mouseClick(control<QPushButton>("cmdFrom"), Qt::LeftButton);
    EXPECT_EQ(dialogs.last().title, "Select MS Access Database File");
    pick("cmbFrom", "Clients");
    pick("cmbTo", "tblCustomers");
    EXPECT_EQ(m_window->mapper().mappings().size(), 4);

    QTest::mouseClick(control<QPushButton>("cmdRemAll"), Qt::LeftButton);
    EXPECT_TRUE(m_window->mapper().mappings().isEmpty());
    EXPECT_TRUE(m_window->canvas()->lineItems().isEmpty());
    QTest::mouseClick(control<QCheckBox>("chkAuto"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdAuto"), Qt::LeftButton);
    EXPECT_TRUE(m_window->mapper().mappings().isEmpty());
    QTest::mouseClick(control<QCheckBox>("chkAuto"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdAuto"), Qt::LeftButton);
    EXPECT_EQ(m_window->mapper().mappings().size(), 4);

    // A right press on a mapped target row removes that mapping.
    auto* to = control<QListWidget>("lstTo");
    const QPoint p = rowPoint(to, targetRowOf("FirstName"));
    // From another row: a move to where the pointer already is (as the case
    // before left it) is no move.
    QTest::mouseMove(to->viewport(), rowPoint(to, targetRowOf("CustNum")));
    QTest::mouseMove(to->viewport(), p);
    QTest::mousePress(to->viewport(), Qt::RightButton, {}, p);
    QTest::mouseRelease(to->viewport(), Qt::RightButton, {}, p);
    EXPECT_EQ(m_window->mapper().mappings().size(), 3);
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Appending keeps the customer there was.
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdLoadDataIntoApp"), Qt::LeftButton);
    EXPECT_EQ(boxes.last().text, "Rows loaded into tblCustomers: 1.");
    EXPECT_EQ(queryRows(*m_store.openDatabase(Data),
                        "SELECT CustNum, FirstName, LastName, AlternativePhoneNumber FROM tblCustomers ORDER BY CustNum"),
              QStringList({"1|Old|Customer|<null>", "7|<null>|Maar|555-0100"}));
}

TEST_P(ImportWizard, ChoosingFilesAndFormats)
{
    ScopedScriptedFileDialogs dialogs;
    ScopedScriptedMessages boxes;
    auto* browse = control<QPushButton>("cmdFrom");
    auto* sources = control<QComboBox>("cmbFrom");
    // No file named and the dialog cancelled: no source tables.
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().nameFilters, QStringList({"Access (*.MDB *.mdb)"}));
    EXPECT_EQ(sources->count(), 0);

    pick("cboDBFormat", "EXCEL 5.0");
    EXPECT_EQ(control<QLabel>("lblSelectFrom")->text(), "From Excel Worksheet");
    EXPECT_EQ(browse->text(), "Open Excel Worksheet");
    dialogs.queueFileName(m_book);
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(dialogs.last().title, "Select EXCEL 5.0 Worksheet");
    ASSERT_EQ(sources->count(), 2);

    // Cancelling reloads the tables of the file already named; another format keeps file and lists.
    pick("cmbFrom", "Customers");
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>("txtFrom")->text(), m_book);
    EXPECT_EQ(sources->count(), 2);
    EXPECT_TRUE(control<QListWidget>("lstFrom")->count() == 0) << "a new listing empties the source fields";
    pick("cboDBFormat", "ACCESS");
    EXPECT_EQ(control<QLabel>("lblSelectFrom")->text(), "From Access Database");
    EXPECT_EQ(control<QLineEdit>("txtFrom")->text(), m_book);
    EXPECT_EQ(sources->count(), 2);

    // A target table without a source table: nothing copied, the table shown on the second page.
    pick("cmbTo", "tblCustomers");
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(control<QTabWidget>("vseWizard")->currentIndex(), 1);
    EXPECT_EQ(m_window->targetRows()->rowCount(), 1);
    EXPECT_EQ(queryRows(*m_store.openDatabase(Data), "SELECT CustNum, FirstName FROM tblCustomers"), QStringList({"1|Old"}));
}

// The label that names the file's kind and the button that opens one stand
// side by side, each showing its whole text, in every format.
TEST_P(ImportWizard, TheFileLabelAndItsButtonShowTheirWholeTextInEachFormat)
{
    auto* label = control<QLabel>("lblSelectFrom");
    auto* browse = control<QPushButton>("cmdFrom");
    for (const char* format : {"EXCEL 5.0", "EXCEL 8.0/97", "ACCESS"}) {
        SCOPED_TRACE(format);
        pick("cboDBFormat", format);
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_LT(label->geometry().right(), browse->geometry().left());
        EXPECT_GE(browse->width(), browse->sizeHint().width()) << browse->text().toStdString();
    }
}

TEST_P(ImportWizard, TheLayoutGrowsWithTheWindowAndKeepsItsSmallestSize)
{
    auto* from = control<QListWidget>("lstFrom");
    auto* to = control<QListWidget>("lstTo");
    auto* transfer = control<QPushButton>("cmdTransfer");
    m_window->resize(900, 700);
    QApplication::processEvents();
    const int height = from->height();
    const int transferTop = transfer->y();
    const int transferLeft = transfer->x();
    const int visibleRows = m_window->mapper().visibleRows;
    const int toLeft = to->x();
    const int width = from->width();

    // Higher and wider: the lists and the grid grow, the buttons move down and right.
    m_window->resize(1200, 900);
    QApplication::processEvents();
    EXPECT_EQ(from->height() - height, 200);
    EXPECT_EQ(to->height(), from->height());
    EXPECT_EQ(transfer->y() - transferTop, 200);
    EXPECT_EQ(transfer->x() - transferLeft, 300);
    // The target side moves by two thirds of the width gained, each list grows by a third.
    EXPECT_EQ(to->x() - toLeft, 200);
    EXPECT_EQ(from->width() - width, 100);
    EXPECT_GT(m_window->mapper().visibleRows, visibleRows);
    EXPECT_EQ(m_window->mapper().sourceAnchorX, (from->x() + from->width()) * 15);
    EXPECT_EQ(m_window->mapper().targetAnchorX, to->x() * 15);

    // 5000 twips high and 7000 wide or less leave the layout as it was.
    m_window->resize(1200, 900);
    QApplication::processEvents();
    const QRect grown = from->geometry();
    m_window->resize(400, 250);
    QApplication::processEvents();
    EXPECT_EQ(from->geometry(), grown);
}

// A screen reader reads the second page's grid while a person imports twenty
// customers: before the transfer (the customer table), with the rows waiting,
// after "Load Data into Quenzar", between the steps, with another target
// table, while the window is taken down at Close, and asks again about what it
// read after each change and after Close. Each reading is the rows the grid's
// model holds, each with its values, and Qt finds nothing to complain of.
TEST_P(ImportWizard, AScreenReaderReadsTheGridAsTheRowsComeAndGo)
{
    if (!ScreenReader::available()) { GTEST_SKIP() << "the platform has no accessibility"; }
    QList<QVariantList> customers{{"CustNum", "FirstName", "Surname", "City"}};
    for (int i = 1; i <= 20; ++i) {
        customers.append({200 + i, QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i), "Cork"});
    }
    writeWorkbook(m_book, {{"Customers", customers}});
    ScopedScriptedFileDialogs dialogs;
    ScopedScriptedMessages boxes;
    ScreenReader reader;
    auto* grid = control<QTableView>("gridTable");
    auto* steps = control<QTabWidget>("vseWizard");
    const auto readGrid = [&](int rows) {
        QApplication::processEvents();
        while (m_window->targetRows()->canFetchMore({})) { m_window->targetRows()->fetchMore({}); }
        const ScreenReader::Reading reading = reader.read(grid);
        EXPECT_EQ(reading.rows, rows);
        EXPECT_EQ(reading.rows, m_window->targetRows()->rowCount());
        EXPECT_EQ(reading.columns, m_window->targetRows()->columnCount());
        EXPECT_EQ(reading.emptyLines(), 0);
        reader.askAgain();
        return reading;
    };

    chooseTables(dialogs);
    steps->setCurrentIndex(1);
    EXPECT_TRUE(readGrid(1).lines.join('\n').contains("Old"));

    steps->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    ASSERT_TRUE(boxes.shown().isEmpty()) << boxes.last().text.toStdString();
    ASSERT_EQ(steps->currentIndex(), 1);
    const ScreenReader::Reading waiting = readGrid(20);
    EXPECT_TRUE(waiting.lines.join('\n').contains("First20")) << waiting.lines.join('\n').toStdString();

    QTest::mouseClick(control<QPushButton>("cmdLoadDataIntoApp"), Qt::LeftButton);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.last().text, "Rows loaded into tblCustomers: 20.");
    EXPECT_EQ(m_store.scalar(Data, "SELECT Count(*) FROM tblCustomers").toInt(), 21);
    const ScreenReader::Reading loaded = readGrid(21);
    EXPECT_TRUE(loaded.lines.join('\n').contains("Old"));
    EXPECT_TRUE(loaded.lines.join('\n').contains("First20"));

    // Between the steps; rows waiting again, dropped for another target
    // table, and waiting once more when the window closes.
    steps->setCurrentIndex(0);
    readGrid(21);
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    readGrid(20);
    steps->setCurrentIndex(0);
    pick("cmbTo", "tblInventory");
    readGrid(m_store.scalar(Data, "SELECT Count(*) FROM tblInventory").toInt());
    pick("cmbTo", "tblCustomers");
    steps->setCurrentIndex(1);
    readGrid(21);
    steps->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    readGrid(20);
    EXPECT_GT(reader.readingsOnChange(), 0);

    // Close: while the window is taken down (each of its controls tells the
    // reader it is gone, the grid's turn coming after the banner's) the grid
    // still reads as a grid; then what the reader read is gone with the
    // window, and asking about it answers nothing.
    int readingsAtClose = 0;
    QObject::connect(control<QLabel>("vseTop"), &QObject::destroyed, grid, [&reader, &readingsAtClose, grid] {
        const ScreenReader::Reading reading = reader.read(grid);
        EXPECT_EQ(reading.rows, grid->model()->rowCount());
        EXPECT_EQ(reading.emptyLines(), 0) << "rows of a work table that is gone";
        ++readingsAtClose;
    });
    QTest::mouseClick(control<QPushButton>("cmdClose"), Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_window.isNull());
    EXPECT_EQ(readingsAtClose, 1);
    reader.askAgain();
    EXPECT_TRUE(ScreenReader::complaints().isEmpty()) << ScreenReader::complaints().join('\n').toStdString();
}

// Pictures of the wizard for a person to look at, written as PNG files into
// the folder named by QUENZAR_SCREENSHOTS. Run by hand under xvfb-run -a:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/import/test_import
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
TEST_P(ImportWizard, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    ScopedScriptedFileDialogs dialogs;
    ScopedScriptedMessages boxes;
    chooseTables(dialogs);
    drag(2, targetRowOf("LastName"));
    // One more drawing left under way, its loose end at the pointer.
    auto* from = control<QListWidget>("lstFrom");
    QTest::mousePress(from->viewport(), Qt::LeftButton, {}, rowPoint(from, 4));
    QTest::mouseMove(from->viewport(), from->viewport()->mapFrom(m_window, m_window->rect().center()));
    QApplication::processEvents();
    EXPECT_TRUE(m_window->grab().save(out + "/frmImportData-step1.png"));
    QTest::mouseRelease(from->viewport(), Qt::LeftButton, {}, rowPoint(from, 4));
    // Notes onto the two-letter state code: too long, as the second page shows.
    drag(4, targetRowOf("StateCode"));
    QTest::mouseClick(control<QRadioButton>("Opt1"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("cmdTransfer"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(m_window->grab().save(out + "/frmImportData-step2.png"));
}

INSTANTIATE_TEST_SUITE_P(Stores, ImportWizard, everyStore(), storeName);
