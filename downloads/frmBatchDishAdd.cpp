#include "downloads/frmBatchDishAdd.h"

#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/ChildList.h"
#include "core/entry/RecordGrid.h"
#include "core/entry/TemplateWindow.h"
#include "downloads/PaymentBatches.h"
#include "downloads/StatementColumns.h"
#include "downloads/StatementTables.h"
#include "platform/dao/Database.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

EntryWindow::Settings batchWindowSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmBatchDishAdd");
    s.table = QStringLiteral("tblPayments");
    s.keys = {{QStringLiteral("BatchPaymentNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Payment Batch");
    s.counterCode = QStringLiteral("BatchPaymentNum");
    s.promptOnClose = true;
    return s;
}

// The lines of one statement table that belong to the batch.
ChildList::Settings batchLinesSettings(const downloads::StatementTable& table)
{
    ChildList::Settings s;
    s.gridName = QStringLiteral("gridTable");
    s.caption = table.provider + QStringLiteral(" Payments");
    s.sql = QStringLiteral("SELECT * FROM [") + table.table
            + QStringLiteral("] WHERE [BatchPaymentNum] = :BatchPaymentNum ORDER BY [UniqueID]");
    s.parentKeys = {QStringLiteral("BatchPaymentNum")};
    s.rowKeys = {{downloads::kUniqueIDField, KeyKind::Long}};
    s.columns = downloads::statementColumns(table.table, false);
    return s;
}

void showReadOnly(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
}

} // namespace

frmBatchDishAdd::frmBatchDishAdd(QWidget* parent) : EntryWindow(batchWindowSettings(), parent)
{
    QWidget* page = body();
    auto* panel = new QGroupBox(QStringLiteral("Payment Batch"), page);
    m_txtBatchPaymentNum = textBox(panel, "BatchPaymentNum", "txtBatchPaymentNum", 8);
    m_txtProvider = textBox(panel, "ProgrammingProviderDescription", "txtProgrammingProviderDescription");
    showReadOnly(m_txtProvider);
    m_datStartDate = boundTo(new DateCombo(panel), "StartDate", "datStartDate");
    m_datEndDate = boundTo(new DateCombo(panel), "EndDate", "datEndDate");
    m_txtNumberofPayments = textBox(panel, "NumberofPayments", "txtNumberofPayments", 8);
    showReadOnly(m_txtNumberofPayments);
    auto* total = boundTo(new NumericEdit(panel), "PaymentTotal", "txtPaymentTotal");
    m_txtPaymentTotal = total;
    showReadOnly(m_txtPaymentTotal);
    m_datDateEntered = boundTo(new DateCombo(panel), "DateEntered", "datDateEntered");
    m_datDateEntered->setEnabled(false);
    m_txtEnteredby = textBox(panel, "Enteredby", "txtEnteredby");
    showReadOnly(m_txtEnteredby);
    m_chkReconciled = boundTo(new QCheckBox(QStringLiteral("Reconciled"), panel), "Reconciled", "chkReconciled");

    auto* grid = new QGridLayout(panel);
    int row = 0;
    const auto pair = [&](const char* caption, QWidget* box, int column) {
        auto* label = new QLabel(QLatin1String(caption), panel);
        label->setBuddy(box);
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
    };
    pair("Batch Num:", m_txtBatchPaymentNum, 0);
    pair("Provider:", m_txtProvider, 2);
    ++row;
    pair("&Start Date:", m_datStartDate, 0);
    pair("E&nd Date:", m_datEndDate, 2);
    ++row;
    pair("# of Payments:", m_txtNumberofPayments, 0);
    pair("Payment Total:", m_txtPaymentTotal, 2);
    ++row;
    pair("Date Entered:", m_datDateEntered, 0);
    pair("Entered By:", m_txtEnteredby, 2);
    ++row;
    grid->addWidget(m_chkReconciled, row, 1);
    m_cmdAutoRex = named(new QPushButton(QStringLiteral("Auto &Rex"), panel), "cmdAutoRex");
    grid->addWidget(m_cmdAutoRex, row, 3, Qt::AlignRight);
    grid->setColumnStretch(3, 1);

    m_layout = new QVBoxLayout(page);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(panel);

    cmdNew()->setText(QStringLiteral("Sa&ve "));
    m_cmdAutoRex->setEnabled(false);
    if (!downloads::autoRexAvailable()) {
        m_cmdAutoRex->setToolTip(QStringLiteral("The automated reconciliation is not installed."));
    }
    connect(m_cmdAutoRex, &QPushButton::clicked, this, &frmBatchDishAdd::cmdAutoRex_Click);
}

frmBatchDishAdd::~frmBatchDishAdd() = default;

qint32 frmBatchDishAdd::BatchPaymentNum() const { return keyValue().toInt(); }

bool frmBatchDishAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    if (PushedButton() == 1) { showLines(); }
    m_cmdAutoRex->setEnabled(PushedButton() == 1 && downloads::autoRexAvailable());
    return true;
}

void frmBatchDishAdd::showLines()
{
    const std::shared_ptr<dao::Database> db = dataDatabase();
    if (!db) { return; }
    if (!m_lines) {
        const downloads::StatementTable* table = downloads::batchStatementTable(*db, BatchPaymentNum());
        if (!table) { return; }
        m_lines = new ChildList(batchLinesSettings(*table), *this, body());
        // The lines are the import's: none is added or edited here.
        m_lines->cmdAdd()->hide();
        m_lines->cmdEdit()->hide();
        m_lines->grid()->setMinimumSize(720, 260);
        m_layout->addWidget(m_lines, 1);
        // The window's size takes in the lines now, not only when the layouts
        // next settle; one shown before its lines were known makes room for them.
        m_layout->activate();
        for (QWidget* w = body(); w && w != this; w = w->parentWidget()) { w->updateGeometry(); }
        if (isVisible()) { TemplateWindow::placeOnOpening(*this, sizeHint()); }
    }
    m_lines->open();
}

void frmBatchDishAdd::cmdAutoRex_Click()
{
    const std::shared_ptr<dao::Database> db = dataDatabase();
    if (!db || PushedButton() != 1) { return; }
    // The batch's own edits first: the run marks the stored batch.
    if (!settleChanges()) { return; }
    guarded(QStringLiteral("frmBatchDishAdd.cmdAutoRex_Click"), [this, &db] {
        bool finished = false;
        {
            const WaitCursor hourglass;
            finished = downloads::runAutoRex(*db, BatchPaymentNum());
        }
        // A run that failed has shown its error: the batch stays unreconciled.
        if (!finished) { return; }
        // The batch as it is stored now, reconciled.
        Display();
        MsgBox(QStringLiteral("Commission Payment Reconciliation Complete"), MsgButtons::OKOnly | MsgButtons::Information);
    }, false);
}
