#include "payouts/PayoutKind.h"

namespace payouts {

const PayoutKind& installerPayouts()
{
    static const PayoutKind kind = [] {
        PayoutKind k;
        k.payoutTable = QStringLiteral("tblPayoutInstaller");
        k.numberField = QStringLiteral("PayoutInstallerNum");
        k.counterCode = QStringLiteral("PayoutInstallerNum");
        k.payeeNameField = QStringLiteral("Installer");
        k.countField = QStringLiteral("NumberofInstallations");
        k.payoutField = QStringLiteral("InstallationPayout");
        k.otherTotalField = QStringLiteral("InstallationChargeBack");
        k.payeeTable = QStringLiteral("tlkpInstaller");
        k.payeeField = QStringLiteral("InstallerID");
        k.payeeKind = KeyKind::Long;
        k.payeeTableName = QStringLiteral("Installer");
        k.tickField = QStringLiteral("PayoutInstallerPaid");
        k.slotFields = {QStringLiteral("PayoutInstallationPrimary"), QStringLiteral("PayoutInstallationSecondary"),
                        QStringLiteral("PayoutInstallationThird"), QStringLiteral("PayoutInstallationFourth"),
                        QStringLiteral("PayoutInstallationAdditional")};
        k.extraFields = {QStringLiteral("PayoutInstallationTripCharge")};
        k.adjustmentField = QStringLiteral("PayoutInstallationAdjustment");
        k.totalField = QStringLiteral("PayoutInstallationTotalPaid");
        k.calculatedField = QStringLiteral("PayoutInstallationCalculated");
        k.possibleFields = {QStringLiteral("PayoutInstallationPossiblePrimary"),
                            QStringLiteral("PayoutInstallationPossibleSecondary"),
                            QStringLiteral("PayoutInstallationPossibleThird"),
                            QStringLiteral("PayoutInstallationPossibleFourth"),
                            QStringLiteral("PayoutInstallationPossibleAdditional")};
        k.activationTypes = {1};
        k.installationTypes = {2, 3};
        k.otherTable = QStringLiteral("tblPayoutInstallerOther");
        k.otherCounter = QStringLiteral("PayoutInstallerOtherNum");
        k.otherAmountField = QStringLiteral("PayoutInstallationTotalPaid");
        k.reportFile = QStringLiteral("PayInstaller.rpt");
        k.payeeWord = QStringLiteral("Installer");
        return k;
    }();
    return kind;
}

const PayoutKind& salesRepPayouts()
{
    static const PayoutKind kind = [] {
        PayoutKind k;
        k.payoutTable = QStringLiteral("tblPayoutSalesRep");
        k.numberField = QStringLiteral("PayoutSalesRepNum");
        k.counterCode = QStringLiteral("PayoutSalesRepNum");
        k.payeeNameField = QStringLiteral("Salesman");
        k.countField = QStringLiteral("NumberofInstallations");
        k.payoutField = QStringLiteral("CommissionPayout");
        k.otherTotalField = QStringLiteral("CommissionChargeBack");
        k.payeeTable = QStringLiteral("tlkpSalesman");
        k.payeeField = QStringLiteral("SalesmanCode");
        k.payeeKind = KeyKind::Text;
        k.payeeTableName = QStringLiteral("SALESMANFULLNAME");
        k.tickField = QStringLiteral("PayoutSalesRepPaid");
        k.slotFields = {QStringLiteral("PayoutSalesRepCommission")};
        k.adjustmentField = QStringLiteral("PayoutSalesRepAdjustment");
        k.totalField = QStringLiteral("PayoutSalesRepTotalPaid");
        k.activationTypes = {1};
        k.installationTypes = {3};
        k.otherTable = QStringLiteral("tblPayoutSalesRepOther");
        k.otherCounter = QStringLiteral("PaySalesRepOtherNum");
        k.otherAmountField = QStringLiteral("PayoutSalesRepCommission");
        k.reportFile = QStringLiteral("PaySalesRep.rpt");
        k.payeeWord = QStringLiteral("Sales Rep");
        return k;
    }();
    return kind;
}

} // namespace payouts
