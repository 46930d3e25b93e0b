#include "platform/dao/Recordset.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Metadata.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/RowSet.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/ValueConvert.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dao {

using detail::RowSet;

namespace {

// Every row (of RecordCount's visited rows, of the rows handed to views).
constexpr long kAll = std::numeric_limits<long>::max();

// A bookmark: which row list, and the row's serial in it.
QByteArray makeBookmark(quint64 list, qint64 serial)
{
    QByteArray bytes(1 + 2 * sizeof(qint64), Qt::Uninitialized);
    bytes[0] = 'B';
    std::memcpy(bytes.data() + 1, &list, sizeof(quint64));
    std::memcpy(bytes.data() + 1 + sizeof(quint64), &serial, sizeof(qint64));
    return bytes;
}

} // namespace

struct Recordset::Impl {
    std::shared_ptr<Database> db;
    std::shared_ptr<RowSet> rows;
    QString name;
    int type = dbOpenDynaset;
    std::vector<std::unique_ptr<Field>> fields;

    qint64 serial = -1;          // the current row, when there is one
    long index = -1;             // its position; good while the list's version is `indexVersion`
    bool found = false;          // false once the row left the list (deleted)
    quint64 indexVersion = 0;
    bool bof = true;
    bool eof = true;
    bool moved = false;          // a forward-only recordset has left its first row
    long reached = 0;            // rows visited from the first; kAll once past the last
    long exposed = 0;            // rows handed to views; kAll once all were

    int editMode = dbEditNone;
    QVariantList buffer;
    std::vector<char> dirty;
    QVariantList stored;         // the row's stored values at Edit
    qint64 editSerial = -1;

    bool noMatch = false;
    QString filter;
    QString sort;
    qint64 lastModified = -1;
    bool closed = false;

    bool forwardOnly() const { return type == dbOpenForwardOnly; }

    void checkOpen() const
    {
        if (closed || !db || !db->isOpen()) { raise(Err::ObjectClosed); }
    }

    void makeFields(Recordset* self)
    {
        fields.clear();
        for (std::size_t i = 0; i < rows->columns().size(); ++i) {
            fields.push_back(std::unique_ptr<Field>(new Field(self, static_cast<int>(i))));
        }
    }

    void locate()
    {
        if (serial < 0 || indexVersion == rows->version()) { return; }
        index = rows->indexOf(serial, &found);
        indexVersion = rows->version();
    }

    bool onRow()
    {
        if (bof || eof || serial < 0) { return false; }
        locate();
        return true;
    }

    bool hasCurrent() { return onRow() && found; }

    void requireCurrent()
    {
        checkOpen();
        if (onRow() && !found) { raise(Err::RecordDeleted); }
        if (!hasCurrent()) { raise(Err::NoCurrentRecord); }
    }

    void cancelEdit()
    {
        editMode = dbEditNone;
        buffer.clear();
        dirty.clear();
        stored.clear();
    }

    // `straight`: the next row on the straight way forward (MoveNext).
    void goTo(long target, bool straight = false)
    {
        cancelEdit();
        serial = -1;
        if (target < 0) {
            bof = true;
            eof = !rows->reach(0);
            return;
        }
        if (!rows->reach(target)) {
            eof = true;
            bof = rows->size() == 0;
            reached = kAll;
            return;
        }
        serial = rows->serialAt(target);
        index = target;
        found = true;
        indexVersion = rows->version();
        bof = eof = false;
        rows->visit(straight);
        if (reached != kAll) { reached = std::max(reached, target + 1); }
    }

    // The position after the current row (or where a deleted one stood).
    long nextIndex()
    {
        if (bof) { return 0; }
        locate();
        return found ? index + 1 : index;
    }

    // On a row that is still where it was found, not editing: its values are
    // as the rows have them.
    bool onPlainRow() const
    {
        return !closed && editMode == dbEditNone && !bof && !eof && serial >= 0 && found
               && indexVersion == rows->version() && db->isOpen();
    }

    QVariant value(int column)
    {
        if (onPlainRow()) {
            if (rows->servesStraight(index)) { return rows->cursorValue(column); }
            QVariant v;
            if (!rows->valueInto(index, column, v)) { raise(Err::RecordDeleted); }
            return v;
        }
        checkOpen();
        if (editMode != dbEditNone) { return buffer[column]; }
        requireCurrent();
        // Deleted by another workstation since the row was listed.
        std::optional<QVariant> v = rows->value(index, column);
        if (!v) { raise(Err::RecordDeleted); }
        return *std::move(v);
    }

    void refuseBackward() const
    {
        if (forwardOnly()) { raise(Err::InvalidOperation); }
    }

    void refuseUnsupported() const
    {
        if (forwardOnly()) { raise(Err::OperationNotSupported); }
    }

    void find(const QString& criteria, long start, int step)
    {
        checkOpen();
        refuseUnsupported();
        cancelEdit();
        noMatch = true;
        const long at = rows->find(criteria, start, step);
        if (at < 0) { return; }
        goTo(at);
        noMatch = false;
    }

    void reset()
    {
        cancelEdit();
        serial = -1;
        bof = eof = true;
        moved = false;
        reached = 0;
        exposed = 0;
        lastModified = -1;
        noMatch = false;
    }
};

Recordset::Recordset() : d(std::make_unique<Impl>()) {}

std::shared_ptr<Recordset> Recordset::open(std::shared_ptr<Database> db, const QString& source, int type, int options,
                                           const QVariantMap& params)
{
    // A lock on the rows read lasts as long as the transaction that reads
    // them: outside one it would end with the reading.
    if ((options & dbLockRows) && db->transactionLevel() == 0) {
        raiseWith(Err::InvalidOperation, QStringLiteral("Rows are locked for writing only inside a transaction."));
    }
    std::shared_ptr<Recordset> rs(new Recordset);
    Impl& d = *rs->d;
    d.db = db;
    d.type = type;
    QString sql;
    if (const auto ident = sqltext::singleIdentifier(source)) {
        // A table, or a stored query (on the server a view is made of it
        // where it takes no parameters).
        bool isView = false;
        if (const auto real = db->objectName(*ident, &isView)) {
            d.name = db->hasFeature(store::Feature::FoldsNames) ? *ident : *real;
            sql = QStringLiteral("SELECT * FROM ") + sqltext::quoteIdentifier(*real);
        } else if (const auto stored = db->storedQuery(*ident)) {
            d.name = *ident;
            sql = *stored;
        } else {
            raise(Err::NoSuchObject, *ident);
        }
    } else {
        d.name = source.left(256);
        sql = source;
    }
    if ((options & dbLockRows) && !db->hasFeature(store::Feature::WriteLockAtBegin)) {
        // A transaction that holds no lock from its start (a server's): the
        // rows read are locked as they are read, until the transaction ends.
        const QString locking = QStringLiteral("SELECT 1 FROM (%1) AS __qz_locked FOR UPDATE")
                                    .arg(sqltext::withoutTrailingSemicolons(sql));
        db->firstValue(locking, params);
    }
    d.rows = RowSet::open(RowSet::Source{db, sqltext::withoutTrailingSemicolons(sql), type, options, params});
    d.makeFields(rs.get());
    db->attach(rs.get());
    d.goTo(0);
    return rs;
}

Recordset::~Recordset()
{
    Close();
}

void Recordset::Close()
{
    if (d->closed) { return; }
    d->closed = true;
    d->cancelEdit();
    if (d->rows) { d->rows->releaseStatements(); }
    if (d->db) { d->db->detach(this); }
}

bool Recordset::isOpen() const { return !d->closed && d->db && d->db->isOpen(); }

std::shared_ptr<Recordset> Recordset::Clone()
{
    d->checkOpen();
    d->refuseUnsupported();
    std::shared_ptr<Recordset> rs(new Recordset);
    Impl& c = *rs->d;
    c.db = d->db;
    c.rows = d->rows;
    c.name = d->name;
    c.type = d->type;
    c.makeFields(rs.get());
    c.db->attach(rs.get());
    c.goTo(0);
    return rs;
}

QString Recordset::Name() const { return d->name; }
int Recordset::Type() const { return d->type; }
bool Recordset::Updatable() const { return d->rows->updatable(); }
std::shared_ptr<Database> Recordset::database() const { return d->db; }

bool Recordset::BOF() const { d->checkOpen(); return d->bof; }
bool Recordset::EOF_() const { d->checkOpen(); return d->eof; }

void Recordset::MoveFirst()
{
    d->checkOpen();
    if (d->moved) { d->refuseBackward(); }
    if (!d->rows->reach(0)) { raise(Err::NoCurrentRecord); }
    d->goTo(0);
}

void Recordset::MoveNext()
{
    d->checkOpen();
    if (d->eof) { raise(Err::NoCurrentRecord); }
    d->goTo(d->nextIndex(), true);
    d->moved = true;
}

void Recordset::MovePrevious()
{
    d->checkOpen();
    d->refuseBackward();
    if (d->bof) { raise(Err::NoCurrentRecord); }
    if (d->eof) {
        d->rows->complete();
        d->goTo(d->rows->size() - 1);
        return;
    }
    d->locate();
    d->goTo(d->index - 1);
}

void Recordset::MoveLast()
{
    d->checkOpen();
    d->refuseBackward();
    d->rows->complete();
    if (d->rows->size() == 0) { raise(Err::NoCurrentRecord); }
    d->goTo(d->rows->size() - 1);
    d->reached = kAll;
}

void Recordset::Move(long rows)
{
    d->checkOpen();
    if (rows < 0) { d->refuseBackward(); }
    if (rows == 0) { d->requireCurrent(); return; }
    if (d->bof || d->eof) { raise(Err::NoCurrentRecord); }
    d->locate();
    const long base = !d->found && rows > 0 ? d->index - 1 : d->index;
    d->goTo(base + rows);
    d->moved = true;
}

long Recordset::RecordCount()
{
    d->checkOpen();
    if (d->type == dbOpenTable || d->reached == kAll) {
        d->rows->complete();
        return d->rows->size();
    }
    return std::min(d->rows->size(), d->reached);
}

long Recordset::AbsolutePosition() const
{
    d->checkOpen();
    return d->hasCurrent() ? d->index : -1;
}

void Recordset::setAbsolutePosition(long position)
{
    d->checkOpen();
    d->refuseBackward();
    if (position < 0 || !d->rows->reach(position)) { raise(Err::InvalidArgument); }
    d->goTo(position);
}

int Recordset::FieldCount() const { return static_cast<int>(d->fields.size()); }

Field& Recordset::Fields(const QString& name)
{
    d->checkOpen();
    const int index = d->rows->columnIndex(name);
    if (index < 0) { raise(Err::ItemNotFound); }
    return *d->fields[static_cast<std::size_t>(index)];
}

Field& Recordset::Fields(int index)
{
    d->checkOpen();
    if (index < 0 || static_cast<std::size_t>(index) >= d->fields.size()) { raise(Err::ItemNotFound); }
    return *d->fields[static_cast<std::size_t>(index)];
}

int Recordset::EditMode() const { return d->editMode; }

void Recordset::Edit()
{
    d->checkOpen();
    if (!d->rows->updatable()) { raise(Err::NotUpdatable); }
    d->cancelEdit();
    d->requireCurrent();
    // What the row holds now: what is shown while editing, and what Update
    // checks is still there.
    RowSet::Fresh fresh = d->rows->readAfresh(d->index);
    d->buffer = std::move(fresh.values);
    d->stored = std::move(fresh.stored);
    d->dirty.assign(d->fields.size(), 0);
    d->editSerial = d->serial;
    d->editMode = dbEditInProgress;
}

void Recordset::AddNew()
{
    d->checkOpen();
    if (!d->rows->updatable()) { raise(Err::NotUpdatable); }
    d->cancelEdit();
    d->buffer = QVariantList(FieldCount());
    d->dirty.assign(d->fields.size(), 0);
    d->editMode = dbEditAdd;
}

void Recordset::CancelUpdate()
{
    d->checkOpen();
    if (d->editMode == dbEditNone) { raise(Err::UpdateWithoutEdit); }
    d->cancelEdit();
}

void Recordset::Update()
{
    d->checkOpen();
    if (d->editMode == dbEditNone) { raise(Err::UpdateWithoutEdit); }
    for (int i = 0; i < FieldCount(); ++i) {
        if (!d->dirty[static_cast<std::size_t>(i)] || !d->buffer[i].isNull()) { continue; }
        if (const FieldMeta* m = d->rows->meta(i); m && m->required) {
            raise(Err::FieldRequired, d->rows->columns()[static_cast<std::size_t>(i)].name);
        }
    }
    if (d->editMode == dbEditInProgress) {
        d->rows->update(d->editSerial, d->buffer, d->dirty, d->stored);
        d->lastModified = d->editSerial;
    } else {
        d->lastModified = d->rows->insert(d->buffer, d->dirty);
        if (d->reached != kAll) { ++d->reached; }
    }
    d->cancelEdit();
}

void Recordset::Delete()
{
    d->checkOpen();
    if (!d->rows->updatable()) { raise(Err::NotUpdatable); }
    d->cancelEdit();
    d->requireCurrent();
    const std::optional<QVariantList> shown = d->rows->rowValues(d->index);
    if (!shown) { raise(Err::RecordDeleted); }
    const long at = d->index;
    d->rows->remove(d->serial, *shown);
    if (d->reached != kAll && at < d->reached) { --d->reached; }
}

void Recordset::FindFirst(const QString& criteria) { d->find(criteria, 0, 1); }

void Recordset::FindNext(const QString& criteria)
{
    d->checkOpen();
    if (d->eof && !d->forwardOnly()) { d->noMatch = true; return; }
    d->find(criteria, d->nextIndex(), 1);
}

void Recordset::FindPrevious(const QString& criteria)
{
    d->checkOpen();
    if (d->bof && !d->forwardOnly()) { d->noMatch = true; return; }
    if (d->eof) {
        d->rows->complete();
        d->find(criteria, d->rows->size() - 1, -1);
        return;
    }
    d->locate();
    d->find(criteria, d->index - 1, -1);
}

void Recordset::FindLast(const QString& criteria)
{
    d->checkOpen();
    d->rows->complete();
    d->find(criteria, d->rows->size() - 1, -1);
}

bool Recordset::NoMatch() const { return d->noMatch; }

bool Recordset::Bookmarkable() const { return !d->forwardOnly(); }

QByteArray Recordset::Bookmark() const
{
    d->checkOpen();
    d->refuseUnsupported();
    d->requireCurrent();
    return makeBookmark(d->rows->id(), d->serial);
}

void Recordset::setBookmark(const QByteArray& bookmark)
{
    d->checkOpen();
    d->refuseUnsupported();
    quint64 list = 0;
    qint64 serial = -1;
    if (bookmark.size() == 1 + 2 * static_cast<int>(sizeof(qint64)) && bookmark[0] == 'B') {
        std::memcpy(&list, bookmark.constData() + 1, sizeof(quint64));
        std::memcpy(&serial, bookmark.constData() + 1 + sizeof(quint64), sizeof(qint64));
    }
    bool found = false;
    const long index = list == d->rows->id() ? d->rows->indexOf(serial, &found) : -1;
    if (!found) { raise(Err::InvalidBookmark); }
    d->goTo(index);
}

QByteArray Recordset::LastModified() const
{
    d->checkOpen();
    if (d->lastModified < 0) { raise(Err::NoCurrentRecord); }
    return makeBookmark(d->rows->id(), d->lastModified);
}

QString Recordset::Filter() const { return d->filter; }
void Recordset::setFilter(const QString& filter) { d->filter = filter; }
QString Recordset::Sort() const { return d->sort; }
void Recordset::setSort(const QString& sort) { d->sort = sort; }

std::shared_ptr<Recordset> Recordset::OpenRecordset(int type, int options)
{
    d->checkOpen();
    // The new recordset's statement is written in the engine's dialect, as
    // the source, the filter and the sort are: its row source translates it
    // once, as it does every statement it reads.
    const QString& source = d->rows->source().sql;
    const QString condition = d->filter.trimmed();
    const QString sort = d->sort.trimmed();
    const auto p = sqltext::parseSelect(source);
    QString text;
    if (p && !p->distinct && !p->aggregate && p->groupBy.isEmpty() && p->having.isEmpty()) {
        // Rows of tables stay rows of tables: the new recordset can be keyed
        // too. The filter and the sort name the fields as this recordset
        // does, beside its FROM clause.
        text = QStringLiteral("SELECT %1 FROM %2").arg(p->selectList, p->fromClause);
        QStringList conditions;
        if (!p->where.isEmpty()) { conditions.append(u'(' + p->where + u')'); }
        if (!condition.isEmpty()) { conditions.append(u'(' + d->rows->inListTerms(condition, true) + u')'); }
        if (!conditions.isEmpty()) { text += QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND ")); }
        const QString order = sort.isEmpty() ? p->orderBy : d->rows->inListTerms(sort, true);
        if (!order.isEmpty()) { text += QStringLiteral(" ORDER BY ") + order; }
        if (!p->tail.isEmpty()) { text += u' ' + p->tail; }
    } else {
        // (Named: a server wants a name for every table a query reads.)
        text = QStringLiteral("SELECT * FROM (%1) AS __qz_q").arg(source);
        if (!condition.isEmpty()) { text += QStringLiteral(" WHERE ") + condition; }
        if (!sort.isEmpty()) { text += QStringLiteral(" ORDER BY ") + sort; }
    }
    auto rs = open(d->db, text, type < 0 ? d->type : type, options, d->rows->source().params);
    rs->d->name = d->name;
    return rs;
}

void Recordset::Requery()
{
    d->checkOpen();
    d->reset();
    d->rows = RowSet::open(d->rows->source());
    d->goTo(0);
}

long Recordset::fetchedCount() const
{
    const long size = d->rows->size();
    const long handed = std::max(d->exposed, d->reached);
    return handed == kAll ? size : std::min(size, handed);
}

bool Recordset::canFetchMore() const
{
    if (!isOpen()) { return false; }
    const long fetched = fetchedCount();
    try {
        return d->rows->reach(fetched);
    } catch (const AppError&) {
        // A view asks from inside Qt: it is offered the rows read so far,
        // and the next move on the recordset raises the error.
        return fetched < d->rows->size();
    }
}

long Recordset::fetchMore(long rows)
{
    d->checkOpen();
    const long before = fetchedCount();
    const long wanted = rows >= kAll - before ? kAll : before + rows;
    if (wanted != kAll) { d->rows->reach(wanted - 1); }
    else { d->rows->complete(); }
    d->exposed = d->rows->isComplete() && wanted >= d->rows->size() ? kAll : wanted;
    return fetchedCount() - before;
}

long Recordset::countRows()
{
    d->checkOpen();
    return d->rows->countAll();
}

QVariant Recordset::rowValue(long row, int column)
{
    d->checkOpen();
    if (column < 0 || column >= FieldCount() || row < 0 || !d->rows->reach(row)) { return QVariant(); }
    return d->rows->value(row, column).value_or(QVariant());
}

// Field

QString Field::Name() const { return m_rs->d->rows->columns()[static_cast<std::size_t>(m_index)].name; }

int Field::Type() const
{
    auto& d = *m_rs->d;
    if (const FieldMeta* m = d.rows->meta(m_index, true); m && m->type > 0) { return m->type; }
    const detail::Column& c = d.rows->columns()[static_cast<std::size_t>(m_index)];
    if (c.type > 0) { return c.type; }
    // An expression whose type the statement does not tell: the kind of value it gives.
    QVariant v;
    if (d.hasCurrent() || d.editMode != dbEditNone) { v = d.value(m_index); }
    switch (v.metaType().id()) {
    case QMetaType::Int: return dbLong;
    case QMetaType::LongLong: return dbBigInt;
    case QMetaType::Double: return dbDouble;
    case QMetaType::QByteArray: return dbLongBinary;
    default: return dbText;
    }
}

int Field::Size() const
{
    auto& d = *m_rs->d;
    if (const FieldMeta* m = d.rows->meta(m_index, true); m && m->size > 0) { return m->size; }
    const detail::Column& c = d.rows->columns()[static_cast<std::size_t>(m_index)];
    return c.type > 0 ? c.size : defaultSize(Type());
}

bool Field::Required() const
{
    const FieldMeta* m = m_rs->d->rows->meta(m_index);
    return m && m->required;
}

bool Field::AllowZeroLength() const
{
    const FieldMeta* m = m_rs->d->rows->meta(m_index);
    return m && m->allowZeroLength;
}

int Field::Attributes() const
{
    const FieldMeta* m = m_rs->d->rows->meta(m_index);
    return m ? m->attributes : 0;
}

QString Field::SourceTable() const { return m_rs->d->rows->columns()[static_cast<std::size_t>(m_index)].table; }
QString Field::SourceField() const { return m_rs->d->rows->columns()[static_cast<std::size_t>(m_index)].origin; }

QVariant Field::Value() const
{
    // The straight way forward first: the value from the moving statement.
    Recordset::Impl& d = *m_rs->d;
    if (d.onPlainRow() && d.rows->servesStraight(d.index)) { return d.rows->cursorValue(m_index); }
    return d.value(m_index);
}

void Field::setValue(const QVariant& value)
{
    auto& d = *m_rs->d;
    d.checkOpen();
    if (d.editMode == dbEditNone) { raise(Err::UpdateWithoutEdit); }
    const detail::Column& c = d.rows->columns()[static_cast<std::size_t>(m_index)];
    // A column of the missing side of an outer join has no row to go to.
    if (!c.writable || (d.editMode == dbEditInProgress && !d.rows->hasRowIn(d.editSerial, c.tableRef))) {
        raise(Err::FieldNotUpdatable);
    }
    d.buffer[m_index] = normalizeForField(Type(), Size(), value);
    d.dirty[static_cast<std::size_t>(m_index)] = 1;
}

QVariant Field::Properties(const QString& name) const
{
    const QString key = name.toLower();
    if (key == QLatin1String("name")) { return Name(); }
    if (key == QLatin1String("type")) { return Type(); }
    if (key == QLatin1String("size")) { return Size(); }
    if (key == QLatin1String("required")) { return Required(); }
    if (key == QLatin1String("allowzerolength")) { return AllowZeroLength(); }
    if (key == QLatin1String("attributes")) { return Attributes(); }
    if (key == QLatin1String("ordinalposition")) { return OrdinalPosition(); }
    if (key == QLatin1String("sourcetable")) { return SourceTable(); }
    if (key == QLatin1String("sourcefield")) { return SourceField(); }
    if (key == QLatin1String("value")) { return Value(); }
    if (auto own = ownProperty(name)) { return *std::move(own); }
    raise(Err::PropertyNotFound);
}

std::optional<QVariant> Field::ownProperty(const QString& name) const
{
    if (const FieldMeta* m = m_rs->d->rows->meta(m_index)) {
        for (auto it = m->properties.constBegin(); it != m->properties.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) { return it.value(); }
        }
    }
    return std::nullopt;
}

} // namespace dao
