#include "maintenance/frmRestore.h"

#include "maintenance/DataFolderArchive.h"
#include "maintenance/ReopenDatabases.h"
#include "platform/runtime/MessageService.h"

#include <QtWidgets/QPushButton>

namespace maintenance {

namespace {
const ArchiveWindow::Texts& restoreTexts()
{
    static const ArchiveWindow::Texts t{
        "frmRestore",
        "Restore Company Backup",
        "Restore Company Backup To: ",
        "Get Company Backup From: ",
        "If you are restoring from a 3.5-inch disk or other removeable ",
        "cmdRestore",
        "&Restore",
        "You are about Restore a backup of your ",
        "data files, This will overwrite existing data.",
        "Open Bacup Files for ",
        false,
        true,
    };
    return t;
}
} // namespace

frmRestore::frmRestore(QWidget* parent) : ArchiveWindow(restoreTexts(), parent)
{
    cmdRestore()->setEnabled(false);
    connect(cmdRestore(), &QPushButton::clicked, this, &frmRestore::cmdRestore_Click);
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
    const auto confirm = [] {
        return MsgBox(QStringLiteral("Warning:  This will overwrite existing data and is a dangerous operation.  "
                                     "Failure of the restore process results in a loss of data.")
                          + QStringLiteral("  You may want to make a current backup first.  Press Cancel to Stop or "
                                           "OK to continue."),
                      MsgButtons::OKCancel | MsgButtons::Information | MsgButtons::DefaultButton2,
                      QStringLiteral("Restore Option"))
            != MsgAnswer::Cancel;
    };
    runWithDatabasesClosed(QStringLiteral("frmRestore.cmdRestore"), confirm, [&](const OpenDatabases&) {
        const auto progress = [this](qint64 done, qint64 total) { GlobalStatus(done, total); };
        DataFolderRestore restore(archive);
        const ziparchive::TestResult tested = restore.test(progress);
        if (!tested.ok()) {
            // Nothing was extracted: the folder is as it was.
            showZipError(tested.reason, QStringLiteral("The Restore Process has been Cancelled"));
            return;
        }
        restore.restoreInto(target, progress);
        cmdCancel()->setText(QStringLiteral("Close"));
        MsgBox(QStringLiteral("Restore Completed Successfully"), MsgButtons::Information, QStringLiteral("Restore Status:"));
    });
}

} // namespace maintenance
