#include "orders/OrderWindowLink.h"

#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "core/entry/EntryWindow.h"
#include "core/entry/clsDAOEntry.h"
#include "core/entry/QueryIndex.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"
#include "platform/runtime/AppError.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>

namespace orders {

namespace {

[[noreturn]] void noSuchMember(const QWidget& window, const QString& name)
{
    throw AppError(438, QStringLiteral("Quenzar"),
                   QStringLiteral("Object doesn't support this property or method: %1.%2").arg(window.objectName(), name));
}

} // namespace

const QString kSalesRepRowSql =
    QStringLiteral("SELECT SALESMANCODE, SALESMANFULLNAME FROM [tlkpSalesman] WHERE [SALESMANCODE] = :value");

void ensureOrderIndexes(dao::Database& db)
{
    const QStringList byOrder{QStringLiteral("LocationNum"), QStringLiteral("OrderNum")};
    ensureQueryIndex(db, QStringLiteral("tblOrderHeader"), byOrder);
    ensureQueryIndex(db, QStringLiteral("tblOrderDetail"), byOrder);
}

qint32 workstationLocation() { return gclsData ? gclsData->LocationNum() : 0; }

void setCurrentTab(QWidget& window, const QString& tabName, int index)
{
    auto* tabs = window.findChild<QTabWidget*>(tabName);
    if (!tabs) { noSuchMember(window, tabName); }
    tabs->setCurrentIndex(index);
}

void setControlValue(QWidget& window, const QString& controlName, const QVariant& value)
{
    QWidget* control = window.findChild<QWidget*>(controlName);
    if (!control) { noSuchMember(window, controlName); }
    if (auto* grid = qobject_cast<GridCombo*>(control)) {
        grid->setValue(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable()) {
        combo->setEditText(value.toString());
    } else {
        setControlText(window, controlName, value.isNull() ? QString() : value.toString());
    }
}

void keepFormerSalesRep(GridCombo& list, dao::Database& db, const QVariant& rep)
{
    funcDAOResultset::KeepStoredValue(list, db, kSalesRepRowSql, rep);
}

void countAsUnchanged(QWidget& window)
{
    if (auto* entry = qobject_cast<EntryWindow*>(&window)) { entry->entry().ResetDataChanged(); }
}

} // namespace orders
