// The inventory listing: its columns, the status and location choices, search
// and filter with the filter banner, Add and Edit opening the item window,
// the delete rule, and the menu commands of the inventory's listings.

#include "core/controls/GridCombo.h"
#include "core/search/frmSearch.h"
#include "inventory/CompanyWindows.h"
#include "inventory/LocationWindows.h"
#include "inventory/frmInventoryAdd.h"
#include "inventory/frmInventoryLst.h"
#include "inventory/frmModelLst.h"
#include "shell/MainMenu.h"
#include "tests/inventory/InventoryFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

class InventoryListing : public OnEveryStore<InventoryFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<InventoryFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tlkpLocations (LocationNum, Description) VALUES (1, 'Main Location'), (2, 'North Store'), "
             "(3, 'Warehouse')");
        exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer) VALUES (1, 7, 'Ivan Hook'), "
             "(2, 7, 'Other Ivan')");
        exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName) VALUES "
             "(2, 40, 500, 'Quinn', 'Flo'), (1, 41, 500, 'Wrong', 'Place')");
        exec("INSERT INTO tblInventory (LocationNum, ItemNum, ProductLineID, ProductTypeCode, ModelNumber, "
             "SerialNumber, CardNumber, AssignedToCustomer, CheckedOutToInstaller, CheckedIn, OrderNum, InstallerID) "
             "VALUES (1, 1, 1, 'REC', 'DX-1', 'S1', 'C1', 0, 0, 0, 0, NULL), "
             "(1, 2, 1, 'REC', 'DX-1', 'S2', 'C2', 0, -1, 0, 0, 7), "
             "(1, 3, 1, 'REC', 'DX-1', 'S3', 'C3', 0, 0, -1, 0, 7), "
             "(2, 4, 1, 'DSH', 'DS-2', 'S4', 'C4', -1, 0, 0, 500, NULL), "
             "(2, 5, 1, 'DSH', 'DS-2', 'S5', 'C5', 0, 0, 0, 0, NULL)");
        exec("INSERT INTO tlkpSearchBy ([Table], SearchBy, SearchTypeID, OrderBy) VALUES "
             "('Inventory', 'SerialNumber', 1, 1), ('Inventory', 'CardNumber', 1, 2), ('Inventory', 'ModelNumber', 1, 3)");
    }

    std::unique_ptr<frmInventoryLst> openListing()
    {
        auto w = std::make_unique<frmInventoryLst>();
        w->setDataDatabase(db);
        w->Load();
        return w;
    }

    static QStringList items(ListingWindow& w) { return column(w, QStringLiteral("Item Num")); }

    static void chooseStatus(frmInventoryLst& w, const QString& status)
    {
        w.cboFilterBy()->setCurrentText(status);
        w.cboFilterBy_Click();
    }

    static void chooseLocation(frmInventoryLst& w, int location)
    {
        w.cboLocations()->setValue(location);
        w.cboLocations_Click();
    }

    static void runSearch(ListingWindow& w, const QString& field, const QString& typed, const char* button)
    {
        ListingWindow::setSearchRunner([=](frmSearch& dialog) {
            dialog.cboSearchBy()->setValue(field);
            QTest::keyClicks(dialog.txtSearchValue(), typed);
            dialog.findChild<QPushButton*>(QLatin1String(button))->click();
        });
        w.cmdSearch_Click();
    }
};

TEST_P(InventoryListing, OpensOnEveryUnitWithTheNameOfItsOrder)
{
    auto w = openListing();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Inventory Listing"));
    EXPECT_EQ(w->cboFilterBy()->count(), 4);
    EXPECT_EQ(w->cboFilterBy()->currentIndex(), -1);
    EXPECT_EQ(w->cboLocations()->Rows(), 3);
    EXPECT_TRUE(w->cboLocations()->Value().toString().isEmpty());

    QStringList shown;
    const QHeaderView* header = w->gridTable()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) { shown.append(w->model()->headerData(logical, Qt::Horizontal).toString()); }
    }
    EXPECT_EQ(shown, (QStringList{"Last Name", "First Name", "Item Num", "Produc Line ID", "Type Code", "ModelNumber",
                                  "Serial Number", "Card Number", "Order Num", "Assigned To Customer"}));
    EXPECT_EQ(items(*w), (QStringList{"1", "2", "3", "4", "5"}));
    // The name of the order of the unit's own location.
    EXPECT_EQ(column(*w, QStringLiteral("Last Name")), (QStringList{"", "", "", "Quinn", ""}));
    const int assigned = [&] {
        for (int c = 0; c < w->model()->columnCount(); ++c) {
            if (w->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Assigned To Customer")) { return c; }
        }
        return -1;
    }();
    ASSERT_GE(assigned, 0);
    EXPECT_EQ(w->model()->index(3, assigned).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(w->model()->index(0, assigned).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(w->model()->index(3, assigned).data(Qt::DisplayRole).isValid());
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 5"));
    EXPECT_FALSE(w->cmdDelete()->isEnabled()) << "the user has no delete right";
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(InventoryListing, EachStatusOpensItsSelectionAndEmptiesTheLocation)
{
    auto w = openListing();
    struct Case {
        const char* status;
        QStringList items;
        QStringList lastNames;
    };
    const Case cases[] = {
        {"Checked Out to Installer", {"2"}, {"CheckOut to Installer"}},
        {"In Store Equipment Inventory", {"1", "3", "5"}, {"", "", ""}},
        {"Assigned to Customer", {"4"}, {"Quinn"}},
        {"All", {"1", "2", "3", "4", "5"}, {"", "", "", "Quinn", ""}},
        {"Something else", {"1", "2", "3", "4", "5"}, {"", "", "", "Quinn", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        chooseLocation(*w, 1);
        chooseStatus(*w, QString::fromUtf8(c.status));
        EXPECT_EQ(items(*w), c.items);
        EXPECT_EQ(column(*w, QStringLiteral("Last Name")), c.lastNames);
        EXPECT_TRUE(w->cboLocations()->currentText().isEmpty());
        EXPECT_EQ(rowCount, QStringLiteral("Row Count: %1").arg(c.items.size()));
    }
    // The installer's name is the one of the unit's location.
    chooseStatus(*w, QStringLiteral("Checked Out to Installer"));
    EXPECT_EQ(column(*w, QStringLiteral("First Name")), QStringList{"Ivan Hook"});
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(InventoryListing, ALocationNarrowsTheStatusSelection)
{
    auto w = openListing();
    chooseLocation(*w, 2);
    EXPECT_EQ(items(*w), (QStringList{"4", "5"}));
    chooseStatus(*w, QStringLiteral("In Store Equipment Inventory"));
    chooseLocation(*w, 1);
    EXPECT_EQ(items(*w), (QStringList{"1", "3"}));
    chooseLocation(*w, 2);
    EXPECT_EQ(items(*w), (QStringList{"5"})) << "a new location replaces the last one";
    chooseLocation(*w, 3);
    EXPECT_TRUE(items(*w).isEmpty());

    // A status without units leaves the grid as it is.
    exec("UPDATE tblInventory SET AssignedToCustomer = 0, OrderNum = 0");
    chooseStatus(*w, QStringLiteral("Assigned to Customer"));
    const std::shared_ptr<dao::Recordset> empty = w->recordset();
    chooseLocation(*w, 2);
    EXPECT_EQ(w->recordset(), empty);
    EXPECT_TRUE(items(*w).isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(InventoryListing, SearchFilterAndTheBanner)
{
    auto w = openListing();
    runSearch(*w, QStringLiteral("SerialNumber"), QStringLiteral("S3"), "cmdSearch");
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->recordset()->Fields(QStringLiteral("ItemNum")).Value().toInt(), 3);
    EXPECT_EQ(w->gridTable()->currentIndex().row(), 2);
    EXPECT_FALSE(bannerShown);

    runSearch(*w, QStringLiteral("ModelNumber"), QStringLiteral("DS-2"), "cmdFilter");
    // Sorted by the name of the order; a unit on none comes first.
    EXPECT_EQ(items(*w), (QStringList{"5", "4"}));
    EXPECT_TRUE(bannerShown);
    EXPECT_EQ(banner, QStringLiteral("Inventory Filter On - Click Here to Clear"));
    EXPECT_TRUE(gbFilterActive);
    EXPECT_EQ(gsFilteredForm, QStringLiteral("frmInventoryLst"));

    // A location choice replaces the filtered rows; the banner stays.
    chooseStatus(*w, QStringLiteral("In Store Equipment Inventory"));
    runSearch(*w, QStringLiteral("ModelNumber"), QStringLiteral("DS-2"), "cmdFilter");
    chooseLocation(*w, 1);
    EXPECT_EQ(items(*w), (QStringList{"1", "3"}));
    EXPECT_TRUE(bannerShown);

    // The banner's click clears the filter: every unit, whatever the status box says.
    EXPECT_TRUE(listingWindows().clearFilter(QStringLiteral("frmInventoryLst")));
    EXPECT_EQ(items(*w), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(w->cboFilterBy()->currentText(), QStringLiteral("In Store Equipment Inventory"));
    // And a location then filters every unit.
    chooseLocation(*w, 2);
    EXPECT_EQ(items(*w), (QStringList{"4", "5"}));

    runSearch(*w, QStringLiteral("ModelNumber"), QStringLiteral("DX-1"), "cmdFilter");
    runSearch(*w, QStringLiteral("ModelNumber"), QString(), "cmdClear");
    EXPECT_FALSE(bannerShown);
    EXPECT_FALSE(gbFilterActive);
    EXPECT_EQ(items(*w), (QStringList{"1", "2", "3", "4", "5"}));

    // Closing with the banner up takes it down.
    runSearch(*w, QStringLiteral("ModelNumber"), QStringLiteral("DX-1"), "cmdFilter");
    w->close();
    EXPECT_FALSE(bannerShown);
    EXPECT_FALSE(gbFilterActive);
    EXPECT_EQ(rowCount, QString());
}

TEST_P(InventoryListing, AddAndEditOpenTheItemWindow)
{
    auto w = openListing();
    w->gridTable()->setCurrentIndex(w->model()->index(3, 2));
    w->cmdEdit()->click();
    frmInventoryAdd* edited = lastOpened<frmInventoryAdd>();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->LocationNum(), 2);
    EXPECT_EQ(edited->ItemNum(), 4);
    EXPECT_EQ(edited->PushedButton(), 1);
    EXPECT_EQ(edited->windowTitle(), QStringLiteral("Edit ItemNum: 4"));
    EXPECT_EQ(edited->txtLastName->text(), QStringLiteral("Quinn"));

    w->cmdAdd()->click();
    frmInventoryAdd* added = lastOpened<frmInventoryAdd>();
    ASSERT_NE(added, edited);
    EXPECT_EQ(added->LocationNum(), 2) << "the workstation's location";
    EXPECT_EQ(added->ItemNum(), -1);
    EXPECT_EQ(added->PushedButton(), 0);
    EXPECT_EQ(added->windowTitle(), QStringLiteral("Enter New Inventory Item"));
    EXPECT_EQ(w->LastPushedButton(), 0);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(InventoryListing, DeletesOnlyAUnitOnNoOrderAndWithNoInstaller)
{
    gbDeleteAuthority = true;
    auto w = openListing();
    ASSERT_TRUE(w->cmdDelete()->isEnabled());
    struct Case {
        int row;
        int answer;
        QStringList messages;
        QStringList itemsAfter;
    };
    const QString refusal =
        QStringLiteral("Cannot Delete Item from Inventory\n\nAlready Assigned Customer or Checked Out to an Installer");
    const QString question = QStringLiteral("Do you want to DELETE this Item?");
    const Case cases[] = {
        {0, MsgAnswer::No, {question}, {"1", "2", "3", "4", "5"}},
        {0, MsgAnswer::Yes, {question}, {"2", "3", "4", "5"}},
        {0, MsgAnswer::Yes, {question, refusal}, {"2", "3", "4", "5"}},  // out with an installer
        {2, MsgAnswer::Yes, {question, refusal}, {"2", "3", "4", "5"}},  // on an order
        {1, MsgAnswer::Yes, {question}, {"2", "4", "5"}},               // checked in
    };
    for (const Case& c : cases) {
        messages.clear();
        w->gridTable()->setCurrentIndex(w->model()->index(c.row, 2));
        messages.queueAnswer(c.answer);
        w->cmdDelete()->click();
        EXPECT_EQ(texts(), c.messages);
        EXPECT_EQ(items(*w), c.itemsAfter);
        if (c.messages.size() > 1) {
            EXPECT_EQ(messages.last().title, QStringLiteral("Equipment is Assigned:"));
            EXPECT_EQ(messages.last().buttons, 64);
        }
    }
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 3"));

    // A unit assigned by another workstation after the row was read stays.
    w->gridTable()->setCurrentIndex(w->model()->index(2, 2));
    exec("UPDATE tblInventory SET OrderNum = 600 WHERE ItemNum = 5");
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDelete()->click();
    EXPECT_EQ(texts(), (QStringList{question, refusal}));
    EXPECT_EQ(items(*w), (QStringList{"2", "4", "5"}));
}

TEST_P(InventoryListing, TheMenuOpensEachListingOnce)
{
    QMainWindow window;
    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    windowOpeners().setMdiArea(area);
    MainMenu menu(window, windowOpeners(), area);
    struct Case {
        const char* item;
        const char* window;
        std::function<bool(QWidget*)> isIt;
    };
    const Case cases[] = {
        {"mnuInventoryListing", "frmInventoryLst", [](QWidget* w) { return qobject_cast<frmInventoryLst*>(w); }},
        {"mnuInventoryLocations", "frmLocationLst", [](QWidget* w) { return qobject_cast<frmLocationLst*>(w); }},
        {"mnuUtilTableMainInventoryModelLst", "frmModelLst", [](QWidget* w) { return qobject_cast<frmModelLst*>(w); }},
        {"mnuUtilTableMainInventoryManufacturerLst", "frmManufacturerLst",
         [](QWidget* w) { return qobject_cast<frmManufacturerLst*>(w); }},
        {"mnuUtilTableMainInventoryDistributorLst", "frmDistributorLst",
         [](QWidget* w) { return qobject_cast<frmDistributorLst*>(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_TRUE(menu.isAvailable(QLatin1String(c.item)));
        menu.run(QLatin1String(c.item));
        QWidget* opened = windowOpeners().instance(QLatin1String(c.window));
        EXPECT_TRUE(c.isIt(opened));
        menu.run(QLatin1String(c.item));
        EXPECT_EQ(windowOpeners().instance(QLatin1String(c.window)), opened);
    }
    EXPECT_EQ(area->subWindowList().size(), 5);
    for (QWidget* w : windowOpeners().openWindows()) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
    }
    windowOpeners().setMdiArea(nullptr);
}

INSTANTIATE_TEST_SUITE_P(, InventoryListing, everyStore(), storeName);

} // namespace
