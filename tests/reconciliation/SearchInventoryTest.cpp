// The inventory search dialog on a few units: the first unit whose chosen
// field contains the value gives its order; a value not found keeps the
// dialog open; typed letters become capitals and a double quote is dropped;
// Filter narrows the rows given; Cancel and an empty choice do nothing more.

#include "platform/dao/Recordset.h"
#include "reconciliation/frmSearchInv.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/WindowFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class SearchInventory : public OnEveryStore<WindowFixture> {
protected:
    SearchInventory() : OnEveryStore<WindowFixture>({.locationNum = 1}) {}

    void SetUp() override
    {
        OnEveryStore<WindowFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        createCatalogueTables(*db, {QStringLiteral("tblInventory"), QStringLiteral("tlkpSearchBy")});
        exec("INSERT INTO tlkpSearchBy (SearchBy, [Table], OrderBy) VALUES ('SerialNumber', 'Inventory', 1),"
             " ('CardNumber', 'Inventory', 2), ('LastName', 'Customers', 1)");
        exec("INSERT INTO tblInventory (LocationNum, ItemNum, SerialNumber, CardNumber, OrderNum) VALUES"
             " (1, 1, 'R0012300', 'S1', 41), (1, 2, 'R4512399', 'S2', 42), (1, 3, 'R777', 'S3 X', NULL)");
    }

    std::unique_ptr<frmSearchInv> dialog()
    {
        auto d = std::make_unique<frmSearchInv>();
        d->setDatabase(db);
        d->setSql(QStringLiteral("SELECT [SearchBy] FROM [tlkpSearchBy] WHERE [Table] = 'Inventory' ORDER BY [OrderBy]"));
        d->setRecordsetIn(db->OpenRecordset(QStringLiteral("SELECT * FROM [tblInventory] ORDER BY ItemNum"),
                                            dao::dbOpenSnapshot));
        d->show();
        return d;
    }
};

INSTANTIATE_TEST_SUITE_P(, SearchInventory, everyStore(), storeName);

TEST_P(SearchInventory, TheFirstUnitContainingTheValueGivesItsOrder)
{
    struct Case {
        const char* field;
        const char* value;
        bool found;
        qint32 order;
    } cases[] = {
        {"SerialNumber", "123", true, 41},   // inside the number; the first of two
        {"SerialNumber", "4512", true, 42},
        {"CardNumber", " ", false, 0},       // a blank is a value: only unit 3 has one, without an order
        {"SerialNumber", "999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        messages.clear();
        auto d = dialog();
        ASSERT_EQ(d->cboSearchBy->count(), 2);
        d->cboSearchBy->setCurrentText(QString::fromLatin1(c.field));
        d->txtSearchValue->setText(QString::fromLatin1(c.value));
        d->cmdSearch->click();
        EXPECT_EQ(d->Found(), c.found || QLatin1String(c.value) == QLatin1String(" "));
        EXPECT_EQ(d->OrderNum(), c.order);
        EXPECT_EQ(d->LocationNum(), 0);
        if (QLatin1String(c.value) == QLatin1String("999")) {
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(messages.last().text, QStringLiteral("Record Not Found!\n\nSerialNumber  -  999"));
            EXPECT_EQ(messages.last().title, QStringLiteral("Record Not Found:"));
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(d->ReturnedValue().isEmpty());
            d->cmdCancel->click();
            EXPECT_EQ(d->ReturnedValue(), QStringLiteral("Cancel"));
            EXPECT_FALSE(d->Found());
        }
    }
}

TEST_P(SearchInventory, TypingFilterAndAnEmptyChoice)
{
    auto d = dialog();
    QTest::keyClicks(d->txtSearchValue, QStringLiteral("r4\"5"));
    EXPECT_EQ(d->txtSearchValue->text(), QStringLiteral("R45"));
    // A pasted double quote stays a value: it finds nothing and breaks nothing.
    d->txtSearchValue->setText(QStringLiteral("\" OR \"\" = \""));
    d->cmdSearch->click();
    EXPECT_FALSE(d->Found());
    d->txtSearchValue->setText(QStringLiteral("R45"));
    d->cmdFilter->click();
    EXPECT_EQ(d->ReturnedValue(), QStringLiteral("Filter"));
    EXPECT_FALSE(d->Found());
    EXPECT_EQ(d->OrderNum(), 0);
    ASSERT_TRUE(d->RecordSetOut());
    EXPECT_EQ(d->RecordSetOut()->RecordCount(), 1);

    auto empty = dialog();
    empty->cboSearchBy->setCurrentIndex(-1);
    empty->txtSearchValue->setText(QStringLiteral("R"));
    empty->cmdSearch->click();
    empty->cmdFilter->click();
    EXPECT_TRUE(empty->ReturnedValue().isEmpty());
    EXPECT_TRUE(empty->isVisible());
}

} // namespace
