#include "core/entry/clsDAOEntry.h"

#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/controls/BoundControls.h"
#include "core/controls/DataChangedTracker.h"
#include "core/entry/IDAOEntryForm.h"
#include "core/entry/RowWriter.h"
#include "core/entry/SaveRefused.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QPointer>
#include <QtCore/QHash>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <functional>
#include <optional>

// What the bound-control passes see of the controller: the bound recordset's
// fields and current row, and the column list.
class clsDAOEntry::Row : public BoundControls::BoundRow {
public:
    explicit Row(clsDAOEntry& owner) : m_owner(owner) {}

    std::optional<BoundControls::FieldInfo> field(const QString& name) const override
    {
        if (!m_owner.m_rs) { return std::nullopt; }
        const std::optional<KnownField>& known = knownField(name);
        if (!known) { return std::nullopt; }
        return known->info;
    }

    QVariant value(const QString& name) const override
    {
        // A field known already is taken by its place rather than by its
        // name, at each showing of a row.
        const auto known = m_fields.constFind(name.toUpper());
        if (const auto& rs = m_owner.m_rs; rs && known != m_fields.constEnd() && *known
                                           && (*known)->ordinal < rs->FieldCount()) {
            const dao::Field& f = rs->Fields((*known)->ordinal);
            if (f.Name() == (*known)->name) { return f.Value(); }
        }
        return m_owner.m_rs->Fields(name).Value();
    }

    void addColumn(const QString& name, const QVariant& value, int type, bool required) override
    {
        m_owner.AddColumn(name, value, type, required, false);
    }

    std::optional<BoundControls::ColumnInfo> column(const QString& name) const override
    {
        const qsizetype i = m_owner.columnIndex(name);
        if (i < 0) { return std::nullopt; }
        return BoundControls::ColumnInfo{m_owner.m_columns[i].ColType, m_owner.m_columns[i].Required};
    }

    bool updateColumn(const QString& name, const QVariant& value) override { return m_owner.UpdateColumn(name, value); }

    void cancelEdit() override
    {
        if (m_owner.m_rs && m_owner.m_rs->isOpen() && m_owner.m_rs->EditMode() != 0) { m_owner.m_rs->CancelUpdate(); }
    }

    // The fields known so far are kept while the window binds the same
    // columns of the same table on the same database (the row shown, which
    // its statement names, may change).
    void bound(const std::shared_ptr<dao::Database>& db, const QString& table, dao::Recordset& rs)
    {
        QStringList columns{table};
        for (int i = 0; i < rs.FieldCount(); ++i) { columns.append(rs.Fields(i).Name()); }
        if (m_db.lock() == db && m_columns == columns) { return; }
        m_fields.clear();
        m_db = db;
        m_columns = columns;
    }

private:
    struct KnownField {
        BoundControls::FieldInfo info;
        int ordinal = -1;
        QString name;
    };

    // A field's definition stays what it is while the window binds the same
    // columns: it is read once, not at each pass over the controls nor at
    // each showing of a row. Asked only while the recordset is open.
    const std::optional<KnownField>& knownField(const QString& name) const
    {
        const QString key = name.toUpper();
        if (const auto known = m_fields.constFind(key); known != m_fields.constEnd()) { return *known; }
        std::optional<KnownField> known;
        if (funcDAOResultset::FieldExists(*m_owner.m_rs, name)) {
            const dao::Field& f = m_owner.m_rs->Fields(name);
            known.emplace();
            known->info.type = f.Type();
            known->info.size = f.Size();
            known->info.required = f.Required();
            // A field without a Format property: only a time edit needs one.
            known->info.format = f.ownProperty(QStringLiteral("Format")).value_or(QVariant());
            known->ordinal = f.OrdinalPosition();
            known->name = f.Name();
        }
        return *m_fields.insert(key, known);
    }

    clsDAOEntry& m_owner;
    std::weak_ptr<dao::Database> m_db;
    QStringList m_columns;
    mutable QHash<QString, std::optional<KnownField>> m_fields;
};

namespace {

const QString AddNewMessage = QStringLiteral("Unable to Add New Record");
const QString ShowMessageText = QStringLiteral("Unable to Show Current Record");
const QString DeleteMessage = QStringLiteral("Unable to Delete Record");
const QString MoveMessage = QStringLiteral("Unable to Move to New Record");

// The image hook of the navigation images: it has no effect.
void imageHook(int, bool) {}

// The widget that has the focus while the person is in a bound control: the
// control itself, or the line box inside a date combo or an editable combo.
QWidget* focusTarget(QWidget* control)
{
    if (QWidget* proxy = control->focusProxy()) { return proxy; }
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) { return combo->lineEdit(); }
    return control;
}

// Runs the leave check of a bound control when the focus moves to another
// control; not when its window loses the focus to a message box or another
// window, nor when a drop-down opens.
class LeaveCheck : public QObject {
public:
    explicit LeaveCheck(std::function<void(QWidget*)> check) : m_check(std::move(check)) {}

    void watch(QWidget* control)
    {
        QWidget* target = focusTarget(control);
        if (m_watched.contains(target)) { return; }
        m_watched.insert(target, control);
        target->installEventFilter(this);
        connect(target, &QObject::destroyed, this, [this, target] { m_watched.remove(target); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QPointer<QWidget> control = m_watched.value(watched);
            if (control && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_check(control);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget*)> m_check;
    QHash<QObject*, QPointer<QWidget>> m_watched;
};

} // namespace

clsDAOEntry::clsDAOEntry() : m_tracker(std::make_unique<DataChangedTracker>()), m_row(std::make_unique<Row>(*this)) {}

clsDAOEntry::~clsDAOEntry() = default;

void clsDAOEntry::setDBEntryForm(IDAOEntryForm* frmIn) { m_form = frmIn; }

QWidget* clsDAOEntry::window() const { return m_form ? m_form->entryWindow() : nullptr; }

void clsDAOEntry::HandleError(const QString& message, const QString& step, const std::exception* error)
{
    BoundControls::promptFieldProblem(message, step, error);
}

bool clsDAOEntry::CancelUnload() { return !ConfirmExit(m_dirty); }

qsizetype clsDAOEntry::columnIndex(const QString& name) const
{
    // Every pass over the controls asks for each column by name: a window of
    // a hundred columns asked them one by one along the list.
    return m_columnIndex.value(name.toUpper(), -1);
}

void clsDAOEntry::AddColumn(const QString& sColName, const QVariant& vColData, qint32 eColType, bool bRequired,
                            bool bPrimaryKey)
{
    qsizetype i = columnIndex(sColName);
    if (i < 0) {
        m_columns.append(ColumnDescriptor());
        i = m_columns.size() - 1;
        m_columnIndex.insert(sColName.toUpper(), i);
    }
    ColumnDescriptor& column = m_columns[i];
    column.ColName = sColName;
    column.ColType = eColType;
    column.PrimaryKey = bPrimaryKey;
    column.Required = bRequired;
    column.BaseValue = vColData;
    column.CurrentValue = vColData;
}

void clsDAOEntry::AddColumn(const QString& sColName, const dao::Field& field, qint32 eColType, bool bRequired,
                            bool bPrimaryKey)
{
    AddColumn(sColName, field.Value(), eColType, bRequired, bPrimaryKey);
}

bool clsDAOEntry::GetColumn(const QString& sColName, QVariant& vColData) const
{
    const qsizetype i = columnIndex(sColName);
    if (i < 0) { return false; }
    vColData = m_columns[i].CurrentValue;
    return true;
}

bool clsDAOEntry::UpdateColumn(const QString& sColName, const QVariant& vColData)
{
    const qsizetype i = columnIndex(sColName);
    if (i < 0) { return false; }
    m_columns[i].CurrentValue = vColData;
    return true;
}

void clsDAOEntry::Bind(const QString& sTableName, const QString& sSql, IDAOEntryForm* frmDB, const QString& sRecType,
                       const QString&, const QVariantMap& params)
{
    m_tableName = sTableName;
    setDBEntryForm(frmDB);
    m_recType = sRecType;
    // One walk over the window's controls serves the tracker and the checks below.
    QWidget* w = window();
    const BoundControls::SharedWalk walk(w);
    const QList<QWidget*> controls = w ? BoundControls::boundControls(w) : QList<QWidget*>();
    for (QWidget* control : controls) { m_tracker->track(control); }
    if (sSql.isEmpty()) { return; }
    if (!m_db) {
        raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("clsDAOEntry"));
    }
    funcDAOResultset::OpenResultset(*m_db, m_rs, sSql, true, params);
    if (m_rs) { m_row->bound(m_db, m_tableName, *m_rs); }
    if (m_rs && funcDAOResultset::FieldExists(*m_rs, QStringLiteral("UniqueGUID")) && !(m_rs->BOF() && m_rs->EOF_())) {
        const QVariant guid = m_rs->Fields(QStringLiteral("UniqueGUID")).Value();
        m_uniqueGUID = guid.isNull() ? QString() : guid.toString();
    }
    const bool limited = m_limitedWindow == w && m_limitedDatabase.lock() == m_db
        && m_limitedTable.compare(m_tableName, Qt::CaseInsensitive) == 0;
    if (m_rs && w && !limited) {
        BoundControls::limitToFieldSizes(*m_row, w);
        watchLeavingBoxes(controls);
        m_limitedWindow = w;
        m_limitedDatabase = m_db;
        m_limitedTable = m_tableName;
    }
}

void clsDAOEntry::watchLeavingBoxes(const QList<QWidget*>& controls)
{
    if (!m_leaveCheck) {
        m_leaveCheck = std::make_unique<LeaveCheck>([this](QWidget* control) {
            if (m_rs && m_rs->isOpen()) { BoundControls::checkLeftControl(*m_row, control); }
        });
    }
    for (QWidget* control : controls) {
        if (BoundControls::isCheckedOnLeaving(control)) { static_cast<LeaveCheck&>(*m_leaveCheck).watch(control); }
    }
}

void clsDAOEntry::AddNew()
{
    try {
        m_columns.clear();
        m_columnIndex.clear();
        m_shownRow.clear();
        m_loaded = false;
        m_addMode = true;
        BoundControls::MoveBlankToForm(*m_row, window());
        m_dirty = false;
        if (m_form && m_form->PostLoad(m_rs)) {
            if (m_toolbars) {
                imageHook(0, false);
                refreshNavigation();
            }
            m_dirty = true;
            m_loaded = true;
        } else {
            HandleError(AddNewMessage, QStringLiteral("PostLoad"));
        }
    } catch (const std::exception& e) {
        HandleError(AddNewMessage, QStringLiteral("AddNew"), &e);
    }
}

void clsDAOEntry::ShowCurrentRecord()
{
    try {
        m_loaded = false;
        m_addMode = false;
        // Taken before the controls are filled: a change that lands in
        // between makes the save report a conflict rather than miss one.
        keepShownRow();
        if (!BoundControls::MoveDBRowToForm(*m_row, window())) {
            HandleError(ShowMessageText, QStringLiteral("daoRecordset Move"));
            return;
        }
        if (!m_form || !m_form->PostLoad(m_rs)) {
            HandleError(ShowMessageText, QStringLiteral("dbePostLoad"));
            return;
        }
        if (m_toolbars) { refreshNavigation(); }
        m_dirty = false;
        m_loaded = true;
    } catch (const std::exception& e) {
        HandleError(ShowMessageText, QStringLiteral("ShowCurrentRecord"), &e);
    }
}

void clsDAOEntry::keepShownRow()
{
    m_shownRow.clear();
    if (!m_rs || !m_rs->isOpen() || m_rs->BOF() || m_rs->EOF_()) { return; }
    for (int i = 0; i < m_rs->FieldCount(); ++i) {
        const dao::Field& field = m_rs->Fields(i);
        // Fields of other tables that the window's statement joins in are not
        // part of the row it writes.
        const QString table = field.SourceTable();
        if (!table.isEmpty() && table.compare(m_tableName, Qt::CaseInsensitive) != 0) { continue; }
        const QString name = field.SourceField().isEmpty() ? field.Name() : field.SourceField();
        m_shownRow.append({name, field.Value()});
    }
}

void clsDAOEntry::setShownValue(const QString& field, const QVariant& value)
{
    for (auto& [name, shown] : m_shownRow) {
        if (name.compare(field, Qt::CaseInsensitive) == 0) { shown = value; }
    }
}

bool clsDAOEntry::Update(dao::Transaction* save) { return write(save); }

bool clsDAOEntry::UpdateInOwnTransaction() { return write(nullptr); }

bool clsDAOEntry::write(dao::Transaction* given)
{
    const WaitCursor hourglass;
    // The read-back, the checks, and the showing of the saved row again
    // (PostSave) walk the window's controls once.
    const BoundControls::SharedWalk walk(window());
    try {
        if (!m_form || !m_form->PreSave()) { return false; }
        if (!BoundControls::MoveFormToDBRow(*m_row, window())) { return false; }
        // The row, what the window writes with it and the check that the row
        // is still the one shown are one transaction.
        std::optional<dao::Transaction> owned;
        if (!given && m_db) { owned.emplace(*m_db); }
        dao::Transaction* save = given ? given : (owned ? &*owned : nullptr);
        m_form->CheckBeforeWrite();
        const bool inserting = m_addMode;
        if (!(inserting ? SQLInsertRow() : SQLUpdateRow())) { return false; }
        if (!m_form->WriteWithRow()) { return false; }
        // The row as stored now is the one the next save must find. A new
        // row is shown again by the window (PostSave) before it is saved again.
        RowWriter::StoredRow stored;
        if (!inserting && m_db) {
            stored = RowWriter::readStoredRow(*m_db, m_tableName, m_columns).value_or(RowWriter::StoredRow{});
        }
        if (save) { save->commit(); }
        m_shownRow = stored;
        // The stored row now holds the current values. Its keys changed only
        // when it was inserted: an update never writes a key, and its WHERE
        // clause must keep naming the row as it was shown.
        for (ColumnDescriptor& column : m_columns) {
            if (column.PrimaryKey && !inserting) { continue; }
            column.BaseValue = column.CurrentValue;
        }
        m_dirty = false;
    } catch (const SaveRefused&) {
        throw;  // the window shows it once the transaction is undone
    } catch (const std::exception& e) {
        // A window's PreSave or the commit failed: the row is not stored.
        ShowErrorBox(QStringLiteral("clsDAOEntry.Update"), e);
        return false;
    }
    try {
        m_form->PostSave();
    } catch (const std::exception& e) {
        // The row is stored; only showing it again failed.
        ShowErrorBox(QStringLiteral("clsDAOEntry.Update"), e);
    }
    return true;
}

void clsDAOEntry::Delete()
{
    try {
        if (m_addMode) {
            m_addMode = false;
            BoundControls::MoveBlankToForm(*m_row, window());
            m_dirty = false;
            return;
        }
        if (!m_form || !m_form->PreDelete()) {
            HandleError(DeleteMessage, QStringLiteral("PreDelete"));
            return;
        }
        const bool deleted = SQLDeleteRow();
        m_form->PostDelete();
        if (deleted) {
            BoundControls::MoveBlankToForm(*m_row, window());
            m_dirty = false;
        } else {
            HandleError(DeleteMessage, QStringLiteral("Delete"));
        }
    } catch (const std::exception& e) {
        HandleError(DeleteMessage, QStringLiteral("Delete"), &e);
    }
}

void clsDAOEntry::Move(int Where)
{
    try {
        if (ConfirmExit(m_dirty) && m_rs) {
            switch (Where) {
            case 1: m_rs->MoveFirst(); break;
            case 2:
                if (!funcDAOResultset::IsFirstRecord(*m_rs)) { m_rs->MovePrevious(); }
                break;
            case 3:
                if (!funcDAOResultset::IsLastRecord(*m_rs)) { m_rs->MoveNext(); }
                break;
            default: break;
            }
        }
        ShowCurrentRecord();
    } catch (const std::exception& e) {
        HandleError(MoveMessage, QString(), &e);
    }
}

void clsDAOEntry::On_Toolbar_Click(int Index)
{
    switch (Index) {
    case 0:
        if (m_form) { m_form->AddNew(); }
        return;
    case 1:
        if (m_form && m_form->ValidateFields()) { Update(); }
        return;
    case 2:
        if (!CancelUnload() && ConfirmDelete(m_recType)) { Delete(); }
        return;
    case 8: Move(1); return;
    case 9: Move(2); return;
    case 10:
    case 11: Move(3); return;
    case 14:
        if (QWidget* w = window()) { w->close(); }
        return;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 12:
    case 13: NotImplemented(); return;
    default: return;
    }
}

void clsDAOEntry::refreshNavigation()
{
    if (!m_rs) { return; }
    try {
        const bool notFirst = !funcDAOResultset::IsFirstRecord(*m_rs);
        const bool notLast = !funcDAOResultset::IsLastRecord(*m_rs);
        imageHook(8, notFirst);
        imageHook(9, notFirst);
        imageHook(10, notLast);
        imageHook(11, notLast);
    } catch (const std::exception&) {
        // The images only mirror the position: they stay as they were.
    }
}

void clsDAOEntry::ResetDataChanged()
{
    m_snapshot.Clear();
    const QList<QWidget*> controls = BoundControls::boundControls(window());
    for (QWidget* control : controls) {
        // Tracking clears the control's DataChanged.
        m_tracker->track(control);
        if (BoundControls::isValueControl(control)) {
            m_snapshot.Add(control->objectName(), BoundControls::snapshotValue(control));
        }
    }
}

bool clsDAOEntry::CheckDataChanged()
{
    const QList<QWidget*> controls = BoundControls::boundControls(window());
    for (QWidget* control : controls) {
        if (BoundControls::isValueControl(control)) {
            const clsDataChanged& entry = m_snapshot.Item(control->objectName());
            if (snapshotValueDiffers(entry.ControlValue(), BoundControls::snapshotValue(control))) { return true; }
        } else if (DataChanged(control)) {
            return true;
        }
    }
    return false;
}

int clsDAOEntry::SaveRecord(bool)
{
    return MsgBox(QStringLiteral("Do you want to Save this Record First?"),
                  MsgButtons::YesNoCancel | MsgButtons::Information | MsgButtons::DefaultButton2,
                  QStringLiteral("Save Option"));
}

bool clsDAOEntry::PreSaveValue(QWidget* ctrl) { return BoundControls::PreSaveValue(ctrl); }

RowWriter::FieldWords clsDAOEntry::fieldWords() const
{
    const QPointer<QWidget> form = window();
    return [form](const QString& field) {
        if (!form) { return QString(); }
        const QList<QWidget*> controls = BoundControls::boundControls(form);
        for (const QWidget* control : controls) {
            if (BoundControls::GetDataField(control).compare(field, Qt::CaseInsensitive) == 0) {
                return BoundControls::fieldInWords(control);
            }
        }
        return QString();
    };
}

bool clsDAOEntry::SQLInsertRow()
{
    if (!m_db) { return false; }
    return RowWriter::SQLInsertRow(*m_db, m_tableName, m_columns, fieldWords());
}

bool clsDAOEntry::SQLUpdateRow()
{
    if (!m_db) { return false; }
    return RowWriter::SQLUpdateRow(*m_db, m_tableName, m_columns, m_uniqueGUID, &m_shownRow, fieldWords());
}

bool clsDAOEntry::SQLDeleteRow()
{
    if (!m_db) { return false; }
    return RowWriter::SQLDeleteRow(*m_db, m_tableName, m_columns);
}
