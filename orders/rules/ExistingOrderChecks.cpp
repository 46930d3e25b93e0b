#include "orders/rules/ExistingOrderChecks.h"

#include "orders/rules/OrderLineQueries.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <utility>

namespace orders {

namespace {

bool empty(const QString& value) { return vb::Trim(value).isEmpty(); }

const QString kSaveAnyway = QStringLiteral("Select YES to Save Anyway\nSelect NO to Cancel Save");
const QString kInvalidSelection = QStringLiteral("Invalid Selection");
const QString kInstallationChecked = QStringLiteral("Installation CheckBox has been Checked!");
const QString kInstallCodesWindow =
    QStringLiteral("The installation codes are kept in Utilities > Support Tables > Sales Tables > Install Codes.");

Prompt question(const QString& heading, const QString& item, const QString& title)
{
    return {heading + QStringLiteral("\n\n") + item + QStringLiteral("\n\n") + kSaveAnyway, PromptButtons::Question,
            title};
}

Prompt notice(const QStringList& parts, const QString& title)
{
    return {parts.join(QStringLiteral("\n\n")), PromptButtons::Notice, title};
}

} // namespace

ExistingOrderChecks::ExistingOrderChecks(ExistingOrderFacts facts, ExistingOrderLines lines)
    : m_facts(std::move(facts)), m_lines(std::move(lines))
{
}

ExistingOrderChecks::Step ExistingOrderChecks::ask(Prompt prompt)
{
    m_prompt = std::move(prompt);
    m_awaitingAnswer = true;
    return Step::Ask;
}

ExistingOrderChecks::Step ExistingOrderChecks::refuse(Prompt prompt)
{
    m_prompt = std::move(prompt);
    return finish(Step::Refuse);
}

ExistingOrderChecks::Step ExistingOrderChecks::finish(Step step)
{
    m_stage = Stage::Done;
    m_final = step;
    return step;
}

void ExistingOrderChecks::answer(int msgAnswer)
{
    if (!m_awaitingAnswer) { return; }
    m_awaitingAnswer = false;
    if (msgAnswer == MsgAnswer::No) { finish(Step::Cancel); }
}

ExistingOrderChecks::Step ExistingOrderChecks::next()
{
    if (m_awaitingAnswer) {
        throw AppError(RuntimeError::InvalidProcedureCall, QStringLiteral("ExistingOrderChecks"),
                       QStringLiteral("The question of the last step was not answered"));
    }
    const ExistingOrderFacts& f = m_facts;
    switch (m_stage) {
    case Stage::CardData:
        m_stage = Stage::ClaimId;
        if (f.paymentTypeNeedsCard || f.creditCardRequired) {
            // Only the first missing item is asked about.
            const std::pair<const QString*, const char*> items[] = {
                {&f.creditCardType, "You must select a Credit Card Type."},
                {&f.nameOnCard, "You must enter the Name on the Credit Card."},
                {&f.creditCardNumber, "You must enter the Credit Card Number."},
                {&f.expirationDate, "You must enter the Credit Card Expiration Date."},
            };
            for (const auto& [value, line] : items) {
                if (empty(*value)) {
                    return ask(question(QStringLiteral("Credit Card Payment Type Selected."), QLatin1String(line),
                                        QStringLiteral("Credit Card Payment Type:")));
                }
            }
        }
        return next();
    case Stage::ClaimId:
        m_stage = Stage::Gate;
        if (f.claimCodeRequired && empty(f.claimId)) {
            return ask(question(QStringLiteral("Claim ID # is Required."), QStringLiteral("You must enter a Claim ID #."),
                                QStringLiteral("Claim Code is Required:")));
        }
        return next();
    case Stage::Gate:
        if (f.promotion != PromotionKind::Sale || !f.commissionPaying
            || !(f.installationCompleted || f.activationCompleted)) {
            return finish(Step::Save);
        }
        m_stage = Stage::Installation;
        return next();
    case Stage::Installation: {
        m_stage = Stage::EquipmentNumbers;
        const auto invalid = [](const char* first, const QString& second) {
            return notice({QLatin1String(first), second}, kInvalidSelection);
        };
        if (!f.installationCompleted) {
            return refuse(invalid("Please Select Installation Completed.", QStringLiteral("Activation has been Checked!")));
        }
        if (!f.activationCompleted) { return refuse(invalid("Please Select Activation CheckBox.", kInstallationChecked)); }
        if (empty(f.installationCode)) {
            // Where the list gets its codes, for a shop whose list is empty.
            return refuse(notice({QStringLiteral("Please Select Installation Code."), kInstallationChecked,
                                  kInstallCodesWindow},
                                 kInvalidSelection));
        }
        if (empty(f.installer)) { return refuse(invalid("Please Select Installer.", kInstallationChecked)); }
        if (!f.hasInstallationDate) { return refuse(invalid("Please Select Installation Date.", kInstallationChecked)); }
        if (!f.hasActivationDate) { return refuse(invalid("Please Select Activation Date.", kInstallationChecked)); }
        if (m_lines.countReceivers() != f.receivers) { return refuse(receiverCountMismatch()); }
        return next();
    }
    case Stage::EquipmentNumbers:
        m_stage = Stage::IncomeIn;
        if (!m_lines.allLinesHaveNumbers()) {
            if (f.matchOnID == 1) {
                return refuse(notice({QStringLiteral("Please Enter Equipment Serial and Card Numbers"), kInstallationChecked,
                                      QStringLiteral("The Serial Number and Card Number is Required")},
                                     kInvalidSelection));
            }
            return refuse(notice({QStringLiteral("Please Enter Equipment Card Number"), kInstallationChecked,
                                  QStringLiteral("The Card Number is Required")},
                                 kInvalidSelection));
        }
        return next();
    case Stage::IncomeIn:
        if (f.incomeInCalculated) { return finish(Step::Save); }
        m_stage = Stage::Done;
        m_final = Step::Save;
        return Step::ComputeIncomeIn;
    case Stage::Done:
        break;
    }
    return m_final;
}

} // namespace orders
