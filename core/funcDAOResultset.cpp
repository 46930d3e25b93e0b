#include "core/funcDAOResultset.h"

#include "core/ItemExists.h"
#include "core/controls/GridCombo.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/FailureLog.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

namespace funcDAOResultset {

namespace {

bool isHourglass()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

QString fieldText(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) { return QString(); }
    return value.toString();
}

void removeAll(QWidget* list)
{
    if (auto* grid = qobject_cast<GridCombo*>(list)) { grid->RemoveAll(); }
    else if (auto* combo = qobject_cast<QComboBox*>(list)) { combo->clear(); }
    else if (auto* box = qobject_cast<QListWidget*>(list)) { box->clear(); }
    else { throw AppError(438, QStringLiteral("funcDAOResultset"), QStringLiteral("Object doesn't support this property or method")); }
}

void addItem(QWidget* list, const QString& line)
{
    if (auto* grid = qobject_cast<GridCombo*>(list)) { grid->AddItem(line); }
    else if (auto* combo = qobject_cast<QComboBox*>(list)) { combo->addItem(line); }
    else if (auto* box = qobject_cast<QListWidget*>(list)) { box->addItem(line); }
    else { throw AppError(438, QStringLiteral("funcDAOResultset"), QStringLiteral("Object doesn't support this property or method")); }
}

} // namespace

bool OpenResultset(dao::Database& db, std::shared_ptr<dao::Recordset>& recordset, const QString& sql, bool,
                   const QVariantMap& params)
{
    const bool setCursor = !isHourglass();
    if (setCursor) { QApplication::setOverrideCursor(Qt::WaitCursor); }
    std::shared_ptr<dao::Recordset> opened;
    QString failure;
    bool failed = false;
    try {
        opened = db.OpenRecordset(sql, dao::dbOpenDynaset, 0, params);
    } catch (const AppError& e) {
        failed = true;
        failure = e.description();
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromLocal8Bit(e.what());
    }
    if (setCursor) { QApplication::restoreOverrideCursor(); }
    if (failed) {
        MsgBox(QStringLiteral("SQL ERROR - ") + failure + QStringLiteral("\r\nSQL=") + sql, MsgButtons::OKOnly);
        return false;
    }
    recordset = std::move(opened);
    return true;
}

bool FillListFromRecordset(QWidget* list, dao::Recordset& recordset, bool skipFirstColumn,
                           std::optional<int> lastColumn, bool append)
{
    if (!list) { return false; }
    // Disabled while it fills: what a person sees of that is the focus leaving
    // the list, so a list without the focus is filled as it stands (the
    // disabling reaches every part of a combo and costs more than a short fill).
    const QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == list || list->isAncestorOf(focused))) { list->setEnabled(false); }
    bool result = true;
    try {
        const int last = lastColumn ? *lastColumn : recordset.FieldCount() - 1;
        if (!append) { removeAll(list); }
        try {
            recordset.MoveFirst();
        } catch (const std::exception&) {
            // An empty recordset has no first row: the list stays empty.
        }
        while (!recordset.EOF_()) {
            QString line;
            bool first = true;
            for (int i = skipFirstColumn ? 1 : 0; i <= last; ++i) {
                if (!first) { line += u'\t'; }
                line += fieldText(recordset.Fields(i).Value());
                first = false;
            }
            addItem(list, line);
            recordset.MoveNext();
        }
    } catch (const std::exception& error) {
        // The window goes on with the rows listed so far; why the list
        // stopped short is kept in the log.
        logFailure(QStringLiteral("FillListFromRecordset"), error);
        result = false;
    }
    list->setEnabled(true);
    return result;
}

bool IsFirstRecord(dao::Recordset& recordset)
{
    bool result = true;
    try {
        if (recordset.BOF()) { return true; }
        recordset.MovePrevious();
        result = recordset.BOF();
        recordset.MoveNext();
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("IsFirstRecord"), error);
    }
    return result;
}

bool IsLastRecord(dao::Recordset& recordset)
{
    bool result = true;
    try {
        if (recordset.EOF_()) { return true; }
        recordset.MoveNext();
        result = recordset.EOF_();
        recordset.MovePrevious();
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("IsLastRecord"), error);
    }
    return result;
}

bool FieldExists(dao::Recordset& recordset, const QString& name)
{
    return ItemExists(recordset, name);
}

void KeepStoredValue(GridCombo& list, dao::Database& db, const QString& storedRowSql, const QVariant& value)
{
    if (list.selectedRow() >= 0 || vb::Trim(vb::CStr(vb::Nz(value, QString()))).isEmpty()) { return; }
    auto rs = db.OpenRecordset(storedRowSql, dao::dbOpenSnapshot, 0, {{QStringLiteral("value"), value}});
    if (rs->EOF_()) { return; }
    const QVariant stored = rs->Fields(0).Value();
    FillListFromRecordset(&list, *rs, false, std::nullopt, true);
    list.setValue(stored);
}

} // namespace funcDAOResultset
