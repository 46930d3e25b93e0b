#pragma once
// Recordset helpers of every window: opening a recordset with a visible error,
// filling a multi-column list from a recordset, and position tests.

#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <memory>
#include <optional>

class GridCombo;
class QWidget;

namespace dao {
class Database;
class Recordset;
}

namespace funcDAOResultset {

// Opens `sql` on the database into `recordset`. On failure shows "SQL ERROR - "
// with the engine's description and the SQL, answers false and leaves
// `recordset` as it was. `flag` is accepted and changes nothing. Named
// parameters (":name") of `sql` are bound from `params`.
bool OpenResultset(dao::Database& db, std::shared_ptr<dao::Recordset>& recordset, const QString& sql,
                   bool flag = false, const QVariantMap& params = {});

// Fills a list control (a GridCombo, QComboBox or QListWidget) with one line per
// row: the row's fields from 0 (or 1 with skipFirstColumn) to lastColumn as
// text, joined by tabs, Null as empty text. The list is emptied first unless
// `append`. The list is disabled while it fills; the recordset is left at its
// end. False (with the rows added so far kept) when something fails.
bool FillListFromRecordset(QWidget* list, dao::Recordset& recordset, bool skipFirstColumn,
                           std::optional<int> lastColumn = std::nullopt, bool append = false);

// A look-up list that offers the active rows only: a stored value it does not
// offer (a sales rep no longer active) is added from its row, which
// `storedRowSql` reads by the parameter ":value", and chosen. Nothing when the
// list offers the value, the value is empty or its row is gone.
void KeepStoredValue(GridCombo& list, dao::Database& db, const QString& storedRowSql, const QVariant& value);

// Whether the current row is the first / the last; the current row stays.
// True on an empty recordset and on any error.
bool IsFirstRecord(dao::Recordset& recordset);
bool IsLastRecord(dao::Recordset& recordset);

// Whether the recordset has a field of that name (any case).
bool FieldExists(dao::Recordset& recordset, const QString& name);

} // namespace funcDAOResultset
