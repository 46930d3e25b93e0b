#pragma once
// The posting window of one batch of installer or sales-rep payouts. A new
// batch: pick the period's end, tick the period's unposted payouts (a
// double-click on a row, Select All, Clear All; the ticks are stored in the
// payouts at once) and Post Payment, which posts each ticked payout as a
// check into the accounting package (accounting/PayoutPosting). The window
// then shows the posted batch, whose Entered By, dates and memo can be
// changed and saved; Print prints the batch's payouts.
//
// Opening: BatchType ("INSTALLER" or "SALESREP"), QBBatchNum (-1 for a new
// batch), PushedButton (0 new, 1 posted), Display.

#include "core/entry/EntryWindow.h"

class DateCombo;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RecordGrid;

namespace accounting {
class PayoutPosting;
struct PayoutBatchResult;
}

class frmQBPaymentAdd : public EntryWindow {
    Q_OBJECT
    Q_PROPERTY(QString BatchType READ BatchType WRITE setBatchType)

public:
    explicit frmQBPaymentAdd(QWidget* parent = nullptr);
    ~frmQBPaymentAdd() override;

    QString BatchType() const { return m_batchType; }
    void setBatchType(const QString& type);
    // The batch number, the window's key property "QBBatchNum".
    qint32 QBBatchNum() const;
    void setQBBatchNum(qint32 batch);

    Q_INVOKABLE void Display() override;
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    RecordGrid* gridTable() const { return m_grid; }

    QLineEdit* txtEnteredBy = nullptr;
    QLineEdit* txtBatchType = nullptr;
    QLineEdit* txtQBBatchNum = nullptr;
    DateCombo* datPeriodEndingDate = nullptr;
    DateCombo* datDatePaid = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdClearAll = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdViewOrder = nullptr;

public Q_SLOTS:
    void cmdPay_Click();
    void datPeriodEndingDate_Change();
    void cmdSelectAll_Click();
    void cmdClearAll_Click();
    void cmdPrint_Click();
    void cmdViewOrder_Click();
    void gridTable_DblClick();

protected:
    void databasesClosing() override;

private:
    accounting::PayoutPosting posting() const;
    dao::Database& db() const;
    // The grid's columns for the batch type.
    void layOutGrid();
    // The period's unposted payouts (a new batch) or the batch's payouts.
    void showPayouts();
    // Tells the person what a posting came to.
    void tellOutcome(const accounting::PayoutBatchResult& result);
    void printUnlinked(const accounting::PayoutBatchResult& result);

    QString m_batchType = QStringLiteral("INSTALLER");
    QString m_laidOutFor;
    RecordGrid* m_grid = nullptr;
    QTabWidget* m_tabs = nullptr;
    bool m_showing = false;
    // Postings left half-way are settled once, as the window opens.
    bool m_settledOnOpen = false;
};
