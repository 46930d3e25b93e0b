#include "maintenance/frmRestore.h"

#include "core/DataAdministration.h"
#include "maintenance/ReopenDatabases.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/zip/ZipArchive.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <optional>

namespace maintenance {

namespace {
const ArchiveWindow::Texts& restoreTexts()
{
    static const ArchiveWindow::Texts t{
        "frmRestore",
        "Restore Company Backup",
        "Restore Company Backup To: ",
        "Get Company Backup From: ",
        "If you are restoring from a USB stick or other removable ",
        "storage, plug it in before clicking Restore.",
        "cmdRestore",
        "&Restore",
        "You are about to Restore a backup of your ",
        "data files, This will overwrite existing data.",
        "Open Backup Files for ",
        false,
        true,
    };
    return t;
}
// Why the path chosen is no backup archive to read: it names no file, or
// something other than a file (a folder, a device such as /dev/zero, a
// pipe), which is never read as one. Empty for a file.
QString notAnArchiveFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile()) { return QString(); }
    const QString what = !info.exists() ? QString()
        : info.isDir()                  ? QStringLiteral("a folder")
                                        : QStringLiteral("a device or other special file");
    if (what.isEmpty()) { return QStringLiteral("There is no file '%1'. Choose the backup's file.").arg(path); }
    return QStringLiteral("'%1' is not a backup archive: it is %2, not a file. Choose the backup's file.").arg(path, what);
}

} // namespace

frmRestore::frmRestore(QWidget* parent) : ArchiveWindow(restoreTexts(), parent)
{
    cmdRestore()->setEnabled(false);
    connect(cmdRestore(), &QPushButton::clicked, this, &frmRestore::cmdRestore_Click);
    // A typed path that names an archive is as good as one chosen with Browse.
    const auto typed = [this] {
        if (!m_restored) { cmdRestore()->setEnabled(QFileInfo(archivePath()).isFile()); }
    };
    connect(txtLocation(), &QLineEdit::textEdited, this, typed);
    connect(txtFileName(), &QLineEdit::textEdited, this, typed);
}

void frmRestore::browsed(const QString& path)
{
    cmdRestore()->setEnabled(!path.isEmpty());
    if (path.isEmpty()) { MsgBox(QStringLiteral("No File has been Selected")); }
}

void frmRestore::cmdRestore_Click()
{
    const QString archive = archivePath();
    const QString target = directoryText();
    if (const QString refused = notAnArchiveFile(archive); !refused.isEmpty()) {
        // Nothing to ask about: nothing was closed or read.
        showZipError(refused, QStringLiteral("The Restore Process has been Cancelled"));
        return;
    }
    const auto confirm = [] {
        // A restore is one step: it replaces the data whole, or (refused,
        // failed, cut short) leaves it as it was or finishes it whole.
        return MsgBox(QStringLiteral("Warning:  This will overwrite existing data and is a dangerous operation.  "
                                     "The current data is replaced whole by the backup's, and what was entered since "
                                     "the backup was made is lost; a restore that fails changes nothing, and one cut "
                                     "short is finished or undone whole.")
                          + QStringLiteral("  You may want to make a current backup first.  Press Cancel to Stop or "
                                           "OK to continue."),
                      MsgButtons::OKCancel | MsgButtons::Information | MsgButtons::DefaultButton2,
                      QStringLiteral("Restore Option"))
            != MsgAnswer::Cancel;
    };
    runWithDatabasesClosed(QStringLiteral("frmRestore.cmdRestore"), confirm, [&](const OpenDatabases& saved) {
        const auto progress = [this](qint64 done, qint64 total) { GlobalStatus(done, total); };
        const std::unique_ptr<DataRestore> restore = saved.administration->restore(archive);
        if (const std::optional<QString> refused = restore->test(progress)) {
            // Nothing was restored: the data is as it was.
            showZipError(*refused, QStringLiteral("The Restore Process has been Cancelled"));
            return;
        }
        try {
            // A data folder's archive goes into the folder the window names.
            restore->restore(target, progress);
        } catch (const AppError& error) {
            // An archive that is not whole, not ours or too new, or one not
            // read to its end: refused, and the data is as it was.
            if (error.number() != ziparchive::ArchiveDamaged) { throw; }
            showZipError(error.description(), QStringLiteral("The Restore Process has been Cancelled"));
            return;
        }
        m_restored = true;
        cmdCancel()->setText(QStringLiteral("Close"));
        MsgBox(QStringLiteral("Restore Completed Successfully"), MsgButtons::Information, QStringLiteral("Restore Status:"));
    });
}

} // namespace maintenance
