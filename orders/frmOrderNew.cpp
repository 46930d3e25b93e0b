#include "orders/frmOrderNew.h"

#include "core/ComponentClasses.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/PromotionPicker.h"
#include "core/WaitCursor.h"
#include "core/WindowOpeners.h"
#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/TimeEdit.h"
#include "core/entry/RowWriter.h"
#include "core/entry/SaveRefused.h"
#include "core/entry/clsDAOEntry.h"
#include "core/funcDAOResultset.h"
#include "orders/InvoicePrinting.h"
#include "orders/OrderWindowLink.h"
#include "orders/rules/CustomerRowMap.h"
#include "orders/rules/ExistingOrderChecks.h"
#include "orders/rules/IncomeIn.h"
#include "orders/rules/InstallerFilter.h"
#include "orders/rules/OrderLineQueries.h"
#include "orders/rules/OrderLines.h"
#include "orders/rules/OrderSavePlanner.h"
#include "orders/rules/OrderTotals.h"
#include "orders/rules/PaysFlagsPlanner.h"
#include "orders/rules/PromotionFieldMap.h"
#include "orders/rules/ServiceCallWording.h"
#include "platform/dao/Database.h"
#include "platform/dao/ListsTogether.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>
#include <QtCore/QTime>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

using orders::RunningTotal;

namespace {

// Runs a step of the save that computes the income-in; another workstation's
// change or hold of the order refuses the save in words the person can act
// on, rather than in the engine's own.
void refusedWhenChangedElsewhere(long orderNum, const std::function<void()>& step)
{
    try {
        step();
    } catch (const AppError& e) {
        if (!orders::IncomeIn::changedElsewhere(e.number())) { throw; }
        const orders::Prompt refusal = orders::IncomeIn::changedElsewherePrompt(orderNum);
        throw SaveRefused(refusal.text, refusal.buttons, refusal.title);
    }
}

EntryWindow::Settings orderSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmOrderNew");
    s.table = QStringLiteral("tblOrderHeader");
    // The three key columns of the header row; the row is found by location
    // and order number (rowSql).
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Long, {}, {}, false},
              {QStringLiteral("CustNum"), KeyKind::Long, {}, {}, false},
              {QStringLiteral("OrderNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Order");
    s.promptOnClose = true;
    // Closing a new order the person typed into asks too: what was typed is
    // not thrown away without a word.
    s.promptOnCloseNew = true;
    return s;
}

const QString kCaption = QStringLiteral("Enter New Order");

// Tabs of vsTab.
constexpr int kIncomeTab = 5;
constexpr int kPayoutTab = 6;

} // namespace

frmOrderNew::frmOrderNew(QWidget* parent) : EntryWindow(orderSettings(), parent)
{
    setWindowTitle(kCaption);

    txtLocationNum = textBox(body(), "LocationNum", "txtLocationNum");
    txtLocationNum->hide();
    dbPromotionTypeID = textBox(body(), "PromotionTypeID", "dbPromotionTypeID");
    dbPromotionTypeID->hide();
    lblOrderNum = named(new QLabel(QStringLiteral("Order Num:"), body()), "lblOrderNum");
    txtOrderNum = textBox(body(), "OrderNum", "txtOrderNum");
    txtOrderNum->setReadOnly(true);
    txtOrderNum->setFocusPolicy(Qt::NoFocus);
    txtOrderNum->setMaximumWidth(txtOrderNum->fontMetrics().horizontalAdvance(QStringLiteral("000000000000")));
    lblOrderNum->setBuddy(txtOrderNum);
    cmdPrint = orders::commandButton(body(), QStringLiteral("&Print"), "cmdPrint");
    // The caption stays "Enter New Order" whether the order is new or stored:
    // what it is stands here, at the top, and beside the caption.
    lblOrderState = named(new QLabel(body()), "lblOrderState");
    QFont stateFont = lblOrderState->font();
    stateFont.setBold(true);
    lblOrderState->setFont(stateFont);
    auto* top = new QHBoxLayout;
    top->addWidget(lblOrderNum);
    top->addWidget(txtOrderNum);
    top->addSpacing(12);
    top->addWidget(lblOrderState);
    top->addStretch(1);
    top->addWidget(cmdPrint);

    vsTab = named(new QTabWidget(body()), "vsTab");
    vsTab->addTab(m_customer = new OrderCustomerPage(pageHost()), QStringLiteral("Custo&mer Info"));
    vsTab->addTab(m_info = new OrderInfoPage(pageHost(), m_amounts), QStringLiteral("Or&der Info"));
    vsTab->addTab(m_payment = new OrderPaymentPage(pageHost(), m_amounts), QStringLiteral("Pa&yment Info"));
    vsTab->addTab(m_installation = new OrderInstallationPage(pageHost()), QStringLiteral("&Installation Inf&o"));
    vsTab->addTab(m_notes = new OrderNotesPage, QStringLiteral("&Notes/Contract"));
    vsTab->addTab(m_income = new OrderIncomePage(pageHost(), m_amounts), QStringLiteral("Income In"));
    vsTab->addTab(m_payout = new OrderPayoutPage(pageHost(), m_amounts), QStringLiteral("Payout"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(vsTab, 1);

    connectEvents();
}

frmOrderNew::~frmOrderNew() = default;

orders::PageHost frmOrderNew::pageHost()
{
    orders::PageHost host;
    host.database = [this] { return database(); };
    host.guarded = [this](const QString& procedure, const std::function<void()>& handler) {
        guarded(procedure, handler, false);
    };
    host.location = [this] { return LocationNum(); };
    host.order = [this] { return OrderNum(); };
    host.newOrder = [this] { return PushedButton() == 0; };
    host.close = cmdClose();
    return host;
}

qint32 frmOrderNew::LocationNum() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }
void frmOrderNew::setLocationNum(qint32 location) { setKeyValue(QStringLiteral("LocationNum"), location); }
qint32 frmOrderNew::OrderNum() const { return keyValue(QStringLiteral("OrderNum")).toInt(); }
void frmOrderNew::setOrderNum(qint32 order) { setKeyValue(QStringLiteral("OrderNum"), order); }

NumericEdit* frmOrderNew::amountBox(const QString& column) const { return m_amounts.value(column.toLower()); }

Currency frmOrderNew::amountOf(const QString& column) const { return orders::amountIn(m_amounts, column); }

QAbstractItemModel* frmOrderNew::orderLines() const { return m_info->orderLines(); }

void frmOrderNew::cmdPrint_Click()
{
    // The order as stored: its keys from the boxes, the window not saved first.
    WaitCursor wait;
    guarded(QStringLiteral("OkButton_Click"), [this] {
        orders::printOrderPapers({txtLocationNum->text(), txtOrderNum->text(),
                                  m_info->cboProgrammingProviderID->Value(), m_customer->txtCustNum->text(),
                                  dbPromotionTypeID->text()});
    }, false);
}

void frmOrderNew::connectRunningTotals()
{
    for (auto it = m_amounts.cbegin(); it != m_amounts.cend(); ++it) {
        const RunningTotal total = orders::OrderTotals::recomputedBy(it.key());
        if (total == RunningTotal::None) { continue; }
        connect(it.value(), &NumericEdit::valueChanged, this,
                [this, total] { guarded(QStringLiteral("RunningTotal_Change"), [this, total] { recalc(total); }, false); });
    }
}

void frmOrderNew::connectEvents()
{
    connectRunningTotals();
    m_customer->stateChanged = [this] { LoadCountiesAndInstallers(); };
    m_info->taxRateChanged = [this] { RecalcOrderTotals(); };
    m_info->linesChanged = [this] { windowActivated(); };

    connect(cmdPrint, &QPushButton::clicked, this, &frmOrderNew::cmdPrint_Click);
    connect(m_info->cmdPromotionSelection, &QPushButton::clicked, this, &frmOrderNew::cmdPromotionSelection_Click);
    connect(m_info->cmdAddEquipment, &QPushButton::clicked, this, &frmOrderNew::cmdEquipmentAdd_Click);
    connect(m_notes->cmdViewContracts, &QPushButton::clicked, this, &frmOrderNew::cmdViewContracts_Click);
    connect(m_income->cmdCalcIncomeIn, &QPushButton::clicked, this, &frmOrderNew::cmdCalcIncomeIn_Click);
    connect(m_payout->cmdCalculatePayoutInstaller, &QPushButton::clicked, this,
            &frmOrderNew::cmdCalcPayoutInstallation_Click);

    // Save: the order window's own click handler instead of the template's.
    disconnect(cmdNew(), nullptr, this, nullptr);
    connect(cmdNew(), &QPushButton::clicked, this, &frmOrderNew::cmdSave_Click);
}

std::shared_ptr<dao::Database> frmOrderNew::systemDatabase() const
{
    if (m_system) { return m_system; }
    return gclsData ? gclsData->dbSystem() : nullptr;
}

QString frmOrderNew::rowSql() const
{
    return QStringLiteral("SELECT * FROM tblOrderHeader WHERE LocationNum = :location AND OrderNum = :order");
}

QVariantMap frmOrderNew::rowParameters() const
{
    return {{QStringLiteral("location"), LocationNum()}, {QStringLiteral("order"), OrderNum()}};
}

void frmOrderNew::Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    m_customer->lblDirectionsComments->setText(QStringLiteral("Directions &&") + QChar(10)
                                               + QStringLiteral("Comments:"));
    vsTab->setTabEnabled(kIncomeTab, gbIncomePayout);
    vsTab->setTabEnabled(kPayoutTab, gbIncomePayout);
    m_payment->showCardNumbers();
    // A failure ends the load where it happened: the lists after it stay empty.
    guarded(QStringLiteral("frmOrderNew.Form_Load"), [this] {
        orders::ensureOrderIndexes(*database());
        fillLists(true);
    }, false);
}

void frmOrderNew::fillLists(bool loading)
{
    const std::shared_ptr<dao::Database> db = database();
    const OrderCustomerPage& customer = *m_customer;
    const OrderInfoPage& info = *m_info;
    const OrderPaymentPage& payment = *m_payment;
    const OrderInstallationPage& installation = *m_installation;
    // Each list and the statement it is filled from, in the order they are filled.
    QList<std::pair<GridCombo*, QString>> lists;
    lists.append({customer.cboOrderStatus,
                  QStringLiteral("SELECT OrderStatusID, Description FROM [tlkpOrderStatusCodes]")});
    lists.append({customer.cboDepartment, QStringLiteral("SELECT DepartmentID, Description FROM [tlkpDepartments]")});
    lists.append({customer.cboSalesmanCode, QStringLiteral("SELECT SALESMANCODE, SALESMANFULLNAME FROM [tlkpSalesman] "
                                                           "WHERE [ACTIVE] = TRUE ORDER BY SALESMANFULLNAME")});
    lists.append({customer.cboAdTracker,
                  QStringLiteral("SELECT ADTRACKERID, ADTRACKERDESCRIPTION, SaleType FROM [tlkpAdTracker] "
                                 "ORDER BY [ADTRACKERDESCRIPTION]")});
    lists.append({installation.cboTimeSlot, QStringLiteral("SELECT InstallTimeID, InstallDesc FROM [tlkpInstallTime] "
                                                           "ORDER BY [InstallTimeID]")});
    // The installers follow the order's zip code once it is known (LoadCountiesAndInstallers).
    if (loading) {
        lists.append({installation.cboInstaller,
                      QStringLiteral("SELECT InstallerID, Installer FROM [tlkpInstaller] WHERE [ACTIVE] = TRUE "
                                     "ORDER BY [Installer]")});
    }
    const QString states = QStringLiteral("SELECT StateCode, Name FROM [tlkpState] ORDER BY [Name]");
    if (loading) {
        lists.append({customer.cboState, states});
        const bool shipTo = m_useShipTo.value_or(gclsData && gclsData->UseShipToAddress());
        customer.vseTabShippingInfo->setTabEnabled(1, shipTo);
        if (shipTo) { lists.append({customer.cboShipStateCode, states}); }
        lists.append({payment.cboDLStateCode, states});
    }
    lists.append({customer.cboDwellingType,
                  QStringLiteral("SELECT TypeofDwellingID, Description FROM [tlkpTypeOfDwelling] "
                                 "ORDER BY [Description]")});
    lists.append({info.cboProgrammingProviderID,
                  QStringLiteral("SELECT ProgrammingProviderID, ProgrammingProviderDescription "
                                 "FROM [tlkpProgrammingProviders] "
                                 "ORDER BY [ProgrammingProviderDescription]")});
    lists.append({payment.cboPaymentType, QStringLiteral("SELECT PaymentTypeID, Description, CreditCardValidation "
                                                         "FROM [tlkpPymtType] ORDER BY [Description]")});
    lists.append({payment.cboCCType,
                  QStringLiteral("SELECT CCTypeID, Description FROM [tlkpCreditCardType] ORDER BY [Description]")});
    lists.append({installation.cboInstallationCode,
                  QStringLiteral("SELECT InstallationCode, Description FROM [tlkpInstallCode] "
                                 "ORDER BY [Description]")});
    lists.append({info.cboTaxGroupCode,
                  QStringLiteral("SELECT TaxGroupCode, Description, TotalTaxRate FROM [tlkpTaxGroup]")});
    lists.append({info.cboTaxCode, QStringLiteral("SELECT TaxCode, Description, Taxable FROM [tlkpTaxCodes]")});

    // On the shop's server the lists come in one wait for its answer; each
    // is still opened (and fails, where it does) in its turn.
    QStringList statements;
    for (const auto& list : std::as_const(lists)) { statements.append(list.second); }
    const dao::ListsTogether together(db, statements);
    for (const auto& [list, sql] : std::as_const(lists)) {
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        // Filled again, a list keeps its value and whether it can be used.
        const bool enabled = list->isEnabled();
        funcDAOResultset::FillListFromRecordset(list, *rs, false);
        if (!loading) { list->setEnabled(enabled); }
    }
}

void frmOrderNew::refillLists()
{
    const QVariant rep = m_customer->cboSalesmanCode->Value();
    fillLists(false);
    keepFormerSalesRep(rep);
}

void frmOrderNew::keepFormerSalesRep(const QVariant& rep)
{
    orders::keepFormerSalesRep(*m_customer->cboSalesmanCode, *database(), rep);
}

void frmOrderNew::Display()
{
    {
        // The hourglass from the load to the end of PostLoad, whichever way it ends.
        const WaitCursor hourglass;
        Load();
        EntryWindow::Display();
    }
    showOrderState();
}

void frmOrderNew::showOrderState()
{
    if (PushedButton() == 0) {
        lblOrderState->setText(QStringLiteral("New order, not saved yet"));
        setWindowTitle(kCaption);
        return;
    }
    const QString order = txtOrderNum->text().trimmed();
    lblOrderState->setText(QStringLiteral("Saved order ") + order);
    setWindowTitle(kCaption + QStringLiteral(" - Order ") + order + QStringLiteral(", saved"));
}

void frmOrderNew::saveFailed()
{
    // A new order that was not saved says so already; a stored one says
    // that what is shown is not what is stored.
    if (PushedButton() == 0) { return; }
    const QString order = txtOrderNum->text().trimmed();
    lblOrderState->setText(QStringLiteral("Order %1: changes not saved").arg(order));
    setWindowTitle(kCaption + QStringLiteral(" - Order ") + order + QStringLiteral(", changes not saved"));
}

bool frmOrderNew::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    const bool stored = PushedButton() == 1;
    if (stored) {
        // The key columns; a key that names no row has no order to edit.
        if (!EntryWindow::PostLoad(rsIn)) { return false; }
        // A security code stored by an earlier program is emptied by the
        // order's next save; the column itself stays for the files that have it.
        entry().AddColumn(QStringLiteral("CCSecurityCode"), rsIn->Fields(QStringLiteral("CCSecurityCode")).Value(),
                          dao::dbText, false, false);
        entry().UpdateColumn(QStringLiteral("CCSecurityCode"), QVariant());
        if (!m_showingSaved || !areaListsCurrent()) { LoadCountiesAndInstallers(); }
        m_customer->cboCounty->setValue(rsIn->Fields(QStringLiteral("CountyID")).Value());
    } else {
        m_customer->cboOrderStatus->setValue(0);
        // A new order's amounts start at 0.00, not empty.
        for (NumericEdit* box : std::as_const(m_amounts)) {
            if (box->text().trimmed().isEmpty()) { box->setValue(0); }
        }
    }
    if (m_customer->txtEnteredBy->text().trimmed().isEmpty()) { m_customer->txtEnteredBy->setText(gsUserID); }
    if (m_customer->datCallDate->isNull()) { m_customer->datCallDate->setDate(QDate::currentDate()); }
    if (!m_customer->txtCallTime->time()) {
        m_customer->txtCallTime->setText(QTime::currentTime().toString(QStringLiteral("h:mm AP")));
    }
    SetServiceCallWording();
    if (stored) { ApplyDefaultSalesTax(); }
    // An order paid by card shows its card fields from the start.
    m_payment->showCreditCardFrame();
    m_info->openOrderLines(rowParameters());
    if (m_customer->cboState->Value().toString().trimmed().isEmpty()) {
        m_customer->cboState->setValue(m_currentState.trimmed().isEmpty() ? gsDefaultStateCode : m_currentState);
        LoadCountiesAndInstallers();
    }
    if (stored) {
        // The list holds the active installers; the order's own is added when
        // it is no longer active, as its sales rep is.
        keepFormerSalesRep(rsIn->Fields(QStringLiteral("SalesmanCode")).Value());
        m_installation->keepFormerInstaller(rsIn->Fields(QStringLiteral("InstallerID")).Value());
    }
    return true;
}

bool frmOrderNew::PreSave()
{
    m_customerWrite = CustomerWrite::None;
    m_incomeInReceivers.reset();
    using orders::OrderSavePlanner;
    switch (OrderSavePlanner::preSaveBranch(m_info->txtPromoID->text(), entry().AddMode(), CustomerType())) {
    case OrderSavePlanner::Branch::RefuseNoPromotion: {
        const orders::Prompt refusal = OrderSavePlanner::noPromotionPrompt();
        MsgBox(refusal.text, refusal.buttons, refusal.title);
        return false;
    }
    case OrderSavePlanner::Branch::NewCustomer:
        if (!newCustomerComplete()) { return false; }
        m_customerWrite = CustomerWrite::Insert;
        return true;
    case OrderSavePlanner::Branch::ExistingCustomer:
        m_customerWrite = CustomerWrite::Update;
        return true;
    case OrderSavePlanner::Branch::ExistingOrder:
        return existingOrderChecks();
    }
    return false;
}

bool frmOrderNew::newCustomerComplete()
{
    for (const QString& name : orders::OrderSavePlanner::requiredCustomerControls()) {
        QWidget* control = m_customer->namedControl(name);
        if (!control || entry().PreSaveValue(control)) { continue; }
        vsTab->setCurrentIndex(0);
        control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool frmOrderNew::existingOrderChecks()
{
    orders::ExistingOrderFacts facts;
    m_payment->readFacts(facts);
    facts.claimCodeRequired = m_info->chkClaimCodeRequired->isChecked();
    facts.claimId = m_info->txtClaimIDNum->text();
    facts.receivers = qRound64(vb::Val(m_info->txtReceivers->text()));
    facts.promotion = orders::promotionKindOf(dbPromotionTypeID->text());
    m_installation->readFacts(facts);
    m_income->readFacts(facts);
    facts.matchOnID = gclsData ? gclsData->MatchOnID() : 0;

    const std::shared_ptr<dao::Database> db = database();
    const long location = LocationNum();
    const long order = OrderNum();
    const int matchOnID = facts.matchOnID;
    orders::ExistingOrderChecks checks(
        facts, {[db, location, order] { return orders::CountReceivers(*db, location, order); },
                [db, location, order, matchOnID] { return orders::AllLinesHaveNumbers(*db, location, order, matchOnID); }});
    for (;;) {
        switch (checks.next()) {
        case orders::ExistingOrderChecks::Step::Ask:
            checks.answer(MsgBox(checks.prompt().text, checks.prompt().buttons, checks.prompt().title));
            break;
        case orders::ExistingOrderChecks::Step::Refuse:
            MsgBox(checks.prompt().text, checks.prompt().buttons, checks.prompt().title);
            return false;
        case orders::ExistingOrderChecks::Step::Cancel:
            return false;
        case orders::ExistingOrderChecks::Step::ComputeIncomeIn:
            // Computed with the header, from the values this save writes.
            m_incomeInReceivers = checks.receivers();
            break;
        case orders::ExistingOrderChecks::Step::Save:
            if (m_incomeInRequested) { m_incomeInReceivers = m_incomeInRequested; }
            return true;
        }
    }
}

void frmOrderNew::CheckBeforeWrite()
{
    dao::Database& db = *database();
    if (m_incomeInReceivers) {
        // The income-in is computed from the order as the person sees it: its
        // header is this save's from here on (another workstation's write of
        // it waits for the save), and must still be the one the window showed.
        refusedWhenChangedElsewhere(OrderNum(), [&] {
            db.OpenRecordset(QStringLiteral("SELECT OrderNum FROM tblOrderHeader WHERE LocationNum = :location "
                                            "AND OrderNum = :order"),
                             dao::dbOpenSnapshot, dao::dbLockRows,
                             {{QStringLiteral("location"), LocationNum()}, {QStringLiteral("order"), OrderNum()}});
            RowWriter::checkRowUnchanged(db, entry().TableName(), entry().columns(), entry().shownRow());
        });
    }
    // Each counter's row stays locked from its draw to the commit, and every
    // workstation's new order draws from the same two: the customer number is
    // drawn right before the customer's row, the order number last, right
    // before the header that is the save's last row. A save that fails gives
    // both back with its transaction.
    if (m_drawCustNum) {
        setKeyValue(QStringLiteral("CustNum"),
                    static_cast<qint32>(GetNextID(db, QStringLiteral("tblUniqueID"), QStringLiteral("CustNum"))));
        BoundControls::setDefaultValue(keyBox(QStringLiteral("CustNum")), keyValue(QStringLiteral("CustNum")));
        entry().UpdateColumn(QStringLiteral("CustNum"), keyValue(QStringLiteral("CustNum")));
    }
    const auto valueOf = [this](const orders::CustomerColumn& column) {
        return m_customer->customerValue(column.control);
    };
    const long workstation = orders::workstationLocation();
    switch (m_customerWrite) {
    case CustomerWrite::Insert: orders::CustomerRowMap::insertCustomer(db, valueOf, workstation); break;
    case CustomerWrite::Update: orders::CustomerRowMap::updateCustomer(db, valueOf, workstation); break;
    case CustomerWrite::None: break;
    }
    if (m_drawOrderNum) {
        setOrderNum(static_cast<qint32>(GetNextID(db, QStringLiteral("tblUniqueID"), QStringLiteral("OrderNum"))));
        BoundControls::setDefaultValue(keyBox(QStringLiteral("OrderNum")), OrderNum());
        entry().UpdateColumn(QStringLiteral("OrderNum"), keyValue(QStringLiteral("OrderNum")));
    }
}

bool frmOrderNew::WriteWithRow()
{
    dao::Database& db = *database();
    if (m_promotionChosen) {
        // The stored lines take the pays flags of the promotion saved with them.
        if (const auto pays = orders::readPromotionPays(db, static_cast<long>(vb::Val(m_info->txtPromoID->text())))) {
            const QList<orders::OrderLine> lines = orders::PaysFlagsPlanner::forChosenPromotion(
                *pays, orders::readOrderLines(db, LocationNum(), OrderNum()));
            orders::writeOrderLines(db, LocationNum(), OrderNum(), lines);
        }
    }
    if (m_incomeInReceivers) {
        refusedWhenChangedElsewhere(OrderNum(), [&] {
            orders::IncomeIn::compute(db, LocationNum(), OrderNum(), *m_incomeInReceivers);
            db.Execute(
                QStringLiteral("UPDATE [tblOrderHeader] SET [IncomeCommissionsCalculated] = True "
                               "WHERE [LocationNum] = :location AND [OrderNum] = :order"),
                {{QStringLiteral("location"), LocationNum()}, {QStringLiteral("order"), OrderNum()}});
        });
    }
    return true;
}

bool frmOrderNew::PostSave()
{
    m_promotionChosen = false;
    m_showingSaved = true;
    const auto shown = qScopeGuard([this] { m_showingSaved = false; });
    return EntryWindow::PostSave();
}

void frmOrderNew::cmdPromotionSelection_Click()
{
    guarded(QStringLiteral("cmdPromotionSelection_Click"), [this] {
        if (m_customer->cboSalesmanCode->currentText().trimmed().isEmpty()) {
            QString text = QStringLiteral("A Sales Rep Must be Selected Before Selecting a Promotion");
            // A new shop's list is empty: where its sales reps are made.
            if (m_customer->cboSalesmanCode->Rows() == 0) {
                text += QStringLiteral("\n\nThis location has no sales rep yet: sales reps are made in "
                                       "Accounting > Sales Rep Listing (or from File > Setup CheckList).");
            }
            MsgBox(text, MsgButtons::Information, QStringLiteral("Sales Rep Required:"));
            return;
        }
        PromotionPickerInputs inputs;
        inputs.SALESMANCODE = vb::CStr(vb::Nz(m_customer->cboSalesmanCode->Value(), QString()));
        const QString installer = vb::Trim(vb::CStr(vb::Nz(m_installation->cboInstaller->Value(), QString())));
        inputs.InstallerID = installer.isEmpty() ? 0 : static_cast<qint16>(vb::Val(installer));
        const QString saleType =
            vb::Trim(vb::CStr(vb::Nz(orders::listValue(m_customer->cboAdTracker->Columns(2).Value), QString())));
        inputs.SaleType = saleType.isEmpty() ? 1 : static_cast<qint16>(vb::Val(saleType));
        const std::optional<PromotionChoice> choice = promotionPicker::choosePromotion(inputs, database());
        if (!choice) { return; }
        for (const orders::PromotionField& field : orders::PromotionFieldMap::fields()) {
            const QVariant value = choice->value(QLatin1String(field.member));
            if (field.kind == orders::BoxKind::Amount) {
                amountBox(QLatin1String(field.column))->setValue(value);
                continue;
            }
            QWidget* box = findChild<QWidget*>(QLatin1String(field.control));
            if (auto* list = qobject_cast<GridCombo*>(box)) {
                list->setValue(value);
                if (list == m_info->cboTaxCode) { ApplyDefaultSalesTax(); }
            } else if (auto* flag = qobject_cast<QCheckBox*>(box)) {
                flag->setChecked(value.toBool());
            } else if (auto* text = qobject_cast<QLineEdit*>(box)) {
                text->setText(value.toString());
            } else {
                throw AppError(91, objectName(), QStringLiteral("No control ") + QLatin1String(field.control));
            }
        }
        SetServiceCallWording();
        // A stored order's lines take the promotion's pays flags with the save.
        if (PushedButton() == 1) { m_promotionChosen = true; }
    }, false);
}

void frmOrderNew::cmdCalcIncomeIn_Click()
{
    guarded(QStringLiteral("cmdCalcIncomeIn_Click"), [this] {
        // An order never saved has no stored rows to compute into.
        if (PushedButton() == 0 || entry().AddMode()) { return; }
        const qint64 receivers = qRound64(vb::Val(m_info->txtReceivers->text()));
        const long lines = orders::CountReceivers(*database(), LocationNum(), OrderNum());
        switch (orders::IncomeIn::command(receivers, lines, m_income->chkIncomeCommissionsCalculated->isChecked())) {
        case orders::IncomeIn::Command::RefuseReceiverCount: {
            const orders::Prompt refusal = orders::receiverCountMismatch();
            MsgBox(refusal.text, refusal.buttons, refusal.title);
            return;
        }
        case orders::IncomeIn::Command::AskRecalculate: {
            const orders::Prompt question = orders::IncomeIn::recalculateQuestion();
            if (MsgBox(question.text, question.buttons, question.title) != MsgAnswer::Yes) { return; }
            break;
        }
        case orders::IncomeIn::Command::Calculate: break;
        }
        // The amounts are computed and marked with the order's save, from the
        // values it writes; a refused save computes nothing and keeps the edits.
        m_incomeInRequested = receivers;
        const auto done = qScopeGuard([this] { m_incomeInRequested.reset(); });
        saveRecord();
    }, false);
}

void frmOrderNew::cmdCalcPayoutInstallation_Click()
{
    guarded(QStringLiteral("cmdCalcPayoutInstallation_Click"), [this] {
        const orders::PromotionKind kind = orders::promotionKindOf(dbPromotionTypeID->text());
        if (m_payout->calculateInstallerPayout(kind, qRound64(vb::Val(m_info->txtReceivers->text())))) {
            RecalcInstallerPayoutTotal();
        }
    }, false);
}

void frmOrderNew::cmdEquipmentAdd_Click()
{
    guarded(QStringLiteral("cmdEquipmentAdd_Click"), [this] {
        if (!(vb::Val(txtOrderNum->text()) > 0)) {
            MsgBox(QStringLiteral("Please Save Order First"), MsgButtons::Information, QStringLiteral("Option Required:"));
            return;
        }
        if (!m_info->providerChosen()) { return; }
        m_info->openEquipmentLine(
            {{QStringLiteral("LocationNum"), static_cast<qint32>(vb::Val(txtLocationNum->text()))},
             {QStringLiteral("CustNum"), static_cast<qint32>(vb::Val(m_customer->txtCustNum->text()))},
             {QStringLiteral("OrderNum"), static_cast<qint32>(vb::Val(txtOrderNum->text()))},
             {QStringLiteral("PromoID"), static_cast<qint32>(vb::CLng(vb::Val(m_info->txtPromoID->text())))},
             {QStringLiteral("PushedButton"), 0}});
    }, false);
}

void frmOrderNew::cmdViewContracts_Click()
{
    guarded(QStringLiteral("cmdViewContracts_Click"), [this] {
        const QString customer = m_customer->txtFirstName->text() + QLatin1Char(' ') + m_customer->txtLastName->text();
        m_notes->viewContracts(LocationNum(), static_cast<qint32>(vb::Val(txtOrderNum->text())), customer);
    }, false);
}

void frmOrderNew::cmdSave_Click()
{
    const WaitCursor hourglass;
    if (PushedButton() == 0) {
        saveNewOrder();
    } else {
        saveRecord();
    }
}

void frmOrderNew::databasesClosing()
{
    EntryWindow::databasesClosing();
    m_info->closeLines();
}

void frmOrderNew::databasesReopened()
{
    EntryWindow::databasesReopened();
    if (leftWithFolder() || !m_loaded) { return; }
    guarded(QStringLiteral("Form_Activate"), [this] {
        refillLists();
        // A stored order read its lines again as it was shown.
        if (PushedButton() == 0) { m_info->openOrderLines(rowParameters()); }
    }, false);
}

bool frmOrderNew::saveOnClosing() { return PushedButton() == 0 ? saveNewOrder() : saveRecord(); }

bool frmOrderNew::saveNewOrder()
{
    // Refusals are shown before the save takes its numbers and the write lock;
    // the save itself runs the same checks again.
    if (!PreSave()) { return false; }
    // The key boxes, the save and the showing of the saved order again walk
    // the window's controls once.
    const BoundControls::SharedWalk walk(this);
    const std::shared_ptr<dao::Database> db = database();
    const QStringList keys{QStringLiteral("LocationNum"), QStringLiteral("CustNum"), QStringLiteral("OrderNum")};
    QVariantList keysBefore;
    QStringList boxesBefore;
    for (const QString& key : keys) {
        keysBefore.append(keyValue(key));
        boxesBefore.append(qobject_cast<QLineEdit*>(keyBox(key))->text());
    }
    const qint32 customerTypeBefore = CustomerType();
    // A save that writes nothing gives its numbers back with the transaction,
    // so the window takes them afresh next time rather than keep numbers that
    // another workstation may be given meanwhile.
    const auto restore = [&] {
        setPushedButton(0);
        setCustomerType(customerTypeBefore);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            setKeyValue(keys[i], keysBefore[i]);
            qobject_cast<QLineEdit*>(keyBox(keys[i]))->setText(boxesBefore[i]);
        }
    };
    bool written = false;
    try {
        dao::Transaction save(*db);
        const orders::OrderSavePlanner::SaveClick click =
            orders::OrderSavePlanner::onSaveClick(PushedButton(), m_customer->txtCustNum->text(), CustomerType());
        if (click.takeNumbers) {
            setLocationNum(orders::workstationLocation());
            BoundControls::setDefaultValue(keyBox(QStringLiteral("LocationNum")), LocationNum());
            if (!click.drawCustNum) {
                setKeyValue(QStringLiteral("CustNum"), static_cast<qint32>(vb::Val(m_customer->txtCustNum->text())));
                BoundControls::setDefaultValue(keyBox(QStringLiteral("CustNum")), keyValue(QStringLiteral("CustNum")));
            }
        }
        // The counters are drawn inside the write, right before their rows.
        m_drawCustNum = click.takeNumbers && click.drawCustNum;
        m_drawOrderNum = click.takeNumbers;
        setPushedButton(1);
        written = entry().Update(&save);
        m_drawCustNum = m_drawOrderNum = false;
    } catch (const std::exception& e) {
        m_drawCustNum = m_drawOrderNum = false;
        restore();
        ShowErrorBox(QStringLiteral("frmOrderNew.cmdSave_Click"), e);
        return false;
    }
    if (!written) {
        restore();
        return false;
    }
    setCustomerType(1);
    return true;
}

void frmOrderNew::windowActivated()
{
    // The lines as they are now (the equipment window may have changed them),
    // and the lists with what was added meanwhile (a sales rep, a tax group).
    guarded(QStringLiteral("Form_Activate"), [this] {
        if (m_loaded) { refillLists(); }
        m_info->refreshLines();
    }, false);
}

void frmOrderNew::recalc(RunningTotal total)
{
    const double rate = total == RunningTotal::AmountsDue ? vb::Val(m_info->dbTaxRate->text()) : 0.0;
    const QList<orders::ColumnAmount> results =
        orders::OrderTotals::recompute(total, [this](const QString& column) { return amountOf(column); }, rate);
    for (const orders::ColumnAmount& result : results) {
        if (NumericEdit* box = amountBox(result.column)) { box->setValue(QVariant::fromValue(result.amount)); }
    }
}

void frmOrderNew::RecalcOrderTotals() { recalc(RunningTotal::AmountsDue); }
void frmOrderNew::RecalcInstallerPayoutTotal() { recalc(RunningTotal::InstallerPayout); }
void frmOrderNew::RecalcSalesRepPayoutTotal() { recalc(RunningTotal::SalesRepPayout); }
void frmOrderNew::calcIncomePaymentsTotal() { recalc(RunningTotal::IncomeIn); }

void frmOrderNew::SetServiceCallWording()
{
    m_installation->showWording(orders::ServiceCallWording::of(orders::promotionKindOf(dbPromotionTypeID->text())));
}

void frmOrderNew::ApplyDefaultSalesTax() { m_info->applyDefaultSalesTax(systemDatabase()); }

bool frmOrderNew::areaListsCurrent() const
{
    const OrderCustomerPage& page = *m_customer;
    return m_areaListsRead && m_areaListsRead->state == page.cboState->Value().toString()
        && m_areaListsRead->installersFollow
        == orders::InstallerFilter::followedBy(m_areaListsRead->setting, page.cboState->currentText(),
                                               page.txtZip->text());
}

void frmOrderNew::LoadCountiesAndInstallers()
{
    // Known again only once both lists are read.
    m_areaListsRead.reset();
    const std::shared_ptr<dao::Database> db = database();
    const QString state = m_customer->cboState->Value().toString();
    m_customer->fillCounties(*db);

    const std::shared_ptr<dao::Database> system = systemDatabase();
    const std::optional<orders::InstallerFilterSetting> setting =
        system ? orders::readInstallerFilterSetting(*system, orders::workstationLocation()) : std::nullopt;
    const QString stateName = m_customer->cboState->currentText();
    const QString zip = m_customer->txtZip->text();
    m_installation->fillInstallers(orders::InstallerFilter::query(*db, setting, stateName, zip));
    m_areaListsRead = AreaListsRead{state, setting, orders::InstallerFilter::followedBy(setting, stateName, zip)};
}
