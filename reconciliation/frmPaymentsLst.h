#pragma once
// The saved reconciliations, latest period ending date first, narrowed to
// one period ending date by the date box; Add opens a new reconciliation,
// Edit (or a double-click) the selected one. Income payments are never
// deleted here.

#include "core/entry/ListingWindow.h"

class DateCombo;
class QPushButton;

class frmPaymentsLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmPaymentsLst(QWidget* parent = nullptr);

    DateCombo* datDatePaid = nullptr;
    QPushButton* cmdRefresh = nullptr;

public Q_SLOTS:
    // The rows of the period ending date in the box (a box without a valid
    // date leaves the list as it is).
    void datDatePaid_Change();

protected:
    void openListing() override;

private:
    QDate m_period;
};
