// The served-zip-code window driven headless as the installer window opens
// it: adding a zip code for an installer, the blank zip code, a zip code the
// installer already has (refused, and the window still adds), the same zip
// code for other installers and locations, quotes in a zip code, and a stored
// row that is only shown.

#include "payouts/frmInstallerZipCodes.h"
#include "tests/payouts/PayoutsTestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class ZipCodeWindow : public OnEveryStore<PayoutsFixture> {
protected:
    frmInstallerZipCodes* open(qint32 location, qint32 installer, const QString& zip, qint16 mode)
    {
        return openEntry<frmInstallerZipCodes>(QStringLiteral("frmInstallerZipCodes"),
                                               {{QStringLiteral("LocationNum"), location},
                                                {QStringLiteral("InstallerID"), installer},
                                                {QStringLiteral("ZipCode"), zip},
                                                {QStringLiteral("PushedButton"), mode}});
    }

    QStringList stored()
    {
        return column("SELECT LocationNum & '/' & InstallerID & '/' & ZipCode FROM tlkpInstallerZipCodes ORDER BY LocationNum, InstallerID, ZipCode");
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, ZipCodeWindow, everyStore(), storeName);

TEST_P(ZipCodeWindow, AddingAZipCodeWritesTheInstallersRowAndShowsIt)
{
    auto* w = open(2, 7, QString(), 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Installer ZipCode"));
    EXPECT_EQ(w->txtInstallerId->text(), QStringLiteral("7"));
    EXPECT_TRUE(w->txtInstallerId->isReadOnly());
    EXPECT_EQ(w->cmdNew()->text(), QStringLiteral("&Save "));
    EXPECT_EQ(w->cmdClose()->text(), QStringLiteral("C&lose"));

    QTest::keyClicks(w->txtZipCode, QStringLiteral("11201"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("2/7/11201")});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit InstallerID: 7"));
    EXPECT_EQ(w->PushedButton(), 1);
    EXPECT_EQ(w->ZipCode(), QStringLiteral("11201"));
}

TEST_P(ZipCodeWindow, ABlankZipCodeIsAskedForAndNothingIsWritten)
{
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        messages.clear();
        auto* w = open(2, 7, QString(), 0);
        w->txtZipCode->setText(typed);
        w->cmdNew()->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Please Enter a ZipCode"));
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("ZipCode Required:"));
        EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::OKOnly | MsgButtons::Information);
        EXPECT_EQ(w->PushedButton(), 0);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Installer ZipCode"));
    }
    EXPECT_TRUE(stored().isEmpty());
}

// The refused zip code does not stick to the window: the next Save adds the
// zip code then typed and shows that row, not the refused one.
TEST_P(ZipCodeWindow, AZipCodeTheInstallerAlreadyServesIsRefusedAndTheWindowStillAdds)
{
    exec("INSERT INTO tlkpInstallerZipCodes (LocationNum, InstallerID, ZipCode) VALUES (2, 7, '11201')");
    auto* w = open(2, 7, QString(), 0);
    w->txtZipCode->setText(QStringLiteral("11201"));
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    // The record-entry framework reports the duplicate key.
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("3022"))) << texts()[0].toStdString();
    EXPECT_EQ(w->PushedButton(), 0);
    EXPECT_EQ(w->ZipCode(), QString());
    EXPECT_EQ(w->txtZipCode->text(), QStringLiteral("11201"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Installer ZipCode"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("2/7/11201")});

    messages.clear();
    w->txtZipCode->setText(QStringLiteral("11202"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("2/7/11201"), QStringLiteral("2/7/11202")}));
    EXPECT_EQ(w->ZipCode(), QStringLiteral("11202"));
    EXPECT_EQ(w->txtZipCode->text(), QStringLiteral("11202"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit InstallerID: 7"));
}

TEST_P(ZipCodeWindow, OneZipCodeServesSeveralInstallersAndLocationsAndQuotesAreKeptAsTyped)
{
    exec("INSERT INTO tlkpInstallerZipCodes (LocationNum, InstallerID, ZipCode) VALUES (2, 7, '11201')");
    const struct {
        qint32 location;
        qint32 installer;
        const char* zip;
    } cases[] = {{2, 8, "11201"}, {3, 7, "11201"}, {2, 7, "12\"34"}, {2, 7, "O'Neil"}, {2, 7, "\" OR \"\"=\""}};
    for (const auto& c : cases) {
        messages.clear();
        auto* w = open(c.location, c.installer, QString(), 0);
        w->txtZipCode->setText(QString::fromUtf8(c.zip));
        w->cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << c.zip << ": " << texts().join(u'|').toStdString();
        // Shown again through its three key columns, quotes and all.
        EXPECT_EQ(w->PushedButton(), 1) << c.zip;
        EXPECT_EQ(w->txtZipCode->text(), QString::fromUtf8(c.zip));
        EXPECT_EQ(w->txtInstallerId->text(), QString::number(c.installer));
    }
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("2/7/\" OR \"\"=\""), QStringLiteral("2/7/11201"),
                                     QStringLiteral("2/7/12\"34"), QStringLiteral("2/7/O'Neil"),
                                     QStringLiteral("2/8/11201"), QStringLiteral("3/7/11201")}));
}

TEST_P(ZipCodeWindow, AStoredZipCodeIsOnlyShownAndAnUnsavedOneIsDroppedOnClose)
{
    exec("INSERT INTO tlkpInstallerZipCodes (LocationNum, InstallerID, ZipCode) VALUES (2, 7, 'O''Neil')");
    auto* w = open(2, 7, QStringLiteral("O'Neil"), 1);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit InstallerID: 7"));
    EXPECT_EQ(w->txtZipCode->text(), QStringLiteral("O'Neil"));

    w->txtZipCode->setText(QStringLiteral("99999"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("2/7/O'Neil")});
    EXPECT_EQ(w->txtZipCode->text(), QStringLiteral("O'Neil"));

    // Typed and closed without saving: gone, without a question.
    auto* added = open(2, 7, QString(), 0);
    added->txtZipCode->setText(QStringLiteral("11201"));
    added->cmdClose()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("2/7/O'Neil")});
}

} // namespace
