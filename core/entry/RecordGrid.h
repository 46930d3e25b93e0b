#pragma once
// The grid of a window's child rows (a promotion's receiver positions and
// overrides, a scale's ranges, the picker's promotions, an installer's zip
// codes and check-out batches): the rows of one statement, shown in the
// columns the window names (every field, headed by its name, when it names
// none; or every field with only some shown), the grid's selected row being
// the recordset's current one. The rows are few: all of them are read when
// the grid opens.

#include "core/controls/FittingTable.h"
#include "core/controls/GridColumns.h"

#include <memory>

namespace dao {
class Database;
class Recordset;
class RecordsetModel;
}

class RecordGrid : public FittingTable {
    Q_OBJECT
public:
    explicit RecordGrid(QList<GridColumns::Column> columns = {}, QWidget* parent = nullptr);
    ~RecordGrid() override;

    // Of every field of the rows, only these are shown, in the rows' order,
    // dates as the program writes them ("3/1/2024") and no column wider than
    // a few words. For a grid made without columns.
    void setShownFields(QStringList fields);

    // How the columns' widths follow rows newly shown.
    enum class Widths {
        Fit,    // sized to the rows' contents
        // Kept as they were sized for the rows shown before, where they were
        // sized to rows: the rows are (some of) those again, so no row is
        // measured a second time.
        Keep,
    };
    // Opens `sql` on the database as a recordset of that type and shows its
    // rows, the first one current. Errors go to the caller.
    void open(dao::Database& db, const QString& sql, int type, const QVariantMap& params = {}, Widths widths = Widths::Fit);
    // Shows the rows of a recordset opened elsewhere, the first one current.
    void showRows(std::shared_ptr<dao::Recordset> rs, Widths widths = Widths::Fit);
    // Reads the rows again, staying on the row it was on (or the nearest one left).
    void requery();
    // Lets go of the rows and their recordset (the databases close for a re-open).
    void close();

    std::shared_ptr<dao::Recordset> recordset() const;
    dao::RecordsetModel* rows() const { return m_rows; }
    bool hasRows() const;
    // Makes the selected row the recordset's current row; false when the grid has no rows.
    bool toSelectedRow();
    // A value of the selected row; Null when there is none.
    QVariant selectedValue(const QString& field);

private:
    void showRow(int row);
    // The shown fields' columns visible, the others hidden.
    void applyShownFields();

    dao::RecordsetModel* m_rows = nullptr;
    GridColumns* m_columns = nullptr;
    QStringList m_shownFields;
    bool m_fittedToRows = false;   // the widths were last sized to at least one row
};
