#pragma once
// The listings of the three providers' statement lines, one per statement
// table: every line as the import stored it, searched and filtered through
// the search dialog, the filter shown in the filter-status banner ("Payment
// Filter On - Click Here to Clear") until it is cleared there or with the
// dialog's Clear, or the listing closes. The lines come from the import and
// belong to their batch: the listings neither add, edit nor delete them.

#include "core/entry/ListingWindow.h"

namespace downloads {
struct StatementTable;
}

class PaymentListing : public ListingWindow {
    Q_OBJECT
public:
    // clearFilter (the template's) shows every line of the table again.
    PaymentListing(const downloads::StatementTable& table, QWidget* parent = nullptr);
};

class frmDishPaymentListing : public PaymentListing {
    Q_OBJECT
public:
    explicit frmDishPaymentListing(QWidget* parent = nullptr);
};

class frmPegasusPaymentListing : public PaymentListing {
    Q_OBJECT
public:
    explicit frmPegasusPaymentListing(QWidget* parent = nullptr);
};

class frmDirectTVPaymentListing : public PaymentListing {
    Q_OBJECT
public:
    explicit frmDirectTVPaymentListing(QWidget* parent = nullptr);
};
