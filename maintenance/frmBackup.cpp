#include "maintenance/frmBackup.h"

#include "core/DataAdministration.h"
#include "core/WindowHelpers.h"
#include "maintenance/AppSettings.h"
#include "maintenance/ReopenDatabases.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/zip/ZipArchive.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace maintenance {

namespace {
const ArchiveWindow::Texts& backupTexts()
{
    static const ArchiveWindow::Texts t{
        "frmBackup",
        "Back Up Company File",
        "Current Company: ",
        "Backup Current Company: ",
        "If you back up to a USB stick or other removable ",
        "storage, plug it in before clicking Backup.",
        "cmdBackup",
        "Backup",
        "You are about to make a backup of your ",
        "data files, Use Restore to retrieve your backup.",
        "Save Backup for ",
        true,
        false,
    };
    return t;
}
} // namespace

frmBackup::frmBackup(QWidget* parent) : ArchiveWindow(backupTexts(), parent)
{
    cmdBackup()->setDefault(true);
    connect(cmdBackup(), &QPushButton::clicked, this, &frmBackup::cmdBackup_Click);
}

void frmBackup::browsed(const QString& path)
{
    SaveSetting(CallingApp(), QStringLiteral("BackUp Files"), QStringLiteral("Read Directory"), GetPathDirectory(path));
    if (path.isEmpty()) { MsgBox(QStringLiteral("No File has been Selected")); }
}

void frmBackup::cmdBackup_Click()
{
    const QString archive = archivePath();
    const auto confirm = [&] {
        return !IsFileThere(archive)
            || MsgBox(QStringLiteral("A Backup File with this Name already exists.  Overwrite?"),
                      MsgButtons::YesNo | MsgButtons::Question)
            == MsgAnswer::Yes;
    };
    runWithDatabasesClosed(QStringLiteral("frmBackup.cmdBackup"), confirm, [&](const OpenDatabases& saved) {
        const auto progress = [this](qint64 done, qint64 total) { GlobalStatus(done, total); };
        try {
            saved.administration->backup(directoryText(), archive, progress);
        } catch (const AppError& error) {
            // The archive did not test whole: nothing of it was kept.
            if (error.number() != ziparchive::ArchiveDamaged) { throw; }
            showZipError(error.description(), QStringLiteral("The Backup Process has been Cancelled"));
            return;
        }
        cmdCancel()->setText(QStringLiteral("Close"));
        MsgBox(QStringLiteral("Backup Completed Successfully"), MsgButtons::Information, QStringLiteral("Backup Status:"));
    });
}

} // namespace maintenance
