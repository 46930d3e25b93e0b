#pragma once
// What the backup and the restore window share: the data folder and the
// archive's place and name, Browse, the progress bar by bytes, and the run of
// the archive work with the databases closed and opened again afterwards.
// frmBackup and frmRestore give their own texts and work.

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <exception>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace maintenance {

struct OpenDatabases;

class ArchiveWindow : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString CallingApp READ CallingApp WRITE setCallingApp)
    Q_PROPERTY(QString Filefilter READ Filefilter WRITE setFilefilter)

public:
    // The texts and names that tell the two windows apart.
    struct Texts {
        const char* objectName;
        const char* caption;
        const char* currentFrame;
        const char* archiveFrame;
        const char* hintLine;
        const char* hintLine2;
        const char* runName;
        const char* runCaption;
        const char* comment1;
        const char* comment2;
        const char* browseTitle;
        bool saveDialog;
        bool directoryEditable;
    };

    ~ArchiveWindow() override;

    // The application's name: in the dialog title, the first comment line and
    // the settings under which the archive folder is remembered.
    QString CallingApp() const { return m_callingApp; }
    void setCallingApp(const QString& sCallingApp) { m_callingApp = sCallingApp; }
    // The file dialog's filter: description and pattern separated by '|'.
    QString Filefilter() const { return m_filefilter; }
    void setFilefilter(const QString& sfilefilter) { m_filefilter = sfilefilter; }

    // True when the file can be opened for reading.
    static bool IsFileThere(const QString& inFileSpec);

    // The archive: the location, then the file name, as one path.
    QString archivePath() const;

    QWidget* txtDirectory() const { return m_txtDirectory; }
    QString directoryText() const;
    QLineEdit* txtLocation() const { return m_txtLocation; }
    QLineEdit* txtFileName() const { return m_txtFileName; }
    QLabel* lblComment1() const { return m_lblComment1; }
    QLabel* lblComment2() const { return m_lblComment2; }
    QPushButton* cmdBrowse() const { return m_cmdBrowse; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QProgressBar* prbGlobalProgress() const { return m_prbGlobalProgress; }

public Q_SLOTS:
    void cmdBrowse_Click();

protected:
    ArchiveWindow(const Texts& texts, QWidget* parent);

    QPushButton* runButton() const { return m_cmdRun; }

    // The button's handler: asks `confirm` (false ends it with the button
    // enabled again and the databases open), settles unsaved work of open
    // windows, then releases the global data object, runs `work` and opens
    // the databases again. An error of `work` is reported under `procedure`
    // and enables the button again; what `work` reports itself leaves it
    // disabled.
    void runWithDatabasesClosed(const QString& procedure, const std::function<bool()>& confirm,
                                const std::function<void(const OpenDatabases& saved)>& work);

    // Shows "Error in Zip File:" and the reason, titled `title`, the progress
    // bar emptied and hidden again.
    void showZipError(const QString& reason, const QString& title);
    // The progress bar as before the work: empty and hidden (its room kept).
    void resetProgress();

    // The path chosen in Browse (or nothing when cancelled): after the
    // fields are filled, what the window does with it.
    virtual void browsed(const QString& path) = 0;

    // The progress of the zip work, in bytes.
    void GlobalStatus(qint64 done, qint64 total);

    void showEvent(QShowEvent* event) override;

private:
    void createControls(const Texts& texts);
    void Form_Activate();

    const Texts m_texts;
    QString m_callingApp;
    QString m_filefilter;
    int m_lastPercent = -1;

    QGroupBox* m_fraCurrentCompany = nullptr;
    QWidget* m_txtDirectory = nullptr;
    QLabel* m_lblComment1 = nullptr;
    QLabel* m_lblComment2 = nullptr;
    QGroupBox* m_fraBackupCompany = nullptr;
    QLineEdit* m_txtLocation = nullptr;
    QLineEdit* m_txtFileName = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
    QPushButton* m_cmdRun = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QProgressBar* m_prbGlobalProgress = nullptr;
};

} // namespace maintenance
