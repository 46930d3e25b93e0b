#include "core/entry/EntryWindow.h"

#include "core/DatabaseReopen.h"
#include "core/MessageBoxes.h"
#include "core/RequireDatabase.h"
#include "core/SqlLiterals.h"
#include "core/WaitCursor.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/BoundControls.h"
#include "core/controls/GridCombo.h"
#include "core/controls/KeyboardOrder.h"
#include "core/entry/RowWriter.h"
#include "core/entry/SaveRefused.h"
#include "core/entry/TemplateWindow.h"
#include "core/entry/clsDAOEntry.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QCloseEvent>
#include <QtGui/QColor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <optional>

namespace {

// The scroll area around a window's controls: as large as the controls would
// have it when there is room.
class BodyScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        if (!widget()) { return QScrollArea::sizeHint(); }
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

// The largest number a 16-bit key holds.
constexpr long kLargestInteger = 32767;

QVariant newKey(KeyKind kind) { return kind == KeyKind::Text ? QVariant(QString()) : QVariant(-1); }

int columnType(KeyKind kind)
{
    switch (kind) {
    case KeyKind::Integer: return dao::dbInteger;
    case KeyKind::Text: return dao::dbText;
    default: return dao::dbLong;
    }
}

QVariant boundKey(KeyKind kind, const QVariant& value)
{
    return kind == KeyKind::Text ? SQLTextValue(value) : SQLNumberValue(value);
}

// The key a box's text gives. A number key is a whole number: a fraction
// would be rounded for the key while the row took the text as typed, and
// the saved row could not be shown again.
QVariant typedKey(KeyKind kind, const QString& typed, const QString& source)
{
    if (kind == KeyKind::Text) { return typed; }
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString number = typed.trimmed();
    if (!whole.match(number).hasMatch()) { throw AppError(13, source, QStringLiteral("Type mismatch")); }
    if (kind == KeyKind::Integer) { return QVariant::fromValue(static_cast<qint16>(vb::CInt(number))); }
    return QVariant(static_cast<qint32>(vb::CLng(number)));
}

} // namespace

EntryWindow::EntryWindow(Settings settings, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings)), m_entry(std::make_unique<clsDAOEntry>())
{
    setObjectName(m_settings.windowName);
    m_entry->setDBEntryForm(this);
    for (const KeyField& key : m_settings.keys) { setKeyValue(key.name, newKey(key.kind)); }

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("vseBody"));
    // A window given less room than its controls need scrolls instead of
    // squeezing them: no caption or value is cut.
    auto* scroll = new BodyScroll(this);
    scroll->setObjectName(QStringLiteral("vseBodyScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_body);
    m_cmdNew = new QPushButton(QStringLiteral("Sa&ve"), this);
    m_cmdNew->setObjectName(QStringLiteral("cmdNew"));
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = m_buttonBand = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdNew);
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    connect(m_cmdNew, &QPushButton::clicked, this, &EntryWindow::Save);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { TemplateWindow::closeWithFrame(*this); });
    TemplateWindow::onActivated(*this, [this] { windowActivated(); });
    DatabaseReopen& reopen = DatabaseReopen::notifier();
    reopen.addUnsavedWorkCheck(this, [this] { return settleChanges(); });
    connect(&reopen, &DatabaseReopen::closing, this, [this] { databasesClosing(); });
    connect(&reopen, &DatabaseReopen::reopened, this, [this] { databasesReopened(); });
}

EntryWindow::~EntryWindow() = default;

QVariant EntryWindow::keyValue(const QString& name) const { return property(name.toUtf8().constData()); }

void EntryWindow::setKeyValue(const QString& name, const QVariant& key) { setProperty(name.toUtf8().constData(), key); }

QVariant EntryWindow::keyValue() const
{
    return m_settings.keys.isEmpty() ? QVariant() : keyValue(m_settings.keys.last().name);
}

void EntryWindow::setKeyValue(const QVariant& key)
{
    if (!m_settings.keys.isEmpty()) { setKeyValue(m_settings.keys.last().name, key); }
}

bool EntryWindow::showsRecord(const QVariantMap& properties) const
{
    if (m_pushedButton == 0 || m_leftWithFolder || m_settings.keys.isEmpty()) { return false; }
    const QVariant pushed = properties.value(QStringLiteral("PushedButton"));
    if (!pushed.isValid() || vb::IsNull(pushed) || vb::CLng(pushed) == 0) { return false; }
    if (!properties.contains(m_settings.keys.last().name)) { return false; }
    for (const KeyField& key : m_settings.keys) {
        const auto given = properties.constFind(key.name);
        // A key the opener leaves out (the customer of an order found by its
        // location and number) does not tell the row.
        if (given == properties.cend()) { continue; }
        const QVariant shown = keyValue(key.name);
        if (!shown.isValid() || !given->isValid() || vb::IsNull(shown) || vb::IsNull(*given)) { return false; }
        // Text keys compare as the store compares them, without regard to case.
        const bool same = key.kind == KeyKind::Text
            ? vb::CStr(shown).compare(vb::CStr(*given), Qt::CaseInsensitive) == 0
            : vb::CLng(shown) == vb::CLng(*given);
        if (!same) { return false; }
    }
    return true;
}

QWidget* EntryWindow::keyBox(const QString& name) const
{
    // Asked at every save and every showing: the boxes of every key are found
    // in one walk over the window, and kept.
    const QString key = name.toUpper();
    if (const QPointer<QWidget> known = m_keyBoxes.value(key); known) { return known; }
    QSet<QString> keys{key};
    for (const KeyField& k : m_settings.keys) { keys.insert(k.name.toUpper()); }
    QSet<QString> seen;
    const QList<QWidget*> controls = BoundControls::boundControls(this);
    for (QWidget* control : controls) {
        const QString field = BoundControls::GetDataField(control).toUpper();
        if (!keys.contains(field) || seen.contains(field)) { continue; }
        seen.insert(field);
        m_keyBoxes.insert(field, control);
    }
    return m_keyBoxes.value(key);
}

void EntryWindow::setDataDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }

std::shared_ptr<dao::Database> EntryWindow::dataDatabase() const
{
    return ownOrOpenDataDatabase(m_db.get());
}

std::shared_ptr<dao::Database> EntryWindow::database() const
{
    return requireDataDatabase(m_db.get(), m_settings.windowName);
}

bool EntryWindow::guarded(const QString& procedure, const std::function<void()>& action, bool wait)
{
    std::optional<WaitCursor> hourglass;
    if (wait) { hourglass.emplace(); }
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        hourglass.reset();
        ShowErrorBox(procedure.contains(u'.') ? procedure : m_settings.windowName + u'.' + procedure, e);
    }
    return false;
}

void EntryWindow::loadOnce()
{
    if (m_controlsLoaded) { return; }
    m_controlsLoaded = true;
    guarded(QStringLiteral("Form_Load"), [this] { loadControls(); });
}

void EntryWindow::fillLookup(GridCombo& combo, const QString& sql, const QString& storedRowSql)
{
    auto rs = database()->OpenRecordset(sql, dao::dbOpenSnapshot);
    funcDAOResultset::FillListFromRecordset(&combo, *rs, false);
    if (storedRowSql.isEmpty()) { return; }
    for (const Lookup& lookup : std::as_const(m_lookups)) {
        if (lookup.combo == &combo) { return; }
    }
    m_lookups.append({&combo, storedRowSql});
}

void EntryWindow::keepStoredLookupValues()
{
    const std::shared_ptr<dao::Database> db = dataDatabase();
    if (!db) { return; }
    for (const Lookup& lookup : std::as_const(m_lookups)) {
        funcDAOResultset::KeepStoredValue(*lookup.combo, *db, lookup.storedRowSql, lookup.combo->Value());
    }
}

bool EntryWindow::isTyped(const KeyField& key) const { return !isCounter() && !key.fromOpener; }

void EntryWindow::showKeyBoxLocked()
{
    if (!isCounter()) {
        // A stored row is saved by the key it was shown with: a key box that
        // could be changed would only seem to rename the row.
        for (const KeyField& key : m_settings.keys) {
            if (!isTyped(key)) { continue; }
            auto* box = qobject_cast<QLineEdit*>(keyBox(key.name));
            if (!box) { continue; }
            // A box its window keeps read-only (a key given by the opener) stays so.
            static constexpr char kOwnReadOnly[] = "quenzarOwnReadOnly";
            if (!box->property(kOwnReadOnly).isValid()) { box->setProperty(kOwnReadOnly, box->isReadOnly()); }
            box->setReadOnly(box->property(kOwnReadOnly).toBool() || m_pushedButton != 0);
        }
        return;
    }
    if (m_settings.keys.isEmpty()) { return; }
    auto* box = qobject_cast<QLineEdit*>(keyBox(m_settings.keys.last().name));
    if (!box) { return; }
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaxLength(8);
    // Set again after every save: the framework's required check gives an
    // optional box its normal colours back.
    BoundControls::setBackColor(box, QColor(0xE0, 0xE0, 0xE0));
}

QString EntryWindow::rowSql() const
{
    QStringList terms;
    for (qsizetype i = 0; i < m_settings.keys.size(); ++i) {
        terms.append(RowWriter::sqlName(m_settings.keys[i].name) + QStringLiteral(" = :key%1").arg(i));
    }
    return QStringLiteral("SELECT * FROM ") + RowWriter::sqlName(m_settings.table) + QStringLiteral(" WHERE ")
        + terms.join(QStringLiteral(" AND "));
}

QVariantMap EntryWindow::rowParameters() const
{
    QVariantMap values;
    for (qsizetype i = 0; i < m_settings.keys.size(); ++i) {
        const KeyField& key = m_settings.keys[i];
        values.insert(QStringLiteral("key%1").arg(i), boundKey(key.kind, keyValue(key.name)));
    }
    return values;
}

QString EntryWindow::editCaption() const
{
    QStringList parts;
    for (const KeyField& key : m_settings.keys) {
        if (key.inCaption) { parts.append(key.name + QStringLiteral(": ") + keyValue(key.name).toString()); }
    }
    return QStringLiteral("Edit ") + parts.join(QStringLiteral(" and "));
}

QString EntryWindow::newCaption() const { return QStringLiteral("Enter New ") + m_settings.recordKind; }

bool EntryWindow::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (m_pushedButton == 0) { return true; }
    // A key that names no row: there is no stored row to edit.
    if (!rsIn || (rsIn->BOF() && rsIn->EOF_())) { return false; }
    for (const KeyField& key : m_settings.keys) {
        m_entry->AddColumn(key.name, rsIn->Fields(key.name), columnType(key.kind), true, true);
    }
    return true;
}

bool EntryWindow::PostSave()
{
    Display();
    return true;
}

void EntryWindow::Display()
{
    loadOnce();
    // Binding, showing the row and the change snapshot walk the controls once.
    const BoundControls::SharedWalk walk(this);
    try {
        m_entry->setDBConnection(dataDatabase());
        m_entry->Bind(m_settings.table, rowSql(), this, m_settings.table, QString(), rowParameters());
        if (m_pushedButton != 0) {
            m_entry->ShowCurrentRecord();
            keepStoredLookupValues();
            setWindowTitle(editCaption());
        } else {
            m_entry->AddNew();
            setWindowTitle(newCaption());
        }
        if (m_settings.promptOnClose) { m_entry->ResetDataChanged(); }
    } catch (const std::exception& e) {
        ShowErrorBox(m_settings.windowName + QStringLiteral(".Display"), e);
    }
    showKeyBoxLocked();
}

bool EntryWindow::takeNewKey(dao::Database& db)
{
    if (isCounter()) {
        const KeyField& drawn = m_settings.keys.last();
        const long number = GetNextID(db, QStringLiteral("tblUniqueID"), m_settings.counterCode);
        // A 16-bit key that the counter has outgrown is refused, not wrapped;
        // the row's transaction gives the number back.
        if (drawn.kind == KeyKind::Integer && number > kLargestInteger) {
            throw AppError(6, m_settings.windowName,
                           QStringLiteral("Overflow: the next number of the counter \"%1\", %2, is larger than %3, "
                                          "the largest %4 there can be.")
                               .arg(m_settings.counterCode)
                               .arg(number)
                               .arg(kLargestInteger)
                               .arg(drawn.name));
        }
        const QVariant key = drawn.kind == KeyKind::Integer ? QVariant::fromValue(static_cast<qint16>(number))
                                                             : QVariant(static_cast<qint32>(number));
        setKeyValue(drawn.name, key);
        // The keys the opener gave go into the row with the drawn one.
        for (const KeyField& k : m_settings.keys) {
            if (QWidget* box = keyBox(k.name)) { BoundControls::setDefaultValue(box, keyValue(k.name)); }
        }
        return true;
    }
    for (const KeyField& k : m_settings.keys) {
        if (!isTyped(k)) { continue; }
        QWidget* box = keyBox(k.name);
        const QString typed = box ? BoundControls::defaultValue(box).toString() : QString();
        const bool belowOne = k.fromOne && k.kind != KeyKind::Text && !(vb::parseNumber(typed.trimmed()).value_or(0) >= 1);
        if (typed.trimmed().isEmpty() || belowOne) {
            MsgBox(k.prompt, MsgButtons::OKOnly | MsgButtons::Information, k.promptTitle);
            if (box) { box->setFocus(); }
            return false;
        }
    }
    if (!acceptTypedKeys() || !numberNewRow(db)) { return false; }
    for (const KeyField& k : m_settings.keys) {
        QWidget* box = keyBox(k.name);
        if (!isTyped(k)) {
            // The opener's key goes into the row with the typed ones.
            if (box) { BoundControls::setDefaultValue(box, keyValue(k.name)); }
            continue;
        }
        setKeyValue(k.name, typedKey(k.kind, BoundControls::defaultValue(box).toString(), m_settings.windowName));
    }
    return true;
}

bool EntryWindow::insertNewRow()
{
    const std::shared_ptr<dao::Database> db = database();
    // What a failed save puts back: the window is again a new row, and the
    // next Save draws (or reads) the key afresh.
    QVariantList keysBefore;
    QVariantList boxesBefore;
    for (const KeyField& k : m_settings.keys) {
        keysBefore.append(keyValue(k.name));
        QWidget* box = keyBox(k.name);
        boxesBefore.append(box ? BoundControls::defaultValue(box) : QVariant());
    }
    const auto restore = [&] {
        m_pushedButton = 0;
        for (qsizetype i = 0; i < m_settings.keys.size(); ++i) {
            setKeyValue(m_settings.keys[i].name, keysBefore[i]);
            if (QWidget* box = keyBox(m_settings.keys[i].name)) { BoundControls::setDefaultValue(box, boxesBefore[i]); }
        }
    };
    // The number is drawn in the row's own transaction: a row that is not
    // written spends no number.
    dao::Transaction save(*db);
    bool written = false;
    try {
        if (!takeNewKey(*db)) { return false; }
        m_pushedButton = 1;
        written = m_entry->Update(&save);
    } catch (...) {
        restore();
        throw;
    }
    if (!written) { restore(); }
    return written;
}

bool EntryWindow::updateStoredRow()
{
    database();
    // What the window writes with the row (WriteWithRow) belongs to the same
    // save; a row changed meanwhile by another workstation fails the write
    // (3197) and the window keeps what the person typed.
    return m_entry->UpdateInOwnTransaction();
}

bool EntryWindow::saveRecord()
{
    // The key boxes, the save and the showing of the saved row again walk the
    // controls once.
    const BoundControls::SharedWalk walk(this);
    bool saved = false;
    try {
        if (!readyToSave()) { return false; }
        saved = m_pushedButton == 0 ? insertNewRow() : updateStoredRow();
    } catch (const SaveRefused& refusal) {
        // Shown once the save's transaction is undone, so that no box waits
        // for the person while other workstations wait for the write lock.
        MsgBox(refusal.text, refusal.buttons, refusal.title);
        if (refusal.focus) {
            BoundControls::revealControl(refusal.focus);
            refusal.focus->setFocus(Qt::OtherFocusReason);
        }
    } catch (const std::exception& e) {
        ShowErrorBox(m_settings.windowName + QStringLiteral(".cmdNew_Click"), e);
    }
    showKeyBoxLocked();
    // Whatever said why (a check of the window's, the record-entry
    // framework's box, the error box), nothing of this save is stored.
    if (!saved) { saveFailed(); }
    // The listings of such rows show them as stored when the person comes back.
    if (saved) { Q_EMIT savedRows().rowSaved(m_settings.windowName); }
    return saved;
}

EntryWindow::SavedRows& EntryWindow::savedRows()
{
    static SavedRows rows;
    return rows;
}

void EntryWindow::Save()
{
    const WaitCursor hourglass;
    saveRecord();
}

void EntryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed) { return; }
    m_placed = true;
    arrangeForKeyboard(*this);
    TemplateWindow::placeOnOpening(*this, sizeHint(), TemplateWindow::Opening::OverItsOpener);
}

bool EntryWindow::settleChanges()
{
    const bool asks = m_settings.promptOnClose && (m_pushedButton == 1 || m_settings.promptOnCloseNew);
    if (!asks || m_leftWithFolder) { return true; }
    bool changed = false;
    try {
        changed = m_entry->CheckDataChanged();
    } catch (const std::exception& e) {
        // No snapshot to compare with (Display failed early): nothing to save.
        ShowErrorBox(m_settings.windowName + QStringLiteral(".Form_Unload"), e);
    }
    if (!changed) { return true; }
    switch (m_entry->SaveRecord(true)) {
    // A save that fails keeps the window with the edits: its message has
    // said why, and nothing typed is lost.
    case MsgAnswer::Yes: return saveOnClosing();
    case MsgAnswer::No: return true;
    default: return false;
    }
}

void EntryWindow::closeEvent(QCloseEvent* event)
{
    if (!settleChanges()) {
        event->ignore();
        return;
    }
    TemplateWindow::rememberPlace(*this);
    QWidget::closeEvent(event);
}

void EntryWindow::databasesClosing()
{
    m_entry->setSQLRecordset(nullptr);
    m_entry->setDBConnection(nullptr);
}

void EntryWindow::databasesReopened()
{
    try {
        const std::shared_ptr<dao::Database> db = dataDatabase();
        if (!db) { return; }
        if (m_pushedButton != 0) {
            const auto rs = db->OpenRecordset(rowSql(), dao::dbOpenSnapshot, 0, rowParameters());
            if (rs->BOF() && rs->EOF_()) {
                // The row belongs to the data that was closed: the window
                // goes, saying so.
                m_leftWithFolder = true;
                const QString shown = windowTitle();
                TemplateWindow::closeWithFrame(*this);
                MsgBox(QStringLiteral("The window \"%1\" was closed: the data opened again has no such record.")
                           .arg(shown),
                       MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Data Opened Again"));
                return;
            }
            Display();
            return;
        }
        m_entry->setDBConnection(db);
        m_entry->Bind(m_settings.table, rowSql(), this, m_settings.table, QString(), rowParameters());
    } catch (const std::exception& e) {
        ShowErrorBox(m_settings.windowName + QStringLiteral(".Form_Activate"), e);
    }
}

QWidget* openEntryWindow(const QString& name, const QVariantMap& properties, std::shared_ptr<dao::Database> db,
                         const std::function<void(QWidget&)>& after)
{
    if (gclsData && db == gclsData->dbData()) { db.reset(); }
    return windowOpeners().openNew(name, properties, [db, &after](QWidget& window) {
        if (auto* entry = qobject_cast<EntryWindow*>(&window); entry && db) { entry->setDataDatabase(db); }
        invokeDisplay(window);
        if (after) { after(window); }
    });
}
