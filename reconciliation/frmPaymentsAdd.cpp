#include "reconciliation/frmPaymentsAdd.h"

#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridColumns.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/SaveRefused.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "reconciliation/ExceptionReport.h"
#include "reconciliation/RexRowsModel.h"
#include "reconciliation/StatementMatcher.h"
#include "reconciliation/StatementSources.h"
#include "reconciliation/frmSearchInv.h"
#include "reports/clsPrintPaymentRex.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

using namespace rex;

namespace {

const QString kShowBoth = QStringLiteral("Show UnAssigned/Assigned");
const QString kShowAssigned = QStringLiteral("Show Assigned Only");
const QString kNoOrders = QStringLiteral("No Order have been Selected for Payment");

EntryWindow::Settings paymentSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmPaymentsAdd");
    s.table = QStringLiteral("tblIncomePayments");
    s.keys = {EntryWindow::KeyField(QStringLiteral("IncomePaymentNum"), KeyKind::Long)};
    s.recordKind = QStringLiteral("Income Payment");
    s.counterCode = QStringLiteral("IncomePaymentNum");
    // A saved payment asks before its changes are dropped; a new one closes
    // silently, and since its ticks never reached the orders nothing stays.
    s.promptOnClose = true;
    return s;
}

// The ten columns of a layout: the tick, names, the two numbers, the
// category's amount, the dates and the order.
QList<GridColumns::Column> layoutColumns(Level level, const Category& category)
{
    using S = GridColumns::Shown;
    const bool order = level == Level::Order;
    return {{category.paidField, QStringLiteral("Select"), S::Check},
            {QStringLiteral("LastName"), QStringLiteral("Last Name"), S::Text},
            {QStringLiteral("FirstName"), QStringLiteral("First Name"), S::Text},
            {order ? QStringLiteral("PrimaryReceiverSerialNumber") : QStringLiteral("SerialNum"),
             order ? QStringLiteral("Primary Receiver Serial Num") : QStringLiteral("Serial Num"), S::Text},
            {order ? QStringLiteral("PrimaryReceiverCardNumber") : QStringLiteral("CardNum"),
             order ? QStringLiteral("Primary Receiver Card Num") : QStringLiteral("Card Num"), S::Text},
            {category.amountField, category.fieldCaption, S::Amount},
            {QStringLiteral("ActivationDate"), QStringLiteral("Activation Date"), S::Date},
            {QStringLiteral("InstallationDate"), QStringLiteral("Installation Date"), S::Date},
            {QStringLiteral("CustNum"), QStringLiteral("CustNum"), S::Whole},
            {QStringLiteral("OrderNum"), QStringLiteral("OrderNum"), S::Whole}};
}

// The columns the grid has before a list is laid out.
QList<GridColumns::Column> designColumns()
{
    using S = GridColumns::Shown;
    return {{QStringLiteral("IncomePaymentPaid"), QStringLiteral("Select"), S::Check},
            {QStringLiteral("CustNum"), QStringLiteral("CustNum"), S::Whole},
            {QStringLiteral("OrderNum"), QStringLiteral("OrderNum"), S::Whole},
            {QStringLiteral("LastName"), QStringLiteral("Last Name"), S::Text},
            {QStringLiteral("FirstName"), QStringLiteral("First Name"), S::Text},
            {QStringLiteral("ActivationDate"), QStringLiteral("Activation Date"), S::Date},
            {QStringLiteral("InstallationDate"), QStringLiteral("Installation Date"), S::Date},
            {QStringLiteral("IncomeTotalPayment"), QStringLiteral("Income Total Payment"), S::Amount},
            {QStringLiteral("PrimaryReceiverSerialNumber"), QStringLiteral("Primary Receiver Serial Num"), S::Text},
            {QStringLiteral("PrimaryReceiverCardNumber"), QStringLiteral("Primary Receiver Card Num"), S::Text}};
}

// A value as a list column holds it: a flag as -1 or 0.
QString cellText(const QVariant& v)
{
    if (v.isNull()) { return {}; }
    if (v.metaType().id() == QMetaType::Bool) { return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"); }
    return v.toString();
}

Currency moneyIn(const NumericEdit* box)
{
    const QVariant v = box->Value();
    return v.isNull() || v.toString().trimmed().isEmpty() ? Currency() : Currency::fromVariant(v);
}

} // namespace

frmPaymentsAdd::frmPaymentsAdd(QWidget* parent) : EntryWindow(paymentSettings(), parent)
{
    QWidget* page = body();

    auto* heading = new QLabel(QStringLiteral("Receive Programming Provider Payment"), page);
    heading->setObjectName(QStringLiteral("vseTopLeft"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);
    cmdAutomatedRex = namedButton(page, QStringLiteral("Match Payments"), "cmdAutomatedRex");
    cmdPay = cmdNew();
    cmdPay->setObjectName(QStringLiteral("cmdPay"));
    cmdPay->setText(QStringLiteral("Save Payments"));
    auto* top = new QHBoxLayout;
    top->addWidget(heading, 1);
    auto* topRight = new QWidget(page);
    topRight->setObjectName(QStringLiteral("vseTopRight"));
    auto* topRightLayout = new QHBoxLayout(topRight);
    topRightLayout->setContentsMargins(0, 0, 0, 0);
    topRightLayout->addWidget(cmdAutomatedRex);
    top->addWidget(topRight);

    auto* fields = new QGroupBox(page);
    fields->setObjectName(QStringLiteral("vseTop2"));
    txtIncomePaymentNum = textBox(fields, "IncomePaymentNum", "txtIncomePaymentNum");
    cboProgrammingProviderID = boundTo(new GridCombo(fields), "ProgrammingProviderID", "cboProgrammingProviderID");
    cboProgrammingProviderID->setListColumn(1);
    txtProgrammingProviderDescription =
        textBox(fields, "ProgrammingProviderDescription", "txtProgrammingProviderDescription");
    txtProgrammingProviderDescription->setReadOnly(true);
    txtProgrammingProviderDescription->setFocusPolicy(Qt::NoFocus);
    cboPaymentType = boundTo(new GridCombo(fields), "CategoryCode", "cboPaymentType");
    datPeriodEndingDate = boundTo(new DateCombo(fields), "PeriodEndingDate", "datPeriodEndingDate");
    datPeriodEndingDate->setAllowNullDate(true);
    datDatePaid = boundTo(new DateCombo(fields), "DatePaid", "datDatePaid");
    datDatePaid->setAllowNullDate(true);
    dbNumberofInstallations = boundTo(new LongEdit(fields), "NumberofInstallations", "dbNumberofInstallations");
    dbCommission = boundTo(new NumericEdit(fields), "Commission", "dbCommission");
    dbChargeBack = boundTo(new NumericEdit(fields), "ChargeBack", "dbChargeBack");
    dbNetAmount = boundTo(new NumericEdit(fields), "NetAmount", "dbNetAmount");
    for (NumericEdit* box : {dbCommission, dbChargeBack, dbNetAmount}) { box->setDecimalPlaces(2); }
    chkPaid = boundTo(new QCheckBox(QStringLiteral("Reconciliation Completed"), fields), "ReconciliationCompleted",
                      "chkPaid");
    // Changed only by Post Rex and by matching the statements.
    chkPaid->setFocusPolicy(Qt::NoFocus);
    chkPaid->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Payment Num:"), txtIncomePaymentNum);
    auto* provider = new QHBoxLayout;
    provider->addWidget(cboProgrammingProviderID, 1);
    provider->addWidget(txtProgrammingProviderDescription, 2);
    left->addRow(QStringLiteral("Prog Provider ID/Name:"), provider);
    lblPaymentType = new QLabel(QStringLiteral("Payment Type:"), fields);
    lblPaymentType->setObjectName(QStringLiteral("lblPaymentType"));
    left->addRow(lblPaymentType, cboPaymentType);
    left->addRow(QStringLiteral("Period Ending Date:"), datPeriodEndingDate);
    left->addRow(QStringLiteral("Date Paid:"), datDatePaid);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("# of Installs"), dbNumberofInstallations);
    right->addRow(QStringLiteral("Commission:"), dbCommission);
    right->addRow(QStringLiteral("Charge Back:"), dbChargeBack);
    right->addRow(QStringLiteral("Net Amount:"), dbNetAmount);
    right->addRow(QString(), chkPaid);
    auto* fieldsLayout = new QHBoxLayout(fields);
    fieldsLayout->addLayout(left, 3);
    fieldsLayout->addLayout(right, 2);

    gridTable = new QTableView(page);
    gridTable->setObjectName(QStringLiteral("gridTable"));
    gridTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridTable->setSelectionMode(QAbstractItemView::SingleSelection);
    gridTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridTable->setMinimumSize(900, 240);
    m_model = new RowsModel(m_rows, this);
    m_columns = new GridColumns(designColumns(), this);
    m_columns->setSourceModel(m_model);
    gridTable->setModel(m_columns);

    auto* bottom = new QWidget(page);
    bottom->setObjectName(QStringLiteral("vseBottom"));
    cmdSelectAll = namedButton(bottom, QStringLiteral("S&elect All"), "cmdSelectAll");
    cmdClearAll = namedButton(bottom, QStringLiteral("C&lear All"), "cmdClearAll");
    cmdShowAssigned = namedButton(bottom, kShowBoth, "cmdShowAssigned");
    cmdViewOrder = namedButton(bottom, QStringLiteral("&View Order"), "cmdViewOrder");
    cmdSearch = namedButton(bottom, QStringLiteral("Search&/Filter"), "cmdSearch");
    cmdRefresh = namedButton(bottom, QStringLiteral("Refresh"), "cmdRefresh");
    cmdPost = namedButton(bottom, QStringLiteral("&Post Rex"), "cmdPost");
    cmdPrint = namedButton(bottom, QStringLiteral("&Print"), "cmdPrint");
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {cmdSelectAll, cmdClearAll, cmdShowAssigned}) { bottomLayout->addWidget(b); }
    bottomLayout->addStretch(1);
    for (QPushButton* b : {cmdViewOrder, cmdSearch, cmdRefresh, cmdPost, cmdPrint}) { bottomLayout->addWidget(b); }

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(fields);
    layout->addWidget(gridTable, 1);
    layout->addWidget(bottom);
    topRightLayout->addWidget(cmdPay);

    disconnect(cmdPay, &QPushButton::clicked, this, &EntryWindow::Save);
    connect(cmdPay, &QPushButton::clicked, this, &frmPaymentsAdd::cmdPay_Click);
    connect(cmdAutomatedRex, &QPushButton::clicked, this, &frmPaymentsAdd::matchPayments);
    connect(cboProgrammingProviderID, &GridCombo::valueChanged, this, [this] {
        if (!m_showing) { cboProgrammingProviderID_Click(); }
    });
    connect(cboPaymentType, &GridCombo::valueChanged, this, [this] {
        if (!m_showing) { cboPaymentType_Click(); }
    });
    connect(datPeriodEndingDate, &DateCombo::valueChanged, this, [this] {
        if (!m_showing) { datPeriodEndingDate_Change(); }
    });
    connect(dbCommission, &NumericEdit::valueChanged, this, &frmPaymentsAdd::RecalcNetAmount);
    connect(dbChargeBack, &NumericEdit::valueChanged, this, &frmPaymentsAdd::RecalcNetAmount);
    connect(gridTable, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { gridTable_DblClick(index.row()); });
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmPaymentsAdd::cmdSelectAll_Click);
    connect(cmdClearAll, &QPushButton::clicked, this, &frmPaymentsAdd::cmdClearAll_Click);
    connect(cmdShowAssigned, &QPushButton::clicked, this, &frmPaymentsAdd::cmdShowAssigned_Click);
    connect(cmdViewOrder, &QPushButton::clicked, this, &frmPaymentsAdd::cmdViewOrder_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmPaymentsAdd::cmdSearch_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmPaymentsAdd::cmdRefresh_Click);
    connect(cmdPost, &QPushButton::clicked, this, &frmPaymentsAdd::cmdPost_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPaymentsAdd::cmdPrint_Click);
    setWindowTitle(QStringLiteral("Reconcile Programming Provider Payments"));
}

frmPaymentsAdd::~frmPaymentsAdd() = default;

qint32 frmPaymentsAdd::IncomePaymentNum() const
{
    const QVariant key = keyValue(QStringLiteral("IncomePaymentNum"));
    return key.isValid() && !key.isNull() ? key.toInt() : -1;
}

dao::Database& frmPaymentsAdd::db() const { return *database(); }

qint32 frmPaymentsAdd::providerId() const
{
    const QVariant v = cboProgrammingProviderID->Value();
    return v.isNull() || v.toString().trimmed().isEmpty() ? 0 : static_cast<qint32>(vb::Val(v.toString()));
}

int frmPaymentsAdd::paymentType() const
{
    if (providerId() <= 0 || cboProgrammingProviderID->selectedRow() < 0) { return 0; }
    return static_cast<int>(vb::Val(cboProgrammingProviderID->Columns(3).Value.toString()));
}

bool frmPaymentsAdd::hasCategoryText() const
{
    return !cboPaymentType->isHidden() && !cboPaymentType->currentText().trimmed().isEmpty();
}

QDate frmPaymentsAdd::periodEndingDate() const { return datPeriodEndingDate->date(); }

void frmPaymentsAdd::loadControls()
{
    cboProgrammingProviderID->RemoveAll();
    const auto providers = db().OpenRecordset(
        QStringLiteral("SELECT ProgrammingProviderID, ProgrammingProviderDescription, StartofWeekID,"
                       " IncomeInPaymentType , OverRidePayments FROM [tlkpProgrammingProviders]"),
        dao::dbOpenSnapshot);
    for (; !providers->EOF_(); providers->MoveNext()) {
        QStringList columns;
        for (int i = 0; i < 5; ++i) { columns.append(cellText(providers->Fields(i).Value())); }
        cboProgrammingProviderID->AddItem(columns.join(u'\t'));
    }
}

bool frmPaymentsAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    m_showing = true;
    const bool saved = PushedButton() == 1;
    cboProgrammingProviderID->setEnabled(!saved);
    cboPaymentType->setEnabled(!saved);
    datPeriodEndingDate->setEnabled(true);
    datDatePaid->setEnabled(true);
    cmdShowAssigned->setText(kShowBoth);
    try {
        if (saved) {
            if (providerId() > 0 && !datPeriodEndingDate->isNull()) {
                datPeriodEndingDate->setEnabled(false);
                // A payment saved without its date paid (as the automatic
                // reconciliation leaves one whose statement gives none) takes
                // it here; the next save stores it.
                datDatePaid->setEnabled(datDatePaid->isNull());
                LoadPaymentTypes();
                loadSavedPayment();
            }
            cmdSelectAll->hide();
            cmdClearAll->hide();
            cmdShowAssigned->show();
        } else {
            lblPaymentType->show();
            cboPaymentType->show();
            m_rows = Selection();
            m_model->rowsReloaded();
            cmdSelectAll->show();
            cmdClearAll->show();
            cmdShowAssigned->show();
        }
        // A new payment is paid today unless the person says otherwise; a
        // saved one shows the date it was saved with, never one it was not.
        if (!saved && datDatePaid->isNull()) { datDatePaid->setDate(QDate::currentDate()); }
    } catch (...) {
        m_showing = false;
        throw;
    }
    m_showing = false;
    return true;
}

void frmPaymentsAdd::LoadPaymentTypes()
{
    txtProgrammingProviderDescription->setText(cboProgrammingProviderID->Columns(1).Value.toString());
    m_overRidePayments = vb::Val(cboProgrammingProviderID->Columns(4).Value.toString()) != 0;
    const bool wasShowing = m_showing;
    m_showing = true;
    if (PushedButton() == 0) { datPeriodEndingDate->setDate(QVariant()); }
    m_showing = wasShowing;
    const auto type = db().OpenRecordset(
        QStringLiteral("SELECT * FROM [tlkpIncomeInPaymentType] WHERE [IncomeInPaymentTypeID] = :type"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("type"), paymentType()}});
    if (type->EOF_()) { throw AppError(3021, QStringLiteral("DAO.Recordset"), QStringLiteral("No current record.")); }
    const QVariant display = type->Fields(QStringLiteral("DisplayPaymentTypeCBO")).Value();
    if (!display.isNull() && display.toLongLong() == 0) {
        lblPaymentType->hide();
        cboPaymentType->hide();
        return;
    }
    lblPaymentType->show();
    cboPaymentType->show();
    const QVariant chosen = cboPaymentType->Value();
    m_showing = true;
    cboPaymentType->RemoveAll();
    const auto codes = db().OpenRecordset(
        QStringLiteral("SELECT CategoryCode, NUMField, AmountField, FieldCaption, PaidField, PrimaryFilter,"
                       " ReceiverCount, OverRideReceiverLineNumber, ReceiverCountLevel, PaysField  FROM"
                       " [tlkpIncomeInCategoryCodes] WHERE [ProgrammingProviderID] = :provider ORDER BY [SortOrderNum]"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("provider"), providerId()}});
    for (; !codes->EOF_(); codes->MoveNext()) {
        QStringList columns;
        for (int i = 0; i < 10; ++i) { columns.append(cellText(codes->Fields(i).Value())); }
        cboPaymentType->AddItem(columns.join(u'\t'));
    }
    // A saved payment shows its own category again.
    if (PushedButton() == 1) { cboPaymentType->setValue(chosen); }
    m_showing = wasShowing;
}

Category frmPaymentsAdd::chosenCategory(int type) const
{
    if (type == OrderTotal) { return orderTotalCategory(); }
    static const char* const names[] = {"CategoryCode", "NUMField", "AmountField", "FieldCaption", "PaidField",
                                        "PrimaryFilter", "ReceiverCount", "OverRideReceiverLineNumber",
                                        "ReceiverCountLevel", "PaysField"};
    QVariantMap row;
    for (int i = 0; i < 10; ++i) {
        const QString text = cboPaymentType->Columns(i).Value.toString();
        row.insert(QString::fromLatin1(names[i]), text.isEmpty() ? QVariant() : QVariant(text));
    }
    return categoryFromCodes(type, row);
}

void frmPaymentsAdd::setGridLayout(Level level, const Category& category)
{
    auto* columns = new GridColumns(layoutColumns(level, category), this);
    columns->setSourceModel(m_model);
    gridTable->setModel(columns);
    delete m_columns;
    m_columns = columns;
    static const int widths[] = {1000, 1600, 1600, 2000, 2000, 2200, 1600, 1600, 1000, 1200};
    for (int i = 0; i < 10; ++i) { gridTable->setColumnWidth(i, widths[i] / 12); }
}

void frmPaymentsAdd::showRows(Query query, Category category, bool layout, bool keepTicks)
{
    Selection rows;
    rows.load(db(), query, category, keepTicks ? &m_rows : nullptr);
    m_rows = std::move(rows);
    m_model->rowsReloaded();
    if (layout) { setGridLayout(category.level(), category); }
}

void frmPaymentsAdd::showPlaceholder()
{
    m_rows.clear();
    m_model->rowsReloaded();
}

void frmPaymentsAdd::loadSavedPayment()
{
    const int type = paymentType();
    if (type == OrderTotal || type == OrderCategory || type == ReceiverActivation || type == ReceiverCategory) {
        const Category category = chosenCategory(type);
        showRows(savedPaymentQuery(category, IncomePaymentNum()), category, true);
    } else if (type == 4 || type == 9) {
        // No list of their own: the order-category rows, in the grid's columns as they are.
        const Category category = chosenCategory(type);
        showRows(savedPaymentQuery(category, IncomePaymentNum()), category, false);
    }
    if (m_rows.isEmpty()) { return; }
    checkIncomePaid(db(), m_rows.orders());
    // The rows as the check left them.
    showRows(m_rows.query(), m_rows.category(), false);
}

void frmPaymentsAdd::cboProgrammingProviderID_Click()
{
    guarded(QStringLiteral("frmPaymentAdd.cboProgrammingProviderID_Click"), [this] {
        if (providerId() > 0) {
            LoadPaymentTypes();
        } else {
            m_showing = true;
            datPeriodEndingDate->setDate(QVariant());
            m_showing = false;
            txtProgrammingProviderDescription->clear();
            lblPaymentType->hide();
            cboPaymentType->hide();
        }
        showPlaceholder();
    }, false);
}

void frmPaymentsAdd::cboPaymentType_Click()
{
    guarded(QStringLiteral("frmPaymentAdd.cboPaymentType_Click"), [this] {
        m_showing = true;
        datPeriodEndingDate->setDate(QVariant());
        m_showing = false;
        showPlaceholder();
    }, false);
}

void frmPaymentsAdd::datPeriodEndingDate_Change()
{
    guarded(QStringLiteral("frmPaymentsAdd.datPeriodEndingDate_Change"), [this] {
        const bool ready = !datPeriodEndingDate->isNull() && providerId() > 0 && hasCategoryText();
        if (!ready) { return; }
        if (PushedButton() == 0) {
            const int type = paymentType();
            const Category category = chosenCategory(type);
            if (category.hasCandidates()) {
                showRows(newPaymentQuery(category, providerId(), periodEndingDate()), category, true);
                // Income never calculated for a listed order is calculated once.
                if (!m_rows.isEmpty() && calcPendingIncome(db(), m_rows.orders()) > 0) {
                    showRows(m_rows.query(), category, false);
                }
            } else {
                showPlaceholder();
            }
        }
        RecalcPaymentTotals();
    });
}

void frmPaymentsAdd::RecalcPaymentTotals()
{
    const Totals t = m_rows.totals();
    dbNumberofInstallations->setValue(t.count);
    dbCommission->setValue(QVariant::fromValue(t.commission));
}

void frmPaymentsAdd::RecalcNetAmount()
{
    dbNetAmount->setValue(QVariant::fromValue(netAmount(moneyIn(dbChargeBack), moneyIn(dbCommission))));
}

void frmPaymentsAdd::gridTable_DblClick(int row)
{
    guarded(QStringLiteral("frmPaymentsAdd.gridTable_DblClick"), [this, row] {
        if (row < 0 || row >= m_rows.size()) { return; }
        m_rows.tick(row, IncomePaymentNum());
        m_model->ticksChanged();
        RecalcPaymentTotals();
    }, false);
}

void frmPaymentsAdd::cmdSelectAll_Click()
{
    guarded(QStringLiteral("frmPaySalesRepAdd.cmdSelectAll_Click"), [this] {
        if (m_rows.isEmpty()) { return; }
        m_rows.selectAll();
        m_model->ticksChanged();
        RecalcPaymentTotals();
    });
}

void frmPaymentsAdd::cmdClearAll_Click()
{
    guarded(QStringLiteral("frmPayInstallerAdd.cmdClearAll_Click"), [this] {
        if (m_rows.isEmpty()) { return; }
        m_rows.clearAll();
        m_model->ticksChanged();
        RecalcPaymentTotals();
    });
}

bool frmPaymentsAdd::readyToSave()
{
    const bool hasRows = m_rows.isLoaded() && !m_rows.isEmpty();
    const bool installs = vb::Val(dbNumberofInstallations->text()) > 0;
    if (!m_rows.isLoaded() || !((hasRows && installs) || moneyIn(dbChargeBack) != Currency())) {
        MsgBox(kNoOrders, MsgButtons::Information, QStringLiteral("Please Select Orders:"));
        return false;
    }
    return true;
}

bool frmPaymentsAdd::WriteWithRow()
{
    const qint32 number = IncomePaymentNum();
    if (number < 1) {
        throw SaveRefused(QStringLiteral("No Payment Number could be drawn from the counter \"IncomePaymentNum\";"
                                         " nothing was saved."),
                          MsgButtons::Critical, QStringLiteral("Please Select Orders:"));
    }
    const bool installs = vb::Val(dbNumberofInstallations->text()) > 0;
    const QList<RowKey> elsewhere = m_rows.write(db(), number, installs);
    if (!elsewhere.isEmpty()) {
        QStringList orders;
        for (const RowKey& k : elsewhere) { orders.append(QString::number(k.order.order)); }
        orders.removeDuplicates();
        m_reloadAfterRefusal = true;
        throw SaveRefused(QStringLiteral("These Orders were changed on another Workstation meanwhile: %1."
                                         " Nothing was Saved; the Orders are listed again as they now stand.")
                              .arg(orders.join(QStringLiteral(", "))),
                          MsgButtons::Information, QStringLiteral("Please Select Orders:"));
    }
    return true;
}

void frmPaymentsAdd::cmdPay_Click()
{
    const WaitCursor hourglass;
    m_reloadAfterRefusal = false;
    saveRecord();
    if (!m_reloadAfterRefusal) { return; }
    // The rows as they now stand, the person's other ticks kept.
    guarded(QStringLiteral("frmPayInstallerAdd.cmdNew_Click"), [this] {
        showRows(m_rows.query(), m_rows.category(), false, true);
        RecalcPaymentTotals();
    });
}

void frmPaymentsAdd::cmdPost_Click()
{
    const Qt::CheckState state = chkPaid->checkState();
    if (state == Qt::PartiallyChecked) { return; }
    chkPaid->setChecked(state != Qt::Checked);
}

void frmPaymentsAdd::cmdPrint_Click()
{
    guarded(QStringLiteral("frmPayInstallerAdd.cmdPrint_Click"), [this] {
        if (datPeriodEndingDate->isNull()) { return; }
        clsPrintPaymentRex printout;
        printout.setProgrammingProvider(cboProgrammingProviderID->currentText());
        printout.setPaymentType(cboPaymentType->isHidden() ? QStringLiteral("(Total Payment)")
                                                            : u'(' + cboPaymentType->currentText() + u')');
        printout.setPeriodEndingDate(datPeriodEndingDate->Text());
        printout.setDatePaid(datDatePaid->Text());
        printout.setNumberofInstallations(static_cast<qint32>(vb::CLng(dbNumberofInstallations->Value())));
        printout.setCommission(moneyIn(dbCommission));
        printout.setChargeBack(moneyIn(dbChargeBack));
        printout.setNetAmount(moneyIn(dbNetAmount));
        printout.setgridTable(gridTable->model());
        printout.PrintBatch(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")), 1);
    });
}

void frmPaymentsAdd::cmdRefresh_Click()
{
    guarded(QStringLiteral("frmPaymentsAdd.cmdRefresh_Click"), [this] {
        if (datPeriodEndingDate->isNull() || !m_rows.isLoaded()) { return; }
        showRows(m_rows.query(), m_rows.category(), false, true);
    });
}

void frmPaymentsAdd::selectGridRow(int row)
{
    const QModelIndex index = gridTable->model()->index(row, 0);
    gridTable->setCurrentIndex(index);
    gridTable->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    gridTable->scrollTo(index);
}

void frmPaymentsAdd::cmdSearch_Click()
{
    guarded(QStringLiteral("frOrderLst.cmdSearch_Click"), [this] {
        frmSearchInv search(this);
        search.setSql(QStringLiteral("SELECT [SearchBy] FROM [tlkpSearchBy] WHERE [Table] = 'Inventory' ORDER BY [OrderBy]"));
        search.setRecordsetIn(db().OpenRecordset(QStringLiteral("SELECT * FROM [sysQuery_InventoryStatus]"),
                                                 dao::dbOpenSnapshot));
        search.setDatabase(database());
        search.cmdFilter->setEnabled(false);
        search.cmdClear->setEnabled(false);
        search.exec();
        if (search.ReturnedValue() != QLatin1String("Search") || !search.Found()) { return; }
        const int row = m_rows.findOrder(search.OrderNum());
        if (row >= 0) { selectGridRow(row); }
    }, false);
}

void frmPaymentsAdd::cmdShowAssigned_Click()
{
    guarded(QStringLiteral("frmPaymentsAdd.cmdShowAssigned_Click"), [this] {
        if (datPeriodEndingDate->isNull() || !m_rows.isLoaded()) { return; }
        const bool assignedOnly = cmdShowAssigned->text() == kShowAssigned;
        const int type = paymentType();
        const bool listed = type == OrderTotal || type == OrderCategory || type == ReceiverActivation
            || type == ReceiverCategory || type == 4 || type == 9;
        if (listed) {
            const Category category = chosenCategory(type);
            const Query query = assignedOnly
                ? savedPaymentQuery(category, IncomePaymentNum())
                : unassignedAndAssignedQuery(category, IncomePaymentNum(), providerId(), periodEndingDate());
            showRows(query, category, category.hasCandidates(), true);
        }
        cmdShowAssigned->setText(assignedOnly ? kShowBoth : kShowAssigned);
    }, false);
}

void frmPaymentsAdd::cmdViewOrder_Click()
{
    guarded(QStringLiteral("tplLst.cmdEditClick"), [this] {
        if (m_rows.isEmpty()) { return; }
        const int row = gridTable->currentIndex().isValid() ? gridTable->currentIndex().row() : 0;
        const RowKey key = m_rows.key(row);
        openEntryWindow(QStringLiteral("frmOrderNew"),
                        {{QStringLiteral("LocationNum"), key.order.location},
                         {QStringLiteral("OrderNum"), key.order.order},
                         {QStringLiteral("PushedButton"), qint16(1)}},
                        dataDatabase());
    }, false);
}

void frmPaymentsAdd::matchPayments()
{
    guarded(QStringLiteral("frmPaymentsAdd.cmdAutomatedRex_Click"), [this] {
        if (datPeriodEndingDate->isNull()) { return; }
        // A saved reconciliation is matched over its open rows as well.
        if (PushedButton() == 1) {
            cmdShowAssigned->setText(kShowBoth);
            cmdShowAssigned_Click();
        }
        const int type = paymentType();
        const reconciliation::StatementSource* source = reconciliation::statementSourceFor(type);
        if (!source || !m_rows.isLoaded()) { return; }
        source->ensureIndexes(db());

        const Category& category = m_rows.category();
        reconciliation::MatchSettings settings;
        settings.IncomeInPaymentType = type;
        settings.CategoryNumField = category.numField;
        settings.CategoryAmountField = category.amountField;
        settings.CategoryPaidField = category.paidField;
        settings.CategoryFieldCaption = category.fieldCaption;
        settings.CategoryCode = cboPaymentType->Value().toString();
        settings.CategoryReceiverCount = category.receiverCount;
        settings.CategoryOverRideLineNumber = category.overRideLineNumber;
        settings.ProviderOverRidePayments = ProviderOverRidePayments();
        settings.IncomePaymentNum = IncomePaymentNum();
        settings.PeriodEndingDate = QDateTime(periodEndingDate(), QTime(0, 0));

        const Query& query = m_rows.query();
        const auto candidates = db().OpenRecordset(query.sql, dao::dbOpenDynaset, 0, query.params);
        const reconciliation::MatchResult result = reconciliation::StatementMatcher(db()).MatchPayments(settings, *candidates);
        if (!result.ran) { return; }
        if (!result.statementsFound) {
            MsgBox(QStringLiteral("No Downloaded Payments Found!"), MsgButtons::Information,
                   QStringLiteral("Please Download Payments First:"));
            return;
        }
        // The rows as the match wrote them; the person's other ticks are kept.
        showRows(m_rows.query(), m_rows.category(), false, true);
        dbNumberofInstallations->setValue(result.installations);
        dbCommission->setValue(QVariant::fromValue(result.commission));
        dbChargeBack->setValue(QVariant::fromValue(result.chargeBack));
        if (cmdShowAssigned->text() == kShowAssigned) { cmdShowAssigned_Click(); }
        MsgBox(QStringLiteral("Automatic Match Completed"), MsgButtons::Information, QStringLiteral("Reconciliation:"));
        if (!result.listed()) {
            chkPaid->setChecked(true);
            return;
        }
        const WaitCursor hourglass;
        reconciliation::PrintExceptionReport(*source, result.exceptions, settings.CategoryCode,
                                             txtIncomePaymentNum->text(), datPeriodEndingDate->Text(), false);
    });
}

void frmPaymentsAdd::databasesClosing()
{
    EntryWindow::databasesClosing();
    m_rows = Selection();
    m_model->rowsReloaded();
}
