#include "maintenance/frmRprDB.h"

#include "core/RequireDatabase.h"
#include "core/DatabaseReopen.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "maintenance/Reindex.h"
#include "maintenance/ReopenDatabases.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace maintenance {

frmRprDB::frmRprDB(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRprDB"));
    setWindowTitle(QStringLiteral("Repair and Compact Database"));
    createControls();
}

frmRprDB::~frmRprDB() = default;

void frmRprDB::createControls()
{
    m_fraSelection = new QGroupBox(this);
    m_fraSelection->setObjectName(QStringLiteral("fraSelection"));
    m_label1 = new QLabel(QStringLiteral("Please Select Database to Repair and Compact"), m_fraSelection);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_fldDatabase = new QComboBox(m_fraSelection);
    m_fldDatabase->setObjectName(QStringLiteral("fldDatabase"));
    m_fldDatabase->setEditable(true);
    m_fldDatabase->setInsertPolicy(QComboBox::NoInsert);
    m_fldDatabase->setCurrentIndex(-1);
    auto* selection = new QVBoxLayout(m_fraSelection);
    selection->addWidget(m_label1);
    selection->addWidget(m_fldDatabase);

    m_cmdRepairCompact = new QPushButton(QStringLiteral("&Repair &&Compact"), this);
    m_cmdRepairCompact->setObjectName(QStringLiteral("cmdRepairCompact"));
    m_cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdRepairCompact);
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fraSelection);
    layout->addLayout(buttons);

    connect(m_cmdRepairCompact, &QPushButton::clicked, this, &frmRprDB::cmdRepairCompact_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { windowFrame(*this).close(); });
}

void frmRprDB::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Form_Load();
}

void frmRprDB::Form_Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    WaitCursor wait;
    try {
        auto rs = requireSystemDatabase()->OpenRecordset(QStringLiteral("SELECT * FROM Databases"), dao::dbOpenSnapshot);
        const QString column = m_databaseNameNoSpace ? QStringLiteral("DatabaseName") : QStringLiteral("Database_NAME");
        while (!rs->EOF_()) {
            const QVariant name = rs->Fields(column).Value();
            m_fldDatabase->addItem(vb::IsNull(name) ? QString() : vb::CStr(name));
            rs->MoveNext();
        }
        rs->Close();
        m_fldDatabase->setCurrentIndex(-1);
        m_fldDatabase->setEditText(QString());
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmRprDB.Form_Load"), error);
    }
}

void frmRprDB::cmdRepairCompact_Click()
{
    const QString procedure = QStringLiteral("frmRprDB.cmdRepairCompact_Click");
    WaitCursor wait;
    m_cmdRepairCompact->setEnabled(false);
    bool reopening = false;
    try {
        const QString selected = vb::Trim(m_fldDatabase->currentText());
        if (selected.isEmpty()) {
            MsgBox(QStringLiteral("Please Select a Database to Repair"), MsgButtons::Information,
                   QStringLiteral("Database Selection Required:"));
        } else if (MsgBox(QStringLiteral("Have you made a backup of the Database?"),
                          MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                          QStringLiteral("Repair Database:"))
                       == MsgAnswer::Yes
                   && DatabaseReopen::notifier().settleUnsavedWork()) {
            // Open windows first let go of what they read from the files.
            DatabaseReopen::notifier().run([&] {
                // Releasing the global object closes every connection on the
                // files; the repair works on the store they were on (a
                // shop's server repairs its schemas there).
                const OpenDatabases saved = releaseGlobalData();
                try {
                    auto* repair = new Reindex;
                    repair->setAttribute(Qt::WA_DeleteOnClose);
                    repair->setDataPath(m_dataPath);
                    repair->setAdministration(saved.administration);
                    repair->setDatabase(selected + QStringLiteral(".MDB"));
                    m_repairWindow = repair;
                    repair->show();
                    repair->OkButton_Click();
                } catch (const std::exception& error) {
                    // The program cannot go on without its databases: report, then open them again.
                    ShowErrorBox(procedure, error);
                }
                // A repair refused or failed has said so in its message; its
                // window would go on saying "Please Wait" for nothing.
                if (m_repairWindow && !m_repairWindow->repaired()) { m_repairWindow->close(); }
                reopening = true;
                // The repair opens the folder it was given, or the shop's server again.
                reopenGlobalData({saved.type, m_dataPath, saved.administration});
            });
        }
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& error) {
        ShowErrorBox(procedure, error);
        // The open reports its own failures and ends the program; one before it
        // (the workgroup logon) leaves no databases, and ends it here.
        if (reopening) {
            gclsData.reset();
            EndProgram();
        }
    }
    m_cmdRepairCompact->setEnabled(true);
}

frmRprDB* showRepairCompactWindow(QWidget* parent)
{
    auto* form = new frmRprDB(parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setDataPath(gclsData ? gclsData->DBPath() : QString());
    form->show();
    return form;
}

} // namespace maintenance
