// The store locations and the two company lists: numbering a new row once,
// the listings' Delete, the question on closing, and the company windows'
// phone and zip code boxes.

#include "core/controls/GridCombo.h"
#include "inventory/CompanyWindows.h"
#include "inventory/LocationWindows.h"
#include "core/controls/frmPhoneDetails.h"
#include "platform/runtime/VbValue.h"
#include "tests/inventory/InventoryFixture.h"

#include <QtGui/QCloseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

class CatalogueWindows : public OnEveryStore<InventoryFixture> {
protected:
    template <class W>
    std::unique_ptr<W> openListing()
    {
        auto w = std::make_unique<W>();
        w->setDataDatabase(db);
        w->Load();
        return w;
    }

    template <class W>
    std::unique_ptr<W> open(const char* key, qint32 value, qint16 mode)
    {
        auto w = std::make_unique<W>();
        w->setDataDatabase(db);
        w->setKeyValue(QLatin1String(key), value);
        w->setPushedButton(mode);
        w->Display();
        return w;
    }

    static bool closes(QWidget& w)
    {
        QCloseEvent close;
        QCoreApplication::sendEvent(&w, &close);
        return close.isAccepted();
    }

    static void leave(QWidget* box)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }
};

TEST_P(CatalogueWindows, LocationsAreNumberedFromTheCounterAndNeverDeleted)
{
    exec("INSERT INTO tlkpLocations (LocationNum, Description) VALUES (1, 'Main Location')");
    gbDeleteAuthority = true;
    auto listing = openListing<frmLocationLst>();
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Location Listing"));
    EXPECT_FALSE(listing->cmdDelete()->isEnabled());
    EXPECT_FALSE(listing->cmdPrint()->isVisible());
    EXPECT_EQ(column(*listing, QStringLiteral("Description")), QStringList{"Main Location"});
    EXPECT_EQ(rowCount, QStringLiteral("<none>")) << "this listing keeps no row count";

    listing->cmdAdd()->click();
    frmLocationAdd* w = lastOpened<frmLocationAdd>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Inventory Locations"));
    EXPECT_EQ(w->cmdNew()->text(), QStringLiteral("&Save"));
    EXPECT_EQ(w->cmdClose()->text(), QStringLiteral("C&lose"));
    w->txtDescription->setText(QStringLiteral("Warehouse"));
    w->cmdNew()->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit LocationNum: 2"));
    w->txtDescription->setText(QStringLiteral("North Warehouse"));
    w->cmdNew()->click();
    EXPECT_EQ(rowsAs("SELECT LocationNum, Description FROM tlkpLocations ORDER BY LocationNum", "%1 %2,"),
              QStringLiteral("1 Main Location, 2 North Warehouse,"));
    // Closing drops what was not saved and asks nothing.
    w->txtDescription->setText(QStringLiteral("Unsaved"));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(scalar("SELECT Description FROM tlkpLocations WHERE LocationNum = 2"), QStringLiteral("North Warehouse"));

    listing->refresh();
    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 0));
    listing->cmdEdit()->click();
    frmLocationAdd* edited = lastOpened<frmLocationAdd>();
    ASSERT_NE(edited, w);
    EXPECT_EQ(edited->LocationNum(), 2);
    EXPECT_EQ(edited->txtDescription->text(), QStringLiteral("North Warehouse"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(CatalogueWindows, EachCompanyListAddsEditsAndDeletes)
{
    struct Case {
        const char* key;
        const char* table;
        std::function<std::unique_ptr<ListingWindow>()> listing;
        const char* listingCaption;
        const char* newCaption;
        const char* editCaption;
        const char* keyLabel;
        const char* question;
    };
    const Case cases[] = {
        {"ManufacturerID", "tlkpManufacturer", [this] { return std::unique_ptr<ListingWindow>(openListing<frmManufacturerLst>()); },
         "Manufacturer Listing", "Enter New Equipment Manufacturers", "Edit ManufacturerID: 6", "Manufacturer ID:",
         "Do you want to DELETE this Manufacturer?"},
        {"DistributorID", "tlkpDistributor", [this] { return std::unique_ptr<ListingWindow>(openListing<frmDistributorLst>()); },
         "Distributor Listing", "Enter New Equipment Distributor", "Edit DistributorID: 8", "Distributor ID:",
         "Do you want to DELETE this Distributor?"},
    };
    gbDeleteAuthority = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        messages.clear();
        auto listing = c.listing();
        EXPECT_EQ(listing->windowTitle(), QLatin1String(c.listingCaption));
        EXPECT_TRUE(listing->cmdDelete()->isEnabled());
        // An empty list: Edit and Delete do nothing.
        listing->cmdEdit()->click();
        listing->cmdDelete()->click();
        EXPECT_TRUE(messages.shown().isEmpty());

        listing->cmdAdd()->click();
        auto* w = qobject_cast<frmCompanyAdd*>(windowOpeners().openWindows().last());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.newCaption));
        EXPECT_EQ(w->txtCompanyID->objectName(), QStringLiteral("txt") + QLatin1String(c.key));
        w->txtCompanyName->setText(QStringLiteral("Orbit Supply"));
        w->cboState->setValue(QStringLiteral("NY"));
        w->cmdNew()->click();
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.editCaption));
        w->txtContact->setText(QStringLiteral("Ann"));
        w->cmdNew()->click();
        EXPECT_EQ(rowsAs(QStringLiteral("SELECT count(*), max(CompanyName), max(Contact), max(StateCode) FROM %1")
                             .arg(QLatin1String(c.table)),
                         QStringLiteral("%1 %2 %3 %4")),
                  QStringLiteral("1 Orbit Supply Ann NY"));

        // Back in the listing after an Add: the new row is read.
        listing->refresh();
        EXPECT_EQ(column(*listing, QStringLiteral("CompanyName")), QStringList{"Orbit Supply"});
        // Edit brings forward the window that saved the row, the row's one window.
        listing->cmdEdit()->click();
        EXPECT_EQ(windowOpeners().openWindows().last(), w);
        EXPECT_EQ(w->txtContact->text(), QStringLiteral("Ann"));

        messages.queueAnswer(MsgAnswer::No);
        listing->cmdDelete()->click();
        EXPECT_EQ(column(*listing, QStringLiteral("CompanyName")).size(), 1);
        messages.queueAnswer(MsgAnswer::Yes);
        listing->cmdDelete()->click();
        EXPECT_EQ(texts(), (QStringList{QLatin1String(c.question), QLatin1String(c.question)}));
        EXPECT_TRUE(column(*listing, QStringLiteral("CompanyName")).isEmpty());
    }
}

TEST_P(CatalogueWindows, OnlyAChangedDistributorAsksBeforeClosing)
{
    exec("INSERT INTO tlkpManufacturer (ManufacturerID, CompanyName) VALUES (1, 'Acme')");
    exec("INSERT INTO tlkpDistributor (DistributorID, CompanyName) VALUES (1, 'Acme')");
    auto manufacturer = open<frmManufacturerAdd>("ManufacturerID", 1, 1);
    manufacturer->txtCity->setText(QStringLiteral("Troy"));
    EXPECT_TRUE(closes(*manufacturer));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(vb::IsNull(scalar("SELECT City FROM tlkpManufacturer")));

    struct Case {
        int answer;
        bool closed;
        const char* city;
    };
    const Case cases[] = {{MsgAnswer::Cancel, false, "-"}, {MsgAnswer::No, true, "-"}, {MsgAnswer::Yes, true, "Troy"}};
    for (const Case& c : cases) {
        messages.clear();
        auto distributor = open<frmDistributorAdd>("DistributorID", 1, 1);
        distributor->txtCity->setText(QStringLiteral("Troy"));
        messages.queueAnswer(c.answer);
        EXPECT_EQ(closes(*distributor), c.closed);
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Do you want to Save this Record First?")});
        EXPECT_EQ(rowsAs("SELECT City FROM tlkpDistributor", "%1"), QLatin1String(c.city));
    }
    // Saved, or never saved: no question.
    messages.clear();
    auto saved = open<frmDistributorAdd>("DistributorID", 1, 1);
    saved->txtCity->setText(QStringLiteral("Albany"));
    saved->cmdNew()->click();
    EXPECT_TRUE(closes(*saved));
    auto fresh = open<frmDistributorAdd>("DistributorID", -1, 0);
    fresh->txtCity->setText(QStringLiteral("Albany"));
    EXPECT_TRUE(closes(*fresh));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'DistributorID'").toInt(), 7);
}

TEST_P(CatalogueWindows, PhoneAndZipBoxesTakeTheirKeysAndPhonesAreNormalised)
{
    auto manufacturer = open<frmManufacturerAdd>("ManufacturerID", -1, 0);
    auto distributor = open<frmDistributorAdd>("DistributorID", -1, 0);
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {manufacturer->txtMainPhone, "(212) 555-1234 ext. 9!", "(212) 555-1234 x. 9"},
        {manufacturer->txtZipCode, "1a2-3.4 '5", "12-3.45"},
        {manufacturer->txtZipCode, "12345678901234567890", "123456789012345"},
        {distributor->txtZipCode, "12345678901234567890", "123456789012345"},
        {distributor->txtFaxPhone, "abc5551234", "5551234"},
    };
    for (const Case& c : cases) {
        c.box->clear();
        QTest::keyClicks(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.box->text(), QLatin1String(c.shown)) << c.box->objectName().toStdString();
    }
    struct Left {
        QLineEdit* box;
        const char* typed;
        const char* normalised;
    };
    const Left left[] = {
        {manufacturer->txtMainPhone, "2125551234", "(212) 555-1234"},
        {manufacturer->txtAltPhone, "555 1234", "(212) 555-1234"},
        {distributor->txtFaxPhone, "1-518-555-0000", "(518) 555-0000"},
        {distributor->txtMainPhone, "   ", "   "},
    };
    for (const Left& l : left) {
        l.box->setText(QLatin1String(l.typed));
        leave(l.box);
        EXPECT_EQ(l.box->text(), QLatin1String(l.normalised)) << l.typed;
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(, CatalogueWindows, everyStore(), storeName);

} // namespace
