#pragma once
// The receiver-level pays window: one receiver position of a promotion (a row
// of tblPromotionDetail: the five pays flags of the order lines at that
// position), edited through sysQuery_PromotionLink, which joins the position
// with its promotion. For positions 1 to 4 the amount boxes also edit the
// promotion's income amounts of that slot (ReceiverSlots.h); they are bound
// once the position is stored, so a new position is saved first and its
// amounts after; a box the position does not keep cannot be typed into, and
// the window says so. Closing drops unsaved changes without a question.
//
// Opening (the promotion window's pays grid): set PromoID, ReceiverNum (-1
// for a new position), PushedButton (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"

class NumericEdit;
class QCheckBox;
class QLabel;
class QLineEdit;

class frmPromoPaysDetailAdd : public EntryWindow {
    Q_OBJECT

public:
    explicit frmPromoPaysDetailAdd(QWidget* parent = nullptr);
    ~frmPromoPaysDetailAdd() override;

    qint32 PromoID() const;
    void setPromoID(qint32 promoID);
    qint32 ReceiverNum() const;
    void setReceiverNum(qint32 receiverNum);

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    Q_INVOKABLE void Display() override;

    QLineEdit* txtPromoID = nullptr;
    NumericEdit* dbReceiverNum = nullptr;
    QCheckBox* chkPaysBestFlex = nullptr;
    QCheckBox* chkPaysInstallation = nullptr;
    QCheckBox* chkPaysActivation = nullptr;
    QCheckBox* chkPaysEquipmentReinbursement = nullptr;
    QCheckBox* chkPaysQuadLandB = nullptr;
    NumericEdit* dbBestFlexAmount = nullptr;
    NumericEdit* dbInstallationAmount = nullptr;
    NumericEdit* dbActivationAmount = nullptr;
    NumericEdit* dbEquipmentAmount = nullptr;
    NumericEdit* dbQuadAmount = nullptr;
    // Says which amounts can be typed, and when.
    QLabel* lblAmountsNote = nullptr;

private:
    // Gives each amount box the promotion's column of this position; a
    // binding once given stays.
    void bindSlots();
    // Stored position: the amounts it keeps can be typed; the others, and
    // every amount of a new position, are read-only and grey, and the note
    // under them says why.
    void showAmountsEditable(bool stored);
};
