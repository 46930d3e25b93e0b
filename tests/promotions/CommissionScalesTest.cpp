// Commission scales: a scale takes ranges once saved, the ranges are kept as
// typed, and the listing deletes a scale with its ranges unless a payee is set
// to it.

#include "promotions/CommissionScales.h"
#include "core/entry/RecordGrid.h"
#include "tests/promotions/PromotionsFixture.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class CommissionScales : public OnEveryStore<PromotionsFixture> {
protected:
    frmCommissionScaleHeaderAdd* openScale(qint32 scale, qint16 mode)
    {
        return openEntry<frmCommissionScaleHeaderAdd>(
            QStringLiteral("frmCommissionScaleHeaderAdd"),
            {{QStringLiteral("ScaleID"), scale}, {QStringLiteral("PushedButton"), mode}});
    }

    static void typeRange(frmCommissionScaleAdd* r, const char* num, const char* start, const char* end,
                          const char* amount, bool proRate)
    {
        r->txtScaleNum->setText(QLatin1String(num));
        r->txtScaleStartRange->setText(QLatin1String(start));
        r->txtScaleEndRange->setText(QLatin1String(end));
        r->txtAmount->setText(QLatin1String(amount));
        r->chkProRatePriorRange->setChecked(proRate);
        r->txtCommissionType->setText(QStringLiteral("1"));
    }

    QString ranges()
    {
        return rowsAs("SELECT ScaleID, ScaleNum, ScaleStartRange, ScaleEndRange, Amount, ProRatePriorRange "
                      "FROM tlkpCommissionScale ORDER BY ScaleID, ScaleNum",
                      "%1.%2:%3-%4=%5/%6");
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, CommissionScales, everyStore(), storeName);

TEST_P(CommissionScales, ANewScaleTakesRangesOnceSavedAndKeepsThemAsTyped)
{
    frmCommissionScaleHeaderAdd* w = openScale(-1, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Commission Scale Header Detail"));
    w->cmdAdd()->click();  // not saved yet: nothing opens
    EXPECT_EQ(lastOpened<frmCommissionScaleAdd>(), nullptr);

    w->txtScaleDescription->setText(QStringLiteral("Installer volume"));
    w->cmdNew()->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit ScaleID: 1"));
    EXPECT_EQ(counter("ScaleID"), 1);

    // Overlapping, backwards: the windows make no rule of them.
    struct Range {
        const char* num;
        const char* start;
        const char* end;
        const char* amount;
        bool proRate;
    };
    const Range typed[] = {{"1", "0", "10", "5.50", false}, {"2", "5", "20", "7", true}, {"3", "30", "25", "9", false}};
    for (const Range& t : typed) {
        w->cmdAdd()->click();
        auto* r = lastOpened<frmCommissionScaleAdd>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Enter New Commission Scale Detail"));
        EXPECT_EQ(r->txtScaleID->text(), QStringLiteral("1"));
        EXPECT_TRUE(r->txtScaleID->isReadOnly());
        typeRange(r, t.num, t.start, t.end, t.amount, t.proRate);
        r->cmdNew()->click();
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Edit ScaleID: 1"));
        r->cmdClose()->click();
        settle();
        activate(w);
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(ranges(), QStringLiteral("1.1:0-10=5.5/0 1.2:5-20=7/-1 1.3:30-25=9/0"));
    EXPECT_EQ(w->gridTable()->model()->rowCount(), 3);

    // Editing the second range changes it alone.
    w->gridTable()->setCurrentIndex(w->gridTable()->model()->index(1, 0));
    w->cmdEdit()->click();
    auto* r = lastOpened<frmCommissionScaleAdd>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ScaleNum(), 2);
    r->txtAmount->setText(QStringLiteral("8"));
    r->cmdNew()->click();
    EXPECT_EQ(ranges(), QStringLiteral("1.1:0-10=5.5/0 1.2:5-20=8/-1 1.3:30-25=9/0"));

    // Delete in the header window takes the grid's range only.
    activate(w);
    w->gridTable()->setCurrentIndex(w->gridTable()->model()->index(0, 0));
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDelete()->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this Commission Scale?"));
    EXPECT_EQ(ranges(), QStringLiteral("1.2:5-20=8/-1 1.3:30-25=9/0"));
    EXPECT_EQ(scalar("SELECT Count(*) FROM tlkpCommissionScaleHeader"), 1);
}

TEST_P(CommissionScales, ARangeWithoutItsNumberIsNotSaved)
{
    exec("INSERT INTO tlkpCommissionScaleHeader (ScaleID, ScaleDescription) VALUES (4, 'Reps')");
    auto* r = openEntry<frmCommissionScaleAdd>(QStringLiteral("frmCommissionScaleAdd"),
                                               {{QStringLiteral("ScaleID"), 4},
                                                {QStringLiteral("ScaleNum"), -1},
                                                {QStringLiteral("PushedButton"), 0}});
    typeRange(r, "", "1", "2", "3", false);
    r->cmdNew()->click();
    EXPECT_EQ(texts(), QStringList{"Please enter the Scale Num"});
    EXPECT_EQ(r->PushedButton(), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tlkpCommissionScale"), 0);
}

TEST_P(CommissionScales, ClosingAChangedScaleWhoseSaveFailsStaysOpen)
{
    exec("INSERT INTO tlkpCommissionScaleHeader (ScaleID, ScaleDescription) VALUES (4, 'Reps')");
    frmCommissionScaleHeaderAdd* w = openScale(4, 1);
    w->txtScaleDescription->setText(QStringLiteral("Changed"));
    // Another workstation deletes the scale meanwhile.
    exec("DELETE FROM tlkpCommissionScaleHeader");
    messages.queueAnswer(MsgAnswer::Yes);
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("Do you want to Save this Record First?"));
}

TEST_P(CommissionScales, ListingDeletesAScaleWithItsRangesUnlessAPayeeIsSetToIt)
{
    gbDeleteAuthority = true;
    exec("INSERT INTO tlkpCommissionScaleHeader (ScaleID, ScaleDescription) VALUES (1, 'Used'), (2, 'Free')");
    exec("INSERT INTO tlkpCommissionScale (ScaleID, ScaleNum, ScaleStartRange, ScaleEndRange, Amount, ProRatePriorRange) "
         "VALUES (1, 1, 0, 5, 1, 0), (2, 1, 0, 5, 1, 0), (2, 2, 6, 9, 2, 0)");
    exec("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SalesmanFullName, CommissionScaleID) VALUES "
         "(2, 'S1', 'Sam', 1)");
    auto* listing = showListing<frmCommissionScaleLst>(QStringLiteral("frmCommissionScaleLst"));
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Commission Scale Listing"));
    ASSERT_EQ(listing->model()->rowCount(), 2);

    listing->gridTable()->setCurrentIndex(listing->model()->index(0, 0));
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete()->click();
    EXPECT_EQ(messages.last().text,
              QStringLiteral("This Commission Scale is set for 1 installer or sales rep and cannot be deleted."));

    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 0));
    messages.queueAnswer(MsgAnswer::Yes);
    listing->cmdDelete()->click();
    EXPECT_EQ(listing->model()->rowCount(), 1);
    EXPECT_EQ(ranges(), QStringLiteral("1.1:0-5=1/0"));
    EXPECT_EQ(rowsAs("SELECT ScaleID FROM tlkpCommissionScaleHeader", "%1"), QStringLiteral("1"));
}

} // namespace
