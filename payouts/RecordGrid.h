#pragma once
// The grids of the installer window's lists (served zip codes, check-out
// batches, outstanding equipment): read-only rows of a recordset, chosen a
// whole row at a time, showing the columns named for them.

#include <QtCore/QStringList>
#include <memory>

class QTableView;
class QWidget;

namespace dao {
class Recordset;
class RecordsetModel;
}

namespace payouts {

class RecordGrid {
public:
    RecordGrid(QWidget* parent, const char* name, QStringList shownColumns);

    QTableView* view() const { return m_view; }
    dao::RecordsetModel* model() const { return m_model; }
    std::shared_ptr<dao::Recordset> recordset() const;

    // Shows the rows of the recordset (all of them), the first one current.
    void show(std::shared_ptr<dao::Recordset> rows);
    // The recordset on the row the person chose; nullptr when there are no rows.
    dao::Recordset* chosenRow() const;

private:
    QTableView* m_view;
    dao::RecordsetModel* m_model;
    QStringList m_shown;
};

} // namespace payouts
