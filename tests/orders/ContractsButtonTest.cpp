// "View/Scan Contracts" of the order window: the saved order's pages open in
// a viewer of the document imaging library, on the store's contracts
// database (a data folder's file or the shop's server's schema); an order not
// saved yet opens nothing.

#include "core/clsData.h"
#include "imaging/Pagelift.h"
#include "imaging/TiffCodec.h"
#include "imaging/frmTiffView.h"
#include "platform/dao/Field.h"
#include "tests/orders/OrderWindowFixture.h"
#include "tests/shell/StoreFolder.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

class ContractsButton : public OnEveryStore<OrderWindowFixture> {
protected:
    void SetUp() override
    {
        OrderWindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        imaging::registerClasses();
        shop.emplace(store());
        if (HasFatalFailure()) { return; }
        shop->open();
        if (HasFailure()) { return; }
        gclsData->setLocationNum(2);
        contracts = gclsData->dbContracts();
        contracts->Execute(QStringLiteral("DROP TABLE tblContracts"), dao::dbFailOnError);
        createContractsCatalogueTables(*contracts, {QStringLiteral("tblContracts")});
    }

    void TearDown() override
    {
        for (frmTiffView* w : viewers()) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        contracts.reset();
        OrderWindowFixture::TearDown();
        shop.reset();
    }

    static QList<frmTiffView*> viewers()
    {
        QList<frmTiffView*> out;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* viewer = qobject_cast<frmTiffView*>(w)) { out.append(viewer); }
        }
        return out;
    }

    // The shop whose global data object the window takes its contracts from.
    std::optional<StoreFolder> shop;
    std::shared_ptr<dao::Database> contracts;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(, ContractsButton, everyStore(), storeName);

TEST_P(ContractsButton, ASavedOrdersPagesOpenInAViewerOfTheirOwn)
{
    QImage page(40, 30, QImage::Format_Mono);
    page.fill(0);
    auto rows = contracts->OpenRecordset(QStringLiteral("tblContracts"), dao::dbOpenDynaset);
    for (const auto& [location, docNum] : {std::pair{2, 3}, std::pair{1, 0}}) {
        rows->AddNew();
        rows->Fields(QStringLiteral("LocationNum")).setValue(location);
        rows->Fields(QStringLiteral("OrderNum")).setValue(700);
        rows->Fields(QStringLiteral("DocNum")).setValue(docNum);
        rows->Fields(QStringLiteral("DocImage")).setValue(imaging::encodeTiff(page));
        rows->Update();
    }
    rows.reset();

    // A new order has no number yet: nothing opens and nothing is said.
    frmOrderNew* fresh = openNew();
    ASSERT_TRUE(fresh->notesPage().cmdViewContracts->isEnabled());
    fresh->notesPage().cmdViewContracts->click();
    EXPECT_TRUE(viewers().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_TRUE(fresh->close());

    // Order 700 of location 2, whose customer has no first name: the caption
    // keeps the blank before the last name.
    frmOrderNew* w = openStored(2, 700);
    w->notesPage().cmdViewContracts->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(viewers().size(), 1);
    frmTiffView* viewer = viewers().first();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Quenzar: Document Imaging - Order Num #: 700 - Customer:  Adams"));
    EXPECT_EQ(viewer->pages().shownIndexes(), QList<int>{3});
    // It stands on its own: the order window closes, the viewer stays.
    ASSERT_TRUE(w->close());
    EXPECT_TRUE(viewer->isVisible());

    // Each click is another window.
    frmOrderNew* again = openStored(2, 700);
    again->notesPage().cmdViewContracts->click();
    EXPECT_EQ(viewers().size(), 2);
}

TEST_P(ContractsButton, AContractsDatabaseWithoutItsPageTableSaysSoInTheErrorBox)
{
    contracts->Execute(QStringLiteral("DROP TABLE tblContracts"), dao::dbFailOnError);
    frmOrderNew* w = openStored(2, 700);
    w->notesPage().cmdViewContracts->click();
    EXPECT_TRUE(viewers().isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("frmOrderNew.cmdViewContracts_Click")))
        << messages.last().text.toStdString();
}
