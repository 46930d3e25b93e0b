// The zip code listing and entry windows over places whose names hold an
// apostrophe: search, filter and clear; Edit opens the row of its zip code and
// city and shows its values whole; the key boxes of a stored row cannot make
// the save write another row; a new row whose zip code is listed already is
// refused; the number boxes take numbers only.

#include "core/controls/GridCombo.h"
#include "core/entry/EntryWindow.h"
#include "core/search/frmSearch.h"
#include "reference/ZipCodeWindows.h"
#include "tests/reference/WindowsFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

using reference::frmZipCodeAdd;

class ZipCodeWindows : public OnEveryStore<WindowsFixture> {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        if (HasFatalFailure()) { return; }
        createCatalogueTables(*db, {QStringLiteral("tblZipCode"), QStringLiteral("tlkpSearchBy")});
        exec(QStringLiteral("INSERT INTO tlkpSearchBy ([Table], SearchBy, SearchTypeID, OrderBy) VALUES "
                            "('ZipCode', 'ZipCode', 1, 1), ('ZipCode', 'City', 1, 2), ('ZipCode', 'StateCode', 1, 3)"));
        exec(QStringLiteral(
            "INSERT INTO tblZipCode (ZipCode, City, StateCode, CountyID, CountyDesc, TimeZone, Latitude, Longitude, "
            "Population) VALUES "
            "('63101', 'Saint Louis', 'MO', 29510, 'St. Louis City', '6', 38.63463, -90.19109, 2920), "
            "('63366', 'O''Fallon', 'MO', 29183, 'St. Charles', '6', 38.85918, -90.71964, 50385), "
            "('63368', 'O''Fallon', 'MO', 29183, 'St. Charles', '6', 38.75443, -90.6908, 48520), "
            "('96799', 'Pago Pago', 'AS', 60050, 'Western', '-11', -14.27933, -170.70094, 134008)"));
    }

    // The search dialog as the person fills it in: field, value, button.
    static void answerSearch(const QString& field, const QString& value, const char* button)
    {
        ListingWindow::setSearchRunner([=](frmSearch& dialog) {
            dialog.cboSearchBy()->setValue(field);
            QTest::keyClicks(dialog.txtSearchValue(), value);
            dialog.findChild<QPushButton*>(QLatin1String(button))->click();
        });
    }

    frmZipCodeAdd* editRow(ListingWindow& listing, int row)
    {
        activate(&listing);
        listing.gridTable()->setCurrentIndex(listing.model()->index(row, 0));
        listing.cmdEdit()->click();
        return lastOpened<frmZipCodeAdd>();
    }

    QVariant field(const char* zip, const char* column)
    {
        return scalar(QStringLiteral("SELECT [%1] FROM tblZipCode WHERE ZipCode = :zip").arg(QLatin1String(column)),
                      {{QStringLiteral("zip"), QLatin1String(zip)}});
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, ZipCodeWindows, everyStore(), storeName);

TEST_P(ZipCodeWindows, SearchFilterAndClearWithACityHoldingAnApostrophe)
{
    ListingWindow* listing = showListing(QStringLiteral("frmZipCodeLst"));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Zip Code Listing"));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 4"));

    answerSearch(QStringLiteral("City"), QStringLiteral("O'Fallon"), "cmdSearch");
    listing->cmdSearch()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(listing->recordset()->Fields(QStringLiteral("City")).Value().toString(), QStringLiteral("O'Fallon"));
    EXPECT_TRUE(listing->gridTable()->selectionModel()->isRowSelected(listing->model()->currentRow(), QModelIndex()));

    answerSearch(QStringLiteral("City"), QStringLiteral("O'Fallon"), "cmdFilter");
    listing->cmdSearch()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(listed(*listing), (QList<QVariant>{QStringLiteral("63366"), QStringLiteral("63368")}));
    EXPECT_TRUE(bannerShown);
    EXPECT_EQ(banner, QStringLiteral("Zip Code Filter On - Click Here to Clear"));
    EXPECT_EQ(gsFilteredForm, QStringLiteral("frmZipCodeLst"));
    EXPECT_TRUE(gbFilterActive);

    // Edit from the filtered rows opens the row under the cursor.
    frmZipCodeAdd* entry = editRow(*listing, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit ZipCode: 63368 and City: O'Fallon"));
    entry->cmdClose()->click();
    settle();

    answerSearch(QStringLiteral("City"), QString(), "cmdClear");
    activate(listing);
    listing->cmdSearch()->click();
    EXPECT_EQ(listed(*listing).size(), 4);
    EXPECT_FALSE(bannerShown);
    EXPECT_FALSE(gbFilterActive);
}

TEST_P(ZipCodeWindows, EditShowsTheRowWholeAndASaveWithoutChangesKeepsIt)
{
    ListingWindow* listing = showListing(QStringLiteral("frmZipCodeLst"));
    const int pagoPago = static_cast<int>(listed(*listing).indexOf(QVariant(QStringLiteral("96799"))));
    frmZipCodeAdd* entry = editRow(*listing, pagoPago);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit ZipCode: 96799 and City: Pago Pago"));
    // The longest values of the shipped list fit their boxes.
    const struct {
        QLineEdit* box;
        const char* shown;
    } boxes[] = {{entry->txtTimeZone, "-11"},
                 {entry->txtLatitude, "-14.27933"},
                 {entry->txtLongitude, "-170.70094"},
                 {entry->txtPopulation, "134008"},
                 {entry->txtCountyID, "60050"}};
    for (const auto& b : boxes) { EXPECT_EQ(b.box->text(), QLatin1String(b.shown)) << b.box->objectName().toStdString(); }

    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(field("96799", "Longitude").toDouble(), -170.70094);
    EXPECT_EQ(field("96799", "Population").toInt(), 134008);
    EXPECT_EQ(field("96799", "TimeZone"), QVariant(QStringLiteral("-11")));
}

TEST_P(ZipCodeWindows, KeyBoxesOfAStoredRowCannotRewriteAnotherRow)
{
    ListingWindow* listing = showListing(QStringLiteral("frmZipCodeLst"));
    const int row = static_cast<int>(listed(*listing).indexOf(QVariant(QStringLiteral("63366"))));
    frmZipCodeAdd* entry = editRow(*listing, row);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->txtZipCode->isReadOnly());
    EXPECT_TRUE(entry->txtCity->isReadOnly());
    entry->txtZipCode->setText(QStringLiteral("63368"));
    entry->txtCity->setText(QStringLiteral("Saint Louis"));
    entry->txtCountyDesc->setText(QStringLiteral("Changed"));
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(field("63366", "CountyDesc"), QVariant(QStringLiteral("Changed")));
    EXPECT_EQ(field("63366", "City"), QVariant(QStringLiteral("O'Fallon")));
    EXPECT_EQ(field("63368", "CountyDesc"), QVariant(QStringLiteral("St. Charles")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tblZipCode WHERE City = 'Saint Louis'")).toInt(), 1);
    // The window shows the row it saved.
    EXPECT_EQ(entry->txtZipCode->text(), QStringLiteral("63366"));
    EXPECT_EQ(entry->txtCity->text(), QStringLiteral("O'Fallon"));
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit ZipCode: 63366 and City: O'Fallon"));
}

TEST_P(ZipCodeWindows, ANewRowWhoseZipCodeIsListedIsRefused)
{
    ListingWindow* listing = showListing(QStringLiteral("frmZipCodeLst"));
    listing->cmdAdd()->click();
    auto* entry = lastOpened<frmZipCodeAdd>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Enter New Zip Code and City"));
    entry->txtZipCode->setText(QStringLiteral("63366"));
    entry->txtCity->setText(QStringLiteral("Cottleville"));
    entry->txtStateCode->setText(QStringLiteral("MO"));
    entry->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("3022"))) << texts().join(u'|').toStdString();
    EXPECT_EQ(field("63366", "City"), QVariant(QStringLiteral("O'Fallon")));
    EXPECT_EQ(entry->PushedButton(), 0);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Enter New Zip Code and City"));

    // Another zip code saves, and the second save updates it.
    messages.clear();
    entry->txtZipCode->setText(QStringLiteral("63367"));
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(field("63367", "City"), QVariant(QStringLiteral("Cottleville")));
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit ZipCode: 63367 and City: Cottleville"));
    entry->txtPopulation->setText(QStringLiteral("5000"));
    entry->cmdNew()->click();
    EXPECT_EQ(field("63367", "Population").toInt(), 5000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM tblZipCode")).toInt(), 5);

    activate(listing);
    EXPECT_EQ(listed(*listing).size(), 5);
}

TEST_P(ZipCodeWindows, NumberBoxesTakeNumbersOnly)
{
    ListingWindow* listing = showListing(QStringLiteral("frmZipCodeLst"));
    listing->cmdAdd()->click();
    auto* entry = lastOpened<frmZipCodeAdd>();
    ASSERT_NE(entry, nullptr);
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* kept;
    } cases[] = {
        {entry->txtLatitude, "38.7x5", "38.75"},
        {entry->txtLatitude, "-14.2", "-14.2"},
        {entry->txtLongitude, "-90,7x1", "-907"},
        {entry->txtLongitude, "-170.70094", "-170.70094"},
        {entry->txtPopulation, "12a3", "123"},
        {entry->txtCountyID, "29 183", "29183"},
        {entry->txtCity, "O'Fallon", "O'Fallon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        c.box->clear();
        QTest::keyClicks(c.box, QLatin1String(c.typed));
        EXPECT_EQ(c.box->text(), QLatin1String(c.kept));
    }
}

} // namespace
