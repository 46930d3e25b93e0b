#pragma once
// The two kinds of payout the shop makes, installer payouts and sales-rep
// payouts, described by the tables and columns each one uses. Both are paid
// by one set of rules (PayoutRules, PayoutStore) and shown by one pair of
// windows; what differs between them is only named here:
//
// - the payout rows (tblPayoutInstaller / tblPayoutSalesRep) and their
//   number, drawn from the counter of the same name and stamped on the
//   orders the payout pays;
// - the payee (tlkpInstaller by InstallerID / tlkpSalesman by SalesmanCode),
//   whose flat rate, override flag and commission scale the rules apply;
// - the order columns: the tick, the amounts that make up the order's total
//   (the installer's five slots and trip charge; the sales rep's commission),
//   the adjustment a commission scale writes, and the total;
// - which orders a payout may pay: type 1 sales once activated, and service
//   calls once installed (types 2 and 3 for installers; type 3 alone, the
//   service call the sales-rep payout pays, for sales reps);
// - the payout's other lines (tblPayoutInstallerOther / tblPayoutSalesRepOther)
//   and the report file that prints a payout.

#include "core/entry/KeyKind.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace payouts {

struct PayoutKind {
    // The payout rows.
    QString payoutTable;      // "tblPayoutInstaller"
    QString numberField;      // "PayoutInstallerNum": the payout's number, also the orders' stamp
    QString counterCode;      // "PayoutInstallerNum"
    QString payeeNameField;   // "Installer": the payee's name kept with the payout
    QString countField;       // "NumberofInstallations"
    QString payoutField;      // "InstallationPayout": the sum of the paid orders' totals
    QString otherTotalField;  // "InstallationChargeBack": the sum of the other lines

    // The payee.
    QString payeeTable;       // "tlkpInstaller"
    QString payeeField;       // "InstallerID", in the payee table, the payout and the orders
    KeyKind payeeKind = KeyKind::Long;
    QString payeeTableName;   // "Installer": the payee's name in the payee table

    // The orders.
    QString tickField;        // "PayoutInstallerPaid"
    QStringList slotFields;   // amounts of the order's payout; the last one takes a flat rate's balance
    QStringList extraFields;  // further amounts added into the total (trip charge)
    QString adjustmentField;  // written by a commission scale
    QString totalField;       // slots + extras + adjustment
    QString calculatedField;  // installers: set once the slots were filled from the offered rates
    QStringList possibleFields;  // installers: the rates the promotion offers for the slots
    QList<int> activationTypes;   // promotion types paid once activated
    QList<int> installationTypes; // promotion types paid once installed

    // The other lines.
    QString otherTable;       // "tblPayoutInstallerOther"
    QString otherCounter;     // "PayoutInstallerOtherNum"
    QString otherAmountField; // "PayoutInstallationTotalPaid"

    QString reportFile;       // "PayInstaller.rpt"
    // The payee named in messages: "Installer", "Sales Rep".
    QString payeeWord;

    bool fillsFromOfferedRates() const { return !possibleFields.isEmpty(); }
};

const PayoutKind& installerPayouts();
const PayoutKind& salesRepPayouts();

} // namespace payouts
