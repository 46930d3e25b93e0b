#pragma once
// The order listing: the order headers of every location, opening on the
// active orders (status below 90), newest order date first. The filter combo
// lists all, the active or the inactive orders; Add and Edit open the order
// window; Delete deletes the order with its lines and releases its units.

#include "core/entry/ListingWindow.h"

class QComboBox;

class frmOrderLst : public ListingWindow {
    Q_OBJECT

public:
    explicit frmOrderLst(QWidget* parent = nullptr);

    QComboBox* cboFilterBy() const { return m_cboFilterBy; }

public Q_SLOTS:
    // The row set of the filter combo's value.
    void cboFilterBy_Click();

protected:
    QVariantMap newRowProperties() const override;
    void displayEntryWindow(QWidget& window, bool adding) override;
    void deleteCurrentRow(dao::Recordset& rs) override;
    QString clearFilterSql() const override;

private:
    QString everyOrder(const QString& rest = QString()) const;

    QComboBox* m_cboFilterBy = nullptr;
};
