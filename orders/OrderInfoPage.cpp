#include "orders/OrderInfoPage.h"

#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

using namespace orders;

namespace {

constexpr int kDenseRows = 3;  // pixels between rows

} // namespace

OrderInfoPage::OrderInfoPage(OrderInfoControls& c, AmountBoxes& amounts, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout(this);

    auto* promotion = group(QStringLiteral("Promotion"));
    c.txtPromoID = textBox(promotion, "PromoID", "txtPromoID");
    c.txtPromoID->setReadOnly(true);
    c.txtPromoName = textBox(promotion, "PromoName", "txtPromoName");
    c.txtPromoName->setReadOnly(true);
    c.cmdPromotionSelection = commandButton(promotion, QStringLiteral("Select &Promotion"), "cmdPromotionSelection");
    c.cboProgrammingProviderID = lookupCombo(promotion, "ProgrammingProviderID", "cboProgrammingProviderID");
    // Names the person reads to choose: never cut short.
    fitLongestItem(*c.cboProgrammingProviderID);
    c.txtReceivers = textBox(promotion, "Receivers", "txtReceivers");
    c.dbNumTVs = textBox(promotion, "NumTVs", "dbNumTVs");
    c.txtProgrammingTerm = textBox(promotion, "PromotionTermsMonths", "txtProgrammingTerm");
    c.cboTaxCode = lookupCombo(promotion, "TaxCode", "cboTaxCode");
    // Wide enough for the descriptions of the tax codes ("Non-Taxable Sale").
    fitLongestItem(*c.cboTaxCode);
    PairGrid promoGrid(promotion, 2);
    promoGrid.add(QStringLiteral("PromoID:"), c.txtPromoID);
    promoGrid.add(QString(), c.cmdPromotionSelection);
    promoGrid.add(QStringLiteral("Promo Desc.:"), c.txtPromoName, 2);
    promoGrid.add(QStringLiteral("Provider:"), c.cboProgrammingProviderID);
    promoGrid.add(QStringLiteral("Tax Code:"), c.cboTaxCode);
    promoGrid.add(QStringLiteral("Number of Receivers:"), c.txtReceivers);
    promoGrid.add(QStringLiteral("Number of TVs:"), c.dbNumTVs);
    promoGrid.add(QStringLiteral("Programming Term (Months):"), c.txtProgrammingTerm);
    promoGrid.newRow();
    promoGrid.add(QStringLiteral("Installation Fee:"), amountBox(promotion, QStringLiteral("DueFromCustomerInstallation"), amounts));
    promoGrid.add(QStringLiteral("System Fee:"), amountBox(promotion, QStringLiteral("DueFromCustomerSystem"), amounts));
    promoGrid.add(QStringLiteral("First Month Programming Fee:"),
                  named(amountBox(promotion, QStringLiteral("DueFromCustomerProgramming"), amounts),
                        "dbDuefromCustomerProgramming"));
    promoGrid.add(QStringLiteral("Other:"), amountBox(promotion, QStringLiteral("DueFromCustomerOther"), amounts));
    promoGrid.add(QStringLiteral("Trip Charge (Non-Refundable):"),
                  named(amountBox(promotion, QStringLiteral("DueFromCustomerTripCharge"), amounts), "dbTripCharge"));
    promoGrid.stretch();
    layout->addWidget(promotion, 0, 0);

    auto* totals = group(QStringLiteral("Totals"));
    c.dbTaxRate = boundTo(new NumericEdit(totals), "TaxRate", "dbTaxRate");
    c.dbTaxRate->setDecimalPlaces(3);
    c.dbTaxRate->setAlignment(Qt::AlignRight);
    // A rate in percent, not an amount: "100.000" at most.
    c.dbTaxRate->setMaximumWidth(c.dbTaxRate->minimumSizeHint().width());
    c.cboTaxGroupCode = boundTo(new GridCombo(totals), "TaxGroupCode", "cboTaxGroupCode");
    c.cboTaxGroupCode->setMinimumContentsLength(8);
    c.txtClaimIDNum = textBox(totals, "ClaimIDNum", "txtClaimIDNum");
    c.chkClaimCodeRequired =
        flagBox(totals, "ClaimCodeRequired", "chkClaimCodeRequired", QStringLiteral("Claim Code Required"));
    // One pair a row: the long captions stand under each other.
    PairGrid totalGrid(totals, 1);
    totalGrid.add(QStringLiteral("Sub Total:"), amountBox(totals, QStringLiteral("SubTotal"), amounts));
    totalGrid.add(QStringLiteral("Tax Group:"), c.cboTaxGroupCode);
    // The rate in percent, then the tax it gives on the subtotal.
    auto* rate = new QWidget(totals);
    auto* rateRow = new QHBoxLayout(rate);
    rateRow->setContentsMargins(0, 0, 0, 0);
    rateRow->addWidget(c.dbTaxRate, 1);
    rateRow->addWidget(new QLabel(QStringLiteral("%"), rate));
    rate->setFocusProxy(c.dbTaxRate);
    totalGrid.add(QStringLiteral("Tax:"), rate);
    totalGrid.add(QStringLiteral("Tax Amount:"), amountBox(totals, QStringLiteral("TaxAmount"), amounts));
    totalGrid.add(QStringLiteral("Total Due from Customer:"),
                  named(amountBox(totals, QStringLiteral("PromoCost"), amounts), "dbAmount"));
    totalGrid.newRow();
    totalGrid.add(QStringLiteral("* Subject to a Cancellation Fee of:"),
                  named(amountBox(totals, QStringLiteral("DueFromCustomerCancellationFees"), amounts),
                        "dbDuefromCustomerCancellationFees"));
    totalGrid.add(QStringLiteral("* Minimum Monthly Payment:"),
                  named(amountBox(totals, QStringLiteral("MinMonthlyPayment"), amounts),
                        "dbDueFromCustomerMinMonthlyPayment"));
    totalGrid.add(QStringLiteral("Claim ID #:"), c.txtClaimIDNum);
    // Under the claim number, across the captions' room as well: the amounts'
    // column stays as narrow as the amounts.
    totalGrid.wide(c.chkClaimCodeRequired, Qt::AlignRight);
    totalGrid.stretch();
    layout->addWidget(totals, 0, 1);
    // The promotion's and the totals' rows closer together than elsewhere:
    // the equipment grid below keeps room for a few lines.
    for (PairGrid* grid : {&promoGrid, &totalGrid}) { grid->grid()->setVerticalSpacing(kDenseRows); }

    auto* equipment = group(QStringLiteral("Equipment Listing"));
    c.dbGridOrderDetail = named(new QTableView(equipment), "dbGridOrderDetail");
    c.dbGridOrderDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    c.dbGridOrderDetail->setSelectionMode(QAbstractItemView::SingleSelection);
    c.dbGridOrderDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.dbGridOrderDetail->verticalHeader()->setDefaultSectionSize(c.dbGridOrderDetail->fontMetrics().height() + 6);
    c.dbGridOrderDetail->horizontalHeader()->setStretchLastSection(true);
    c.dbGridOrderDetail->setToolTip(QStringLiteral("Tick \"Pri-Rec\" (or double-click) on the receiver in the first "
                                                   "position to make it the primary receiver."));
    c.cmdAddEquipment = commandButton(equipment, QStringLiteral("Add &Equipment"), "cmdAddEquipment");
    c.cmdEditEquipment = commandButton(equipment, QStringLiteral("Edit E&quipment"), "cmdEditEquipment");
    c.cmdRemoveEquipment = commandButton(equipment, QStringLiteral("&Remove Equip."), "cmdRemoveEquipment");
    c.cmdMoveUp = commandButton(equipment, QStringLiteral("\u2191"), "cmdMoveUp");
    c.cmdMoveDown = commandButton(equipment, QStringLiteral("\u2193"), "cmdMoveDown");
    c.cmdAddUnit = commandButton(equipment, QStringLiteral("Add &Unit"), "cmdAddUnit");
    // Add Unit has no action.
    c.cmdAddUnit->setEnabled(false);
    c.txtPrimaryReceiverSerialNumber =
        textBox(equipment, "PrimaryReceiverSerialNumber", "txtPrimaryReceiverSerialNumber");
    c.txtPrimaryReceiverCardNumber = textBox(equipment, "PrimaryReceiverCardNumber", "txtPrimaryReceiverCardNumber");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {c.cmdAddEquipment, c.cmdEditEquipment, c.cmdRemoveEquipment}) { buttons->addWidget(b); }
    // The arrows side by side: the buttons stand no higher than the grid needs.
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(c.cmdMoveUp);
    arrows->addWidget(c.cmdMoveDown);
    buttons->addLayout(arrows);
    buttons->addWidget(c.cmdAddUnit);
    buttons->addStretch(1);
    auto* primary = new QHBoxLayout;
    primary->addWidget(new QLabel(QStringLiteral("Primary Receiver         S/N:"), equipment));
    primary->addWidget(c.txtPrimaryReceiverSerialNumber, 1);
    primary->addWidget(new QLabel(QStringLiteral("Card Num:"), equipment));
    primary->addWidget(c.txtPrimaryReceiverCardNumber, 1);
    auto* equipmentLayout = new QGridLayout(equipment);
    equipmentLayout->addWidget(c.dbGridOrderDetail, 0, 0);
    equipmentLayout->addLayout(buttons, 0, 1);
    equipmentLayout->addLayout(primary, 1, 0, 1, 2);
    layout->addWidget(equipment, 1, 0, 1, 2);
    layout->setRowStretch(1, 1);
}
