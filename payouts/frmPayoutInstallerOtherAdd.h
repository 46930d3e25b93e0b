#pragma once
// One other line of a payout: a commission or charge outside the payout's
// orders, with its text and amount. frmPayoutInstallerOtherAdd ("Payout
// Installer - Other") keeps the lines of installer payouts,
// frmPaySalesRepOtherAdd those of sales-rep payouts. The payout window opens
// it modally from its "Other" tab.
//
// Opening: LocationNum, RecordNum (-1 for a new line), and for a new line the
// payout's number (PayoutInstallerNum / PayoutSalesRepNum), PushedButton,
// Display. A new line takes its number from the counter when it is first
// saved, with the payout's number and the order number 999999.

#include "core/entry/EntryWindow.h"
#include "payouts/PayoutKind.h"

class NumericEdit;
class QLineEdit;

namespace payouts {

class PayoutOtherWindow : public EntryWindow {
    Q_OBJECT
public:
    PayoutOtherWindow(const PayoutKind& kind, const QString& windowName, const QString& recordKind,
                      QWidget* parent = nullptr);

    qint32 RecordNum() const { return keyValue(QStringLiteral("RecordNum")).toInt(); }
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    QLineEdit* txtRecordNum = nullptr;
    QLineEdit* txtPayoutNum = nullptr;
    QLineEdit* txtPromoName = nullptr;
    NumericEdit* dbAmount = nullptr;
    QLineEdit* txtOrderNum = nullptr;
    QLineEdit* txtLocationNum = nullptr;

private:
    const PayoutKind& m_kind;
};

} // namespace payouts

class frmPayoutInstallerOtherAdd : public payouts::PayoutOtherWindow {
    Q_OBJECT
public:
    explicit frmPayoutInstallerOtherAdd(QWidget* parent = nullptr);
};

class frmPaySalesRepOtherAdd : public payouts::PayoutOtherWindow {
    Q_OBJECT
public:
    explicit frmPaySalesRepOtherAdd(QWidget* parent = nullptr);
};
