#include "payouts/frmPayInstallerAdd.h"

#include "core/MessageBoxes.h"
#include "core/ReportDatabases.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/ChildList.h"
#include "core/entry/QueryIndex.h"
#include "core/entry/RecordGrid.h"
#include "core/entry/SaveRefused.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace payouts {

namespace {

EntryWindow::Settings payoutSettings(const PayoutKind& kind, const PayoutWindowText& text)
{
    EntryWindow::Settings s;
    s.windowName = text.windowName;
    s.table = kind.payoutTable;
    s.keys = {EntryWindow::KeyField(QStringLiteral("LocationNum"), KeyKind::Long, {}, {}, false, true),
              EntryWindow::KeyField(kind.numberField, KeyKind::Long)};
    s.recordKind = text.caption;
    s.counterCode = kind.counterCode;
    // A saved payout asks before changes are dropped; a new one is never saved
    // by closing.
    s.promptOnClose = true;
    return s;
}

QList<GridColumns::Column> orderColumns(const PayoutKind& kind)
{
    using S = GridColumns::Shown;
    QString totalCaption = kind.totalField;
    // "PayoutInstallationTotalPaid" -> "Payout Installation Total Paid".
    for (qsizetype i = totalCaption.size() - 1; i > 0; --i) {
        if (totalCaption[i].isUpper()) { totalCaption.insert(i, u' '); }
    }
    return {{kind.tickField, QStringLiteral("Select"), S::Check},
            {QStringLiteral("IncomePaymentPaid"), QStringLiteral("Comm Paid"), S::Check},
            {QStringLiteral("CustNum"), QStringLiteral("CustNum"), S::Whole},
            {QStringLiteral("OrderNum"), QStringLiteral("OrderNum"), S::Whole},
            {QStringLiteral("LastName"), QStringLiteral("Last Name"), S::Text},
            {QStringLiteral("FirstName"), QStringLiteral("First Name"), S::Text},
            {QStringLiteral("ActivationDate"), QStringLiteral("Activation Date"), S::Date},
            {QStringLiteral("InstallationDate"), QStringLiteral("Installation Date"), S::Date},
            {kind.totalField, totalCaption, S::Amount},
            {QStringLiteral("PromoName"), QStringLiteral("Promo Name"), S::Text},
            {QStringLiteral("ProgrammingProviderDescription"), QStringLiteral("Programming Provider Description"), S::Text},
            {QStringLiteral("Receivers"), QStringLiteral("Receivers"), S::Whole}};
}

ChildList::Settings otherLineSettings(const PayoutKind& kind, const PayoutWindowText& text)
{
    ChildList::Settings s;
    s.gridName = QStringLiteral("gridOther");
    s.caption = QStringLiteral("Other");
    s.buttonStem = QStringLiteral("cmdOther");
    s.entryWindow = text.otherWindow;
    s.sql = QStringLiteral("SELECT * FROM [%1] WHERE [LocationNum] = :LocationNum AND [%2] = :%2 ORDER BY [RecordNum]")
                .arg(kind.otherTable, kind.numberField);
    s.parentKeys = {QStringLiteral("LocationNum"), kind.numberField};
    s.rowKeys = {{QStringLiteral("RecordNum"), KeyKind::Long}};
    s.columns = {{QStringLiteral("PromoName"), QStringLiteral("Other Description"), GridColumns::Shown::Text},
                 {kind.otherAmountField, QStringLiteral("Amount"), GridColumns::Shown::Amount}};
    s.deleteTable = kind.otherTable;
    s.deleteQuestion = QStringLiteral("Do you want to DELETE this Record?");
    s.modal = true;
    s.addProcedure = text.windowName + QStringLiteral(".cmdOtherAdd_Click");
    s.editProcedure = text.windowName + QStringLiteral(".cmdOtherEdit_Click");
    s.deleteProcedure = text.windowName + QStringLiteral(".cmdOtherDelete_Click");
    return s;
}

// The refusal of a payout none of whose orders is ticked.
SaveRefused nothingSelected()
{
    return SaveRefused(QStringLiteral("No Order have been Selected for Payment"), MsgButtons::Information,
                       QStringLiteral("Please Select Orders:"));
}

QLineEdit* lockedBox(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

void printPayout(const PayoutKind& kind, qint32 location, qint32 number)
{
    report::Application application;
    const std::shared_ptr<report::Report> report = application.OpenReport(reportFilePath(kind.reportFile));
    report->setRecordSelectionFormula(payoutSelection(kind, location, number));
    report->PrintOut();
}

PayoutWindow::PayoutWindow(const PayoutKind& kind, PayoutWindowText text, QWidget* parent)
    : EntryWindow(payoutSettings(kind, text), parent), m_kind(kind), m_text(std::move(text))
{
    QWidget* page = body();
    auto* header = new QGroupBox(page);
    header->setObjectName(QStringLiteral("vseTop2"));
    txtLocationNum = lockedBox(textBox(header, "LocationNum", "txtLocationNum"));
    txtPayoutNum = textBox(header, m_kind.numberField.toLatin1().constData(),
                           ("txt" + m_kind.numberField.toLatin1()).constData());
    cboPayee = boundTo(new GridCombo(header), m_kind.payeeField.toLatin1().constData(),
                       ("cbo" + m_kind.payeeField.toLatin1()).constData());
    cboPayee->setListColumn(1);
    txtPayeeName = lockedBox(textBox(header, m_kind.payeeNameField.toLatin1().constData(),
                                     ("txt" + m_kind.payeeNameField.toLatin1()).constData()));
    datPeriodEndingDate = boundTo(new DateCombo(header), "PeriodEndingDate", "datPeriodEndingDate");
    datPeriodEndingDate->setAllowNullDate(true);
    datDatePaid = boundTo(new DateCombo(header), "DatePaid", "datDatePaid");
    datDatePaid->setAllowNullDate(true);
    chkPaid = boundTo(new QCheckBox(QStringLiteral("Paid"), header), "Paid", "chkPaid");
    // Only Pay ticks it.
    chkPaid->setFocusPolicy(Qt::NoFocus);
    chkPaid->setAttribute(Qt::WA_TransparentForMouseEvents);
    dbNumberofInstallations = boundTo(new LongEdit(header), m_kind.countField.toLatin1().constData(),
                                      ("db" + m_kind.countField.toLatin1()).constData());
    dbPayout = boundTo(new NumericEdit(header), m_kind.payoutField.toLatin1().constData(),
                       ("db" + m_kind.payoutField.toLatin1()).constData());
    dbOtherTotal = boundTo(new NumericEdit(header), m_kind.otherTotalField.toLatin1().constData(),
                           ("db" + m_kind.otherTotalField.toLatin1()).constData());
    for (QLineEdit* figure : {static_cast<QLineEdit*>(dbNumberofInstallations), static_cast<QLineEdit*>(dbPayout),
                              static_cast<QLineEdit*>(dbOtherTotal)}) {
        lockedBox(figure);
    }

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Location:"), txtLocationNum);
    left->addRow(m_text.numberLabel, txtPayoutNum);
    left->addRow(m_text.payeeLabel, cboPayee);
    left->addRow(QString(), txtPayeeName);
    left->addRow(QStringLiteral("Period Ending Date:"), datPeriodEndingDate);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Date Paid:"), datDatePaid);
    right->addRow(QString(), chkPaid);
    right->addRow(QStringLiteral("# of Installs"), dbNumberofInstallations);
    right->addRow(QStringLiteral("Payout:"), dbPayout);
    right->addRow(QStringLiteral("Other:"), dbOtherTotal);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addLayout(left, 3);
    headerLayout->addLayout(right, 2);

    m_tabs = new QTabWidget(page);
    m_tabs->setObjectName(QStringLiteral("vseGrid"));
    m_grid = new ::RecordGrid(orderColumns(m_kind), m_tabs);
    m_grid->setObjectName(QStringLiteral("gridTable"));
    // Room for the orders' columns up to their totals.
    m_grid->setMinimumSize(960, 220);
    m_tabs->addTab(m_grid, QStringLiteral("Orders"));
    m_other = new ChildList(otherLineSettings(m_kind, m_text), *this, m_tabs);
    m_tabs->addTab(m_other, QStringLiteral("Other"));

    auto* bottom = new QHBoxLayout;
    cmdSelectAll = namedButton(page, QStringLiteral("S&elect All"), "cmdSelectAll");
    cmdClearAll = namedButton(page, QStringLiteral("C&lear All"), "cmdClearAll");
    cmdPrint = namedButton(page, QStringLiteral("&Print"), "cmdPrint");
    cmdViewOrder = namedButton(page, QStringLiteral("&View Order"), "cmdViewOrder");
    bottom->addWidget(cmdSelectAll);
    bottom->addWidget(cmdClearAll);
    bottom->addStretch(1);
    bottom->addWidget(cmdPrint);
    bottom->addWidget(cmdViewOrder);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);

    cmdNew()->setObjectName(QStringLiteral("cmdPay"));
    cmdNew()->setText(m_text.payCaption);
    disconnect(cmdNew(), &QPushButton::clicked, this, &EntryWindow::Save);
    connect(cmdNew(), &QPushButton::clicked, this, &PayoutWindow::cmdPay_Click);
    connect(cboPayee, &GridCombo::valueChanged, this, [this] {
        if (!m_showing) { cboPayee_Click(); }
    });
    connect(datPeriodEndingDate, &DateCombo::valueChanged, this, [this] {
        if (!m_showing) { datPeriodEndingDate_Change(); }
    });
    connect(cmdSelectAll, &QPushButton::clicked, this, &PayoutWindow::cmdSelectAll_Click);
    connect(cmdClearAll, &QPushButton::clicked, this, &PayoutWindow::cmdClearAll_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &PayoutWindow::cmdPrint_Click);
    connect(cmdViewOrder, &QPushButton::clicked, this, &PayoutWindow::cmdViewOrder_Click);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { gridTable_DblClick(index.column()); });
    connect(m_other, &ChildList::linesChanged, this, &PayoutWindow::otherLinesChanged);
    setWindowTitle(m_text.caption);
}

PayoutWindow::~PayoutWindow() = default;

qint32 PayoutWindow::LocationNum() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }

qint32 PayoutWindow::payoutNumber() const { return keyValue(m_kind.numberField).toInt(); }

::RecordGrid* PayoutWindow::gridOther() const { return m_other->grid(); }

dao::Database& PayoutWindow::db() const
{
    const std::shared_ptr<dao::Database> data = dataDatabase();
    if (!data) { raiseRuntimeError(RuntimeError::ObjectNotSet, m_text.windowName); }
    return *data;
}

void PayoutWindow::Display()
{
    m_showing = true;
    guarded(QStringLiteral("Form_Load"), [this] {
        // A saved payout lists its orders by its number: without an index a
        // large folder reads every order of the location to find them.
        ensureQueryIndex(db(), QStringLiteral("tblOrderHeader"), {QStringLiteral("LocationNum"), m_kind.numberField});
        // The active payees of the payout's location.
        cboPayee->RemoveAll();
        const auto payees = db().OpenRecordset(activePayeesSql(m_kind), dao::dbOpenSnapshot, 0,
                                               {{QStringLiteral("location"), LocationNum()}});
        for (; !payees->EOF_(); payees->MoveNext()) {
            cboPayee->AddItem(payees->Fields(0).Value().toString() + u'\t' + payees->Fields(1).Value().toString());
        }
    }, false);
    EntryWindow::Display();
    m_showing = false;
}

bool PayoutWindow::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    const bool saved = PushedButton() == 1;
    cmdNew()->setText(saved ? QStringLiteral("&Save") : m_text.payCaption);
    if (saved) {
        showPayoutOrders();
        m_tabs->setTabEnabled(1, true);
        m_other->open();
    } else {
        BoundControls::setDefaultValue(txtLocationNum, LocationNum());
        showNoOrders();
        // Other lines belong to a payout with a number.
        m_other->close();
        m_tabs->setTabEnabled(1, false);
        m_tabs->setCurrentIndex(0);
    }
    if (datDatePaid->isNull()) { datDatePaid->setDate(QDate::currentDate()); }
    return true;
}

void PayoutWindow::showNoOrders()
{
    m_grid->open(db(), placeholderSql(m_kind), dao::dbOpenSnapshot, {{QStringLiteral("location"), LocationNum()}});
}

void PayoutWindow::showPayoutOrders()
{
    if (BoundControls::isEmpty(cboPayee) || datPeriodEndingDate->isNull()) {
        showNoOrders();
        return;
    }
    // After a save the orders are those the grid listed: their columns keep their widths.
    m_grid->open(db(), payoutOrdersSql(m_kind), dao::dbOpenSnapshot,
                 {{QStringLiteral("location"), LocationNum()}, {QStringLiteral("number"), payoutNumber()}},
                 m_showingAfterSave ? ::RecordGrid::Widths::Keep : ::RecordGrid::Widths::Fit);
}

QList<OrderKey> PayoutWindow::listedOrders()
{
    const std::shared_ptr<dao::Recordset> rows = m_grid->recordset();
    if (!rows || !rows->isOpen()) { return {}; }
    return orderKeys(*rows);
}

Selection PayoutWindow::listedSelection() { return selectedOrders(db(), m_kind, listedOrders()); }

void PayoutWindow::recount() { showSelection(listedSelection()); }

void PayoutWindow::countShown()
{
    const std::shared_ptr<dao::Recordset> rows = m_grid->recordset();
    showSelection(rows && rows->isOpen() ? rowsSelection(*rows, m_kind) : Selection{});
}

void PayoutWindow::showSelection(const Selection& selection)
{
    dbNumberofInstallations->setValue(selection.count);
    dbPayout->setValue(QVariant::fromValue(selection.sum));
}

QVariant PayoutWindow::payeeValue() const
{
    const QVariant value = cboPayee->Value();
    if (m_kind.payeeKind == KeyKind::Text || value.toString().trimmed().isEmpty()) { return value; }
    return vb::CLng(value);
}

void PayoutWindow::loadCandidates()
{
    const QVariant payee = payeeValue();
    const PayeeTerms terms = readPayeeTerms(db(), m_kind, LocationNum(), payee);
    const QDate periodEnd = datPeriodEndingDate->date();
    prepareCandidates(db(), m_kind, terms, LocationNum(), periodEnd);
    m_grid->open(db(), candidatesSql(m_kind), dao::dbOpenSnapshot, candidateParams(LocationNum(), payee, periodEnd));
}

void PayoutWindow::cboPayee_Click()
{
    guarded(QStringLiteral("cboInstallerID_Click"), [this] {
        txtPayeeName->setText(BoundControls::isEmpty(cboPayee) ? QString() : cboPayee->Columns(1).Value.toString());
        {
            // Cleared without its change handler; m_showing is false again however it ends.
            const auto quiet = qScopeGuard([this] { m_showing = false; });
            m_showing = true;
            datPeriodEndingDate->setDate(QVariant());
        }
        showNoOrders();
    }, false);
}

void PayoutWindow::datPeriodEndingDate_Change()
{
    guarded(QStringLiteral("datPeriodEndingDate_Change"), [this] {
        if (datPeriodEndingDate->isNull() || BoundControls::isEmpty(cboPayee)) { return; }
        const WaitCursor hourglass;
        if (PushedButton() != 0) {
            recount();
            return;
        }
        loadCandidates();
        countShown();
    }, false);
}

void PayoutWindow::cmdSelectAll_Click()
{
    guarded(QStringLiteral("cmdSelectAll_Click"), [this] {
        if (!m_grid->hasRows()) { return; }
        setTicks(db(), m_kind, listedOrders(), true);
        m_grid->requery();
        countShown();
    }, false);
}

void PayoutWindow::cmdClearAll_Click()
{
    guarded(QStringLiteral("cmdClearAll_Click"), [this] {
        if (!m_grid->hasRows()) { return; }
        setTicks(db(), m_kind, listedOrders(), false);
        m_grid->requery();
        countShown();
    }, false);
}

void PayoutWindow::gridTable_DblClick(int column)
{
    if (column != 0) {
        cmdViewOrder_Click();
        return;
    }
    guarded(QStringLiteral("gridTable_DblClick"), [this] {
        if (!m_grid->hasRows() || !m_grid->toSelectedRow()) { return; }
        const std::shared_ptr<dao::Recordset> rows = m_grid->recordset();
        toggleTick(db(), m_kind,
                   {vb::CLng(rows->Fields(QStringLiteral("LocationNum")).Value()),
                    vb::CLng(rows->Fields(QStringLiteral("CustNum")).Value()),
                    vb::CLng(rows->Fields(QStringLiteral("OrderNum")).Value())});
        m_grid->requery();
        countShown();
    }, false);
}

void PayoutWindow::cmdViewOrder_Click()
{
    guarded(QStringLiteral("cmdViewOrder_Click"), [this] {
        if (!m_grid->hasRows() || !m_grid->toSelectedRow()) { return; }
        const std::shared_ptr<dao::Recordset> rows = m_grid->recordset();
        // The order of its own location, whichever workstation shows it.
        openEntryWindow(QStringLiteral("frmOrderNew"),
                        {{QStringLiteral("LocationNum"), vb::CLng(rows->Fields(QStringLiteral("LocationNum")).Value())},
                         {QStringLiteral("OrderNum"), vb::CLng(rows->Fields(QStringLiteral("OrderNum")).Value())},
                         {QStringLiteral("PushedButton"), qint16(1)}},
                        dataDatabase());
    }, false);
}

void PayoutWindow::cmdPrint_Click()
{
    guarded(QStringLiteral("cmdPrint_Click"), [this] {
        const qint32 number = static_cast<qint32>(vb::Val(txtPayoutNum->text()));
        if (number <= 0) {
            MsgBox(m_text.printRefusal, MsgButtons::Information, QStringLiteral("Report Generation Failed:"));
            return;
        }
        const WaitCursor hourglass;
        printPayout(m_kind, static_cast<qint32>(vb::Val(txtLocationNum->text())), number);
    }, false);
}

bool PayoutWindow::readyToSave()
{
    if (m_savingOtherTotalOnly) { return true; }
    // The ticks are read once, inside the save under its lock (WriteWithRow):
    // a payout none of whose orders is ticked is refused there and nothing of
    // it is written. No order listed at all is refused here.
    if (!m_grid->hasRows()) {
        const SaveRefused nothing = nothingSelected();
        MsgBox(nothing.text, nothing.buttons, nothing.title);
        return false;
    }
    m_paidBefore = chkPaid->isChecked();
    chkPaid->setChecked(true);
    m_firstPay = PushedButton() == 0;
    return true;
}

bool PayoutWindow::WriteWithRow()
{
    if (m_savingOtherTotalOnly) { return true; }
    if (payoutNumber() < 1) {
        throw SaveRefused(QStringLiteral("No Payout Number could be drawn from the counter \"%1\"; nothing was paid.")
                              .arg(m_kind.counterCode),
                          MsgButtons::Critical, m_text.caption);
    }
    const PayeeTerms terms = readPayeeTerms(db(), m_kind, LocationNum(), payeeValue());
    const Settlement settled =
        settlePayout(db(), m_kind, terms, LocationNum(), payoutNumber(), listedOrders(), m_firstPay);
    if (settled.nothingTicked) {
        // The window is as it was before the Pay.
        chkPaid->setChecked(m_paidBefore);
        throw nothingSelected();
    }
    if (!settled.paidElsewhere.isEmpty()) {
        QStringList orders;
        for (const OrderKey& key : settled.paidElsewhere) { orders.append(QString::number(key.order)); }
        m_reloadAfterRefusal = true;
        throw SaveRefused(QStringLiteral("These Orders have been Paid by another Payout meanwhile: %1."
                                         " Nothing was Paid; the Orders are listed again.")
                              .arg(orders.join(QStringLiteral(", "))),
                          MsgButtons::Information, QStringLiteral("Please Select Orders:"));
    }
    return true;
}

bool PayoutWindow::PostSave()
{
    // The payout shown again as stored. What the window read when it opened
    // stands (the location's active payees, the index of its payouts'
    // orders): a save changes neither.
    const auto shown = qScopeGuard([this] {
        m_showingAfterSave = false;
        m_showing = false;
    });
    m_showingAfterSave = true;
    m_showing = true;
    EntryWindow::Display();
    return true;
}

void PayoutWindow::cmdPay_Click()
{
    const WaitCursor hourglass;
    m_reloadAfterRefusal = false;
    saveRecord();
    if (!m_reloadAfterRefusal) { return; }
    guarded(QStringLiteral("cmdPay_Click"), [this] {
        if (PushedButton() == 0) {
            loadCandidates();
        } else {
            showPayoutOrders();
        }
        countShown();
    }, false);
}

void PayoutWindow::otherLinesChanged()
{
    guarded(QStringLiteral("SumOtherPayments"), [this] {
        dbOtherTotal->setValue(QVariant::fromValue(otherLinesTotal(db(), m_kind, LocationNum(), payoutNumber())));
        // The stored payout follows its lines at once, whether it pays an
        // order or no order of it is ticked any more: its other lines are
        // written already, and its total is what it pays on them.
        if (PushedButton() != 1) { return; }
        const bool settles = listedSelection().count > 0;
        const auto done = qScopeGuard([this] { m_savingOtherTotalOnly = false; });
        m_savingOtherTotalOnly = !settles;
        saveRecord();
    }, false);
}

void PayoutWindow::databasesClosing()
{
    EntryWindow::databasesClosing();
    m_grid->close();
    m_other->close();
}

} // namespace payouts

namespace {

payouts::PayoutWindowText installerText()
{
    return {QStringLiteral("frmPayInstallerAdd"),
            QStringLiteral("Pay Installer"),
            QStringLiteral("Pa&y Installer"),
            QStringLiteral("Installer ID/ Name:"),
            QStringLiteral("Payout Installer Num:"),
            QStringLiteral("frmPayoutInstallerOtherAdd"),
            QStringLiteral("Cannot Generate Report until Installer has been Paid")};
}

payouts::PayoutWindowText salesRepText()
{
    return {QStringLiteral("frmPaySalesRepAdd"),
            QStringLiteral("Pay Sales Rep"),
            QStringLiteral("Pa&y Sales Rep"),
            QStringLiteral("Sales Rep Code/ Name:"),
            QStringLiteral("Payout Sales Rep Num:"),
            QStringLiteral("frmPaySalesRepOtherAdd"),
            QStringLiteral("Cannot Generate Report until Sales Rep has been Paid")};
}

} // namespace

frmPayInstallerAdd::frmPayInstallerAdd(QWidget* parent)
    : PayoutWindow(payouts::installerPayouts(), installerText(), parent)
{
}

frmPaySalesRepAdd::frmPaySalesRepAdd(QWidget* parent) : PayoutWindow(payouts::salesRepPayouts(), salesRepText(), parent)
{
}
