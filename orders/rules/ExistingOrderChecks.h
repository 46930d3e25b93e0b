#pragma once
// The checks that the save of an existing order runs before its header is
// written, as a sequence of steps the window walks through: questions about
// incomplete card or claim data (Yes saves anyway), refusals of an installed
// or activated commission-paying sale whose installation data, receiver count
// or equipment numbers are incomplete, and the one computation of its
// income-in once it is complete.

#include "orders/rules/RulePrompt.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <functional>

namespace orders {

// What the checks read of the order window. Texts and list values count as
// empty when they are empty after trimming blanks.
struct ExistingOrderFacts {
    bool paymentTypeNeedsCard = false;  // CreditCardValidation of the payment type (an empty value is not True)
    bool creditCardRequired = false;
    QString creditCardType;  // bound value of the card type list
    QString nameOnCard;
    QString creditCardNumber;
    QString expirationDate;
    bool claimCodeRequired = false;
    QString claimId;
    PromotionKind promotion = PromotionKind::Other;
    bool commissionPaying = false;
    bool installationCompleted = false;
    bool activationCompleted = false;
    QString installationCode;  // bound value
    QString installer;         // bound value
    bool hasInstallationDate = false;
    bool hasActivationDate = false;
    qint64 receivers = 0;  // the receiver count box; an empty box is 0
    int matchOnID = 0;
    bool incomeInCalculated = false;
};

// The stored lines, asked only once an installed sale passes the earlier checks.
struct ExistingOrderLines {
    std::function<long()> countReceivers;
    std::function<bool()> allLinesHaveNumbers;
};

class ExistingOrderChecks {
public:
    enum class Step {
        Ask,              // show prompt(); pass the answer to answer()
        Refuse,           // show prompt(); the order is not saved
        Cancel,           // a question was answered No: not saved, nothing more shown
        ComputeIncomeIn,  // compute the income-in for receivers(), total it and tick the marker
        Save,             // the header may be written
    };

    ExistingOrderChecks(ExistingOrderFacts facts, ExistingOrderLines lines);

    // The next step. After Ask, answer() must be called first; after
    // ComputeIncomeIn the next step is Save; Refuse, Cancel and Save end the
    // sequence and are answered again by every later call.
    Step next();
    // The answer code (6 Yes, 7 No, ...) of the question of the last Ask.
    void answer(int msgAnswer);

    // The box of the last Ask or Refuse.
    const Prompt& prompt() const { return m_prompt; }
    // The receiver count the income-in is computed for.
    qint64 receivers() const { return m_facts.receivers; }

private:
    enum class Stage { CardData, ClaimId, Gate, Installation, EquipmentNumbers, IncomeIn, Done };

    Step ask(Prompt prompt);
    Step refuse(Prompt prompt);
    Step finish(Step step);

    ExistingOrderFacts m_facts;
    ExistingOrderLines m_lines;
    Stage m_stage = Stage::CardData;
    Step m_final = Step::Save;
    bool m_awaitingAnswer = false;
    Prompt m_prompt;
};

} // namespace orders
