#pragma once
// The posting batches of one kind of payout ("INSTALLER" or "SALESREP"),
// newest period first. Add opens a new batch in the posting window, Edit the
// chosen one. Postings left half-way are settled with the book when the
// listing opens. Delete unposts the batch's payouts whose checks are no longer
// in the book, and deletes the batch when none is left; the checks still in
// the book are named, to be voided there first.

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
