#pragma once
// The model window ("Equipment Models"): one row of tlkpModel. Save gives a
// new model the next "ModelID". The product type, item type and scan mode
// lists follow the model rules (ModelRules.h) as the person chooses in them
// and whenever a stored model is shown; a rule changes only what the window
// shows, and the next Save stores it. A new model starts in product line 1.
// Closing a model with unsaved changes asks "Do you want to Save this Record
// First?", for a new model as for a stored one.
//
// Opening (the model listing): set ModelID (-1 for a new model), PushedButton
// (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"

class GridCombo;
class NumericEdit;
class QCheckBox;
class QLabel;
class QLineEdit;

class frmModelAdd : public EntryWindow {
    Q_OBJECT

public:
    explicit frmModelAdd(QWidget* parent = nullptr);

    qint32 ModelID() const;
    void setModelID(qint32 model);

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    // The rules, as the lists' close-up and key strokes run them. A product
    // type that makes the model serialized runs the item type's rule too.
    void applyProductTypeRule();
    void applyItemTypeRule();

    QLineEdit* txtModelID = nullptr;
    QLineEdit* txtModelDesc = nullptr;
    QLineEdit* txtModelNumber = nullptr;
    GridCombo* cboManufacturerID = nullptr;
    GridCombo* cboProgrammingProviderID = nullptr;
    GridCombo* cboProductLineID = nullptr;
    GridCombo* cboProductTypeCode = nullptr;
    GridCombo* cboItemType = nullptr;
    GridCombo* cboBarCodeScanNum = nullptr;
    NumericEdit* dbCost = nullptr;
    NumericEdit* dbPrice = nullptr;
    // The units in stock (not stored with the model): see showOnHand.
    NumericEdit* dbOnHand = nullptr;
    QCheckBox* chkActive = nullptr;
    QLabel* providerHint() const { return m_providerHint; }

private:
    void loadControls() override;
    // The model's units in stock now, at every location.
    void showOnHand();

    QLabel* m_providerHint = nullptr;
};
