#include "platform/dao/Recordset.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Metadata.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/SqliteError.h"
#include "platform/dao/ValueConvert.h"

#include <QtCore/QHash>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <sqlite3.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dao {

namespace {

constexpr const char* kKeyParameter = ":__qz_key";
constexpr std::size_t kRowCacheLimit = 4096;

struct Column {
    QString name;
    int type = 0;        // from the declared type; 0 for an expression
    int size = 0;
    QString table;       // the base table the value comes from, if any
    QString origin;      // its column there
    bool writable = false;
    bool metaLoaded = false;
    std::optional<FieldMeta> meta;
};

QString utf8Text(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

QByteArray makeBookmark(char kind, qint64 value, quint64 owner = 0)
{
    QByteArray bytes(1 + sizeof(qint64) + sizeof(quint64), Qt::Uninitialized);
    bytes[0] = kind;
    std::memcpy(bytes.data() + 1, &value, sizeof(qint64));
    std::memcpy(bytes.data() + 1 + sizeof(qint64), &owner, sizeof(quint64));
    return bytes;
}

// Each recordset's own number: a row's position is a bookmark in the
// recordset that counted it and in no other.
quint64 nextRecordsetNumber()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

struct Recordset::Impl {
    Recordset* self = nullptr;
    const quint64 number = nextRecordsetNumber();
    std::shared_ptr<Database> db;
    sqlite3* h = nullptr;
    QString name;
    int type = dbOpenDynaset;
    int options = 0;
    QVariantMap params;

    QString sql;                                     // the rows as asked for
    std::optional<sqltext::SingleTableSelect> parts; // when over one table
    bool keyed = false;                              // rows are known by rowid
    bool updatable = false;
    QString baseTable;
    QString streamSql;
    QString pointSql;

    sqlite3_stmt* stream = nullptr;
    bool streamDone = false;
    long streamSteps = 0;     // rows taken from the statement, to resume after a pause
    long streamRow = -1;      // the row the statement stands on, when it is a known row
    sqlite3_stmt* point = nullptr;
    int offset = 0;           // result columns before the recordset's own

    std::vector<Column> columns;
    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, int> byName;

    std::vector<qint64> keys;             // keyed: rowid of each row in order
    std::vector<QVariantList> rows;       // otherwise: the rows read so far
    std::unordered_set<qint64> added;     // rows added here, shown after the others
    std::vector<qint64> pendingAdded;     // added before all rows were read

    long pos = -1;
    bool bof = true;
    bool eof = true;
    bool curDeleted = false;
    QVariantList cur;
    std::vector<char> curLoaded;

    int editMode = dbEditNone;
    QVariantList buffer;
    std::vector<char> dirty;
    qint64 editKey = 0;

    bool noMatch = false;
    QString filter;
    QString sort;
    qint64 lastModified = -1;
    std::unordered_map<qint64, QVariantList> cache;
    bool closed = false;

    ~Impl() { finalize(); }

    void finalize()
    {
        if (stream) { sqlite3_finalize(stream); stream = nullptr; }
        if (point) { sqlite3_finalize(point); point = nullptr; }
    }

    void checkOpen() const
    {
        if (closed || !db || !db->isOpen()) { raise(Err::ObjectClosed); }
    }

    [[noreturn]] void fail() const { raiseSqliteError(h, db->Name()); }

    void bindParams(sqlite3_stmt* st) const
    {
        const int n = sqlite3_bind_parameter_count(st);
        int missing = 0;
        for (int i = 1; i <= n; ++i) {
            const char* pname = sqlite3_bind_parameter_name(st, i);
            if (!pname) { ++missing; continue; }
            if (qstrcmp(pname, kKeyParameter) == 0) { continue; }
            const QString key = QString::fromUtf8(pname + 1);
            auto it = params.constFind(key);
            if (it == params.constEnd()) {
                for (auto p = params.constBegin(); p != params.constEnd(); ++p) {
                    if (p.key().compare(key, Qt::CaseInsensitive) == 0) { it = p; break; }
                }
            }
            if (it == params.constEnd()) { ++missing; continue; }
            bindValue(st, i, 0, it.value());
        }
        if (missing > 0) {
            sqlite3_finalize(st);
            raise(Err::TooFewParameters, QString::number(missing));
        }
    }

    sqlite3_stmt* prepare(const QString& text) const
    {
        const QByteArray utf8 = dialect::toSqlite(text).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, utf8.constData(), static_cast<int>(utf8.size()), &st, nullptr) != SQLITE_OK) {
            fail();
        }
        if (!st) { raise(Err::InvalidOperation); }
        bindParams(st);
        return st;
    }

    void resolveSource(const QString& source)
    {
        if (const auto ident = sqltext::singleIdentifier(source)) {
            bool isView = false;
            if (const auto real = db->objectName(*ident, &isView)) {
                name = *real;
                sql = QStringLiteral("SELECT * FROM ") + sqltext::quoteIdentifier(*real);
                return;
            }
            if (const auto stored = readQueryDefSql(db->connection(), *ident)) {
                name = *ident;
                sql = *stored;
                return;
            }
            raise(Err::NoSuchObject, *ident);
        }
        name = source.left(256);
        sql = sqltext::withoutTrailingSemicolons(source);
    }

    void build()
    {
        parts = sqltext::parseSingleTableSelect(sql);
        keyed = false;
        if (parts) {
            bool isView = false;
            const auto real = db->objectName(parts->table, &isView);
            if (real && !isView) {
                baseTable = *real;
                keyed = true;
            }
        }
        if (keyed) {
            const sqltext::SingleTableSelect& p = *parts;
            QString rest = QStringLiteral(" FROM ") + p.fromClause;
            if (!p.where.isEmpty()) { rest += QStringLiteral(" WHERE ") + p.where; }
            QString order = p.orderBy.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + p.orderBy;
            if (!p.tail.isEmpty()) { order += u' ' + p.tail; }
            streamSql = QStringLiteral("SELECT %1.rowid AS __qz_rowid, %2%3%4").arg(p.qualifier, p.selectList, rest, order);
            pointSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3.rowid = %4")
                           .arg(p.selectList, p.fromClause, p.qualifier, QLatin1String(kKeyParameter));
            // A table without rowids reads as any other query.
            const QByteArray utf8 = dialect::toSqlite(streamSql).toUtf8();
            sqlite3_stmt* probe = nullptr;
            if (sqlite3_prepare_v2(h, utf8.constData(), static_cast<int>(utf8.size()), &probe, nullptr) != SQLITE_OK) {
                keyed = false;
                baseTable.clear();
            }
            sqlite3_finalize(probe);
        }
        if (!keyed) {
            streamSql = sql;
            pointSql.clear();
        }
        offset = keyed ? 1 : 0;
        updatable = keyed && (type == dbOpenTable || type == dbOpenDynaset) && db->Updatable()
                    && !(options & dbReadOnly);

        stream = prepare(streamSql);
        const int count = sqlite3_column_count(stream) - offset;
        columns.clear();
        fields.clear();
        byName.clear();
        for (int i = 0; i < count; ++i) {
            Column c;
            c.name = utf8Text(sqlite3_column_name(stream, i + offset));
            const QString declared = utf8Text(sqlite3_column_decltype(stream, i + offset));
            if (!declared.isEmpty()) { c.type = typeFromDeclared(declared, &c.size); }
            c.table = utf8Text(sqlite3_column_table_name(stream, i + offset));
            c.origin = utf8Text(sqlite3_column_origin_name(stream, i + offset));
            c.writable = updatable && !c.origin.isEmpty() && c.table.compare(baseTable, Qt::CaseInsensitive) == 0;
            columns.push_back(c);
            fields.push_back(std::unique_ptr<Field>(new Field(self, i)));
            const QString key = c.name.toLower();
            if (!byName.contains(key)) { byName.insert(key, i); }
        }
        cur = QVariantList(count);
        curLoaded.assign(count, 0);
    }

    long known() const { return keyed ? static_cast<long>(keys.size()) : static_cast<long>(rows.size()); }

    QVariantList readRow(sqlite3_stmt* st, int first) const
    {
        QVariantList values;
        values.reserve(static_cast<int>(columns.size()));
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
            values.append(readColumn(st, i + first, columns[i].type));
        }
        return values;
    }

    bool stepStream()
    {
        if (streamDone) { return false; }
        if (!stream) {
            // Resume after the statement let go of the connection.
            stream = prepare(streamSql);
            for (long i = 0; i < streamSteps; ++i) {
                if (sqlite3_step(stream) != SQLITE_ROW) { break; }
            }
        }
        for (;;) {
            const int rc = sqlite3_step(stream);
            if (rc == SQLITE_ROW) {
                ++streamSteps;
                if (keyed) {
                    const qint64 key = sqlite3_column_int64(stream, 0);
                    if (!added.empty() && added.count(key)) { continue; }
                    keys.push_back(key);
                    streamRow = static_cast<long>(keys.size()) - 1;
                } else {
                    rows.push_back(readRow(stream, 0));
                }
                return true;
            }
            if (rc == SQLITE_DONE) {
                streamDone = true;
                sqlite3_finalize(stream);
                stream = nullptr;
                streamRow = -1;
                keys.insert(keys.end(), pendingAdded.begin(), pendingAdded.end());
                pendingAdded.clear();
                return false;
            }
            fail();
        }
    }

    bool ensureRow(long i)
    {
        if (i < 0) { return false; }
        while (known() <= i) {
            if (!stepStream()) { return false; }
        }
        return true;
    }

    void readAll() { while (stepStream()) {} }

    void cancelEdit()
    {
        editMode = dbEditNone;
        buffer.clear();
        dirty.clear();
    }

    void setCurrent(long i)
    {
        pos = i;
        bof = eof = false;
        curDeleted = false;
        if (keyed) {
            for (auto& v : cur) { v = QVariant(); }
            std::fill(curLoaded.begin(), curLoaded.end(), 0);
        } else {
            cur = rows[static_cast<std::size_t>(i)];
            std::fill(curLoaded.begin(), curLoaded.end(), 1);
        }
    }

    void goTo(long target)
    {
        cancelEdit();
        if (target < 0) {
            ensureRow(0);
            pos = -1;
            bof = true;
            eof = known() == 0;
            curDeleted = false;
            return;
        }
        if (!ensureRow(target)) {
            pos = known();
            eof = true;
            bof = known() == 0;
            curDeleted = false;
            return;
        }
        setCurrent(target);
    }

    bool hasCurrent() const { return !bof && !eof && !curDeleted && pos >= 0; }

    void requireCurrent() const
    {
        checkOpen();
        if (curDeleted) { raise(Err::RecordDeleted); }
        if (!hasCurrent()) { raise(Err::NoCurrentRecord); }
    }

    std::optional<QVariantList> fetchByKey(qint64 key)
    {
        if (!point) {
            point = prepare(pointSql);
        }
        sqlite3_bind_int64(point, sqlite3_bind_parameter_index(point, kKeyParameter), key);
        const int rc = sqlite3_step(point);
        std::optional<QVariantList> values;
        if (rc == SQLITE_ROW) { values = readRow(point, 0); }
        sqlite3_reset(point);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) { fail(); }
        return values;
    }

    const QVariant& currentValue(int col)
    {
        if (!curLoaded[static_cast<std::size_t>(col)]) {
            if (keyed && stream && streamRow == pos) {
                cur[col] = readColumn(stream, col + offset, columns[static_cast<std::size_t>(col)].type);
                curLoaded[static_cast<std::size_t>(col)] = 1;
            } else {
                const auto values = fetchByKey(keys[static_cast<std::size_t>(pos)]);
                if (!values) { raise(Err::RecordDeleted); }
                cur = *values;
                std::fill(curLoaded.begin(), curLoaded.end(), 1);
            }
        }
        return cur[col];
    }

    QVariant value(int col)
    {
        checkOpen();
        if (editMode != dbEditNone) { return buffer[col]; }
        requireCurrent();
        return currentValue(col);
    }

    const FieldMeta* meta(int col)
    {
        Column& c = columns[static_cast<std::size_t>(col)];
        if (!c.metaLoaded) {
            c.metaLoaded = true;
            if (!c.table.isEmpty() && !c.origin.isEmpty() && db && db->isOpen()) {
                c.meta = readFieldMeta(db->connection(), c.table, c.origin);
            }
        }
        return c.meta ? &*c.meta : nullptr;
    }

    // A statement run once with bound values; the engine's error when it fails.
    void runWrite(const QString& text, const std::vector<std::pair<int, QVariant>>& values, qint64 key, bool withKey)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, utf8.constData(), static_cast<int>(utf8.size()), &st, nullptr) != SQLITE_OK) { fail(); }
        int index = 1;
        for (const auto& [col, v] : values) {
            bindValue(st, index++, columns[static_cast<std::size_t>(col)].type, v);
        }
        if (withKey) { sqlite3_bind_int64(st, index, key); }
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(h);
            const QString message = QString::fromUtf8(sqlite3_errmsg(h));
            sqlite3_finalize(st);
            raiseSqliteError(code, message, db->Name());
        }
        sqlite3_finalize(st);
    }

    std::vector<char> findMatches(const QString& criteria, std::unordered_set<qint64>& keyMatches)
    {
        std::vector<char> flags;
        if (keyed) {
            sqlite3_stmt* st = prepare(QStringLiteral("SELECT __qz_rowid FROM (%1) WHERE (%2)").arg(streamSql, criteria));
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) { keyMatches.insert(sqlite3_column_int64(st, 0)); }
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) { fail(); }
        } else {
            sqlite3_stmt* st = prepare(
                QStringLiteral("SELECT CASE WHEN (%2) THEN 1 ELSE 0 END FROM (%1)").arg(streamSql, criteria));
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) { flags.push_back(sqlite3_column_int(st, 0) ? 1 : 0); }
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) { fail(); }
        }
        return flags;
    }

    // Looks from row `start` in direction `step` for a row matching `criteria`.
    void find(const QString& criteria, long start, int step)
    {
        checkOpen();
        cancelEdit();
        std::unordered_set<qint64> keyMatches;
        const std::vector<char> flags = findMatches(criteria, keyMatches);
        noMatch = true;
        if (keyed ? keyMatches.empty() : std::find(flags.begin(), flags.end(), 1) == flags.end()) { return; }
        for (long i = start; i >= 0; i += step) {
            if (!ensureRow(i)) { break; }
            const bool match = keyed ? keyMatches.count(keys[static_cast<std::size_t>(i)]) > 0
                                     : (static_cast<std::size_t>(i) < flags.size() && flags[static_cast<std::size_t>(i)]);
            if (match) {
                setCurrent(i);
                noMatch = false;
                return;
            }
        }
    }

    void reset()
    {
        if (stream) { sqlite3_finalize(stream); stream = nullptr; }
        streamDone = false;
        streamSteps = 0;
        streamRow = -1;
        keys.clear();
        rows.clear();
        added.clear();
        pendingAdded.clear();
        cache.clear();
        cancelEdit();
        curDeleted = false;
        pos = -1;
        bof = eof = true;
    }

    void positionFirst()
    {
        if (ensureRow(0)) { setCurrent(0); }
        else { pos = -1; bof = eof = true; }
    }
};

Recordset::Recordset(std::shared_ptr<Database> db, const QString& source, int type, int options,
                     const QVariantMap& params)
    : d(std::make_unique<Impl>())
{
    d->self = this;
    d->db = std::move(db);
    d->h = d->db->handle();
    d->type = type;
    d->options = options;
    d->params = params;
    d->resolveSource(source);
    d->build();
    d->db->attach(this);
    try {
        d->positionFirst();
    } catch (...) {
        d->db->detach(this);
        throw;
    }
}

Recordset::~Recordset()
{
    Close();
}

void Recordset::Close()
{
    if (d->closed) { return; }
    d->finalize();
    d->closed = true;
    d->cancelEdit();
    if (d->db) { d->db->detach(this); }
}

bool Recordset::isOpen() const { return !d->closed && d->db && d->db->isOpen(); }

void Recordset::suspendReading()
{
    if (d->stream) {
        sqlite3_finalize(d->stream);
        d->stream = nullptr;
        d->streamRow = -1;
    }
    if (d->point) { sqlite3_reset(d->point); }
}

QString Recordset::Name() const { return d->name; }
int Recordset::Type() const { return d->type; }
bool Recordset::Updatable() const { return d->updatable; }
std::shared_ptr<Database> Recordset::database() const { return d->db; }

bool Recordset::BOF() const { d->checkOpen(); return d->bof; }
bool Recordset::EOF_() const { d->checkOpen(); return d->eof; }

void Recordset::MoveFirst()
{
    d->checkOpen();
    if (!d->ensureRow(0)) { raise(Err::NoCurrentRecord); }
    d->goTo(0);
}

void Recordset::MoveNext()
{
    d->checkOpen();
    if (d->eof) { raise(Err::NoCurrentRecord); }
    d->goTo(d->bof ? 0 : d->curDeleted ? d->pos : d->pos + 1);
}

void Recordset::MovePrevious()
{
    d->checkOpen();
    if (d->bof) { raise(Err::NoCurrentRecord); }
    if (d->eof) {
        d->readAll();
        d->goTo(d->known() - 1);
        return;
    }
    d->goTo(d->pos - 1);
}

void Recordset::MoveLast()
{
    d->checkOpen();
    d->readAll();
    if (d->known() == 0) { raise(Err::NoCurrentRecord); }
    d->goTo(d->known() - 1);
}

void Recordset::Move(long rows)
{
    d->checkOpen();
    if (rows == 0) { d->requireCurrent(); return; }
    if (d->bof || d->eof) { raise(Err::NoCurrentRecord); }
    const long base = d->curDeleted && rows > 0 ? d->pos - 1 : d->pos;
    d->goTo(base + rows);
}

long Recordset::RecordCount()
{
    d->checkOpen();
    if (d->type == dbOpenTable) { d->readAll(); }
    return d->known() + static_cast<long>(d->pendingAdded.size());
}

long Recordset::AbsolutePosition() const
{
    d->checkOpen();
    return d->hasCurrent() ? d->pos : -1;
}

void Recordset::setAbsolutePosition(long position)
{
    d->checkOpen();
    if (!d->ensureRow(position)) { raise(Err::InvalidArgument); }
    d->goTo(position);
}

int Recordset::FieldCount() const { return static_cast<int>(d->columns.size()); }

Field& Recordset::Fields(const QString& name)
{
    d->checkOpen();
    const auto it = d->byName.constFind(name.toLower());
    if (it == d->byName.constEnd()) { raise(Err::ItemNotFound); }
    return *d->fields[static_cast<std::size_t>(it.value())];
}

Field& Recordset::Fields(int index)
{
    d->checkOpen();
    if (index < 0 || index >= FieldCount()) { raise(Err::ItemNotFound); }
    return *d->fields[static_cast<std::size_t>(index)];
}

int Recordset::EditMode() const { return d->editMode; }

void Recordset::Edit()
{
    d->checkOpen();
    if (!d->updatable) { raise(Err::NotUpdatable); }
    d->cancelEdit();
    d->requireCurrent();
    for (int i = 0; i < FieldCount(); ++i) { d->currentValue(i); }
    d->buffer = d->cur;
    d->dirty.assign(d->columns.size(), 0);
    d->editKey = d->keys[static_cast<std::size_t>(d->pos)];
    d->editMode = dbEditInProgress;
}

void Recordset::AddNew()
{
    d->checkOpen();
    if (!d->updatable) { raise(Err::NotUpdatable); }
    d->cancelEdit();
    d->buffer = QVariantList(FieldCount());
    d->dirty.assign(d->columns.size(), 0);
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
    std::vector<std::pair<int, QVariant>> values;
    QStringList names;
    for (int i = 0; i < FieldCount(); ++i) {
        if (!d->dirty[static_cast<std::size_t>(i)]) { continue; }
        const QVariant& v = d->buffer[i];
        if (v.isNull()) {
            if (const FieldMeta* m = d->meta(i); m && m->required) { raise(Err::FieldRequired, d->columns[i].name); }
        }
        values.emplace_back(i, v);
        names.append(sqltext::quoteIdentifier(d->columns[static_cast<std::size_t>(i)].origin));
    }
    const QString table = sqltext::quoteIdentifier(d->baseTable);
    if (d->editMode == dbEditInProgress) {
        if (!values.empty()) {
            QStringList sets;
            for (const QString& n : names) { sets.append(n + QStringLiteral(" = ?")); }
            d->runWrite(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QLatin1String(", "))),
                        values, d->editKey, true);
        }
        d->lastModified = d->editKey;
        d->cache.erase(d->editKey);
        if (d->pos >= 0 && d->pos < d->known() && d->keys[static_cast<std::size_t>(d->pos)] == d->editKey) {
            // The statement's copy of the row is the old one; read it again by its rowid.
            if (d->streamRow == d->pos) { d->streamRow = -1; }
            std::fill(d->curLoaded.begin(), d->curLoaded.end(), 0);
        }
    } else {
        QString text;
        if (values.empty()) {
            text = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (std::size_t i = 0; i < values.size(); ++i) { marks.append(QStringLiteral("?")); }
            text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        }
        d->runWrite(text, values, 0, false);
        const qint64 key = sqlite3_last_insert_rowid(d->h);
        d->added.insert(key);
        if (d->streamDone) { d->keys.push_back(key); }
        else { d->pendingAdded.push_back(key); }
        d->lastModified = key;
        if (d->bof && d->eof) { d->pos = -1; }
    }
    d->cancelEdit();
}

void Recordset::Delete()
{
    d->checkOpen();
    if (!d->updatable) { raise(Err::NotUpdatable); }
    d->cancelEdit();
    d->requireCurrent();
    const qint64 key = d->keys[static_cast<std::size_t>(d->pos)];
    d->runWrite(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(sqltext::quoteIdentifier(d->baseTable)), {}, key,
                true);
    d->cache.erase(key);
    d->keys.erase(d->keys.begin() + d->pos);
    if (d->streamRow == d->pos) { d->streamRow = -1; }
    else if (d->streamRow > d->pos) { --d->streamRow; }
    d->curDeleted = true;
}

void Recordset::FindFirst(const QString& criteria) { d->find(criteria, 0, 1); }

void Recordset::FindNext(const QString& criteria)
{
    d->checkOpen();
    if (d->eof) { d->noMatch = true; return; }
    d->find(criteria, d->bof ? 0 : d->curDeleted ? d->pos : d->pos + 1, 1);
}

void Recordset::FindPrevious(const QString& criteria)
{
    d->checkOpen();
    if (d->bof) { d->noMatch = true; return; }
    if (d->eof) { d->readAll(); d->find(criteria, d->known() - 1, -1); return; }
    d->find(criteria, d->pos - 1, -1);
}

void Recordset::FindLast(const QString& criteria)
{
    d->checkOpen();
    d->readAll();
    d->find(criteria, d->known() - 1, -1);
}

bool Recordset::NoMatch() const { return d->noMatch; }

QByteArray Recordset::Bookmark() const
{
    d->requireCurrent();
    return d->keyed ? makeBookmark('K', d->keys[static_cast<std::size_t>(d->pos)]) : makeBookmark('R', d->pos, d->number);
}

void Recordset::setBookmark(const QByteArray& bookmark)
{
    d->checkOpen();
    if (bookmark.size() != 1 + static_cast<int>(sizeof(qint64) + sizeof(quint64)) || bookmark[0] != (d->keyed ? 'K' : 'R')) {
        raise(Err::InvalidBookmark);
    }
    qint64 value = 0;
    std::memcpy(&value, bookmark.constData() + 1, sizeof(qint64));
    quint64 owner = 0;
    std::memcpy(&owner, bookmark.constData() + 1 + sizeof(qint64), sizeof(quint64));
    if (!d->keyed && owner != d->number) { raise(Err::InvalidBookmark); }
    if (!d->keyed) {
        if (!d->ensureRow(static_cast<long>(value))) { raise(Err::InvalidBookmark); }
        d->goTo(static_cast<long>(value));
        return;
    }
    for (bool more = true;; more = d->stepStream()) {
        // The rows added here join the list once the last row was read.
        const auto it = std::find(d->keys.begin(), d->keys.end(), value);
        if (it != d->keys.end()) {
            d->goTo(static_cast<long>(it - d->keys.begin()));
            return;
        }
        if (!more) { break; }
    }
    raise(Err::InvalidBookmark);
}

QByteArray Recordset::LastModified() const
{
    d->checkOpen();
    if (d->lastModified < 0) { raise(Err::NoCurrentRecord); }
    return makeBookmark('K', d->lastModified);
}

QString Recordset::Filter() const { return d->filter; }
void Recordset::setFilter(const QString& filter) { d->filter = filter; }
QString Recordset::Sort() const { return d->sort; }
void Recordset::setSort(const QString& sort) { d->sort = sort; }

std::shared_ptr<Recordset> Recordset::OpenRecordset(int type, int options)
{
    d->checkOpen();
    QString text;
    if (d->parts) {
        const sqltext::SingleTableSelect& p = *d->parts;
        text = QStringLiteral("SELECT %1 FROM %2").arg(p.selectList, p.fromClause);
        QStringList conditions;
        if (!p.where.isEmpty()) { conditions.append(u'(' + p.where + u')'); }
        if (!d->filter.trimmed().isEmpty()) { conditions.append(u'(' + d->filter + u')'); }
        if (!conditions.isEmpty()) { text += QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND ")); }
        const QString order = d->sort.trimmed().isEmpty() ? p.orderBy : d->sort;
        if (!order.isEmpty()) { text += QStringLiteral(" ORDER BY ") + order; }
        if (!p.tail.isEmpty()) { text += u' ' + p.tail; }
    } else {
        text = QStringLiteral("SELECT * FROM (%1)").arg(d->sql);
        if (!d->filter.trimmed().isEmpty()) { text += QStringLiteral(" WHERE ") + d->filter; }
        if (!d->sort.trimmed().isEmpty()) { text += QStringLiteral(" ORDER BY ") + d->sort; }
    }
    auto rs = d->db->OpenRecordset(text, type < 0 ? d->type : type, options, d->params);
    rs->d->name = d->name;
    return rs;
}

void Recordset::Requery()
{
    d->checkOpen();
    d->reset();
    d->stream = d->prepare(d->streamSql);
    d->positionFirst();
}

long Recordset::fetchedCount() const { return d->known() + static_cast<long>(d->pendingAdded.size()); }
bool Recordset::canFetchMore() const { return !d->closed && !d->streamDone; }

long Recordset::fetchMore(long rows)
{
    d->checkOpen();
    long fetched = 0;
    while (fetched < rows && d->stepStream()) { ++fetched; }
    return fetched;
}

long Recordset::countRows()
{
    d->checkOpen();
    // Rows added here are listed after the others whether the query selects
    // them or not, so the count has to come from the rows themselves.
    if (d->streamDone || !d->added.empty() || d->type == dbOpenTable) {
        d->readAll();
        return d->known() + static_cast<long>(d->pendingAdded.size());
    }
    QString text = QStringLiteral("SELECT count(*) FROM (%1)").arg(d->streamSql);
    if (d->keyed && d->parts && d->parts->tail.isEmpty()) {
        // Counted straight from the table: the engine keeps a subquery's ORDER
        // BY, and sorting every row only to count them doubles the cost.
        text = QStringLiteral("SELECT count(*) FROM ") + d->parts->fromClause;
        if (!d->parts->where.isEmpty()) { text += QStringLiteral(" WHERE ") + d->parts->where; }
    }
    sqlite3_stmt* st = d->prepare(text);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        const int code = sqlite3_extended_errcode(d->h);
        const QString message = QString::fromUtf8(sqlite3_errmsg(d->h));
        sqlite3_finalize(st);
        raiseSqliteError(code, message, d->db->Name());
    }
    const long count = static_cast<long>(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return count;
}

QVariant Recordset::rowValue(long row, int column)
{
    d->checkOpen();
    if (column < 0 || column >= FieldCount() || row < 0 || row >= d->known()) { return QVariant(); }
    if (row == d->pos && d->hasCurrent()) { return d->currentValue(column); }
    if (!d->keyed) { return d->rows[static_cast<std::size_t>(row)][column]; }
    const qint64 key = d->keys[static_cast<std::size_t>(row)];
    auto it = d->cache.find(key);
    if (it == d->cache.end()) {
        if (d->cache.size() >= kRowCacheLimit) { d->cache.clear(); }
        auto values = d->fetchByKey(key);
        if (!values) { return QVariant(); }
        it = d->cache.emplace(key, std::move(*values)).first;
    }
    return it->second[column];
}

// Field

QString Field::Name() const { return m_rs->d->columns[static_cast<std::size_t>(m_index)].name; }

int Field::Type() const
{
    auto& d = *m_rs->d;
    if (const FieldMeta* m = d.meta(m_index); m && m->type > 0) { return m->type; }
    const Column& c = d.columns[static_cast<std::size_t>(m_index)];
    if (c.type > 0) { return c.type; }
    // An expression: the kind of value it gives.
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
    if (const FieldMeta* m = d.meta(m_index); m && m->size > 0) { return m->size; }
    const Column& c = d.columns[static_cast<std::size_t>(m_index)];
    return c.type > 0 ? c.size : defaultSize(Type());
}

bool Field::Required() const
{
    const FieldMeta* m = m_rs->d->meta(m_index);
    return m && m->required;
}

bool Field::AllowZeroLength() const
{
    const FieldMeta* m = m_rs->d->meta(m_index);
    return m && m->allowZeroLength;
}

int Field::Attributes() const
{
    const FieldMeta* m = m_rs->d->meta(m_index);
    return m ? m->attributes : 0;
}

QString Field::SourceTable() const { return m_rs->d->columns[static_cast<std::size_t>(m_index)].table; }
QString Field::SourceField() const { return m_rs->d->columns[static_cast<std::size_t>(m_index)].origin; }

QVariant Field::Value() const { return m_rs->d->value(m_index); }

void Field::setValue(const QVariant& value)
{
    auto& d = *m_rs->d;
    d.checkOpen();
    if (d.editMode == dbEditNone) { raise(Err::UpdateWithoutEdit); }
    const Column& c = d.columns[static_cast<std::size_t>(m_index)];
    if (!c.writable) { raise(Err::FieldNotUpdatable); }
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
    if (const FieldMeta* m = m_rs->d->meta(m_index)) {
        for (auto it = m->properties.constBegin(); it != m->properties.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) { return it.value(); }
        }
    }
    raise(Err::PropertyNotFound);
}

} // namespace dao
