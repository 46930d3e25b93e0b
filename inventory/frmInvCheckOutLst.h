#pragma once
// "Inventory CheckOut Listing": every check-out batch of every location, the
// latest check-out date first. Add opens a new batch at the workstation's
// location, Edit (and a double-click) the current one; Refresh reads the rows
// again. Delete, for a user with the delete right, removes the batch row only:
// its units stay out with the installer and its bulk rows stay as they are.

#include "core/entry/ListingWindow.h"

class frmInvCheckOutLst : public ListingWindow {
    Q_OBJECT

public:
    explicit frmInvCheckOutLst(QWidget* parent = nullptr);

    QPushButton* cmdRefresh() const { return m_cmdRefresh; }

protected:
    QVariantMap newRowProperties() const override;

private:
    QPushButton* m_cmdRefresh = nullptr;
};
