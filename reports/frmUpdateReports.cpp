#include "reports/frmUpdateReports.h"

#include "core/MessageBoxes.h"
#include "core/ReportsFolder.h"
#include "core/WaitCursor.h"
#include "core/clsData.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "reports/clsUpdateCrystalReports.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

frmUpdateReports::frmUpdateReports(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdateReports"));
    setWindowTitle(QStringLiteral("Update Reports"));
    txtReport = new QLineEdit(this);
    txtReport->setObjectName(QStringLiteral("txtReport"));
    txtReport->setReadOnly(true);
    txtReport->setMinimumWidth(420);
    cmdUpdateReports = new QPushButton(QStringLiteral("Update Reports"), this);
    cmdUpdateReports->setObjectName(QStringLiteral("cmdUpdateReports"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Current Report"), txtReport);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdUpdateReports);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmdUpdateReports, &QPushButton::clicked, this, &frmUpdateReports::cmdUpdateReports_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmUpdateReports::cmdUpdateReports_Click()
{
    cmdUpdateReports->setEnabled(false);
    {
        const WaitCursor hourglass;
        try {
            if (!gclsData) {
                raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
            }
            const reports::RefreshResult result = reports::refreshReportFiles(
                reportsFolder(), {gclsData->DBUserID(), gclsData->DBPassword(), m_odbcName}, [this](const QString& path) {
                    txtReport->setText(path);
                    txtReport->repaint();
                });
            if (result.skipped.empty()) {
                if (result.listed > 0) { MsgBox(reports::refreshMessage(result)); }
            } else {
                MsgBox(reports::refreshMessage(result), MsgButtons::OKOnly | MsgButtons::Exclamation,
                       QStringLiteral("Reports Not Refreshed:"));
            }
        } catch (const AppError& e) {
            ShowErrorBox(QStringLiteral("MainMenu.mnuRefreshReports_Click"), e);
        } catch (const std::exception& e) {
            ShowErrorBox(QStringLiteral("MainMenu.mnuRefreshReports_Click"), e);
        }
    }
    cmdUpdateReports->setEnabled(true);
}
