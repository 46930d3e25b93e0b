// The equipment models: the rules between product type, item type and scan
// mode, the model window's save and its lists, and the model listing's views.

#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "inventory/ModelRules.h"
#include "inventory/frmModelAdd.h"
#include "inventory/frmModelLst.h"
#include "inventory/frmModels.h"
#include "core/WindowOpeners.h"
#include "core/entry/RecordGrid.h"
#include "shell/MainMenu.h"
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include "tests/inventory/InventoryFixture.h"
#include "tests/orders/CatalogueTables.h"

#include <QtGui/QCloseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

using namespace inventory;

TEST(ModelRules, ReceiversAreSerializedAndOnlySerializedUnitsAreScanned)
{
    struct Case {
        const char* rule;
        QVariant chosen;
        QVariant value;
        bool enabled;
    };
    const Case cases[] = {
        {"product type", QStringLiteral("REC"), QStringLiteral("Serialized"), false},
        {"product type", QStringLiteral("rec"), QVariant(), true},
        {"product type", QStringLiteral("DSH"), QVariant(), true},
        {"product type", QVariant(), QVariant(), true},
        {"item type", QStringLiteral("Serialized"), QVariant(), true},
        {"item type", QStringLiteral("Bulk"), 5, false},
        {"item type", QStringLiteral("serialized"), 5, false},
        {"item type", QString(), 5, false},
        {"item type", QVariant(), 5, false},
    };
    for (const Case& c : cases) {
        const ListRule rule = QLatin1String(c.rule) == QLatin1String("product type") ? productTypeRule(c.chosen)
                                                                                      : itemTypeRule(c.chosen);
        EXPECT_EQ(rule.value.toString(), c.value.toString()) << c.rule << " " << c.chosen.toString().toStdString();
        EXPECT_EQ(rule.value.isValid(), c.value.isValid());
        EXPECT_EQ(rule.enabled, c.enabled) << c.rule << " " << c.chosen.toString().toStdString();
    }
}

class ModelWindows : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        // The bulk rows a model's stock counts too.
        createCatalogueTables(*db, {QStringLiteral("tblInventoryBulk")});
        exec("INSERT INTO tlkpManufacturer (ManufacturerID, CompanyName) VALUES (1, 'Acme Dish'), (2, 'Orbit')");
        exec("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription) VALUES "
             "(1, 'Sky One')");
        exec("INSERT INTO tlkpProductLine (ProductLineID, Description) VALUES (1, 'Satellite'), (2, 'Other')");
        exec("INSERT INTO tlkpProductTypeCode (ProductTypeCode, Description) VALUES ('REC', 'Receiver'), "
             "('DSH', 'Dish')");
        exec("INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc, ProductTypeCode, ItemType, BarCodeScanNum, "
             "ACTIVE) VALUES (3, 'RX-1', 'Receiver kept as bulk', 'REC', 'Bulk', 5, -1), "
             "(4, 'DS-2', 'Bulk dish scanned', 'DSH', 'Bulk', 2, -1), "
             "(5, 'OLD-9', 'Retired', 'DSH', 'Serialized', 1, 0)");
    }

    std::unique_ptr<frmModelAdd> open(qint32 model, qint16 mode)
    {
        auto w = std::make_unique<frmModelAdd>();
        w->setDataDatabase(db);
        w->setModelID(model);
        w->setPushedButton(mode);
        w->Display();
        return w;
    }

    // Chooses a row of a list and closes it up, as a click in it does.
    static void choose(GridCombo* list, const QVariant& value)
    {
        list->setValue(value);
        Q_EMIT list->closeUp();
    }

    // Drops the list down and clicks the row that shows `text` with the mouse;
    // an empty text closes the list again with nothing chosen. False, and
    // nothing done, when the list is locked.
    static bool click(GridCombo* list, const QString& text)
    {
        if (!list->isEnabled()) { return false; }
        list->showPopup();
        if (text.isEmpty()) {
            list->hidePopup();
            QTest::qWait(20);
            return true;
        }
        QAbstractItemView* view = list->view();
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QModelIndex at = view->model()->index(r, list->modelColumn());
            if (at.data().toString() != text) { continue; }
            const QPoint centre = view->visualRect(at).center();
            QTest::mouseMove(view->viewport(), centre);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        }
        QTest::qWait(20);
        return true;
    }

    std::unique_ptr<frmModelLst> openListing()
    {
        auto w = std::make_unique<frmModelLst>();
        w->setDataDatabase(db);
        w->Load();
        return w;
    }
};

// The model windows on either store.
class ModelWindow : public OnEveryStore<ModelWindows> {};

INSTANTIATE_TEST_SUITE_P(, ModelWindow, everyStore(), storeName);

TEST_P(ModelWindow, ANewModelIsNumberedOnceAndStartsInactive)
{
    auto w = open(-1, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Equipment Models"));
    EXPECT_EQ(w->cboManufacturerID->Rows(), 2);
    EXPECT_EQ(w->cboProductTypeCode->Rows(), 2);
    EXPECT_EQ(w->cboProductLineID->Rows(), 2);
    EXPECT_EQ(w->cboProgrammingProviderID->Rows(), 1);
    EXPECT_EQ(w->cboBarCodeScanNum->Rows(), 5);
    EXPECT_TRUE(w->cboItemType->isEnabled());
    EXPECT_TRUE(w->cboBarCodeScanNum->isEnabled());
    EXPECT_FALSE(w->chkActive->isChecked());
    // The product line whose units order entry takes.
    EXPECT_EQ(w->cboProductLineID->Value().toInt(), 1);

    QTest::keyClicks(w->txtModelNumber, QStringLiteral("dx-9"));
    w->txtModelDesc->setText(QStringLiteral("New dish"));
    choose(w->cboManufacturerID, 2);
    choose(w->cboProductTypeCode, QStringLiteral("DSH"));
    choose(w->cboItemType, QStringLiteral("Serialized"));
    choose(w->cboBarCodeScanNum, 4);
    w->dbPrice->setValue(QStringLiteral("129.95"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit ModelID: 11"));
    EXPECT_EQ(w->txtModelID->text(), QStringLiteral("11"));
    EXPECT_EQ(rowsAs("SELECT ModelNumber, ManufacturerID, ProductTypeCode, ItemType, BarCodeScanNum, Price, ACTIVE "
                     "FROM tlkpModel WHERE ModelID = 11",
                     "%1 %2 %3 %4 %5 %6 %7"),
              QStringLiteral("DX-9 2 DSH Serialized 4 129.95 0"));
    EXPECT_EQ(scalar("SELECT ProductLineID FROM tlkpModel WHERE ModelID = 11").toInt(), 1);

    w->txtModelDesc->setText(QStringLiteral("Renamed dish"));
    w->cmdNew()->click();
    EXPECT_EQ(rowsAs("SELECT count(*), max(ModelDesc) FROM tlkpModel WHERE ModelNumber = 'DX-9'", "%1 %2"),
              QStringLiteral("1 Renamed dish"));
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'ModelID'").toInt(), 11);

    // Not active: the listing's first view leaves it out.
    auto listing = openListing();
    EXPECT_EQ(column(*listing, QStringLiteral("ModelNumber")), (QStringList{"RX-1", "DS-2"}));
    // The same number twice is allowed.
    auto second = open(-1, 0);
    QTest::keyClicks(second->txtModelNumber, QStringLiteral("DX-9"));
    second->cmdNew()->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM tlkpModel WHERE ModelNumber = 'DX-9'").toInt(), 2);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(ModelWindow, TheListsFollowTheRulesAsTheyAreChosen)
{
    auto w = open(-1, 0);
    struct Case {
        GridCombo* list;
        QVariant chosen;
        const char* itemType;
        bool itemTypeOpen;
        const char* scanMode;
        bool scanModeOpen;
    };
    const Case cases[] = {
        {w->cboProductTypeCode, QStringLiteral("REC"), "Serialized", false, "0", true},
        {w->cboProductTypeCode, QStringLiteral("DSH"), "Serialized", true, "0", true},
        {w->cboItemType, QStringLiteral("Bulk"), "Bulk", true, "5", false},
        {w->cboItemType, QStringLiteral("Serialized"), "Serialized", true, "5", true},
        {w->cboBarCodeScanNum, 2, "Serialized", true, "2", true},
        // A bulk model made a receiver is serialized, and its scan mode opens.
        {w->cboItemType, QStringLiteral("Bulk"), "Bulk", true, "5", false},
        {w->cboProductTypeCode, QStringLiteral("REC"), "Serialized", false, "5", true},
    };
    for (const Case& c : cases) {
        choose(c.list, c.chosen);
        SCOPED_TRACE(c.list->objectName().toStdString() + " " + c.chosen.toString().toStdString());
        EXPECT_EQ(w->cboItemType->Value().toString(), QLatin1String(c.itemType));
        EXPECT_EQ(w->cboItemType->isEnabled(), c.itemTypeOpen);
        EXPECT_EQ(w->cboBarCodeScanNum->Value().toString(), QLatin1String(c.scanMode));
        EXPECT_EQ(w->cboBarCodeScanNum->isEnabled(), c.scanModeOpen);
    }

    // Closing the item type of a new model with nothing chosen.
    auto fresh = open(-1, 0);
    Q_EMIT fresh->cboItemType->closeUp();
    EXPECT_EQ(fresh->cboBarCodeScanNum->Value().toString(), QStringLiteral("5"));
    EXPECT_FALSE(fresh->cboBarCodeScanNum->isEnabled());
}

// The rules act on what the person chose in the drop-down, by the mouse, not
// on what the list held before: "Serialized" after "Bulk" opens the scan mode.
TEST_P(ModelWindow, AChoiceClickedInTheListIsTheOneTheRulesSee)
{
    auto w = open(-1, 0);
    w->show();
    click(w->cboItemType, QStringLiteral("Bulk"));
    EXPECT_FALSE(w->cboBarCodeScanNum->isEnabled());
    click(w->cboItemType, QStringLiteral("Serialized"));
    EXPECT_EQ(w->cboItemType->Value(), QVariant(QStringLiteral("Serialized")));
    EXPECT_TRUE(w->cboBarCodeScanNum->isEnabled());
}

// The model's On Hand is what is in stock, worked out from its units: the
// units received and neither sold nor out with an installer, at every
// location, and a bulk model's quantities in less out.
TEST_P(ModelWindow, OnHandIsTheStockOfTheModel)
{
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber, SerialNumber, AssignedToCustomer, "
         "CheckedOutToInstaller, OrderNum) VALUES (1, 1, 'OLD-9', 'A', 0, 0, 0), (2, 2, 'OLD-9', 'B', 0, 0, 0), "
         "(1, 3, 'OLD-9', 'C', -1, 0, 7), (1, 4, 'OLD-9', 'D', 0, -1, 0), (1, 5, 'RX-1', 'E', 0, 0, 0)");
    exec("INSERT INTO tblInventoryBulk (LocationNum, ItemNum, ModelNumber, Quantity, InvCheckOutNum, PurchaseOrderNum) "
         "VALUES (1, 1, 'DS-2', 40, NULL, 3), (1, 2, 'DS-2', 5, 0, 4), (1, 3, 'DS-2', 12, 9, NULL)");
    struct Case {
        int model;
        const char* onHand;
    };
    for (const Case& c : {Case{5, "2"}, Case{4, "33"}, Case{3, "1"}}) {
        auto w = open(c.model, 1);
        EXPECT_EQ(w->dbOnHand->text(), QLatin1String(c.onHand)) << c.model;
        EXPECT_TRUE(w->dbOnHand->isReadOnly());
    }
    auto fresh = open(-1, 0);
    EXPECT_EQ(fresh->dbOnHand->text(), QStringLiteral("0"));
    // Providers are made elsewhere: a folder without one says where.
    EXPECT_TRUE(fresh->providerHint()->isHidden());
    exec("DELETE FROM tlkpProgrammingProviders");
    auto none = open(-1, 0);
    EXPECT_FALSE(none->providerHint()->isHidden());
    EXPECT_TRUE(none->providerHint()->text().contains(QLatin1String("Accounting > Programming Provider")));
}

TEST_P(ModelWindow, AStoredModelIsShownAsTheRulesWantItAndSavedSo)
{
    struct Case {
        int model;
        const char* itemType;
        bool itemTypeOpen;
        const char* scanMode;
        bool scanModeOpen;
        const char* storedAfterSave;
    };
    const Case cases[] = {
        // The receiver's rule runs first: the item type rule then finds it serialized.
        {3, "Serialized", false, "5", true, "Serialized 5"},
        {4, "Bulk", true, "5", false, "Bulk 5"},
        {5, "Serialized", true, "1", true, "Serialized 1"},
    };
    for (const Case& c : cases) {
        auto w = open(c.model, 1);
        SCOPED_TRACE(c.model);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit ModelID: %1").arg(c.model));
        EXPECT_EQ(w->cboItemType->Value().toString(), QLatin1String(c.itemType));
        EXPECT_EQ(w->cboItemType->isEnabled(), c.itemTypeOpen);
        EXPECT_EQ(w->cboBarCodeScanNum->Value().toString(), QLatin1String(c.scanMode));
        EXPECT_EQ(w->cboBarCodeScanNum->isEnabled(), c.scanModeOpen);
        w->cmdNew()->click();
        EXPECT_EQ(rowsAs(QStringLiteral("SELECT ItemType, BarCodeScanNum FROM tlkpModel WHERE ModelID = %1").arg(c.model),
                         QStringLiteral("%1 %2")),
                  QLatin1String(c.storedAfterSave));
    }
    // Pasted text goes in as it is.
    auto w = open(5, 1);
    w->txtModelNumber->clear();
    w->txtModelNumber->insert(QStringLiteral("lower"));
    EXPECT_EQ(w->txtModelNumber->text(), QStringLiteral("lower"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// The hidden "&Test" item of the main menu shows the equipment pick list:
// the active models by model number; Select keeps the chosen model's key.
TEST_P(ModelWindow, TheHiddenTestItemShowsThePickListOfActiveModels)
{
    QMainWindow window;
    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    window.show();
    windowOpeners().setMdiArea(area);
    MainMenu menu(window, windowOpeners(), area);
    EXPECT_FALSE(menu.item(QStringLiteral("mnuTest"))->isVisible());
    ASSERT_TRUE(menu.isAvailable(QStringLiteral("mnuTest"))) << "the inventory registers frmModels";
    // The window reads the test's data database.
    windowOpeners().registerOpener(QStringLiteral("frmModels"), [this] {
        auto* w = new frmModels;
        w->setDataDatabase(db);
        return w;
    });
    menu.run(QStringLiteral("mnuTest"));
    auto* picker = qobject_cast<frmModels*>(windowOpeners().instance(QStringLiteral("frmModels")));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    QStringList models;
    for (int r = 0; r < picker->gridModels()->model()->rowCount(); ++r) {
        models << picker->gridModels()->rows()->index(r, 1).data().toString();
    }
    EXPECT_EQ(models, (QStringList{"DS-2", "RX-1"}));
    menu.run(QStringLiteral("mnuTest"));
    EXPECT_EQ(windowOpeners().instance(QStringLiteral("frmModels")), picker) << "one window, brought forward";

    picker->gridModels()->selectRow(1);
    picker->cmdSelect()->click();
    EXPECT_EQ(picker->ModelID(), 3);
    EXPECT_EQ(picker->PushedButton(), QStringLiteral("Select"));
    EXPECT_FALSE(picker->isVisible());
    deleteOpenWindows();
    windowOpeners().setMdiArea(nullptr);
}

TEST_P(ModelWindow, TheListingCyclesItsViewsAndDeletes)
{
    auto w = openListing();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Model Listing"));
    EXPECT_EQ(w->vseStatus()->text(), QStringLiteral("Active Models"));
    EXPECT_EQ(w->cmdStatusToggle()->text(), QStringLiteral("&All Models"));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 2"));
    struct Case {
        QStringList models;
        const char* caption;
        const char* button;
    };
    const Case cases[] = {
        {{"RX-1", "DS-2", "OLD-9"}, "All Models", "In&Active Models"},
        {{"OLD-9"}, "Inactive Models", "&Active Models"},
        {{"RX-1", "DS-2"}, "Active Models", "&All Models"},
    };
    for (const Case& c : cases) {
        w->cmdStatusToggle()->click();
        EXPECT_EQ(column(*w, QStringLiteral("ModelNumber")), c.models);
        EXPECT_EQ(w->vseStatus()->text(), QLatin1String(c.caption));
        EXPECT_EQ(w->cmdStatusToggle()->text(), QLatin1String(c.button));
    }

    // Edit opens the model; Delete asks and deletes it whatever carries its number.
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber) VALUES (1, 1, 'DS-2')");
    w->gridTable()->setCurrentIndex(w->model()->index(1, 0));
    w->cmdEdit()->click();
    frmModelAdd* edited = lastOpened<frmModelAdd>();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->ModelID(), 4);
    EXPECT_EQ(edited->PushedButton(), 1);
    gbDeleteAuthority = true;
    auto deleting = openListing();
    deleting->gridTable()->setCurrentIndex(deleting->model()->index(1, 0));
    messages.queueAnswer(MsgAnswer::Yes);
    deleting->cmdDelete()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Do you want to DELETE this Model?")});
    EXPECT_EQ(column(*deleting, QStringLiteral("ModelNumber")), QStringList{"RX-1"});
    EXPECT_EQ(scalar("SELECT ModelNumber FROM tblInventory"), QStringLiteral("DS-2"));

    // An empty view: Edit and Delete do nothing.
    exec("DELETE FROM tlkpModel");
    messages.clear();
    deleting->cmdStatusToggle()->click();
    deleting->cmdEdit()->click();
    deleting->cmdDelete()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// Whatever the person chooses first, a receiver ends serialized with the scan
// layout chosen for it: the item type's lock on the scan mode goes with the
// item type the receiver replaced.
TEST_P(ModelWindow, AReceiverTakesItsScanLayoutWhateverOrderTheListsAreChosenIn)
{
    const QString receiver = QStringLiteral("Receiver");
    const QString layout = QStringLiteral("Scan Serial, Card and Receiver Num");
    enum List { ProductType, ItemType, ScanMode };
    struct Step {
        List list;
        QString text;  // empty: the list dropped down and closed with nothing chosen
    };
    struct Case {
        const char* name;
        QList<Step> steps;
    };
    const Case cases[] = {
        {"receiver first", {{ProductType, receiver}, {ScanMode, layout}}},
        {"item type looked at first", {{ItemType, QString()}, {ProductType, receiver}, {ScanMode, layout}}},
        {"bulk first", {{ItemType, QStringLiteral("Bulk")}, {ProductType, receiver}, {ScanMode, layout}}},
        {"serialized and layout first", {{ItemType, QStringLiteral("Serialized")}, {ScanMode, layout}, {ProductType, receiver}}},
        {"layout, bulk, receiver", {{ScanMode, layout}, {ItemType, QStringLiteral("Bulk")}, {ProductType, receiver}, {ScanMode, layout}}},
    };
    qint32 model = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = open(-1, 0);
        w->show();
        GridCombo* const lists[] = {w->cboProductTypeCode, w->cboItemType, w->cboBarCodeScanNum};
        for (const Step& step : c.steps) {
            EXPECT_TRUE(click(lists[step.list], step.text))
                << lists[step.list]->objectName().toStdString() << " is locked before " << step.text.toStdString();
        }
        EXPECT_EQ(w->cboItemType->Value().toString(), QStringLiteral("Serialized"));
        EXPECT_FALSE(w->cboItemType->isEnabled());
        EXPECT_EQ(w->cboBarCodeScanNum->Value().toInt(), 3);
        EXPECT_TRUE(w->cboBarCodeScanNum->isEnabled());
        w->txtModelNumber->setText(QStringLiteral("RX-%1").arg(++model));
        w->cmdNew()->click();
        EXPECT_EQ(rowsAs(QStringLiteral("SELECT ProductTypeCode, ItemType, BarCodeScanNum FROM tlkpModel WHERE "
                                        "ModelID = %1").arg(model),
                         QStringLiteral("%1 %2 %3")),
                  QStringLiteral("REC Serialized 3"));
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// Close asks before it drops a model's unsaved changes, a new model's too;
// with nothing changed it closes at once.
TEST_P(ModelWindow, ClosingWithUnsavedChangesAsksToSaveFirst)
{
    const QString ask = QStringLiteral("Do you want to Save this Record First?");
    struct Case {
        const char* name;
        qint32 model;        // -1: a new model
        const char* typed;   // into the description; none: nothing changed
        int answer;
        bool asked;
        bool closed;
        const char* stored;  // the description of model 5, or of the new model 11
    };
    const Case cases[] = {
        {"stored, Cancel", 5, "Renamed", MsgAnswer::Cancel, true, false, "Retired"},
        {"stored, No", 5, "Renamed", MsgAnswer::No, true, true, "Retired"},
        {"stored, Yes", 5, "Renamed", MsgAnswer::Yes, true, true, "Renamed"},
        {"stored, unchanged", 5, nullptr, MsgAnswer::Yes, false, true, "Renamed"},
        {"new, untouched", -1, nullptr, MsgAnswer::Yes, false, true, "<no row>"},
        {"new, No", -1, "Dish", MsgAnswer::No, true, true, "<no row>"},
        {"new, Yes", -1, "Dish", MsgAnswer::Yes, true, true, "Dish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        auto w = open(c.model, c.model < 0 ? 0 : 1);
        w->show();
        if (c.typed) {
            w->txtModelDesc->setFocus();
            w->txtModelDesc->selectAll();
            QTest::keyClicks(w->txtModelDesc, QLatin1String(c.typed));
        }
        messages.queueAnswer(c.answer);
        w->cmdClose()->click();
        EXPECT_EQ(texts(), c.asked ? QStringList{ask} : QStringList{});
        EXPECT_EQ(w->isVisible(), !c.closed);
        EXPECT_EQ(scalar(QStringLiteral("SELECT ModelDesc FROM tlkpModel WHERE ModelID = %1").arg(c.model < 0 ? 11 : 5))
                      .toString(),
                  QLatin1String(c.stored));
    }
    // Only the new model saved took a number.
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'ModelID'").toInt(), 11);
}

} // namespace
