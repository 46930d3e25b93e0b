#include "orders/OrderPayoutPage.h"

#include "core/controls/BoxEvents.h"
#include "core/controls/NumericEdit.h"
#include "orders/rules/InstallerPayout.h"
#include "orders/rules/OrderLineQueries.h"
#include "platform/runtime/MessageService.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace orders;

OrderPayoutPage::OrderPayoutPage(PageHost host, AmountBoxes& amounts, QWidget* parent)
    : QWidget(parent), m_host(std::move(host)), m_amounts(amounts)
{
    auto* layout = new QVBoxLayout(this);

    auto* installer = group(QStringLiteral("Pay Out - Installer:"));
    chkPayoutInstallationCalculated = flagBox(installer, "PayoutInstallationCalculated",
                                                "chkPayoutInstallationCalculated",
                                                QStringLiteral("Payout Installer Calculated:"));
    chkPayoutInstallerPaid =
        flagBox(installer, "PayoutInstallerPaid", "chkPayoutInstallerPaid", QStringLiteral("Payout Installer Paid:"));
    cmdCalculatePayoutInstaller =
        commandButton(installer, QStringLiteral("Calculate Payout Int&aller"), "cmdCalculatePayoutInstaller");
    auto* grid = new QGridLayout(installer);
    grid->addWidget(new QLabel(QStringLiteral("Possible"), installer), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Actual"), installer), 0, 2, Qt::AlignCenter);
    int row = 1;
    for (const char* slot : {"Primary", "Secondary", "Third", "Fourth", "Additional"}) {
        const QString actual = QStringLiteral("PayoutInstallation") + QLatin1String(slot);
        auto* label = new QLabel(captionOf(actual), installer);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(amountBox(installer, QStringLiteral("PayoutInstallationPossible") + QLatin1String(slot), amounts),
                        row, 1);
        NumericEdit* box = amountBox(installer, actual, amounts);
        label->setBuddy(box);
        grid->addWidget(box, row, 2);
        ++row;
    }
    for (const char* column :
         {"PayoutInstallationTripCharge", "PayoutInstallationAdjustment", "PayoutInstallationTotalPaid"}) {
        auto* label = new QLabel(captionOf(QLatin1String(column)), installer);
        NumericEdit* box = amountBox(installer, QLatin1String(column), amounts);
        label->setBuddy(box);
        grid->addWidget(label, row, 0, 1, 2, Qt::AlignRight);
        grid->addWidget(box, row, 2);
        ++row;
    }
    // The calculated and paid flags come last: the focus they hand on goes forward.
    grid->addWidget(chkPayoutInstallationCalculated, row, 0);
    grid->addWidget(cmdCalculatePayoutInstaller, row, 1);
    grid->addWidget(chkPayoutInstallerPaid, row, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(installer);

    auto* rep = group(QStringLiteral("Pay Out - Sales Rep:"));
    chkPayoutSalesRepPaid =
        flagBox(rep, "PayoutSalesRepPaid", "chkPayoutSalesRepPaid", QStringLiteral("Sales Rep Paid:"));
    PairGrid repGrid(rep, 1);
    repGrid.add(QStringLiteral("Payout Sales Rep Commission:"),
                amountBox(rep, QStringLiteral("PayoutSalesRepCommission"), amounts));
    repGrid.add(QStringLiteral("Payout Sales Rep Adjustment:"),
                amountBox(rep, QStringLiteral("PayoutSalesRepAdjustment"), amounts));
    repGrid.add(QStringLiteral("Payout Sales Rep TotalPaid:"),
                amountBox(rep, QStringLiteral("PayoutSalesRepTotalPaid"), amounts));
    repGrid.add(QString(), chkPayoutSalesRepPaid);
    repGrid.stretch();
    layout->addWidget(rep);
    layout->addStretch(1);

    QWidget* close = host.close;
    const auto leave = [close] {
        if (close) { close->setFocus(Qt::OtherFocusReason); }
    };
    BoxEvents::onFocusIn(chkPayoutInstallationCalculated, [this, leave] {
        if (cmdCalculatePayoutInstaller->isEnabled()) {
            cmdCalculatePayoutInstaller->setFocus(Qt::OtherFocusReason);
        } else {
            leave();
        }
    });
    for (QCheckBox* paid : {chkPayoutInstallerPaid, chkPayoutSalesRepPaid}) {
        connect(paid, &QCheckBox::clicked, this, leave);
    }
}

bool OrderPayoutPage::calculateInstallerPayout(orders::PromotionKind kind, qint64 receivers)
{
    using orders::InstallerPayout;
    const auto countReceivers = [this] {
        return orders::CountReceivers(*m_host.database(), m_host.location(), m_host.order());
    };
    switch (InstallerPayout::command(kind, receivers, countReceivers, chkPayoutInstallationCalculated->isChecked())) {
    case InstallerPayout::Command::Nothing: return false;
    case InstallerPayout::Command::RefuseReceiverCount: {
        const orders::Prompt refusal = orders::receiverCountMismatch();
        MsgBox(refusal.text, refusal.buttons, refusal.title);
        return false;
    }
    case InstallerPayout::Command::AskRecalculate: {
        const orders::Prompt question = InstallerPayout::recalculateQuestion();
        if (MsgBox(question.text, question.buttons, question.title) != MsgAnswer::Yes) { return false; }
        break;
    }
    case InstallerPayout::Command::Calculate: break;
    }
    const auto slotsOf = [this](const QString& prefix) {
        return orders::InstallerSlots{orders::amountIn(m_amounts, prefix + QStringLiteral("Primary")),
                                      orders::amountIn(m_amounts, prefix + QStringLiteral("Secondary")),
                                      orders::amountIn(m_amounts, prefix + QStringLiteral("Third")),
                                      orders::amountIn(m_amounts, prefix + QStringLiteral("Fourth")),
                                      orders::amountIn(m_amounts, prefix + QStringLiteral("Additional"))};
    };
    const orders::InstallerSlots paid = InstallerPayout::calculate(
        kind, receivers, slotsOf(QStringLiteral("PayoutInstallationPossible")),
        slotsOf(QStringLiteral("PayoutInstallation")));
    const std::pair<const char*, Currency> actual[] = {{"Primary", paid.primary},
                                                        {"Secondary", paid.secondary},
                                                        {"Third", paid.third},
                                                        {"Fourth", paid.fourth},
                                                        {"Additional", paid.additional}};
    for (const auto& [slot, value] : actual) {
        NumericEdit* box = m_amounts.value((QStringLiteral("PayoutInstallation") + QLatin1String(slot)).toLower());
        box->setValue(QVariant::fromValue(value));
    }
    chkPayoutInstallationCalculated->setChecked(true);
    return true;
}
