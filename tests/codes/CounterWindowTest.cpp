// The counter window: the Last ID saved is the number the next record's number
// follows, and a save never gives out again numbers that other workstations
// drew since the window showed the counter.

#include "codes/frmUniqueID.h"
#include "core/SqlLiterals.h"
#include "tests/codes/CodesFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class CounterWindow : public OnEveryStore<CodesFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<CodesFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        exec(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('CustNum', 100), ('OrderNum', 7)"));
        listing = showListing<frmUniqueIDLst>(QStringLiteral("frmUniqueIDLst"));
    }

    frmUniqueIDCodeAdd* editCounter(const char* code)
    {
        chooseRow(*listing, {{QStringLiteral("UniqueIDCode"), QString::fromLatin1(code)}});
        listing->cmdEdit()->click();
        return lastOpened<frmUniqueIDCodeAdd>();
    }

    qlonglong lastID(const char* code)
    {
        return scalar(QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = '%1'").arg(QLatin1String(code)))
            .toLongLong();
    }

    // Another workstation on the same data.
    std::shared_ptr<dao::Database> otherWorkstation() { return openDatabase(dao::server::ShopDatabase::Data); }

    frmUniqueIDLst* listing = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Stores, CounterWindow, everyStore(), storeName);

TEST_P(CounterWindow, TheNextNumberDrawnFollowsTheSavedLastID)
{
    auto* entry = editCounter("OrderNum");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Edit UniqueIDCode: OrderNum"));
    EXPECT_EQ(entry->txtLastID->text(), QStringLiteral("7"));
    entry->txtLastID->selectAll();
    // Only digits go in, eight at most.
    QTest::keyClicks(entry->txtLastID, QStringLiteral("-4.9x99123456"));
    EXPECT_EQ(entry->txtLastID->text(), QStringLiteral("49991234"));
    entry->txtLastID->setText(QStringLiteral("499"));
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(GetNextID(*db, QStringLiteral("tblUniqueID"), QStringLiteral("OrderNum")), 500);

    // A new counter saved with an empty Last ID starts at 0.
    listing->cmdAdd()->click();
    auto* added = lastOpened<frmUniqueIDCodeAdd>();
    added->txtUniqueIDCode->setText(QStringLiteral("CCTypeID"));
    added->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(GetNextID(*db, QStringLiteral("tblUniqueID"), QStringLiteral("CCTypeID")), 1);
}

TEST_P(CounterWindow, ASaveOverNumbersDrawnMeanwhileIsRefusedUntilSeen)
{
    auto* entry = editCounter("OrderNum");
    ASSERT_NE(entry, nullptr);
    const auto other = otherWorkstation();
    GetNextID(*other, QStringLiteral("tblUniqueID"), QStringLiteral("OrderNum"));
    GetNextID(*other, QStringLiteral("tblUniqueID"), QStringLiteral("OrderNum"));

    // The box untouched (or the same number written otherwise): nothing is
    // written, and the window shows the counter as it is now.
    entry->txtLastID->setText(QStringLiteral("007"));
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(lastID("OrderNum"), 9);
    EXPECT_EQ(entry->txtLastID->text(), QStringLiteral("9"));

    // A new value over numbers drawn since: refused, saying what is stored now.
    GetNextID(*other, QStringLiteral("tblUniqueID"), QStringLiteral("OrderNum"));
    entry->txtLastID->setText(QStringLiteral("8"));
    entry->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().text, QStringLiteral("Numbers were drawn under OrderNum since it was shown: its Last ID is "
                                                   "now 10, not 9.\r\nNothing was saved; check the Last ID and save again."));
    EXPECT_EQ(messages.last().title, QStringLiteral("Unique ID Changed:"));
    EXPECT_EQ(lastID("OrderNum"), 10);
    EXPECT_EQ(entry->txtLastID->text(), QStringLiteral("8"));

    // Saved again, it is a lowering below the numbers drawn: asked, and No keeps them.
    messages.clear();
    messages.queueAnswer(MsgAnswer::No);
    entry->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().text, QStringLiteral("Lowering the Last ID of OrderNum from 10 to 8 gives the numbers 9 to 10 "
                                                   "out again to new records.\r\nDo you want to save it?"));
    EXPECT_EQ(messages.last().buttons, MsgButtons::YesNo | MsgButtons::Exclamation | MsgButtons::DefaultButton2);
    EXPECT_EQ(lastID("OrderNum"), 10);

    // Above what was drawn, the second save goes through.
    entry->txtLastID->setText(QStringLiteral("20"));
    messages.clear();
    entry->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << shownTexts();
    EXPECT_EQ(lastID("OrderNum"), 20);
    EXPECT_EQ(GetNextID(*other, QStringLiteral("tblUniqueID"), QStringLiteral("OrderNum")), 21);
}

TEST_P(CounterWindow, LoweringIsAskedAndYesLowers)
{
    auto* entry = editCounter("CustNum");
    ASSERT_NE(entry, nullptr);
    entry->txtLastID->clear();
    messages.queueAnswer(MsgAnswer::Yes);
    entry->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().text, QStringLiteral("Lowering the Last ID of CustNum from 100 to 0 gives the numbers 1 to "
                                                   "100 out again to new records.\r\nDo you want to save it?"));
    EXPECT_EQ(lastID("CustNum"), 0);
}

// Numbers drawn while the person reads the question make the save fail, not
// write over them.
TEST_P(CounterWindow, NumbersDrawnWhileTheQuestionIsShownAreNotWrittenOver)
{
    class DrawingWhileAsked : public ScriptedMessageService {
    public:
        std::function<void()> drawing;
        int show(const QString& text, int buttons, const QString& title) override
        {
            if (drawing) { std::exchange(drawing, {})(); }
            queueAnswer(MsgAnswer::Yes);
            return ScriptedMessageService::show(text, buttons, title);
        }
    } service;
    const auto other = otherWorkstation();
    service.drawing = [&] { GetNextID(*other, QStringLiteral("tblUniqueID"), QStringLiteral("CustNum")); };
    setMessageService(&service);

    auto* entry = editCounter("CustNum");
    ASSERT_NE(entry, nullptr);
    entry->txtLastID->setText(QStringLiteral("50"));
    entry->cmdNew()->click();
    setMessageService(&messages);
    ASSERT_EQ(service.shown().size(), 2u);
    EXPECT_TRUE(service.shown()[0].text.startsWith(QStringLiteral("Lowering the Last ID of CustNum from 100 to 50")));
    EXPECT_TRUE(service.shown()[1].text.contains(QStringLiteral("Numbers were drawn under CustNum while the save was asked")))
        << service.shown()[1].text.toStdString();
    EXPECT_EQ(lastID("CustNum"), 101);
}

} // namespace
