#pragma once
// The sales-rep listing ("Salesman Listing"): the sales reps of every
// location, by name. Add and Edit open the sales-rep window.

#include "payouts/PayeeListing.h"

class frmSalesmanLst : public PayeeListing {
    Q_OBJECT

public:
    explicit frmSalesmanLst(QWidget* parent = nullptr);
};
