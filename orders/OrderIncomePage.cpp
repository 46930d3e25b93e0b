#include "orders/OrderIncomePage.h"

#include "core/controls/BoxEvents.h"
#include "core/controls/NumericEdit.h"
#include "orders/rules/ExistingOrderChecks.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <iterator>
#include <utility>

using namespace orders;

namespace {

const char* const kSlots[] = {"Primary", "Secondary", "Third", "Fourth"};

} // namespace

OrderIncomePage::OrderIncomePage(PageHost host, AmountBoxes& amounts, QWidget* parent) : QWidget(parent)
{
    chkCommissionPayingOrder = flagBox(this, "CommissionPayingOrder", "chkCommissionPayingOrder",
                                         QStringLiteral("Commission Paying Order"));
    chkIncomePaymentPaid =
        flagBox(this, "IncomePaymentPaid", "chkIncomePaymentPaid", QStringLiteral("Income Payment Paid"));
    chkIncomeCommissionsCalculated = flagBox(this, "IncomeCommissionsCalculated", "chkIncomeCommissionsCalculated",
                                               QStringLiteral("Income Commissions Calculated:"));
    cmdCalcIncomeIn = commandButton(this, QStringLiteral("C&alc Income In"), "cmdCalcIncomeIn");

    // Two columns, so that the long captions fit a window of the usual size:
    // installation and activation on the left, equipment and the single
    // amounts with the total on the right.
    PairGrid grid(this, 2);
    grid.add(QString(), chkCommissionPayingOrder);
    grid.add(QString(), chkIncomePaymentPaid);
    grid.newRow();
    for (const char* slot : kSlots) {
        for (const char* category : {"IncomeInstallation", "IncomeEquipmentReinbursement"}) {
            const QString column = QLatin1String(category) + QLatin1String(slot);
            grid.add(captionOf(column), amountBox(this, column, amounts));
        }
    }
    const std::pair<const char*, const char*> right[] = {{"Quad L and B Reinbursement:", "IncomeQuadLBReinbursement"},
                                                         {"Income Best Flex:", "IncomeBestFlex"},
                                                         {"Income Payment Adjustment:", "IncomePaymentAdjustment"},
                                                         {"Income Total Payment:", "IncomeTotalPayment"}};
    for (std::size_t i = 0; i < std::size(kSlots); ++i) {
        const QString column = QStringLiteral("IncomeActivationCommission") + QLatin1String(kSlots[i]);
        grid.add(captionOf(column), amountBox(this, column, amounts));
        grid.add(QLatin1String(right[i].first), amountBox(this, QLatin1String(right[i].second), amounts));
    }
    // The calculated flag comes last: the focus it hands on goes forward.
    grid.newRow();
    grid.add(QString(), chkIncomeCommissionsCalculated);
    grid.add(QString(), cmdCalcIncomeIn);
    grid.stretch();

    QWidget* close = host.close;
    BoxEvents::onFocusIn(chkIncomeCommissionsCalculated, [this, close] {
        (cmdCalcIncomeIn->isEnabled() || !close ? static_cast<QWidget*>(cmdCalcIncomeIn) : close)
            ->setFocus(Qt::OtherFocusReason);
    });
}

void OrderIncomePage::readFacts(orders::ExistingOrderFacts& facts) const
{
    facts.commissionPaying = chkCommissionPayingOrder->isChecked();
    facts.incomeInCalculated = chkIncomeCommissionsCalculated->isChecked();
}
