#include "maintenance/ArchiveWindow.h"

#include "core/controls/BoundBox.h"

#include "core/CommonDialog.h"
#include "core/DatabaseReopen.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/DataAdministration.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "maintenance/AppSettings.h"
#include "maintenance/ReopenDatabases.h"
#include "core/WaitCursor.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/zip/ZipArchive.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace maintenance {

namespace {

const QString kSection = QStringLiteral("BackUp Files");
const QString kKey = QStringLiteral("Read Directory");

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    return named(new QLabel(text, parent), name);
}

// "Quenzar Backup (*.qzb)|*.qzb" as the dialog's filters. Names of the data
// folder are found without regard to case, so a pattern also lists its
// capitals ("QZ071504.QZB").
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int open = description.indexOf(QLatin1Char('('));
        if (open >= 0) { description = description.left(open).trimmed(); }
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << pattern.trimmed();
            if (pattern.trimmed().toUpper() != pattern.trimmed()) { patterns << pattern.trimmed().toUpper(); }
        }
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

} // namespace

ArchiveWindow::ArchiveWindow(const Texts& texts, QWidget* parent) : QDialog(parent), m_texts(texts)
{
    setObjectName(QLatin1String(texts.objectName));
    setWindowTitle(QLatin1String(texts.caption));
    createControls(texts);
}

ArchiveWindow::~ArchiveWindow() = default;

void ArchiveWindow::createControls(const Texts& texts)
{
    m_fraCurrentCompany = named(new QGroupBox(QLatin1String(texts.currentFrame), this), "fraCurrentCompany");
    if (texts.directoryEditable) {
        m_txtDirectory = named(new QLineEdit(m_fraCurrentCompany), "txtDirectory");
    } else {
        auto* directory = label("txtDirectory", QString(), m_fraCurrentCompany);
        directory->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_txtDirectory = directory;
    }
    auto* current = new QGridLayout(m_fraCurrentCompany);
    current->addWidget(label("lblLocation", QStringLiteral("Location:"), m_fraCurrentCompany), 0, 0);
    current->addWidget(m_txtDirectory, 0, 1);
    m_lblComment1 = label("lblComment1", QString(), m_fraCurrentCompany);
    m_lblComment2 = label("lblComment2", QString(), m_fraCurrentCompany);
    current->addWidget(m_lblComment1, 1, 0, 1, 2);
    current->addWidget(m_lblComment2, 2, 0, 1, 2);
    current->setColumnStretch(1, 1);

    m_fraBackupCompany = named(new QGroupBox(QLatin1String(texts.archiveFrame), this), "fraBackupCompany");
    m_txtLocation = named(new QLineEdit(m_fraBackupCompany), "txtLocation");
    m_txtFileName = named(new QLineEdit(m_fraBackupCompany), "txtFileName");
    m_cmdBrowse = named(new QPushButton(QStringLiteral("B&rowse"), m_fraBackupCompany), "cmdBrowse");
    auto* archive = new QGridLayout(m_fraBackupCompany);
    archive->addWidget(label("Label2", QStringLiteral("Location:"), m_fraBackupCompany), 0, 0);
    archive->addWidget(m_txtLocation, 0, 1);
    archive->addWidget(m_cmdBrowse, 0, 2);
    archive->addWidget(label("lblFileName", QStringLiteral("Filename:"), m_fraBackupCompany), 1, 0);
    archive->addWidget(m_txtFileName, 1, 1, 1, 2);
    archive->setColumnStretch(1, 1);

    m_prbGlobalProgress = named(new QProgressBar(this), "prbGlobalProgress");
    m_prbGlobalProgress->setRange(0, 100);
    m_prbGlobalProgress->setValue(0);
    // Its room is kept while it is hidden: the buttons below stay where they
    // are when it shows.
    QSizePolicy barPolicy = m_prbGlobalProgress->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    m_prbGlobalProgress->setSizePolicy(barPolicy);
    m_prbGlobalProgress->setVisible(false);

    m_cmdRun = named(new QPushButton(QLatin1String(texts.runCaption), this), texts.runName);
    m_cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdRun);
    buttons->addWidget(m_cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fraCurrentCompany);
    layout->addWidget(m_fraBackupCompany);
    layout->addWidget(label("lblComment3", QLatin1String(texts.hintLine), this));
    layout->addWidget(label("Label1", QLatin1String(texts.hintLine2), this));
    layout->addWidget(m_prbGlobalProgress);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    connect(m_cmdBrowse, &QPushButton::clicked, this, &ArchiveWindow::cmdBrowse_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool ArchiveWindow::IsFileThere(const QString& inFileSpec)
{
    QFile file(inFileSpec);
    return !inFileSpec.isEmpty() && file.open(QIODevice::ReadOnly);
}

QString ArchiveWindow::archivePath() const
{
    return QDir::cleanPath(m_txtLocation->text() + QLatin1Char('/') + m_txtFileName->text());
}

QString ArchiveWindow::directoryText() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_txtDirectory)) { return edit->text(); }
    return static_cast<QLabel*>(m_txtDirectory)->text();
}

void ArchiveWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void ArchiveWindow::Form_Activate()
{
    // Data that is not in a folder (the shop's server) is what is backed up
    // and what a restore replaces, whatever folder the window was given.
    const QString fixedPlace = gclsData ? administrationOf(*gclsData)->fixedPlace() : QString();
    if (!fixedPlace.isEmpty()) {
        if (auto* edit = qobject_cast<QLineEdit*>(m_txtDirectory)) {
            edit->setText(fixedPlace);
            edit->setReadOnly(true);
        } else {
            static_cast<QLabel*>(m_txtDirectory)->setText(fixedPlace);
        }
    }
    m_txtLocation->setText(GetSetting(m_callingApp, kSection, kKey, homeFolder()));
    m_lblComment1->setText(QLatin1String(m_texts.comment1) + m_callingApp);
    m_lblComment2->setText(QLatin1String(m_texts.comment2));
}

void ArchiveWindow::cmdBrowse_Click()
{
    try {
        FileDialogRequest request;
        request.kind = m_texts.saveDialog ? FileDialogRequest::Save : FileDialogRequest::Open;
        request.title = QLatin1String(m_texts.browseTitle) + m_callingApp;
        request.startDirectory = archivePath();
        request.nameFilters = nameFilters(m_filefilter);
        request.owner = this;
        const std::optional<QString> chosen = fileDialogService().getFileName(request);
        // A cancel changes nothing.
        if (!chosen) { return; }
        const QString path = *chosen;
        m_txtFileName->setText(path);
        if (!path.isEmpty()) {
            // Paths keep their letters: on this system case tells names apart.
            m_txtLocation->setText(GetPathDirectory(path) + QLatin1Char('/'));
            m_txtFileName->setText(GetPathFileName(path));
        }
        browsed(path);
    } catch (const std::exception& error) {
        ShowErrorBox(objectName() + QStringLiteral(".cmdBrowse_Click"), error);
    }
}

void ArchiveWindow::GlobalStatus(qint64 done, qint64 total)
{
    const int percent = total > 0 ? int(done * 100 / total) : 100;
    if (percent == m_lastPercent) { return; }
    m_lastPercent = percent;
    m_prbGlobalProgress->setValue(percent);
    // The work runs in this handler: the bar is painted now, and no input is
    // taken meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ArchiveWindow::resetProgress()
{
    m_prbGlobalProgress->setValue(0);
    m_prbGlobalProgress->setVisible(false);
    m_lastPercent = -1;
}

void ArchiveWindow::showZipError(const QString& reason, const QString& title)
{
    // Nothing was done: no bar stands full beside the refusal.
    resetProgress();
    MsgBox(QStringLiteral("Error in Zip File:\n") + reason, MsgButtons::Information, title);
}

void ArchiveWindow::runWithDatabasesClosed(const QString& procedure, const std::function<bool()>& confirm,
                                           const std::function<void(const OpenDatabases& saved)>& work)
{
    WaitCursor wait;
    m_cmdRun->setEnabled(false);
    m_prbGlobalProgress->setValue(0);
    m_lastPercent = -1;
    m_prbGlobalProgress->setVisible(true);
    const auto report = [&](const std::exception& error) {
        resetProgress();
        const auto* app = dynamic_cast<const AppError*>(&error);
        if (app && app->number() == ziparchive::DiskNotReady) {
            MsgBox(QStringLiteral("Please plug in the USB stick or disk of the archive's folder."), MsgButtons::Information,
                   QStringLiteral("Copy Problem:"));
        } else {
            ShowErrorBox(procedure, error);
        }
        m_cmdRun->setEnabled(true);
    };
    try {
        if (!confirm() || !DatabaseReopen::notifier().settleUnsavedWork()) {
            m_cmdRun->setEnabled(true);
            return;
        }
        DatabaseReopen::notifier().run([&] {
            const OpenDatabases saved = releaseGlobalData();
            try {
                work(saved);
            } catch (const ProgramEnded&) {
                throw;
            } catch (const std::exception& error) {
                report(error);
            }
            reopenGlobalData(saved);
        });
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& error) {
        report(error);
    }
}

} // namespace maintenance
