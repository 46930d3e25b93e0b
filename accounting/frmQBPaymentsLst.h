#pragma once
// The posting batches of one kind of payout ("INSTALLER" or "SALESREP"),
// newest period first. Add opens a new batch in the posting window, Edit the
// chosen one. Delete takes the posted mark off every payout of the batch and
// deletes the batch, both or neither; the checks already written into the
// accounting package stay there, which the window says.

#include "core/entry/ListingWindow.h"

class frmQBPaymentsLst : public ListingWindow {
    Q_OBJECT
    Q_PROPERTY(QString BatchType READ BatchType WRITE setBatchType)

public:
    explicit frmQBPaymentsLst(QWidget* parent = nullptr);

    QString BatchType() const { return m_batchType; }
    // Set before the window loads; on an open window the other kind's batches
    // are listed at once.
    void setBatchType(const QString& type);

protected:
    void openListing() override;
    QVariantMap newRowProperties() const override;
    void displayEntryWindow(QWidget& window, bool adding) override;
    void deleteCurrentRow(dao::Recordset& rs) override;

private:
    QString m_batchType = QStringLiteral("INSTALLER");
    bool m_opened = false;
};
