#include "replication/frmInternetSync.h"

#include "core/DatabaseReopen.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "maintenance/ReopenDatabases.h"
#include "platform/runtime/AppError.h"
#include "replication/ReplicationSet.h"
#include "replication/clsJRO.h"

#include <QtCore/QMap>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace replication {

namespace {
const QString kReady = QStringLiteral("Click the Sync Now Button to Begin");
const QString kWaiting = QStringLiteral("Please Wait, Synchronizing Database with Corporate");
const QString kSyncComplete = QStringLiteral("Synchronization is Complete ...");
const QString kFailed = QStringLiteral("Synchronization Failed ...");
const QString kSyncNow = QStringLiteral("&Sync Now");
// What stands for a value no person is to read (a password's hash).
const QString kNotShown = QStringLiteral("(not shown)");

QString valueText(const QString& value)
{
    return value.isNull() ? QStringLiteral("(empty)") : value;
}
} // namespace

QString keptAtEachStoreText()
{
    QMap<QString, QStringList> byReason;
    for (schema::Db db : {schema::Db::Data, schema::Db::System}) {
        for (const LocalTable& t : localTables(db)) { byReason[t.reason].append(t.name); }
    }
    QStringList parts{QStringLiteral("Exchanged with the master: the rows of this location and the rows every store "
                                     "shares, of the data and the system database."),
                      QStringLiteral("Kept at this store only, never sent to the master nor taken from it:")};
    for (auto it = byReason.cbegin(); it != byReason.cend(); ++it) {
        parts.append(QStringLiteral("- %1: %2.").arg(it.key(), it.value().join(QStringLiteral(", "))));
    }
    for (schema::Db db : {schema::Db::Data, schema::Db::System}) {
        for (const LocalField& f : localFields(db)) {
            parts.append(QStringLiteral("- %1 (%2 of %3).").arg(f.reason, f.field, f.table));
        }
    }
    parts.append(QStringLiteral("- The scanned documents (Contracts.MDB)."));
    return parts.join(u'\n');
}

frmInternetSync::frmInternetSync(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInternetSync"));
    setWindowTitle(QStringLiteral("Internet Sync"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_vseStatus = new QLabel(kReady, this);
    m_vseStatus->setObjectName(QStringLiteral("vseStatus"));
    m_vseStatus->setAlignment(Qt::AlignCenter);
    m_vseStatus->setFrameShape(QFrame::Panel);
    m_vseStatus->setFrameShadow(QFrame::Sunken);
    m_vseStatus->setMinimumSize(360, 60);
    auto* kept = new QPlainTextEdit(keptAtEachStoreText(), this);
    kept->setObjectName(QStringLiteral("txtKeptAtThisStore"));
    kept->setReadOnly(true);
    kept->setFocusPolicy(Qt::NoFocus);
    kept->setMinimumHeight(kept->fontMetrics().lineSpacing() * 6);
    m_cmdOk = new QPushButton(kSyncNow, this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_cmdOk->setDefault(true);
    layout->addWidget(m_vseStatus);
    layout->addWidget(kept, 1);
    layout->addWidget(m_cmdOk, 0, Qt::AlignHCenter);
    connect(m_cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    resize(520, 320);
}

QString frmInternetSync::statusText() const
{
    return m_vseStatus->text();
}

void frmInternetSync::cmdOk_Click()
{
    if (m_cmdOk->text() != kSyncNow) {
        accept();
        return;
    }
    // Open windows with changes not saved yet: the person settles them first,
    // as closing the windows would ask.
    if (!DatabaseReopen::notifier().settleUnsavedWork()) { return; }
    QList<ConflictRow> conflicts;
    bool failed = false;
    bool stuck = false;
    {
        WaitCursor wait;
        m_cmdOk->setEnabled(false);
        m_vseStatus->setText(kWaiting);
        m_vseStatus->repaint();
        // Type 2 exchanges the files with the databases closed, type 3 the
        // files of the open databases: the data database first, then the
        // system database. Either way the open windows let go of their rows
        // meanwhile and read them again afterwards.
        QString folder = m_dataPath;
        if ((m_type == 3 || folder.isEmpty()) && gclsData) { folder = gclsData->DBPath(); }
        if (!folder.isEmpty() && !folder.endsWith(u'/')) { folder += u'/'; }
        clsJRO jro;
        jro.setDBPath(folder);
        jro.setLocationNum(m_location);
        const std::pair<QString, QString> files[] = {{QStringLiteral("/Data.mdb"), QStringLiteral("DATA.MDB")},
                                                     {QStringLiteral("/System.mdb"), QStringLiteral("System.MDB")}};
        try {
            DatabaseReopen::notifier().run([&] {
                // A store on the shop's server stays open for type 2 too: it
                // has no files to let go, and the exchange goes through the
                // master on connections of its own.
                const maintenance::OpenDatabases saved =
                    m_type == 3 ? maintenance::OpenDatabases{} : maintenance::releaseForReplicaFiles();
                for (const auto& [address, file] : files) {
                    const SyncOutcome outcome = jro.InternetSync(m_server + address, folder + file);
                    conflicts.append(outcome.conflictRows);
                    if (!outcome.ok) {
                        failed = true;
                        ShowErrorBox(m_type == 3 ? QStringLiteral("frmInternetSync.cmdOk_Click")
                                                 : QStringLiteral("clsJRO.InternetSync"),
                                     AppError(kMasterCallFailed, QStringLiteral("clsJRO.InternetSync"), outcome.error));
                        if (m_type == 3) {
                            stuck = true; // the button stays disabled, the waiting text stays
                            break;
                        }
                    }
                }
                if (!saved.path.isEmpty()) { maintenance::reopenGlobalData(saved); }
            });
        } catch (const AppError& e) {
            failed = true;
            ShowErrorBox(QStringLiteral("frmInternetSync.cmdOk_Click"), e);
        }
    }
    showConflicts(conflicts, QStringLiteral("frmInternetSync.cmdOk_Click"));
    if (stuck) { return; }
    m_vseStatus->setText(failed ? kFailed : kSyncComplete);
    m_cmdOk->setText(QStringLiteral("&Ok"));
    m_cmdOk->setEnabled(true);
}

void showConflicts(const QList<ConflictRow>& rows, const QString& procedure)
{
    if (rows.isEmpty()) { return; }
    try {
        windowOpeners().openModal(QStringLiteral("frmReplicationConflicts"), {}, [&rows](QWidget& w) {
            if (auto* list = qobject_cast<frmReplicationConflicts*>(&w)) { list->setConflicts(rows); }
        });
    } catch (const AppError& e) {
        ShowErrorBox(procedure, e);
    }
}

frmReplicationConflicts::frmReplicationConflicts(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReplicationConflicts"));
    setWindowTitle(QStringLiteral("Changed Here and at the Master"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("grdConflicts"));
    m_grid->setAccessibleName(windowTitle());
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Table"), QStringLiteral("Row"), QStringLiteral("Field"),
                                       QStringLiteral("Value Here (Replaced)"), QStringLiteral("Value at the Master (Kept)")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setWordWrap(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setVisible(false);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_summary);
    layout->addWidget(m_grid, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(760, 420);
}

void frmReplicationConflicts::setConflicts(const QList<ConflictRow>& rows)
{
    m_summary->setText(QStringLiteral("%1 row(s) were changed here and at the master since the last synchronisation. "
                                      "Where both changed the same field, the master's value was kept; the value "
                                      "entered here is listed below and kept in the conflict log (synchronisation %2).")
                           .arg(rows.size())
                           .arg(rows.isEmpty() ? 0 : rows.first().syncNum));
    // One line for each field both sides changed, naming its row.
    QList<QStringList> lines;
    for (const ConflictRow& c : rows) {
        const QString row = c.rowName.isEmpty() ? c.uniqueGUID : c.rowName;
        if (c.fields.isEmpty()) {
            lines.append({c.tableName, row, QString(), c.originalValue, c.newValue});
            continue;
        }
        for (const ConflictField& f : c.fields) {
            const bool shown = showsValuesOf(f.name);
            lines.append({c.tableName, row, f.name, shown ? valueText(f.here) : kNotShown,
                          shown ? valueText(f.master) : kNotShown});
        }
    }
    m_grid->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        for (int col = 0; col < lines[i].size(); ++col) {
            auto* item = new QTableWidgetItem(lines[i][col]);
            item->setToolTip(lines[i][col]);
            m_grid->setItem(i, col, item);
        }
    }
    m_grid->resizeColumnsToContents();
    for (int col = 0; col < 4; ++col) { m_grid->setColumnWidth(col, std::min(m_grid->columnWidth(col), 220)); }
    m_grid->resizeRowsToContents();
}

} // namespace replication
