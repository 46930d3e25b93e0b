#include "replication/frmInternetSync.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "platform/runtime/AppError.h"
#include "replication/clsJRO.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace replication {

namespace {
const QString kReady = QStringLiteral("Click the Sync Now Button to Begin");
const QString kWaiting = QStringLiteral("Please Wait, Synchronizing Database with Corporate");
const QString kSyncComplete = QStringLiteral("Synchronization is Complete ...");
const QString kFailed = QStringLiteral("Synchronization Failed ...");
const QString kSyncNow = QStringLiteral("&Sync Now");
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
    m_cmdOk = new QPushButton(kSyncNow, this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    layout->addWidget(m_vseStatus);
    layout->addWidget(m_cmdOk, 0, Qt::AlignHCenter);
    connect(m_cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
}

QString frmInternetSync::statusText() const
{
    return m_vseStatus->text();
}

void frmInternetSync::cmdOk_Click()
{
    WaitCursor wait;
    if (m_cmdOk->text() != kSyncNow) {
        accept();
        return;
    }
    m_cmdOk->setEnabled(false);
    m_vseStatus->setText(kWaiting);
    m_vseStatus->repaint();
    // Type 2 exchanges the replica files of the data folder, type 3 the files
    // of the open databases: the data database first, then the system database.
    QString folder = m_dataPath;
    if (m_type == 3 && gclsData) { folder = gclsData->DBPath(); }
    if (!folder.isEmpty() && !folder.endsWith(u'/')) { folder += u'/'; }
    clsJRO jro;
    jro.setDBPath(folder);
    const std::pair<QString, QString> files[] = {{QStringLiteral("/Data.mdb"), QStringLiteral("DATA.MDB")},
                                                 {QStringLiteral("/System.mdb"), QStringLiteral("System.MDB")}};
    bool failed = false;
    for (const auto& [address, file] : files) {
        const SyncOutcome outcome = jro.InternetSync(m_server + address, folder + file);
        if (!outcome.ok) {
            failed = true;
            ShowErrorBox(m_type == 3 ? QStringLiteral("frmInternetSync.cmdOk_Click") : QStringLiteral("clsJRO.InternetSync"),
                         AppError(3146, QStringLiteral("clsJRO.InternetSync"), outcome.error));
            if (m_type == 3) { return; } // the button stays disabled, the waiting text stays
        }
    }
    m_vseStatus->setText(failed ? kFailed : kSyncComplete);
    m_cmdOk->setText(QStringLiteral("&Ok"));
    m_cmdOk->setEnabled(true);
}

} // namespace replication
