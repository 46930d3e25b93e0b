#pragma once
// The payment batch window: one batch of tblPayments (its provider, period,
// count and total of lines, who entered it and whether it is reconciled) and
// the statement lines it holds, read from its statement table. The batch's
// dates and Reconciled box are saved with Save; its lines come from the
// import and are only shown. Auto Rex reconciles the batch automatically and,
// when the run finished, marks it reconciled; it is not available until the
// automated reconciliation is installed.

#include "core/entry/EntryWindow.h"

class ChildList;
class DateCombo;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class frmBatchDishAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmBatchDishAdd(QWidget* parent = nullptr);
    ~frmBatchDishAdd() override;

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    qint32 BatchPaymentNum() const;
    // The batch's lines; nullptr until a stored batch is shown.
    ChildList* lines() const { return m_lines; }
    QPushButton* cmdAutoRex() const { return m_cmdAutoRex; }
    QCheckBox* chkReconciled() const { return m_chkReconciled; }

public Q_SLOTS:
    void cmdAutoRex_Click();

private:
    void showLines();

    QLineEdit* m_txtBatchPaymentNum = nullptr;
    QLineEdit* m_txtProvider = nullptr;
    DateCombo* m_datStartDate = nullptr;
    DateCombo* m_datEndDate = nullptr;
    QLineEdit* m_txtNumberofPayments = nullptr;
    QLineEdit* m_txtPaymentTotal = nullptr;
    DateCombo* m_datDateEntered = nullptr;
    QLineEdit* m_txtEnteredby = nullptr;
    QCheckBox* m_chkReconciled = nullptr;
    QPushButton* m_cmdAutoRex = nullptr;
    QVBoxLayout* m_layout = nullptr;
    ChildList* m_lines = nullptr;
};
