#include "accounting/frmQBPaymentAdd.h"

#include "accounting/AccountingWindows.h"
#include "accounting/PayoutPosting.h"
#include "accounting/clsQuickBooks.h"
#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/MessageBoxes.h"
#include "core/ReportDatabases.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/entry/RecordGrid.h"
#include "payouts/PayoutKind.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/FailureLog.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "reports/cPrintColumnCollectionSWB.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The accounting-system code of a location that posts to the accounting package.
constexpr int kPostsToBook = 1;

EntryWindow::Settings postingSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmQBPaymentAdd");
    s.table = QStringLiteral("tblQBPostBatches");
    s.keys = {EntryWindow::KeyField(QStringLiteral("QBBatchNum"), KeyKind::Long)};
    s.recordKind = QStringLiteral("QB Payment Post");
    // A posted batch asks before its changes are dropped; a new one is never
    // saved by closing (posting writes it).
    s.promptOnClose = true;
    return s;
}

bool isSalesRepBatch(const QString& batchType)
{
    return batchType.trimmed().compare(QLatin1String("SALESREP"), Qt::CaseInsensitive) == 0;
}

QList<GridColumns::Column> payoutColumns(const QString& batchType)
{
    using S = GridColumns::Shown;
    if (isSalesRepBatch(batchType)) {
        return {{QStringLiteral("Selected"), QStringLiteral("Selected"), S::Check},
                {QStringLiteral("PayoutSalesRepNum"), QStringLiteral("PayoutSalesRepNum"), S::Whole},
                {QStringLiteral("SalesmanCode"), QStringLiteral("Rep Code"), S::Text},
                {QStringLiteral("PayeeName"), QStringLiteral("Sales Rep"), S::Text},
                {QStringLiteral("PeriodEndingDate"), QStringLiteral("PeriodEndingDate"), S::Date},
                {QStringLiteral("Amount"), QStringLiteral("Amount"), S::Amount}};
    }
    return {{QStringLiteral("Selected"), QStringLiteral("Selected"), S::Check},
            {QStringLiteral("PayoutInstallerNum"), QStringLiteral("PayoutInstallerNum"), S::Whole},
            {QStringLiteral("InstallerID"), QStringLiteral("InstallerID"), S::Whole},
            {QStringLiteral("PayeeName"), QStringLiteral("Installer"), S::Text},
            {QStringLiteral("PeriodEndingDate"), QStringLiteral("PeriodEndingDate"), S::Date},
            {QStringLiteral("Amount"), QStringLiteral("Amount"), S::Amount}};
}

QLineEdit* readOnlyBox(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QString payoutList(const QList<accounting::PayoutCandidate>& payouts)
{
    QStringList lines;
    for (const accounting::PayoutCandidate& p : payouts) {
        lines.append(QStringLiteral("%1  %2  %3").arg(p.number).arg(p.name, p.amount.toFixed(2)));
    }
    return lines.join(u'\n');
}

} // namespace

frmQBPaymentAdd::frmQBPaymentAdd(QWidget* parent) : EntryWindow(postingSettings(), parent)
{
    QWidget* page = body();

    auto* top = new QHBoxLayout;
    auto* banner = new QLabel(QStringLiteral("Post Payments into QuickBooks"), page);
    banner->setObjectName(QStringLiteral("vseTop"));
    QFont bannerFont = banner->font();
    bannerFont.setBold(true);
    bannerFont.setPointSizeF(bannerFont.pointSizeF() * 1.3);
    banner->setFont(bannerFont);
    top->addWidget(banner, 1);
    // Post Payment stands at the top right.
    cmdNew()->setObjectName(QStringLiteral("cmdPay"));
    cmdNew()->setText(QStringLiteral("&Post Payment"));
    top->addWidget(cmdNew());

    auto* header = new QGroupBox(page);
    header->setObjectName(QStringLiteral("vseTop2"));
    txtEnteredBy = textBox(header, "PostedBy", "txtEnteredBy");
    txtBatchType = readOnlyBox(textBox(header, "BatchType", "txtBatchType"));
    txtQBBatchNum = readOnlyBox(textBox(header, "QBBatchNum", "txtQBBatchNum"));
    datPeriodEndingDate = boundTo(new DateCombo(header), "PeriodEndingDate", "datPeriodEndingDate");
    datPeriodEndingDate->setAllowNullDate(true);
    datDatePaid = boundTo(new DateCombo(header), "DatePaid", "datDatePaid");
    datDatePaid->setAllowNullDate(true);
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Payout Installer Num:"), txtQBBatchNum);
    left->addRow(QStringLiteral("Batch Type:"), txtBatchType);
    left->addRow(QStringLiteral("Entered By:"), txtEnteredBy);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Period Ending Date:"), datPeriodEndingDate);
    right->addRow(QStringLiteral("Date Paid:"), datDatePaid);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addLayout(left, 1);
    headerLayout->addLayout(right, 1);

    m_tabs = new QTabWidget(page);
    m_tabs->setObjectName(QStringLiteral("vseGrid"));
    layOutGrid();

    auto* bottom = new QHBoxLayout;
    cmdSelectAll = namedButton(page, QStringLiteral("S&elect All"), "cmdSelectAll");
    cmdClearAll = namedButton(page, QStringLiteral("C&lear All"), "cmdClearAll");
    cmdPrint = namedButton(page, QStringLiteral("&Print"), "cmdPrint");
    cmdViewOrder = namedButton(page, QStringLiteral("&View Payout"), "cmdViewOrder");
    bottom->addWidget(cmdSelectAll);
    bottom->addWidget(cmdClearAll);
    bottom->addStretch(1);
    bottom->addWidget(cmdPrint);
    bottom->addWidget(cmdViewOrder);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(header);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);

    disconnect(cmdNew(), &QPushButton::clicked, this, &EntryWindow::Save);
    connect(cmdNew(), &QPushButton::clicked, this, &frmQBPaymentAdd::cmdPay_Click);
    connect(datPeriodEndingDate, &DateCombo::valueChanged, this, [this] {
        if (!m_showing) { datPeriodEndingDate_Change(); }
    });
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmQBPaymentAdd::cmdSelectAll_Click);
    connect(cmdClearAll, &QPushButton::clicked, this, &frmQBPaymentAdd::cmdClearAll_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmQBPaymentAdd::cmdPrint_Click);
    connect(cmdViewOrder, &QPushButton::clicked, this, &frmQBPaymentAdd::cmdViewOrder_Click);
    setWindowTitle(QStringLiteral("Enter New QB Payment Post"));
}

frmQBPaymentAdd::~frmQBPaymentAdd() = default;

void frmQBPaymentAdd::setBatchType(const QString& type)
{
    m_batchType = type;
    layOutGrid();
}

qint32 frmQBPaymentAdd::QBBatchNum() const { return keyValue(QStringLiteral("QBBatchNum")).toInt(); }

void frmQBPaymentAdd::setQBBatchNum(qint32 batch) { setKeyValue(QStringLiteral("QBBatchNum"), batch); }

dao::Database& frmQBPaymentAdd::db() const { return *database(); }

accounting::PayoutPosting frmQBPaymentAdd::posting() const
{
    return accounting::PayoutPosting(db(), accounting::payoutKindOf(m_batchType));
}

void frmQBPaymentAdd::layOutGrid()
{
    const QString layout = isSalesRepBatch(m_batchType) ? QStringLiteral("SALESREP") : QStringLiteral("INSTALLER");
    if (m_grid && m_laidOutFor == layout) { return; }
    delete m_grid;
    m_grid = new RecordGrid(payoutColumns(m_batchType), m_tabs);
    m_grid->setObjectName(QStringLiteral("gridTable"));
    m_grid->setMinimumSize(720, 200);
    m_tabs->addTab(m_grid, QStringLiteral("Orders"));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) { gridTable_DblClick(); }
    });
    m_laidOutFor = layout;
}

void frmQBPaymentAdd::Display()
{
    if (!m_settledOnOpen) {
        m_settledOnOpen = true;
        // Payouts left claimed by a posting that stopped half-way are settled
        // with the book before anything of the window is shown.
        guarded(QStringLiteral("frmQBPaymentAdd.Display"), [this] {
            if (const std::shared_ptr<dao::Database> data = database()) { accounting::settleLeftPostings(*data); }
        }, false);
    }
    m_showing = true;
    EntryWindow::Display();
    m_showing = false;
    if (PushedButton() != 0) {
        setWindowTitle(QStringLiteral("Edit QBBatchNum: %1").arg(QBBatchNum()));
    } else {
        setWindowTitle(QStringLiteral("Enter New QB Payment Post"));
    }
}

bool frmQBPaymentAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    if (PushedButton() != 1) { txtBatchType->setText(m_batchType); }
    showPayouts();
    if (txtEnteredBy->text().trimmed().isEmpty()) { txtEnteredBy->setText(gsUserID); }
    if (datDatePaid->isNull()) { datDatePaid->setDate(QDate::currentDate()); }
    return true;
}

void frmQBPaymentAdd::showPayouts()
{
    const accounting::PayoutPosting p = posting();
    if (PushedButton() == 1) {
        // The batch's own payouts, whatever the period box says.
        m_grid->open(db(), p.gridSql(true), dao::dbOpenSnapshot, {{QStringLiteral("batch"), QBBatchNum()}});
        return;
    }
    // An empty grid until a period is chosen.
    const QDate period = datPeriodEndingDate->isNull() ? QDate(1, 1, 1) : datPeriodEndingDate->date();
    m_grid->open(db(), p.gridSql(false), dao::dbOpenSnapshot,
                 {{QStringLiteral("day"), period.startOfDay()}, {QStringLiteral("dayAfter"), period.addDays(1).startOfDay()}});
}

void frmQBPaymentAdd::datPeriodEndingDate_Change()
{
    guarded(QStringLiteral("frmPayInstallerAdd.datPeriodEndingDate_Change"), [this] {
        if (PushedButton() != 0 || datPeriodEndingDate->isNull()) { return; }
        const WaitCursor hourglass;
        // Payouts left claimed by a posting that stopped half-way are settled
        // with the book before the period's candidates are shown.
        accounting::settleLeftPostings(db());
        showPayouts();
    }, false);
}

void frmQBPaymentAdd::gridTable_DblClick()
{
    guarded(QStringLiteral("frmPayInstallerAdd.gridTable_DblClick"), [this] {
        if (!m_grid->hasRows() || !m_grid->toSelectedRow()) { return; }
        const std::shared_ptr<dao::Recordset> rows = m_grid->recordset();
        posting().toggleTick(vb::CLng(rows->Fields(QStringLiteral("LocationNum")).Value()),
                             vb::CLng(rows->Fields(accounting::payoutKindOf(m_batchType).numberField).Value()));
        m_grid->requery();
    }, false);
}

void frmQBPaymentAdd::cmdSelectAll_Click()
{
    guarded(QStringLiteral("frmPayInstallerAdd.cmdSelectAll_Click"), [this] {
        if (!m_grid->hasRows() || PushedButton() != 0) { return; }
        posting().setTicks(datPeriodEndingDate->date(), true);
        m_grid->requery();
    }, false);
}

void frmQBPaymentAdd::cmdClearAll_Click()
{
    guarded(QStringLiteral("frmPayInstallerAdd.cmdClearAll_Click"), [this] {
        if (!m_grid->hasRows() || PushedButton() != 0) { return; }
        posting().setTicks(datPeriodEndingDate->date(), false);
        m_grid->requery();
    }, false);
}

void frmQBPaymentAdd::cmdPrint_Click()
{
    guarded(QStringLiteral("frmPayInstallerAdd.cmdPrint_Click"), [this] {
        const qint32 batch = static_cast<qint32>(vb::Val(txtQBBatchNum->text()));
        if (batch <= 0) {
            MsgBox(QStringLiteral("Cannot Generate Report until Installer has been Paid"), MsgButtons::Information,
                   QStringLiteral("Report Generation Failed:"));
            return;
        }
        const WaitCursor hourglass;
        // Each kind of batch prints its own payout report.
        const accounting::PayoutPosting p = posting();
        report::Application application;
        const std::shared_ptr<report::Report> rpt = application.OpenReport(reportFilePath(p.reportFile()));
        rpt->setRecordSelectionFormula(p.batchSelection(batch));
        rpt->PrintOut();
    }, false);
}

void frmQBPaymentAdd::cmdViewOrder_Click()
{
    guarded(QStringLiteral("tplLst.cmdEditClick"), [this] {
        if (!m_grid->hasRows() || !m_grid->toSelectedRow()) { return; }
        // The payout itself, in its own window.
        const payouts::PayoutKind& kind = accounting::payoutKindOf(m_batchType);
        const std::shared_ptr<dao::Recordset> rows = m_grid->recordset();
        openEntryWindow(isSalesRepBatch(m_batchType) ? QStringLiteral("frmPaySalesRepAdd") : QStringLiteral("frmPayInstallerAdd"),
                        {{QStringLiteral("LocationNum"), vb::CLng(rows->Fields(QStringLiteral("LocationNum")).Value())},
                         {kind.numberField, vb::CLng(rows->Fields(kind.numberField).Value())},
                         {QStringLiteral("PushedButton"), qint16(1)}},
                        dataDatabase());
    }, false);
}

void frmQBPaymentAdd::cmdPay_Click()
{
    const WaitCursor hourglass;
    const bool ran = guarded(QStringLiteral("frmPayInstallerAdd.cmdNew_Click"), [this] {
        if (!m_grid->hasRows()) {
            MsgBox(QStringLiteral("No Order have been Selected for Payment"), MsgButtons::Information,
                   QStringLiteral("Please Select Orders:"));
            return;
        }
        if (PushedButton() != 0) {
            // A posted batch: only its row is saved.
            saveRecord();
            return;
        }
        if (datPeriodEndingDate->isNull() || datDatePaid->isNull()) {
            MsgBox(QStringLiteral("No Order have been Selected for Payment"), MsgButtons::Information,
                   QStringLiteral("Please Select Orders:"));
            return;
        }
        if (!gclsData) { raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("frmQBPaymentAdd")); }
        // The location's accounts, before any number is taken.
        const payouts::PayoutKind& kind = accounting::payoutKindOf(m_batchType);
        const std::optional<accounting::CheckAccounts> accounts =
            accounting::checkAccounts(*gclsData->dbSystem(), gclsData->LocationNum(), kind);
        if (!accounts) {
            MsgBox(QStringLiteral("Please Check Organization Record"), MsgButtons::OKOnly);
            return;
        }
        if (gclsData->AccountingSystem() != kPostsToBook) { return; }
        // What stops a batch before anything is sent is told without a
        // session, unless postings were left unsettled: the posting settles
        // them with the book first, and may then find the period's payouts.
        accounting::PayoutPosting p = posting();
        if (accounting::unsettledPostings(db()) == 0) {
            if (const auto stop = p.stopBeforeSending(datPeriodEndingDate->date())) {
                tellOutcome(*stop);
                return;
            }
        }

        ShowFilterStatus(true, QStringLiteral("Please Wait, Posting Checks into the GnuCash Book ..."));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const auto clearStatus = qScopeGuard([] { ShowFilterStatus(false, QString()); });
        clsQuickBooks link(dataDatabase(), gclsData->dbSystem());
        const accounting::PayoutBatchResult result =
            p.post(link, datPeriodEndingDate->date(), datDatePaid->date(), txtEnteredBy->text(), *accounts);
        if (result.postedAny() || !result.unsettled.isEmpty()) {
            // The posted batch, shown for editing.
            setQBBatchNum(result.batch);
            setPushedButton(1);
            Display();
        } else {
            showPayouts();
        }
        tellOutcome(result);
    }, false);
    if (!ran) {
        // After a failure the grid shows the payouts as they now stand.
        try {
            showPayouts();
        } catch (const std::exception& error) {
            // The failure itself was shown; the grid's own goes to the log.
            logFailure(QStringLiteral("frmQBPaymentAdd.showPayouts"), error);
        }
    }
}

void frmQBPaymentAdd::tellOutcome(const accounting::PayoutBatchResult& result)
{
    using Outcome = accounting::PayoutBatchResult::Outcome;
    const QString settled = accounting::settlementText(result.settled);
    if (!settled.isEmpty()) { MsgBox(settled, MsgButtons::Information, QStringLiteral("Postings Settled:")); }
    switch (result.outcome) {
    case Outcome::NothingToPost:
        MsgBox(QStringLiteral("No Order have been Selected for Payment"), MsgButtons::Information,
               QStringLiteral("Please Select Orders:"));
        return;
    case Outcome::Unlinked:
        printUnlinked(result);
        return;
    case Outcome::NothingTicked:
        MsgBox(QStringLiteral("Please Select Payments to Post"), MsgButtons::Information,
               QStringLiteral("No Payment were Selected:"));
        return;
    case Outcome::NotOpened:
        // The session said why.
        return;
    case Outcome::NoneAccepted:
    case Outcome::Posted:
        break;
    }
    if (result.failure) { ShowErrorBox(QStringLiteral("frmPayInstallerAdd.cmdNew_Click"), *result.failure); }
    if (!result.unsettled.isEmpty()) {
        MsgBox(QStringLiteral("Whether the GnuCash book holds the Checks of these Payouts is not known yet; they are "
                              "not Posted until the next Posting, or the opening of a Posting window, finds their "
                              "Checks in the book (a Payout whose Check is not in the book is then ticked to be posted "
                              "again):\n\n")
                   + payoutList(result.unsettled),
               MsgButtons::Exclamation, QStringLiteral("Checks Not Yet Settled:"));
    }
    if (!result.postedElsewhere.isEmpty()) {
        MsgBox(QStringLiteral("These Payouts were Posted meanwhile by another Workstation; no Check was sent for "
                              "them:\n\n")
                   + payoutList(result.postedElsewhere),
               MsgButtons::Information, QStringLiteral("Payments Posted Elsewhere:"));
    }
    if (!result.refused.isEmpty()) {
        MsgBox(QStringLiteral("The GnuCash book did not accept the Checks of these Payouts; they stay unposted and "
                              "ticked:\n\n")
                   + payoutList(result.refused) + QStringLiteral("\n\n") + result.messages.join(QString()),
               MsgButtons::Exclamation, QStringLiteral("Checks Not Posted:"));
    }
    if (result.postedAny()) {
        MsgBox(QStringLiteral("Check Posting Completed ...") + QChar(10) + QChar(10)
                   + QStringLiteral("To Print the Checks, open the book in GnuCash, open the register of the bank "
                                    "account, select the Checks (numbered \"To Print\") and choose File, Print Checks..."),
               MsgButtons::Information, QStringLiteral("Payments Posted:"));
    }
}

void frmQBPaymentAdd::printUnlinked(const accounting::PayoutBatchResult& result)
{
    cPrintColumnCollectionSWB exceptions;
    exceptions.setReportTitle(QStringLiteral("QuickBooks Check Post Exception"));
    exceptions.setPaperOrientation(1);
    exceptions.AddColumn(QStringLiteral("Name"), QStringLiteral("Name"), 0, 40, 10);
    exceptions.AddColumn(QStringLiteral("PayoutNum"), QStringLiteral("PayoutNum"), 1, 20, 10);
    exceptions.AddColumn(QStringLiteral("ID"), QStringLiteral("ID"), 2, 20, 10);
    exceptions.AddColumn(QStringLiteral("EndingDate"), QStringLiteral("Ending Date"), 3, 20, 10);
    int row = 0;
    for (const accounting::PayoutCandidate& p : result.unlinked) {
        ++row;
        exceptions.AddRow(QStringLiteral("Name"), row, p.name);
        exceptions.AddRow(QStringLiteral("PayoutNum"), row, p.number);
        exceptions.AddRow(QStringLiteral("ID"), row, p.payee);
        exceptions.AddRow(QStringLiteral("EndingDate"), row, p.periodEnding);
    }
    exceptions.setSubTitle(QStringLiteral("NO Link Between QuickBooks and Quenzar exist for these Individuals"));
    exceptions.PrintBatch(1, 1, txtBatchType->text(), datPeriodEndingDate->Text());
}

void frmQBPaymentAdd::databasesClosing()
{
    EntryWindow::databasesClosing();
    m_grid->close();
}
