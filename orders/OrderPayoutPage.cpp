#include "orders/OrderPayoutPage.h"

#include "core/controls/NumericEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace orders;

OrderPayoutPage::OrderPayoutPage(OrderPayoutControls& c, AmountBoxes& amounts, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);

    auto* installer = group(QStringLiteral("Pay Out - Installer:"));
    c.chkPayoutInstallationCalculated = flagBox(installer, "PayoutInstallationCalculated",
                                                "chkPayoutInstallationCalculated",
                                                QStringLiteral("Payout Installer Calculated:"));
    c.chkPayoutInstallerPaid =
        flagBox(installer, "PayoutInstallerPaid", "chkPayoutInstallerPaid", QStringLiteral("Payout Installer Paid:"));
    c.cmdCalculatePayoutInstaller =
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
    grid->addWidget(c.chkPayoutInstallationCalculated, row, 0);
    grid->addWidget(c.cmdCalculatePayoutInstaller, row, 1);
    grid->addWidget(c.chkPayoutInstallerPaid, row, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(installer);

    auto* rep = group(QStringLiteral("Pay Out - Sales Rep:"));
    c.chkPayoutSalesRepPaid =
        flagBox(rep, "PayoutSalesRepPaid", "chkPayoutSalesRepPaid", QStringLiteral("Sales Rep Paid:"));
    PairGrid repGrid(rep, 1);
    repGrid.add(QStringLiteral("Payout Sales Rep Commission:"),
                amountBox(rep, QStringLiteral("PayoutSalesRepCommission"), amounts));
    repGrid.add(QStringLiteral("Payout Sales Rep Adjustment:"),
                amountBox(rep, QStringLiteral("PayoutSalesRepAdjustment"), amounts));
    repGrid.add(QStringLiteral("Payout Sales Rep TotalPaid:"),
                amountBox(rep, QStringLiteral("PayoutSalesRepTotalPaid"), amounts));
    repGrid.add(QString(), c.chkPayoutSalesRepPaid);
    repGrid.stretch();
    layout->addWidget(rep);
    layout->addStretch(1);
}
