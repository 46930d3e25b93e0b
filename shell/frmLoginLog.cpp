#include "shell/frmLoginLog.h"

#include "core/DatabaseReopen.h"
#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/MessageBoxes.h"
#include "core/SqlLiterals.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "shell/ShellCommands.h"

#include <QtCore/QEvent>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace accessLog {

long clearBefore(dao::Database& data, const QDateTime& cutoff, qint32 sessionNum, qint16 locationNum)
{
    data.Execute(QStringLiteral("DELETE FROM [tblLoginLog] WHERE Coalesce([OutTime], [InTime]) < ") + SQLDate(cutoff)
                     + QStringLiteral(" AND NOT ([SessionNum] = ") + QString::number(sessionNum)
                     + QStringLiteral(" AND [LocationNum] = ") + QString::number(locationNum) + QLatin1Char(')'),
                 dao::dbFailOnError | dao::dbSeeChanges);
    return data.RecordsAffected();
}

void writeLogoutTime(dao::Database& data, qint32 sessionNum, qint16 locationNum, const QDateTime& outTime)
{
    // Keyed by location as well: the session numbers of other stores' rows
    // (restored or replicated into this file) may repeat this one.
    data.Execute(QStringLiteral("UPDATE [tblLoginLog] SET [OutTime] = ") + SQLDate(outTime)
                     + QStringLiteral(" WHERE [SessionNum] = ") + QString::number(sessionNum)
                     + QStringLiteral(" AND [LocationNum] = ") + QString::number(locationNum),
                 dao::dbSeeChanges);
}

} // namespace accessLog

namespace {

QPushButton* logButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

frmLoginLog::frmLoginLog(QWidget* parent)
    : QWidget(parent), m_model(new dao::RecordsetModel(this)), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("frmLoginLog"));
    setWindowTitle(QStringLiteral("Login Log"));

    QLabel* heading = headingBand(QStringLiteral("System Access Listing"), this);

    m_grid->setObjectName(QStringLiteral("gridTable"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    connect(m_model, &dao::RecordsetModel::currentRowChanged, this, [this] { ShowRowCount(m_count); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) { m_model->setCurrentRow(current.row()); }
            });

    m_cmdClear = logButton(QStringLiteral("cmdClear"), QStringLiteral("Clear Lo&g"), this);
    auto* print = logButton(QStringLiteral("cmdPrint"), QStringLiteral("&Print"), this);
    auto* close = logButton(QStringLiteral("cmdClose"), QStringLiteral("&Close"), this);
    connect(m_cmdClear, &QPushButton::clicked, this, &frmLoginLog::cmdClear_Click);
    connect(print, &QPushButton::clicked, this, &frmLoginLog::cmdPrint_Click);
    connect(close, &QPushButton::clicked, this, &frmLoginLog::cmdClose_Click);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_cmdClear);
    bottom->addStretch();
    bottom->addWidget(print);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // The databases closed and opened again (a restore, Set Preferences):
    // the sessions are let go, and read from the log then open.
    connect(&DatabaseReopen::notifier(), &DatabaseReopen::closing, this, [this] {
        m_model->setRecordset(nullptr);
        m_rs.reset();
    });
    connect(&DatabaseReopen::notifier(), &DatabaseReopen::reopened, this, [this] {
        if (!m_loaded) { return; }
        Form_Load();
        Form_Activate();
    });
    // 7000 by 5000 twips: below it the layout no longer shrinks.
    setMinimumSize(466, 333);
    resize(640, 420);
}

frmLoginLog::~frmLoginLog() = default;

void frmLoginLog::run(const QString& handler, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmLoginLog.") + handler, error);
    }
}

int frmLoginLog::rowCount() const
{
    return int(m_count);
}

void frmLoginLog::Form_Load()
{
    run(QStringLiteral("Form_Load"), [this] {
        if (!gclsData || !gclsData->dbData()) {
            raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
        }
        m_rs = gclsData->dbData()->OpenRecordset(
            QStringLiteral("SELECT * FROM [tblLoginLog] ORDER BY [SessionNum] DESC"), dao::dbOpenDynaset,
            dao::dbSeeChanges);
        m_model->setRecordset(m_rs);
    });
}

void frmLoginLog::Form_Activate()
{
    run(QStringLiteral("Form_Activate"), [this] {
        if (!m_rs) { return; }
        reread();
    });
}

void frmLoginLog::reread()
{
    m_rs->Requery();
    countRows();
    m_model->refresh();
    ShowRowCount(m_count);
}

void frmLoginLog::countRows()
{
    // The count of every row, not only those the grid has read so far.
    m_count = 0;
    if (m_rs->EOF_()) { return; }
    m_rs->MoveLast();
    m_count = m_rs->RecordCount();
    m_rs->MoveFirst();
}

void frmLoginLog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded) { return; }
    m_loaded = true;
    Form_Load();
    // Inside the main window the frame is what becomes active.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &frmLoginLog::Form_Activate);
    }
    Form_Activate();
}

bool frmLoginLog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && isWindow() && m_loaded) { Form_Activate(); }
    return QWidget::event(event);
}

void frmLoginLog::closeEvent(QCloseEvent* event)
{
    ClearRowCount();
    QWidget::closeEvent(event);
}

void frmLoginLog::cmdClear_Click()
{
    run(QStringLiteral("cmdClear_Click"), [this] {
        if (!m_rs || rowCount() == 0) { return; }
        const int answer = MsgBox(QStringLiteral("Do you want to Clear the Access Log for activity prior to the last 24 hours?"),
                                  MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                  QStringLiteral("Delete Option"));
        if (answer != MsgAnswer::Yes) { return; }
        const qint16 location = gclsData ? qint16(gclsData->LocationNum()) : qint16(0);
        accessLog::clearBefore(*gclsData->dbData(), DateText::now().addSecs(-24 * 60 * 60), glSessionNum, location);
        reread();
    });
}

void frmLoginLog::cmdPrint_Click()
{
}

void frmLoginLog::cmdClose_Click()
{
    run(QStringLiteral("cmdClose_Click"), [this] {
        closeWindow(*this);
    });
}

void registerAccessLogWindow()
{
    windowOpeners().registerOpener(QStringLiteral("frmLoginLog"), [] { return new frmLoginLog; });
}
