#pragma once
// The promotion entry window: one row of tblPromotion, keyed by the number
// drawn from the counter "PromoID" at the first save, which needs a promotion
// type. Four tabs: the pays flags (with the receiver-level pays of
// tblPromotionDetail, shown while "Pays at Receiver Level" is ticked), the
// income the provider pays per receiver slot, the payouts (with the sales-rep
// and installer commission overrides), and what the customer pays.
//
// The three grids list rows that belong to the promotion; their Add and Edit
// buttons save the promotion's pending changes and open the child entry
// windows, Delete deletes the grid's row after a question. When the person
// comes back to this window, the grid of the child window last opened is read
// again (with receiver-level pays, the whole promotion, so that amounts saved
// there show under "Income In").
//
// Opening (the promotion listing): set PromoID (-1 for a new promotion),
// PushedButton (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"

#include <functional>

class DateCombo;
class GridCombo;
class NumericEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class ChildList;
class RecordGrid;

class frmPromotionAdd : public EntryWindow {
    Q_OBJECT

public:
    explicit frmPromotionAdd(QWidget* parent = nullptr);
    ~frmPromotionAdd() override;

    qint32 PromoID() const;
    void setPromoID(qint32 promoID);

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool PreSave() override;

    // The child rows of each grid.
    enum class Child { PaysDetail, SalesReps, Installers };
    RecordGrid* grid(Child child) const;

    // The grid buttons: Add, Edit (also a double-click) and Delete.
    void addChild(Child child);
    void editChild(Child child);
    void deleteChild(Child child);
    // Shows the receiver-level panel exactly while its box is ticked.
    void applyReceiverLevel();
    // After Save: a promotion paying at the receiver level without a receiver
    // position gives an order's lines no pays flags; the person is told.
    void warnOfMissingPositions();

public:
    QLineEdit* txtPromoID = nullptr;
    QLineEdit* txtPromoName = nullptr;
    GridCombo* cboProgrammingProviderID = nullptr;
    GridCombo* cboPromotionTypeID = nullptr;
    GridCombo* cboTaxCode = nullptr;
    DateCombo* datEffDate = nullptr;
    DateCombo* datExpDate = nullptr;
    NumericEdit* txtPromotionTermMonths = nullptr;
    NumericEdit* txtReceivers = nullptr;
    NumericEdit* dbNumTVs = nullptr;
    QLineEdit* txtReceiverModelIDPrimary = nullptr;
    QLineEdit* txtReceiverModelIDSecondary = nullptr;
    QLineEdit* txtReceiverModelIDThird = nullptr;
    QLineEdit* txtReceiverModelIDFourth = nullptr;
    QCheckBox* chkPromotionActive = nullptr;
    QCheckBox* chkSupportsMultiReceivers = nullptr;
    QCheckBox* chkCreditCardRequired = nullptr;
    QCheckBox* chkClaimCodeRequired = nullptr;
    QCheckBox* chkCommissionPayingPromotion = nullptr;
    QTabWidget* vsTab = nullptr;
    QCheckBox* chkPaysatReceiverLevel = nullptr;
    QWidget* vsePaysatReceiverLevel = nullptr;
    QCheckBox* chkPaysInstallation = nullptr;
    QCheckBox* chkPaysEquipmentReinbursement = nullptr;
    QCheckBox* chkPaysActivation = nullptr;
    QCheckBox* chkPaysBestFlex = nullptr;
    QCheckBox* chkPaysQuadLandB = nullptr;
    NumericEdit* dbPayoutSalesRepCommission = nullptr;
    QTabWidget* vsTabInstaller = nullptr;

private:
    QWidget* buildIdentity();
    QWidget* buildPaysTab();
    QWidget* buildIncomeTab();
    QWidget* buildPayoutsTab();
    QWidget* buildDueTab();
    // The list of a child (its grid with Add, Edit and Delete under it).
    QWidget* gridPanel(Child child, QWidget* parent);
    ChildList* list(Child child) const;
    void loadControls() override;
    // Every amount and count box left blank shows 0.
    void blankNumbersToZero();

    ChildList* m_lists[3] = {};
};
