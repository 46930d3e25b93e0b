#pragma once
// The equipment line window: one row of tblOrderDetail, a receiver or other
// piece of equipment of an order, with its numbers, its place among the
// order's receivers, the five pays flags of the order's promotion and the
// line's income-in values with their charge-back twins.
//
// The serial and card numbers stand for a unit of the inventory. Leaving
// their boxes looks the unit up (EquipmentNumberCheck says what the window
// does with it); a stored line with a card number keeps its number boxes
// locked; saving a line with Activated ticked assigns its unit to the order
// in the same transaction as the line, and "Release &back to Inventory" gives
// the unit back with the line's save. A line saved with a unit's numbers but
// not activated leaves the unit in store, and the window says so. A serial or
// card number that another line of the order carries is refused.
//
// Opening (the order window): set LocationNum, CustNum, OrderNum,
// ProgrammingProviderID, and PromoID for a new line or OrderLineItem for a
// stored one; set PushedButton (0 new, 1 stored) and call Display.

#include "core/entry/EntryWindow.h"
#include "orders/rules/EquipmentNumberCheck.h"

#include <QtCore/QList>

class DateCombo;
class GridCombo;
class NumericEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class frmEquipmentAdd : public EntryWindow {
    Q_OBJECT
    Q_PROPERTY(qint32 ProgrammingProviderID READ ProgrammingProviderID WRITE setProgrammingProviderID)
    Q_PROPERTY(qint32 PromoID READ PromoID WRITE setPromoID)

public:
    explicit frmEquipmentAdd(QWidget* parent = nullptr);
    ~frmEquipmentAdd() override;

    // The line's key (properties named as the key fields) and the order's
    // provider and promotion; each only stores and returns its value.
    qint32 CustNum() const;
    void setCustNum(qint32 customer);
    qint32 OrderNum() const;
    void setOrderNum(qint32 order);
    qint32 OrderLineItem() const;
    void setOrderLineItem(qint32 line);
    qint32 ProgrammingProviderID() const { return m_providerID; }
    void setProgrammingProviderID(qint32 provider) { m_providerID = provider; }
    qint32 PromoID() const { return m_promoID; }
    void setPromoID(qint32 promo) { m_promoID = promo; }
    qint32 LocationNum() const;
    void setLocationNum(qint32 location);

    // IDAOEntryForm, where this window does more than the template.
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool PreSave() override;
    void CheckBeforeWrite() override;
    bool WriteWithRow() override;
    Q_INVOKABLE void Display() override;

    // What the last number check left: the card number the line was shown
    // with, whether the boxes hold a refused number, and what the save does
    // to the inventory.
    QString savedCardNumber() const { return m_savedCard; }
    bool invalidNumber() const { return m_invalidNumber; }
    orders::AssignmentMode assignmentMode() const { return m_mode; }

public Q_SLOTS:
    // "Assi&gn/Save": a new line takes its number, its receiver position and
    // the promotion's pays flags; the line and its unit's assignment are
    // written in one transaction.
    void cmdNew_Click();
    // Release the activated line's unit back to the inventory with the line's
    // save, or unlock the number boxes of a line that is not activated.
    void cmdRelease_Click();
    // The checks run when the person leaves the card or the serial box.
    void txtCardNumber_LostFocus();
    void txtSerialNumber_LostFocus();
    // The model list of the chosen product type.
    void cboProductTypeCode_Click();

public:
    QTabWidget* vsTab = nullptr;
    QLineEdit* txtLocationNum = nullptr;
    QLineEdit* txtCustNum = nullptr;
    QLineEdit* txtOrderNum = nullptr;
    QLineEdit* txtOrderLineItem = nullptr;
    QLineEdit* txtProductLineID = nullptr;
    GridCombo* cboProductTypeCode = nullptr;
    GridCombo* cboModelNumber = nullptr;
    QLabel* lblSerialNumber = nullptr;
    QLineEdit* txtSerialNumber = nullptr;
    QLabel* lblCardNumber = nullptr;
    QLineEdit* txtCardNumber = nullptr;
    QLabel* lblReceiverNumber = nullptr;
    QLineEdit* txtReceiverNumber = nullptr;
    QLineEdit* txtOtherNumber = nullptr;
    QLineEdit* txtWarranty = nullptr;
    QLineEdit* txtClaimCode = nullptr;
    NumericEdit* dbReceiverLineNumber = nullptr;
    QCheckBox* chkActivated = nullptr;
    DateCombo* datActivationDate = nullptr;

    // Pays Info.
    QCheckBox* chkPaysInstallation = nullptr;
    QCheckBox* chkEquipmentReinbursement = nullptr;
    QCheckBox* chkQuadLandB = nullptr;
    QCheckBox* chkPaysBestFlex = nullptr;
    QCheckBox* chkPaysActivation = nullptr;

    QPushButton* cmdRelease = nullptr;

    // The paid check boxes of the five income categories (Pays Info).
    QList<QCheckBox*> paidBoxes() const { return m_paidBoxes; }

protected:
    bool readyToSave() override;

private:
    QWidget* buildEquipmentTab();
    // Pays Info, or its charge-back twin.
    QWidget* buildIncomeTab(bool chargeBack);
    void loadControls() override;
    void showProviderCaptions();
    // The saved card number, the locks of the number boxes and the release
    // button's caption, from the line as shown.
    void lockStep();
    // The model list of the product type; with no active model the list is
    // disabled, and emptied when the person chose the type.
    void fillModels(bool chosenByPerson);
    void setNumberBoxesLocked(bool locked);
    void showReadOnlyBoxesGrey();
    void checkNumber(orders::LineNumberBox box);
    // After a save: says so when the line names a unit that it did not take.
    void noteUnitLeftInStock();
    bool numberNewRow(dao::Database& db) override;
    bool release();

    QList<QCheckBox*> m_paidBoxes;
    qint32 m_providerID = 0;
    qint32 m_promoID = 0;
    QString m_savedCard;
    // The box texts the last checks looked at: a save checks a changed box first.
    QString m_checkedCard;
    QString m_checkedSerial;
    // The numbers as the stored line was shown (empty for a new line).
    QString m_shownCard;
    QString m_shownSerial;
    bool m_invalidNumber = false;
    orders::AssignmentMode m_mode = orders::AssignmentMode::Nothing;
    bool m_releasing = false;   // the save that the release button runs frees the unit
    bool m_checking = false;    // a number check is showing its message
};
