#pragma once
// The programming provider listing: every row of tlkpProgrammingProviders,
// one column per field. Add and Edit open the provider entry window; Delete
// (for users with the delete right) refuses a provider that promotions name,
// which would otherwise vanish from every promotion listing and the picker.

#include "core/entry/ListingWindow.h"

class frmProgrammingProviderLst : public ListingWindow {
    Q_OBJECT

public:
    explicit frmProgrammingProviderLst(QWidget* parent = nullptr);

protected:
    void deleteCurrentRow(dao::Recordset& rs) override;
};
