#pragma once
// The income-in category codes of each provider: the listing "Income In
// Payment Types" (all providers or one, chosen in "Filter by:") and the entry
// window "Income In Category Codes" that adds or edits one code. Picking a
// pays field fills the number, paid and amount columns that go with it; a
// code is saved only when the column names it stores are income-in columns
// of its payment type, since reconciliations put them into their statements.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class GridCombo;
class LongEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;

class frmIncomeInPaymentTypesLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmIncomeInPaymentTypesLst(QWidget* parent = nullptr);

    QComboBox* cboFilterBy = nullptr;

public Q_SLOTS:
    void cboFilterBy_CloseUp();

protected:
    void loadControls() override;
    void openListing() override;
    void deleteCurrentRow(dao::Recordset& rs) override;
};

class frmIncomeInPaymentTypeAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmIncomeInPaymentTypeAdd(QWidget* parent = nullptr);

    Q_INVOKABLE void Display() override;
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    GridCombo* cboProgrammingProviderID = nullptr;
    GridCombo* cboIncomeInPaymentType = nullptr;
    QLineEdit* txtCategoryCode = nullptr;
    GridCombo* cboPaysField = nullptr;
    QLineEdit* txtNumField = nullptr;
    QLineEdit* txtPaidField = nullptr;
    QLineEdit* txtAmountField = nullptr;
    QLineEdit* txtFieldCaption = nullptr;
    LongEdit* dbSortOrderNum = nullptr;
    LongEdit* dbReceiverCount = nullptr;
    QCheckBox* chkPrimaryFilter = nullptr;
    QCheckBox* chkOverRideReceiverLineNumber = nullptr;

public Q_SLOTS:
    // The pays-field choices of the payment type shown.
    void refillPaysFields();
    // The chosen pays field's columns into the three column-name boxes.
    void pickPaysField();

protected:
    void loadControls() override;
    bool readyToSave() override;

private:
    bool m_showing = false;
};
