#pragma once
// The inventory listing: every unit with the name of the order it is assigned
// to, narrowed by status ("Filter by:") and by location, searched and filtered
// through the search dialog. Add and Edit open the item window; Delete deletes
// a unit that is on no order and not out with an installer.
//
// The status choice opens the status selection; the location box filters that
// selection, whatever the grid shows at the moment (a search filter included).

#include "core/entry/ListingWindow.h"

class GridCombo;
class QComboBox;

class frmInventoryLst : public ListingWindow {
    Q_OBJECT

public:
    explicit frmInventoryLst(QWidget* parent = nullptr);

    QComboBox* cboFilterBy() const { return m_cboFilterBy; }
    GridCombo* cboLocations() const { return m_cboLocations; }

    // The statement of a status box value; a value not among the four lists
    // every unit.
    static QString statusStatement(const QString& status);

public Q_SLOTS:
    // The status selection of the status box's value; the location box empties.
    void cboFilterBy_Click();
    // The status selection narrowed to the location box's location.
    void cboLocations_Click();
    // Every unit again; the status and location boxes keep their texts.
    void clearFilter() override;

protected:
    QVariantMap newRowProperties() const override;
    void deleteCurrentRow(dao::Recordset& rs) override;
    QString clearFilterSql() const override;
    void loadControls() override;

private:
    void showStatusSelection(const QString& sql);

    QComboBox* m_cboFilterBy = nullptr;
    GridCombo* m_cboLocations = nullptr;
    QString m_statusSelection;
};
