#include "orders/OrderInfoPage.h"

#include "core/Globals.h"
#include "core/UnitAssignment.h"
#include "core/entry/EntryWindow.h"
#include "core/WaitCursor.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoxEvents.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "orders/OrderWindowLink.h"
#include "orders/rules/DefaultSalesTax.h"
#include "orders/rules/OrderLineQueries.h"
#include "orders/rules/OrderLines.h"
#include "orders/rules/OrderTotals.h"
#include "orders/rules/PaysFlagsPlanner.h"
#include "orders/rules/ReceiverLines.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QIdentityProxyModel>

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

// The grid's columns of tblOrderDetail, in the order shown.
const char* const kLineColumns[] = {"PrimaryReceiver", "ProductTypeCode", "ReceiverLineNumber", "ModelNumber",
                                    "SerialNumber", "CardNumber", "ReceiverNumber"};

QString lineCaption(const QString& field)
{
    static const QHash<QString, QString> fixed = {{QStringLiteral("primaryreceiver"), QStringLiteral("Pri-Rec")},
                                                  {QStringLiteral("producttypecode"), QStringLiteral("P/T Code")},
                                                  {QStringLiteral("receiverlinenumber"), QStringLiteral("Rec #")},
                                                  {QStringLiteral("modelnumber"), QStringLiteral("Model #")}};
    const QString key = field.toLower();
    if (const auto it = fixed.find(key); it != fixed.end()) { return *it; }
    // The equipment numbers take the captions of the location's provider.
    QString provider;
    QString plain;
    if (key == u"serialnumber") {
        provider = gclsData ? gclsData->SerialNumberCaption() : QString();
        plain = QStringLiteral("Serial Number");
    } else if (key == u"cardnumber") {
        provider = gclsData ? gclsData->CardNumberCaption() : QString();
        plain = QStringLiteral("Card Number");
    } else if (key == u"receivernumber") {
        provider = gclsData ? gclsData->ReceiverNumberCaption() : QString();
        plain = QStringLiteral("Receiver Number");
    }
    if (!provider.isEmpty()) { return provider; }
    return plain.isEmpty() ? field : plain;
}

// The order's lines under the grid's captions. The primary receiver's tick
// can be clicked: the click asks the window to choose (or clear) the line,
// as a double-click does.
class OrderLinesCaptions : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    std::function<void(int row)> primaryClicked;

    bool isPrimaryColumn(const QModelIndex& index) const
    {
        return index.isValid()
            && QIdentityProxyModel::headerData(index.column(), Qt::Horizontal, Qt::DisplayRole)
                   .toString()
                   .compare(QLatin1String("PrimaryReceiver"), Qt::CaseInsensitive)
            == 0;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        if (isPrimaryColumn(index)) { f |= Qt::ItemIsUserCheckable; }
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role == Qt::CheckStateRole && isPrimaryColumn(index)) {
            // The lines are written by the window, which shows them again.
            if (primaryClicked) { primaryClicked(index.row()); }
            return false;
        }
        return QIdentityProxyModel::setData(index, value, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QVariant name = QIdentityProxyModel::headerData(section, orientation, Qt::DisplayRole);
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) { return lineCaption(name.toString()); }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    // A flag shows as a tick, not as the words true and false.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::CheckStateRole) {
            const QVariant value = QIdentityProxyModel::data(index, Qt::DisplayRole);
            if (value.typeId() == QMetaType::Bool) {
                if (role == Qt::DisplayRole) { return QVariant(); }
                return value.toBool() ? Qt::Checked : Qt::Unchecked;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

OrderInfoPage::OrderInfoPage(PageHost host, AmountBoxes& amounts, QWidget* parent)
    : QWidget(parent), m_host(std::move(host))
{
    auto* layout = new QGridLayout(this);

    auto* promotion = group(QStringLiteral("Promotion"));
    txtPromoID = textBox(promotion, "PromoID", "txtPromoID");
    txtPromoID->setReadOnly(true);
    txtPromoName = textBox(promotion, "PromoName", "txtPromoName");
    txtPromoName->setReadOnly(true);
    cmdPromotionSelection = commandButton(promotion, QStringLiteral("Select &Promotion"), "cmdPromotionSelection");
    cboProgrammingProviderID = lookupCombo(promotion, "ProgrammingProviderID", "cboProgrammingProviderID");
    // Names the person reads to choose: never cut short.
    fitLongestItem(*cboProgrammingProviderID);
    txtReceivers = textBox(promotion, "Receivers", "txtReceivers");
    dbNumTVs = textBox(promotion, "NumTVs", "dbNumTVs");
    txtProgrammingTerm = textBox(promotion, "PromotionTermsMonths", "txtProgrammingTerm");
    cboTaxCode = lookupCombo(promotion, "TaxCode", "cboTaxCode");
    // Wide enough for the descriptions of the tax codes ("Non-Taxable Sale").
    fitLongestItem(*cboTaxCode);
    PairGrid promoGrid(promotion, 2);
    promoGrid.add(QStringLiteral("PromoID:"), txtPromoID);
    promoGrid.add(QString(), cmdPromotionSelection);
    promoGrid.add(QStringLiteral("Promo Desc.:"), txtPromoName, 2);
    promoGrid.add(QStringLiteral("Provider:"), cboProgrammingProviderID);
    promoGrid.add(QStringLiteral("Tax Code:"), cboTaxCode);
    promoGrid.add(QStringLiteral("Number of Receivers:"), txtReceivers);
    promoGrid.add(QStringLiteral("Number of TVs:"), dbNumTVs);
    promoGrid.add(QStringLiteral("Programming Term (Months):"), txtProgrammingTerm);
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
    dbTaxRate = boundTo(new NumericEdit(totals), "TaxRate", "dbTaxRate");
    dbTaxRate->setDecimalPlaces(3);
    dbTaxRate->setAlignment(Qt::AlignRight);
    // A rate in percent, not an amount: "100.000" at most.
    dbTaxRate->setMaximumWidth(dbTaxRate->minimumSizeHint().width());
    cboTaxGroupCode = boundTo(new GridCombo(totals), "TaxGroupCode", "cboTaxGroupCode");
    cboTaxGroupCode->setMinimumContentsLength(8);
    txtClaimIDNum = textBox(totals, "ClaimIDNum", "txtClaimIDNum");
    chkClaimCodeRequired =
        flagBox(totals, "ClaimCodeRequired", "chkClaimCodeRequired", QStringLiteral("Claim Code Required"));
    // One pair a row: the long captions stand under each other.
    PairGrid totalGrid(totals, 1);
    totalGrid.add(QStringLiteral("Sub Total:"), amountBox(totals, QStringLiteral("SubTotal"), amounts));
    totalGrid.add(QStringLiteral("Tax Group:"), cboTaxGroupCode);
    // The rate in percent, then the tax it gives on the subtotal.
    auto* rate = new QWidget(totals);
    auto* rateRow = new QHBoxLayout(rate);
    rateRow->setContentsMargins(0, 0, 0, 0);
    rateRow->addWidget(dbTaxRate, 1);
    rateRow->addWidget(new QLabel(QStringLiteral("%"), rate));
    rate->setFocusProxy(dbTaxRate);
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
    totalGrid.add(QStringLiteral("Claim ID #:"), txtClaimIDNum);
    // Under the claim number, across the captions' room as well: the amounts'
    // column stays as narrow as the amounts.
    totalGrid.wide(chkClaimCodeRequired, Qt::AlignRight);
    totalGrid.stretch();
    layout->addWidget(totals, 0, 1);
    // The promotion's and the totals' rows closer together than elsewhere:
    // the equipment grid below keeps room for a few lines.
    for (PairGrid* grid : {&promoGrid, &totalGrid}) { grid->grid()->setVerticalSpacing(kDenseRows); }

    auto* equipment = group(QStringLiteral("Equipment Listing"));
    dbGridOrderDetail = named(new QTableView(equipment), "dbGridOrderDetail");
    dbGridOrderDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbGridOrderDetail->setSelectionMode(QAbstractItemView::SingleSelection);
    dbGridOrderDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbGridOrderDetail->verticalHeader()->setDefaultSectionSize(dbGridOrderDetail->fontMetrics().height() + 6);
    dbGridOrderDetail->horizontalHeader()->setStretchLastSection(true);
    dbGridOrderDetail->setToolTip(QStringLiteral("Tick \"Pri-Rec\" (or double-click) on the receiver in the first "
                                                   "position to make it the primary receiver."));
    cmdAddEquipment = commandButton(equipment, QStringLiteral("Add &Equipment"), "cmdAddEquipment");
    cmdEditEquipment = commandButton(equipment, QStringLiteral("Edit E&quipment"), "cmdEditEquipment");
    cmdRemoveEquipment = commandButton(equipment, QStringLiteral("&Remove Equip."), "cmdRemoveEquipment");
    cmdMoveUp = commandButton(equipment, QStringLiteral("\u2191"), "cmdMoveUp");
    cmdMoveDown = commandButton(equipment, QStringLiteral("\u2193"), "cmdMoveDown");
    cmdAddUnit = commandButton(equipment, QStringLiteral("Add &Unit"), "cmdAddUnit");
    // Add Unit has no action.
    cmdAddUnit->setEnabled(false);
    txtPrimaryReceiverSerialNumber =
        textBox(equipment, "PrimaryReceiverSerialNumber", "txtPrimaryReceiverSerialNumber");
    txtPrimaryReceiverCardNumber = textBox(equipment, "PrimaryReceiverCardNumber", "txtPrimaryReceiverCardNumber");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAddEquipment, cmdEditEquipment, cmdRemoveEquipment}) { buttons->addWidget(b); }
    // The arrows side by side: the buttons stand no higher than the grid needs.
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(cmdMoveUp);
    arrows->addWidget(cmdMoveDown);
    buttons->addLayout(arrows);
    buttons->addWidget(cmdAddUnit);
    buttons->addStretch(1);
    auto* primary = new QHBoxLayout;
    primary->addWidget(new QLabel(QStringLiteral("Primary Receiver         S/N:"), equipment));
    primary->addWidget(txtPrimaryReceiverSerialNumber, 1);
    primary->addWidget(new QLabel(QStringLiteral("Card Num:"), equipment));
    primary->addWidget(txtPrimaryReceiverCardNumber, 1);
    auto* equipmentLayout = new QGridLayout(equipment);
    equipmentLayout->addWidget(dbGridOrderDetail, 0, 0);
    equipmentLayout->addLayout(buttons, 0, 1);
    equipmentLayout->addLayout(primary, 1, 0, 1, 2);
    layout->addWidget(equipment, 1, 0, 1, 2);
    layout->setRowStretch(1, 1);
    showOrderLines();
    connectEvents();
}

void OrderInfoPage::connectEvents()
{
    // The tax group's rate.
    connect(cboTaxGroupCode, &GridCombo::closeUp, this,
            [this] { m_host.guarded(QStringLiteral("cboTaxGroupCode_CloseUp"), [this] { taxGroupChosen(); }); });
    BoxEvents::onKeyRelease(cboTaxGroupCode, [this] {
        m_host.guarded(QStringLiteral("cboTaxGroupCode_KeyPress"), [this] { taxGroupChosen(); });
    });
    // Lists whose value comes from the promotion.
    BoxEvents::fixList(cboProgrammingProviderID);
    BoxEvents::fixList(cboTaxCode);

    connect(cmdEditEquipment, &QPushButton::clicked, this, &OrderInfoPage::editLine);
    connect(cmdRemoveEquipment, &QPushButton::clicked, this, &OrderInfoPage::removeLine);
    connect(cmdMoveUp, &QPushButton::clicked, this, [this] {
        changeLines("cmdUp_Click", [this](orders::ReceiverLines& lines) { return lines.moveUp(currentLine()); });
    });
    connect(cmdMoveDown, &QPushButton::clicked, this, [this] {
        changeLines("cmdDown_Click", [this](orders::ReceiverLines& lines) { return lines.moveDown(currentLine()); });
    });
    connect(dbGridOrderDetail, &QTableView::doubleClicked, this, [this](const QModelIndex& cell) {
        // The "Pri-Rec" tick took the double-click's first click already: a
        // second change would put the line back as it was.
        if (m_lines->headerData(cell.column(), Qt::Horizontal).toString().compare(QLatin1String(kLineColumns[0]),
                                                                                  Qt::CaseInsensitive)
            == 0) {
            return;
        }
        // A double-click on a data cell (hit-test code 0).
        changeLines("dbGridOrderDetail_DblClick",
                    [this](orders::ReceiverLines& lines) { return lines.doubleClick(0, currentLine()); });
    });
}

void OrderInfoPage::showOrderLines()
{
    m_lines = new dao::RecordsetModel(this);
    auto* captions = new OrderLinesCaptions(this);
    captions->setSourceModel(m_lines);
    captions->primaryClicked = [this](int row) {
        // The tick acts on its own line, which becomes the grid's current one
        // (the lines read again after a change leave the grid without one).
        dbGridOrderDetail->setCurrentIndex(
            m_linesShown->index(row, dbGridOrderDetail->horizontalHeader()->logicalIndex(0)));
        changeLines("dbGridOrderDetail_DblClick",
                    [row](orders::ReceiverLines& lines) { return lines.doubleClick(0, row); });
    };
    m_linesShown = captions;
    dbGridOrderDetail->setModel(captions);
}

void OrderInfoPage::openOrderLines(const QVariantMap& order)
{
    // Bound: every order's lines are read through the one statement.
    m_lines->setRecordset(m_host.database()->OpenRecordset(
        QStringLiteral("SELECT * FROM [tblOrderDetail] WHERE [LocationNum] = :location AND [OrderNum] = :order "
                       "ORDER BY [ReceiverLineNumber]"),
        dao::dbOpenDynaset, dao::dbSeeChanges, order));
    if (m_lines->canFetchMore(QModelIndex())) { m_lines->fetchMore(QModelIndex()); }
    // The grid shows its seven columns in their order; the others stay in the row.
    QHeaderView* header = dbGridOrderDetail->horizontalHeader();
    QStringList fields;
    for (int c = 0; c < m_lines->columnCount(); ++c) {
        fields.append(m_lines->headerData(c, Qt::Horizontal).toString().toLower());
    }
    for (int c = 0; c < fields.size(); ++c) { dbGridOrderDetail->setColumnHidden(c, true); }
    int visual = 0;
    for (const char* column : kLineColumns) {
        const int logical = int(fields.indexOf(QString::fromLatin1(column).toLower()));
        if (logical < 0) { continue; }
        dbGridOrderDetail->setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
    }
    // Wide enough for the longest serial and card numbers.
    dbGridOrderDetail->resizeColumnsToContents();
}

void OrderInfoPage::refreshLines()
{
    if (const auto rs = m_lines->recordset(); rs && rs->isOpen()) {
        rs->Requery();
        m_lines->refresh();
        if (m_lines->canFetchMore(QModelIndex())) { m_lines->fetchMore(QModelIndex()); }
        dbGridOrderDetail->resizeColumnsToContents();
    }
}

void OrderInfoPage::closeLines() { m_lines->setRecordset(nullptr); }

int OrderInfoPage::currentLine() const { return dbGridOrderDetail->currentIndex().row(); }

void OrderInfoPage::removeLine()
{
    if (currentLine() < 0) { return; }
    const orders::Prompt question = orders::ReceiverLines::removeQuestion();
    if (MsgBox(question.text, question.buttons, question.title) != MsgAnswer::Yes) { return; }
    changeLines("cmdEquipmentRemove_Click",
                [this](orders::ReceiverLines& lines) { return lines.remove(currentLine()); });
}

void OrderInfoPage::editLine()
{
    m_host.guarded(QStringLiteral("cmdEquipmentEdit_Click"), [this] {
        if (!providerChosen()) { return; }
        const qint32 location = m_host.location();
        const qint32 order = m_host.order();
        const QList<orders::OrderLine> lines = orders::readOrderLines(*m_host.database(), location, order);
        if (lines.isEmpty()) { return; }
        const int current = currentLine();
        const orders::OrderLine& line = lines.at(current >= 0 && current < lines.size() ? current : 0);
        openEquipmentLine({{QStringLiteral("LocationNum"), location},
                           {QStringLiteral("CustNum"), static_cast<qint32>(vb::CLng(line.custNum))},
                           {QStringLiteral("OrderNum"), order},
                           {QStringLiteral("OrderLineItem"), static_cast<qint32>(line.orderLineItem)},
                           {QStringLiteral("PushedButton"), 1}});
    });
}

void OrderInfoPage::openEquipmentLine(const QVariantMap& properties)
{
    QVariantMap all = properties;
    all.insert(QStringLiteral("ProgrammingProviderID"), static_cast<qint32>(vb::CLng(cboProgrammingProviderID->Value())));
    // The line window works on the order's database.
    openEntryWindow(orders::kEquipmentLineWindow, all, m_host.database());
}

void OrderInfoPage::changeLines(const char* procedure,
                                const std::function<orders::LinesOutcome(orders::ReceiverLines&)>& command)
{
    m_host.guarded(QLatin1String(procedure), [&] {
        const WaitCursor hourglass;
        const int current = currentLine();
        const std::shared_ptr<dao::Database> db = m_host.database();
        const long location = m_host.location();
        const long order = m_host.order();
        orders::ReceiverLines lines(orders::readOrderLines(*db, location, order));
        if (current < 0 || current >= lines.lines().size()) { return; }
        const orders::LinesOutcome outcome = command(lines);
        if (outcome.prompt) { MsgBox(outcome.prompt->text, outcome.prompt->buttons, outcome.prompt->title); }
        {
            // The lines and the unit of a removed line change together or not at all.
            dao::Transaction change(*db);
            if (outcome.removed) {
                const orders::OrderLine& removed = *outcome.removed;
                inventory::releaseUnits(*db, {static_cast<qint16>(location), static_cast<qint32>(order), std::nullopt,
                                              vb::CStr(vb::Nz(removed.cardNumber, QString()))});
                db->Execute(
                    QStringLiteral("DELETE FROM [tblOrderDetail] WHERE [LocationNum] = :location "
                                   "AND [CustNum] = :customer AND [OrderNum] = :order AND [OrderLineItem] = :item"),
                    {{QStringLiteral("location"), static_cast<qlonglong>(location)},
                     {QStringLiteral("customer"), removed.custNum},
                     {QStringLiteral("order"), static_cast<qlonglong>(order)},
                     {QStringLiteral("item"), removed.orderLineItem}});
            }
            orders::writeOrderLines(*db, location, order, outcome.changed);
            if (outcome.reapplyReceiverPays) {
                if (const auto pays = orders::readPromotionPays(*db, static_cast<long>(vb::Val(txtPromoID->text())))) {
                    orders::writeOrderLines(*db, location, order,
                                            orders::PaysFlagsPlanner::afterRenumbering(*pays, lines.lines()));
                }
            }
            change.commit();
        }
        if (outcome.boxes) {
            txtPrimaryReceiverSerialNumber->setText(outcome.boxes->serialNumber);
            txtPrimaryReceiverCardNumber->setText(outcome.boxes->cardNumber);
        }
        if (linesChanged) { linesChanged(); }
    });
}

void OrderInfoPage::taxGroupChosen()
{
    const std::optional<double> rate =
        orders::OrderTotals::rateOfTaxGroup(cboTaxGroupCode->currentText(), listValue(cboTaxGroupCode->Columns(2).Value));
    if (!rate) { return; }
    dbTaxRate->setValue(*rate);
    if (taxRateChanged) { taxRateChanged(); }
}

void OrderInfoPage::applyDefaultSalesTax(const std::shared_ptr<dao::Database>& system)
{
    const std::optional<orders::LocationSalesTax> location =
        system ? orders::readLocationSalesTax(*system, orders::workstationLocation()) : std::nullopt;
    QList<orders::TaxGroupRow> groups;
    const QAbstractItemModel* rows = cboTaxGroupCode->model();
    for (int r = 0; r < rows->rowCount(); ++r) {
        groups.append({rows->index(r, 0).data().toString(), listValue(rows->index(r, 2).data())});
    }
    const orders::SalesTaxDecision decision = orders::DefaultSalesTax::decide(
        location, listFlag(cboTaxCode->Columns(2).Value), cboTaxGroupCode->currentText(), groups);
    switch (decision.kind) {
    case orders::SalesTaxDecision::Kind::Unchanged: return;
    case orders::SalesTaxDecision::Kind::TaxGroup:
        cboTaxGroupCode->setEnabled(true);
        cboTaxGroupCode->setValue(decision.taxGroupCode);
        if (decision.taxRate) { dbTaxRate->setValue(*decision.taxRate); }
        break;
    case orders::SalesTaxDecision::Kind::NoSalesTax:
        dbTaxRate->setValue(0);
        cboTaxGroupCode->setValue(QString());
        cboTaxGroupCode->setEnabled(false);
        break;
    }
    if (decision.recomputeTotals && taxRateChanged) { taxRateChanged(); }
}

bool OrderInfoPage::providerChosen() const
{
    // A new header's provider column holds 0, which the list shows as no provider.
    const QVariant provider = cboProgrammingProviderID->Value();
    if (!vb::IsNull(provider) && vb::Val(vb::CStr(provider)) != 0) { return true; }
    MsgBox(QStringLiteral("Please Select Promotion First"), MsgButtons::Information, QStringLiteral("Option Required:"));
    return false;
}
