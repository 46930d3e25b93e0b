// The checks of an existing order's save walked step by step, the line
// queries they ask, and the one income-in run they end with.

#include "orders/rules/ExistingOrderChecks.h"
#include "orders/rules/IncomeIn.h"
#include "orders/rules/OrderLineQueries.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "tests/orders/OrderRulesFixture.h"

#include <functional>

using namespace orders;
using Step = ExistingOrderChecks::Step;

namespace {

// A commission-paying sale, installed and activated, with every item filled.
ExistingOrderFacts completeSale()
{
    ExistingOrderFacts f;
    f.paymentTypeNeedsCard = true;
    f.creditCardType = QStringLiteral("2");
    f.nameOnCard = QStringLiteral("ANN SMITH");
    f.creditCardNumber = QStringLiteral("4111111111111111");
    f.expirationDate = QStringLiteral("12/27");
    f.claimCodeRequired = true;
    f.claimId = QStringLiteral("C-1");
    f.promotion = PromotionKind::Sale;
    f.commissionPaying = true;
    f.installationCompleted = true;
    f.activationCompleted = true;
    f.installationCode = QStringLiteral("STD");
    f.installer = QStringLiteral("4");
    f.hasInstallationDate = true;
    f.hasActivationDate = true;
    f.receivers = 2;
    f.matchOnID = 0;
    return f;
}

QString notice(const char* first, const char* second)
{
    return QLatin1String(first) + QStringLiteral("\n\n") + QLatin1String(second);
}

const char* const kChecked = "Installation CheckBox has been Checked!";

QString cardQuestion(const char* item)
{
    return QStringLiteral("Credit Card Payment Type Selected.\n\n") + QLatin1String(item)
        + QStringLiteral("\n\nSelect YES to Save Anyway\nSelect NO to Cancel Save");
}

const QString kClaimQuestion = QStringLiteral("Claim ID # is Required.\n\nYou must enter a Claim ID #.\n\n"
                                              "Select YES to Save Anyway\nSelect NO to Cancel Save");

struct Walk {
    QList<Step> steps;
    QStringList texts;  // the box of each Ask and Refuse
    QStringList titles;
    int lineQueries = 0;
};

// Runs the checks to their end, answering the questions in turn.
Walk walk(const ExistingOrderFacts& facts, long receiverLines, bool numbersComplete, QList<int> answers)
{
    Walk w;
    ExistingOrderLines lines{[&] {
                                 ++w.lineQueries;
                                 return receiverLines;
                             },
                             [&] {
                                 ++w.lineQueries;
                                 return numbersComplete;
                             }};
    ExistingOrderChecks checks(facts, lines);
    for (int guard = 0; guard < 10; ++guard) {
        const Step step = checks.next();
        w.steps << step;
        if (step == Step::Ask || step == Step::Refuse) {
            w.texts << checks.prompt().text;
            w.titles << checks.prompt().title;
            EXPECT_EQ(checks.prompt().buttons, step == Step::Ask ? 276 : 64);
        }
        if (step == Step::Ask) { checks.answer(answers.isEmpty() ? MsgAnswer::Yes : answers.takeFirst()); }
        if (step == Step::Refuse || step == Step::Cancel || step == Step::Save) { break; }
    }
    return w;
}

TEST(ExistingOrderChecks, StepsByOrderAndAnswers)
{
    using Change = std::function<void(ExistingOrderFacts&)>;
    struct Case {
        const char* name;
        Change change;
        long receiverLines;
        bool numbersComplete;
        QList<int> answers;
        QList<Step> steps;
        QStringList texts;
    };
    const Case cases[] = {
        {"complete sale, income-in not yet computed", [](ExistingOrderFacts&) {}, 2, true, {},
         {Step::ComputeIncomeIn, Step::Save}, {}},
        {"complete sale, income-in computed", [](ExistingOrderFacts& f) { f.incomeInCalculated = true; }, 2, true, {},
         {Step::Save}, {}},
        // Only the first missing card item is asked about.
        {"card type and name missing, Yes",
         [](ExistingOrderFacts& f) {
             f.creditCardType.clear();
             f.nameOnCard.clear();
         },
         2, true, {MsgAnswer::Yes}, {Step::Ask, Step::ComputeIncomeIn, Step::Save},
         {cardQuestion("You must select a Credit Card Type.")}},
        {"card type missing, No", [](ExistingOrderFacts& f) { f.creditCardType = QStringLiteral("  "); }, 2, true,
         {MsgAnswer::No}, {Step::Ask, Step::Cancel}, {cardQuestion("You must select a Credit Card Type.")}},
        {"card number of blanks", [](ExistingOrderFacts& f) { f.creditCardNumber = QStringLiteral("   "); }, 2, true,
         {MsgAnswer::No}, {Step::Ask, Step::Cancel}, {cardQuestion("You must enter the Credit Card Number.")}},
        {"expiration missing, asked by the promotion's requirement",
         [](ExistingOrderFacts& f) {
             f.paymentTypeNeedsCard = false;
             f.creditCardRequired = true;
             f.expirationDate.clear();
         },
         2, true, {MsgAnswer::No}, {Step::Ask, Step::Cancel},
         {cardQuestion("You must enter the Credit Card Expiration Date.")}},
        {"card data not needed",
         [](ExistingOrderFacts& f) {
             f.paymentTypeNeedsCard = false;
             f.creditCardType.clear();
         },
         2, true, {}, {Step::ComputeIncomeIn, Step::Save}, {}},
        {"card and claim both asked, Yes to both",
         [](ExistingOrderFacts& f) {
             f.nameOnCard.clear();
             f.claimId = QStringLiteral(" ");
         },
         2, true, {MsgAnswer::Yes, MsgAnswer::Yes}, {Step::Ask, Step::Ask, Step::ComputeIncomeIn, Step::Save},
         {cardQuestion("You must enter the Name on the Credit Card."), kClaimQuestion}},
        {"claim missing, No", [](ExistingOrderFacts& f) { f.claimId.clear(); }, 2, true, {MsgAnswer::No},
         {Step::Ask, Step::Cancel}, {kClaimQuestion}},
        {"claim not required", [](ExistingOrderFacts& f) {
             f.claimCodeRequired = false;
             f.claimId.clear();
         }, 2, true, {}, {Step::ComputeIncomeIn, Step::Save}, {}},
        {"activated, not installed", [](ExistingOrderFacts& f) { f.installationCompleted = false; }, 2, true, {},
         {Step::Refuse}, {notice("Please Select Installation Completed.", "Activation has been Checked!")}},
        {"installed, not activated", [](ExistingOrderFacts& f) { f.activationCompleted = false; }, 2, true, {},
         {Step::Refuse}, {notice("Please Select Activation CheckBox.", kChecked)}},
        {"no installation code", [](ExistingOrderFacts& f) { f.installationCode = QStringLiteral(" "); }, 2, true, {},
         {Step::Refuse},
         {notice("Please Select Installation Code.", kChecked)
          + QStringLiteral("\n\nThe installation codes are kept in Utilities > Support Tables > Sales Tables > "
                           "Install Codes.")}},
        {"no installer", [](ExistingOrderFacts& f) { f.installer.clear(); }, 2, true, {}, {Step::Refuse},
         {notice("Please Select Installer.", kChecked)}},
        {"no installation date", [](ExistingOrderFacts& f) { f.hasInstallationDate = false; }, 2, true, {},
         {Step::Refuse}, {notice("Please Select Installation Date.", kChecked)}},
        {"no activation date", [](ExistingOrderFacts& f) { f.hasActivationDate = false; }, 2, true, {},
         {Step::Refuse}, {notice("Please Select Activation Date.", kChecked)}},
        {"two receivers, three receiver lines", [](ExistingOrderFacts&) {}, 3, true, {}, {Step::Refuse},
         {receiverCountMismatch().text}},
        {"line without card number", [](ExistingOrderFacts&) {}, 2, false, {}, {Step::Refuse},
         {QStringLiteral("Please Enter Equipment Card Number\n\nInstallation CheckBox has been Checked!\n\n"
                         "The Card Number is Required")}},
        {"line without serial number, matched on serial", [](ExistingOrderFacts& f) { f.matchOnID = 1; }, 2, false,
         {}, {Step::Refuse},
         {QStringLiteral("Please Enter Equipment Serial and Card Numbers\n\nInstallation CheckBox has been Checked!"
                         "\n\nThe Serial Number and Card Number is Required")}},
        // Only an installed or activated commission-paying sale is checked further.
        {"service call", [](ExistingOrderFacts& f) {
             f.promotion = PromotionKind::ServiceCall;
             f.installer.clear();
         }, 9, false, {}, {Step::Save}, {}},
        {"type 3", [](ExistingOrderFacts& f) { f.promotion = PromotionKind::Other; }, 9, false, {}, {Step::Save}, {}},
        {"not commission-paying", [](ExistingOrderFacts& f) { f.commissionPaying = false; }, 9, false, {},
         {Step::Save}, {}},
        {"neither installed nor activated",
         [](ExistingOrderFacts& f) {
             f.installationCompleted = false;
             f.activationCompleted = false;
         },
         9, false, {}, {Step::Save}, {}},
    };
    for (const Case& c : cases) {
        ExistingOrderFacts facts = completeSale();
        c.change(facts);
        const Walk w = walk(facts, c.receiverLines, c.numbersComplete, c.answers);
        EXPECT_EQ(w.steps, c.steps) << c.name;
        EXPECT_EQ(w.texts, c.texts) << c.name;
    }
}

TEST(ExistingOrderChecks, TitlesAndWhenTheLinesAreRead)
{
    ExistingOrderFacts facts = completeSale();
    facts.creditCardType.clear();
    facts.claimId.clear();
    facts.installationCode.clear();
    const Walk refused = walk(facts, 2, true, {MsgAnswer::Yes, MsgAnswer::Yes});
    EXPECT_EQ(refused.titles, (QStringList{QStringLiteral("Credit Card Payment Type:"),
                                           QStringLiteral("Claim Code is Required:"),
                                           QStringLiteral("Invalid Selection")}));
    // Refused before the receiver count: the lines are never read.
    EXPECT_EQ(refused.lineQueries, 0);

    facts.promotion = PromotionKind::ServiceCall;
    EXPECT_EQ(walk(facts, 2, true, {}).lineQueries, 0);
    EXPECT_EQ(walk(completeSale(), 3, true, {}).titles, QStringList{QStringLiteral("Invalid Receiver Count")});
    EXPECT_EQ(walk(completeSale(), 2, true, {}).lineQueries, 2);
}

TEST(ExistingOrderChecks, EndedSequenceKeepsItsResultAndAnUnansweredQuestionIsAnError)
{
    ExistingOrderFacts facts = completeSale();
    ExistingOrderLines lines{[] { return 2L; }, [] { return true; }};
    ExistingOrderChecks done(facts, lines);
    EXPECT_EQ(done.next(), Step::ComputeIncomeIn);
    EXPECT_EQ(done.receivers(), 2);
    EXPECT_EQ(done.next(), Step::Save);
    EXPECT_EQ(done.next(), Step::Save);

    facts.nameOnCard.clear();
    ExistingOrderChecks asking(facts, lines);
    EXPECT_EQ(asking.next(), Step::Ask);
    EXPECT_THROW(asking.next(), AppError);
    asking.answer(MsgAnswer::No);
    EXPECT_EQ(asking.next(), Step::Cancel);
    EXPECT_EQ(asking.next(), Step::Cancel);
}

class OrderLineQueriesOnTables : public OrderRulesFixture {
protected:
    void SetUp() override
    {
        OrderRulesFixture::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
             "ProductTypeCode, ModelNumber, SerialNumber, CardNumber) VALUES "
             "(2, 7, 500, 1, 1, 'REC', '301', 'S1', 'C1'), "
             "(2, 7, 500, 2, 2, 'REC', NULL, 'S2', 'C2'), "
             "(2, 7, 500, 3, 3, 'LNB', 'QUAD', 'S3', 'C3'), "
             "(2, 7, 501, 1, 1, 'REC', '301', NULL, 'C4'), "
             "(2, 7, 502, 1, 1, 'REC', '301', 'S5', NULL), "
             "(2, 7, 503, 1, 1, 'DISH', '18', '', ''), "
             "(3, 7, 500, 1, 1, 'REC', '301', NULL, NULL), "
             "(3, 7, 500, 2, 2, 'REC', '301', 'S6', 'C6')");
    }
};

INSTANTIATE_TEST_SUITE_P(, OrderLineQueriesOnTables, everyStore(), storeName);

TEST_P(OrderLineQueriesOnTables, ReceiversAndEquipmentNumbersOfOneOrder)
{
    struct Case {
        long location;
        long order;
        long receivers;
        bool numbersByCard;
        bool numbersBySerial;
    };
    const Case cases[] = {
        // A receiver line without a model does not count; other equipment never does.
        {2, 500, 1, true, true},
        {2, 501, 1, true, false},
        {2, 502, 1, false, false},
        // Numbers stored as empty texts are not missing.
        {2, 503, 0, true, true},
        {3, 500, 2, false, false},
        {2, 999, 0, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountReceivers(*data, c.location, c.order), c.receivers) << c.location << "/" << c.order;
        EXPECT_EQ(AllLinesHaveNumbers(*data, c.location, c.order, 0), c.numbersByCard) << c.location << "/" << c.order;
        EXPECT_EQ(AllLinesHaveNumbers(*data, c.location, c.order, 1), c.numbersBySerial) << c.location << "/" << c.order;
    }
}

TEST_P(OrderLineQueriesOnTables, IncomeInIsWrittenIntoTheStoredOrderForItsReceivers)
{
    exec("INSERT INTO tblPromotion (PromoID, IncomeInstallationPrimary, IncomeInstallationSecondary) VALUES "
         "(10, 50, 40)");
    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, PromoID, IncomeInstallationSecondary) VALUES "
         "(2, 7, 500, 10, 99), (3, 7, 500, 10, 99)");
    IncomeIn::compute(*data, 2, 500, 1);
    EXPECT_EQ(Currency::fromVariant(scalar("SELECT IncomeInstallationPrimary FROM tblOrderHeader WHERE LocationNum = 2")),
              money("50"));
    EXPECT_EQ(Currency::fromVariant(
                  scalar("SELECT IncomeInstallationSecondary FROM tblOrderHeader WHERE LocationNum = 2")),
              money("0"));
    EXPECT_EQ(Currency::fromVariant(
                  scalar("SELECT IncomeInstallationSecondary FROM tblOrderHeader WHERE LocationNum = 3")),
              money("99"));
    // An order never saved is left alone.
    EXPECT_NO_THROW(IncomeIn::compute(*data, 2, 999, 1));
}

} // namespace
