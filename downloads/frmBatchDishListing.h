#pragma once
// The payment batch listing: every batch of tblPayments, the latest period
// first. A batch comes in by importing a statement ("Import Statement" opens
// the import window); Edit opens the batch window; Delete deletes a batch
// that is not reconciled together with its lines.

#include "core/entry/ListingWindow.h"

class frmBatchDishListing : public ListingWindow {
    Q_OBJECT
public:
    explicit frmBatchDishListing(QWidget* parent = nullptr);

    QPushButton* cmdImport() const { return m_cmdImport; }

public Q_SLOTS:
    void cmdImport_Click();

protected:
    void deleteCurrentRow(dao::Recordset& rs) override;

private:
    QPushButton* m_cmdImport = nullptr;
};
