#pragma once
// What the order and customer windows do to the order window (frmOrderNew),
// which they open through the window openers by its name: choosing its tab
// and writing values into its controls.

#include <QtCore/QString>
#include <QtCore/QVariant>

class GridCombo;
class QWidget;

namespace dao {
class Database;
}

namespace orders {

// The order window's name with the window openers.
inline const QString kOrderWindow = QStringLiteral("frmOrderNew");
// The equipment line window's name with the window openers.
inline const QString kEquipmentLineWindow = QStringLiteral("frmEquipmentAdd");
// The class name of the document imaging library's public class, which the
// order window's "View/Scan Contracts" creates.
inline const QString kDocumentViewerClass = QStringLiteral("Pagelift");

// The indexes by location and order number that the order's header and lines
// are read through, made on folders that lack them.
void ensureOrderIndexes(dao::Database& db);

// The workstation's location number (the global data object's; 0 without one).
qint32 workstationLocation();

// Makes the tab of that index current in the window's tab control `tabName`;
// AppError 438 when the window has no such control.
void setCurrentTab(QWidget& window, const QString& tabName, int index);
// Writes a value into the window's control of that name: a grid combo by its
// value, a box by its text; AppError 438 when there is no such control.
void setControlValue(QWidget& window, const QString& controlName, const QVariant& value);
// One sales rep's row, active or not, by its code (":value").
extern const QString kSalesRepRowSql;
// The sales-rep list holds the active reps: a rep no longer active whom the
// customer or order names is added to it (when the rep's row is still there)
// and chosen.
void keepFormerSalesRep(GridCombo& list, dao::Database& db, const QVariant& rep);

// What the window shows now counts as unchanged: values an opener wrote in
// are not the person's typing that closing the window would ask about.
void countAsUnchanged(QWidget& window);

} // namespace orders
