#include "orders/OrderInstallationPage.h"

#include "core/controls/BoundBox.h"
#include "core/controls/BoxEvents.h"
#include "core/funcDAOResultset.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "orders/rules/ExistingOrderChecks.h"
#include "orders/rules/InstallerCapacity.h"
#include "orders/rules/InstallerFilter.h"
#include "orders/rules/ServiceCallWording.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

using namespace orders;

OrderInstallationPage::OrderInstallationPage(PageHost host, QWidget* parent) : QWidget(parent), m_host(std::move(host))
{
    datInitialInstallationDate = dateBox(this, "InitialInstallationDate", "datInitialInstallationDate");
    cboTimeSlot = lookupCombo(this, "InitialInstallationTimeSlot", "cboTimeSlot");
    cboInstaller = lookupCombo(this, "InstallerID", "cboInstaller");
    datInstallationDate = dateBox(this, "InstallationDate", "datInstallationDate");
    cboInstallationCode = lookupCombo(this, "InstallationCode", "cboInstallationCode");
    chkInstallationCompleted =
        flagBox(this, "InstallationCompleted", "chkInstallationCompleted", QStringLiteral("Installation Complete:"));
    chkActivationCompleted =
        flagBox(this, "ActivationCompleted", "chkActivationCompleted", QStringLiteral("System Activated:"));
    datActivationDate = dateBox(this, "ActivationDate", "datActivationDate");
    txtActivationKey = textBox(this, "ActivationKey", "txtActivationKey");
    cboDeActivationDate = dateBox(this, "DeActivationDate", "cboDeActivationDate");
    txtWorkOtherComments = notesBox(this, "WorkOrderComments", "txtWorkOtherComments");
    for (GridCombo* combo : {cboTimeSlot, cboInstaller, cboInstallationCode}) { combo->setMinimumContentsLength(14); }

    PairGrid grid(this, 2);
    grid.add(QStringLiteral("Scheduled Installation Date:"), datInitialInstallationDate);
    grid.add(QStringLiteral("Scheduled Installation Time Slot:"), cboTimeSlot);
    lblInstaller = grid.add(QStringLiteral("Installer:"), cboInstaller);
    lblInstallationCode = grid.add(QStringLiteral("Installation Code:"), cboInstallationCode);
    lblInstallationDate = grid.add(QStringLiteral("Installation Date:"), datInstallationDate);
    grid.add(QString(), chkInstallationCompleted);
    grid.add(QString(), chkActivationCompleted);
    lblActivationDate = grid.add(QStringLiteral("Activation Date:"), datActivationDate);
    lblActivationKey = grid.add(QStringLiteral("Activation Key:"), txtActivationKey);
    grid.add(QStringLiteral("DeActivation Date:"), cboDeActivationDate);
    grid.add(QStringLiteral("Work Order Notes:"), txtWorkOtherComments, 2);
    for (QLabel* label : {lblInstaller, lblInstallationCode, lblInstallationDate, lblActivationDate,
                          lblActivationKey}) {
        label->setObjectName(QStringLiteral("lbl") + label->buddy()->objectName().mid(3));
    }
    grid.stretch();

    // The installer's day.
    const auto capacity = [this] {
        m_host.guarded(QStringLiteral("cboInstaller_CloseUp"), [this] { checkInstallerCapacity(); });
    };
    connect(cboInstaller, &GridCombo::closeUp, this, capacity);
    BoxEvents::onKeyRelease(cboInstaller, capacity);
    connect(datInitialInstallationDate, &DateCombo::closeUp, this, capacity);
    BoxEvents::onKeyRelease(datInitialInstallationDate->lineEdit(), [this, capacity] {
        if (!datInitialInstallationDate->isNull() && !datInitialInstallationDate->hasInvalidText()) { capacity(); }
    });
}

void OrderInstallationPage::showWording(const orders::ServiceCallWording& wording)
{
    lblInstallationCode->setText(wording.installationCodeCaption);
    lblInstaller->setText(wording.installerCaption);
    chkInstallationCompleted->setText(wording.installationCompletedCaption);
    lblInstallationDate->setText(wording.installationDateCaption);
    for (QWidget* activation : std::initializer_list<QWidget*>{chkActivationCompleted, lblActivationKey, txtActivationKey,
                                                               lblActivationDate, datActivationDate}) {
        activation->setVisible(wording.activationShown);
    }
}

void OrderInstallationPage::checkInstallerCapacity()
{
    const std::optional<QDate> day = datInitialInstallationDate->isNull() || datInitialInstallationDate->hasInvalidText()
        ? std::nullopt
        : std::optional<QDate>(datInitialInstallationDate->date());
    const std::optional<orders::Prompt> warning =
        orders::InstallerCapacity::check(*m_host.database(), cboInstaller->Value().toString(), day);
    if (warning) { MsgBox(warning->text, warning->buttons, warning->title); }
}

void OrderInstallationPage::fillInstallers(const orders::InstallerListQuery& query)
{
    switch (query.kind) {
    case orders::InstallerListQuery::Kind::KeepList: break;
    case orders::InstallerListQuery::Kind::EmptyList: cboInstaller->RemoveAll(); break;
    case orders::InstallerListQuery::Kind::Query:
        if (const auto rs = orders::InstallerFilter::open(*m_host.database(), query)) {
            funcDAOResultset::FillListFromRecordset(cboInstaller, *rs, false);
        }
        break;
    }
}

void OrderInstallationPage::keepFormerInstaller(const QVariant& installer)
{
    if (cboInstaller->selectedRow() >= 0 || !(vb::Val(vb::CStr(vb::Nz(installer, 0))) > 0)) { return; }
    auto rs = m_host.database()->OpenRecordset(
        QStringLiteral("SELECT InstallerID, Installer FROM [tlkpInstaller] WHERE [InstallerID] = :installer"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("installer"), installer}});
    if (!rs->EOF_()) {
        const QVariant id = rs->Fields(QStringLiteral("InstallerID")).Value();
        funcDAOResultset::FillListFromRecordset(cboInstaller, *rs, false, std::nullopt, true);
        cboInstaller->setValue(id);
    }
}

void OrderInstallationPage::readFacts(orders::ExistingOrderFacts& facts) const
{
    facts.installationCompleted = chkInstallationCompleted->isChecked();
    facts.activationCompleted = chkActivationCompleted->isChecked();
    facts.installationCode = vb::CStr(vb::Nz(cboInstallationCode->Value(), QString()));
    facts.installer = vb::CStr(vb::Nz(cboInstaller->Value(), QString()));
    facts.hasInstallationDate = !datInstallationDate->isNull();
    facts.hasActivationDate = !datActivationDate->isNull();
}
