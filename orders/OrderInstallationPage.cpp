#include "orders/OrderInstallationPage.h"

#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "orders/OrderPageParts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

using namespace orders;

OrderInstallationPage::OrderInstallationPage(OrderInstallationControls& c, QWidget* parent) : QWidget(parent)
{
    c.datInitialInstallationDate = dateBox(this, "InitialInstallationDate", "datInitialInstallationDate");
    c.cboTimeSlot = lookupCombo(this, "InitialInstallationTimeSlot", "cboTimeSlot");
    c.cboInstaller = lookupCombo(this, "InstallerID", "cboInstaller");
    c.datInstallationDate = dateBox(this, "InstallationDate", "datInstallationDate");
    c.cboInstallationCode = lookupCombo(this, "InstallationCode", "cboInstallationCode");
    c.chkInstallationCompleted =
        flagBox(this, "InstallationCompleted", "chkInstallationCompleted", QStringLiteral("Installation Complete:"));
    c.chkActivationCompleted =
        flagBox(this, "ActivationCompleted", "chkActivationCompleted", QStringLiteral("System Activated:"));
    c.datActivationDate = dateBox(this, "ActivationDate", "datActivationDate");
    c.txtActivationKey = textBox(this, "ActivationKey", "txtActivationKey");
    c.cboDeActivationDate = dateBox(this, "DeActivationDate", "cboDeActivationDate");
    c.txtWorkOtherComments = notesBox(this, "WorkOrderComments", "txtWorkOtherComments");
    for (GridCombo* combo : {c.cboTimeSlot, c.cboInstaller, c.cboInstallationCode}) { combo->setMinimumContentsLength(14); }

    PairGrid grid(this, 2);
    grid.add(QStringLiteral("Scheduled Installation Date:"), c.datInitialInstallationDate);
    grid.add(QStringLiteral("Scheduled Installation Time Slot:"), c.cboTimeSlot);
    c.lblInstaller = grid.add(QStringLiteral("Installer:"), c.cboInstaller);
    c.lblInstallationCode = grid.add(QStringLiteral("Installation Code:"), c.cboInstallationCode);
    c.lblInstallationDate = grid.add(QStringLiteral("Installation Date:"), c.datInstallationDate);
    grid.add(QString(), c.chkInstallationCompleted);
    grid.add(QString(), c.chkActivationCompleted);
    c.lblActivationDate = grid.add(QStringLiteral("Activation Date:"), c.datActivationDate);
    c.lblActivationKey = grid.add(QStringLiteral("Activation Key:"), c.txtActivationKey);
    grid.add(QStringLiteral("DeActivation Date:"), c.cboDeActivationDate);
    grid.add(QStringLiteral("Work Order Notes:"), c.txtWorkOtherComments, 2);
    for (QLabel* label : {c.lblInstaller, c.lblInstallationCode, c.lblInstallationDate, c.lblActivationDate,
                          c.lblActivationKey}) {
        label->setObjectName(QStringLiteral("lbl") + label->buddy()->objectName().mid(3));
    }
    grid.stretch();
}
