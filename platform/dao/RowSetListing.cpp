// The list read as the caller goes: the statement that lists the rows moves
// along on the store's reading connection, and lets go after a while; the
// list then goes on from where it was. The stores only make and step the
// statement and give each row's keys and values (RowSource).

#include "platform/dao/RowSet.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"

#include <algorithm>
#include <array>

namespace dao::detail {

namespace {

// Rows a list reads when it opens, on the database's own connection
// (RowSource::firstRowsOnOwn); it reads any more on the reading connection,
// as the caller goes.
constexpr long kRowsReadAtOnce = 32;

} // namespace

bool RowSet::startReading()
{
    if (m_rowSource->firstRowsOnOwn()) {
        // The rows are read by statements made from the clauses: the
        // statement as written must be one the engine runs.
        if (keyed()) { m_rowSource->readOnOwn(m_sql); }
        return startOnOwn();
    }
    if (keyed() && startOnReader()) { return true; }
    if (m_rowSource->lookDue()) { checkFresh(true); }
    return false;
}

bool RowSet::startOnOwn()
{
    // Inside a transaction of the database's own connection, the reading
    // connection would not see what it wrote: everything is read there at once.
    if (m_rowSource->writesUnseenByReader()) { return false; }
    if (!keyed() && startCopyOnReader()) { return true; }
    // A statement that sorts every row before its first: its keys alone, at
    // once (the whole rows would be sorted with the order's terms).
    if (keyed() && sortsEveryRow()) { return false; }
    // The first rows are read here, in one go: most recordsets hold no more,
    // and need nothing else.
    const auto first = m_rowSource->readOnOwn(cursorSql());
    if (!keyed()) { takeColumns(first->columns(), 0); }
    startListing();
    const quint64 stamp = m_stamp;
    bool more = true;
    long rows = 0;
    while (rows < kRowsReadAtOnce && (more = first->step())) {
        listRead(*first, true);
        ++rows;
    }
    flushFill();
    if (!more) { return true; }
    const bool reader = m_rowSource->openReader();
    const bool everyRowFirst = reader && first->readEveryRowFirst();
    if (everyRowFirst && keyed()) { noteSortsEveryRow(); }
    if (!reader || everyRowFirst) {
        // Without a reading connection, the rest now, as the rows were always
        // read. A statement that sorts the rows by its whole order (no index
        // gives it) has read every one of them before giving the first: the
        // rest are listed now at next to no cost, where a statement on the
        // reading connection would read and sort them all again.
        m_rowSource->dropReader();
        while (first->step()) { listRead(*first, false); }
        return true;
    }
    // The rest as the caller goes, on the reading connection, from after the
    // rows read here.
    m_complete = false;
    try {
        resumeCursor();
    } catch (const AppError&) {
        // The reading connection cannot go on from here (a statement it
        // cannot make, a file it cannot read yet): the rest is listed here
        // now, as the rows were always read.
        m_rowSource->dropReader();
        m_rowSource->closeCursor();
        while (first->step()) { listRead(*first, false); }
        m_complete = true;
        return true;
    }
    if (!keyed() && m_stamp != stamp) {
        // A copy holds the data of one reading: the data changed between the
        // two, so it is read again whole on the reading connection.
        m_copy.clear();
        m_count = 0;
        m_complete = false;
        openListing(-1, true);
    }
    return true;
}

bool RowSet::startCopyOnReader()
{
    // A copy holds the data of one reading, by one statement run once: on the
    // reading connection from its first row, so that the rows after the first
    // ones are read as the caller goes without reading the first ones again.
    // Not where another list reads the data there as it was before a change:
    // it would have to let go.
    if (!m_rowSource->openReader()) { return false; }
    checkFresh(true);
    if (othersReadAsBefore(m_rowSource->readerKey())) {
        m_rowSource->dropReader();
        return false;
    }
    try {
        openCursor(m_sql, -1, true, m_source.params);
    } catch (const AppError&) {
        // A statement the reading connection cannot make (a table of the
        // database's own connection): it is read there.
        m_rowSource->dropReader();
        return false;
    }
    takeColumns(m_rowSource->cursorColumns(), 0);
    m_complete = false;
    for (long rows = 0; rows < kRowsReadAtOnce; ++rows) {
        if (!stepCursor(false)) { return true; }
    }
    scheduleRelease();
    return true;
}

bool RowSet::startOnReader()
{
    // Inside a transaction of the database's own connection, the reading
    // connection would not see what it wrote: the keys are read at once there.
    if (m_rowSource->writesUnseenByReader()) { return false; }
    if (!m_rowSource->openReader()) { return false; }
    startListing();
    m_complete = false;
    // Other workstations' writes were asked for just now as the list
    // opened, or are looked for as the statement begins the transaction.
    m_rowSource->lookWithCursor();
    openListing(0, false);
    // The first batch now: a statement the store refuses fails the opening.
    bool any = false;
    try {
        any = stepListing() == RowSource::Step::Row;
        takeLook();
    } catch (const AppError&) {
        takeLook();
        finishCursor();
        if (!m_describeFromCursor) { throw; }
        // Read as a copy; a statement the store refuses fails again there.
        readAsCopy();
        readCopy();
        return true;
    }
    if (m_describeFromCursor) {
        takeColumns(m_rowSource->cursorColumns(), m_width);
        markWritable();
    }
    if (any) {
        m_cursor.pending = true;
        // The rows' values stand as they were asked for a moment ago: the
        // moment runs from when they came.
        noteAsked();
        m_cursor.sinceCheck.restart();
    } else {
        finishCursor();
        m_complete = true;
    }
    return true;
}

void RowSet::takeLook()
{
    // Without a look the stamp stays the one before: older than the rows,
    // so that a change since is taken for one (and they are read again).
    if (!m_rowSource->tookLook()) { return; }
    checkFresh(false);
    // The rows the statement reads are those of the look's moment, and so
    // are those of every list that shares its transaction.
    m_firstStamp = m_stamp;
    m_cursor.stamp = m_stamp;
    readerReadsAtStamp();
}

qint64 RowSet::listRead(const RowReading& reading, bool keepValues)
{
    qint64 serial = 0;
    const int columns = static_cast<int>(m_columns.size());
    if (!keyed()) {
        reading.takeRow(nextCopyRow(serial), serial, columns, false);
        return serial;
    }
    std::array<qint64, kMostTables> keys;
    reading.keys(keys.data());
    serial = listKeys(keys.data());
    if (keepValues) {
        // Read on the database's own connection just now: as good as a page.
        RowPage& fill = fillPage();
        reading.takeRow(fill, serial, columns, true);
        if (static_cast<long>(fill.rows.size()) >= kManyRowsByKey) { flushFill(); }
    }
    return serial;
}

void RowSet::readCopy()
{
    const auto rows = m_rowSource->readOnOwn(m_sql);
    // Described once it ran: a store may describe its columns only then.
    bool described = false;
    while (rows->step()) {
        if (!described) {
            takeColumns(rows->columns(), 0);
            described = true;
        }
        listRead(*rows, false);
    }
    if (!described) { takeColumns(rows->columns(), 0); }
    m_complete = true;
}

void RowSet::openCursor(const QString& sql, qint64 skip, bool askOthers, const QVariantMap& bound)
{
    m_rowSource->closeCursor();
    // Before the statement is made: it is made on the definitions as the
    // reading connection has them.
    beforeCursor(askOthers);
    m_rowSource->openCursor(sql, skip, bound);
    cursorStarted();
    m_cursor.passed = std::max<qint64>(skip, 0);
}

RowSource::Step RowSet::stepListing()
{
    const RowSource::Step step = m_rowSource->stepCursor();
    if (step == RowSource::Step::Row) { ++m_cursor.passed; }
    return step;
}

void RowSet::openListing(qint64 skip, bool askOthers)
{
    openCursor(cursorSql(), skip, askOthers, m_source.params);
    scheduleRelease();
}

bool RowSet::seekCursor(const QVariantList& values, bool throughIndex)
{
    // The statement starts at that place through the index of the order,
    // rather than stepping past every row before it.
    const auto terms = orderTerms();
    if (!terms || terms->size() != static_cast<std::size_t>(values.size())) { return false; }
    const std::vector<OrderTerm>& t = *terms;
    // The first term bounds the rows read: a range of its index. Going down
    // a term that may be Null, the Nulls come last and no range holds them.
    const bool range = !values.front().isNull() && !(t.front().descending && !neverNull(t.front().expression));
    if (!range && throughIndex) { return false; }
    QVariantMap bound = m_source.params;
    QStringList equalSoFar;
    QStringList alternatives = orderAlternatives(t, values, true, QStringLiteral("__qz_s"), bound, &equalSoFar);
    // The row at the place itself first: the caller tells by its keys whether it still stands there.
    alternatives << u'(' + equalSoFar.join(QLatin1String(" AND ")) + u')';
    QString sql = QStringLiteral("SELECT ") + m_selectList + QStringLiteral(", ") + keyColumns() + QStringLiteral(" FROM ")
                  + m_from + QStringLiteral(" WHERE ");
    if (!m_parts->where.isEmpty()) { sql += u'(' + m_parts->where + QStringLiteral(") AND "); }
    if (range) {
        sql += (t.front().descending ? QStringLiteral("(%1) <= :__qz_s0 AND ") : QStringLiteral("(%1) >= :__qz_s0 AND "))
                   .arg(t.front().expression);
    }
    sql += u'(' + alternatives.join(QLatin1String(" OR ")) + QStringLiteral(") ORDER BY ") + listOrder();
    try {
        openCursor(sql, -1, true, bound);
    } catch (const AppError&) {
        // Terms the engine cannot compare so: the caller reads from the
        // start of the rows or from an offset instead.
        return false;
    }
    scheduleRelease();
    return true;
}

void RowSet::keepLastPlace()
{
    // While the statement stands on the last row it listed, the reading
    // connection still reads the data as it was then: the row's values are
    // read by its keys as they were when it was listed, whatever another
    // workstation wrote since.
    if (!cursorOpen() || !keyed() || m_cursor.pending || m_count == 0 || m_cursor.serial != m_count - 1
        || !canLeaveUnread() || !m_rowSource->standsOnRow() || termsWhenListed(m_count - 1)) {
        return;
    }
    const auto terms = orderTerms();
    if (!terms) { return; }
    QStringList columns;
    for (const OrderTerm& term : *terms) { columns << u'(' + term.expression + u')'; }
    try {
        const auto values = m_rowSource->rowOnReader(columns, m_from, &m_keys[static_cast<std::size_t>((m_count - 1) * m_width)]);
        if (!values) { return; }
        m_lastPlace = Place{m_count - 1, *values};
    } catch (const AppError&) {
        // The place is not kept: the list goes on by the row's keys, as it
        // does for a row whose place was never read.
    }
}

void RowSet::resumeCursor()
{
    if (m_complete) { return; }
    if (!m_rowSource->hasReader()) { raise(Err::ObjectClosed); }
    if (m_rowSource->seeksPlace()) {
        resumeAtPlace();
    } else {
        resumeAfterListed();
    }
}

bool RowSet::stepOrFinish()
{
    try {
        return stepListing() == RowSource::Step::Row;
    } catch (const AppError&) {
        finishCursor();
        throw;
    }
}

void RowSet::resumeAtPlace()
{
    openListing(-1, true);
    m_cursor.checkDue = true;
    if (m_count == 0) { return; }
    if (!keyed()) {
        // A copy goes on after as many rows as it holds.
        for (qint64 i = 0; i < m_count; ++i) {
            if (!stepOrFinish()) {
                finishCursor();
                m_complete = true;
                return;
            }
        }
        return;
    }
    // Read ahead as far again as the rows already listed.
    m_readAhead = 2 * m_count;
    // The data changed since the first rows were listed: rows listed already
    // may stand anywhere after the place the list goes on from (another
    // workstation moved them there). From now on they are told by their keys
    // and not listed again; the rows left unread must then have theirs, where
    // the data changed since they were counted.
    if (m_stamp != m_firstStamp) { m_skipListed = true; }
    if (!m_unread.empty() && m_stamp != m_unreadStamp) { readAllUnread(); }
    std::vector<qint64> rowKeys(static_cast<std::size_t>(m_width));
    const qint64* last = &m_keys[static_cast<std::size_t>((m_count - 1) * m_width)];
    // The rows up to the last one listed are passed over; a row after it that
    // is listed already (it moved in the order meanwhile) is passed over too.
    bool passedLast = false;
    if (!m_listed && m_parts->tail.isEmpty() && m_touched.empty() && m_rekeyed.empty()) {
        // Straight to the place of the last row listed: where it still stands
        // there, the rows before it are skipped by the engine, unread (or not
        // read at all, where its order's values are known).
        const QVariantList* kept = termsWhenListed(m_count - 1);
        const std::optional<QVariantList> place = kept ? std::optional<QVariantList>(*kept) : std::nullopt;
        if (!place || !seekCursor(*place, true)) { openListing(m_count - 1, true); }
        m_cursor.checkDue = true;
        if (stepOrFinish()) {
            m_rowSource->cursorKeys(rowKeys.data());
            passedLast = std::equal(rowKeys.begin(), rowKeys.end(), last);
        }
        if (passedLast) {
            m_readAhead = 0;
        } else {
            // The rows moved: the rows listed already are told by their keys,
            // which the rows left unread must then have.
            readAllUnread();
            if (place && seekCursor(*place, false)) {
                // Every row from the place the last row listed had when it
                // was listed, wherever that row stands now: those not listed
                // yet come next. (Passing over the rows until that row is met
                // again would pass over the rows it moved past.)
                passedLast = true;
                m_readAhead = 0;
                m_skipListed = true;
            } else {
                openListing(-1, true);
            }
            m_cursor.checkDue = true;
        }
    }
    while (stepOrFinish()) {
        m_rowSource->cursorKeys(rowKeys.data());
        if (!passedLast) {
            passedLast = std::equal(rowKeys.begin(), rowKeys.end(), last);
            continue;
        }
        if (!serialOfKeys(rowKeys.data())) {
            m_cursor.pending = true;
            dropKeyIndex();
            return;
        }
    }
    dropKeyIndex();
    if (passedLast) {
        finishCursor();
        m_complete = true;
        return;
    }
    // The last row listed is gone or changed its keys: every row not listed
    // yet comes after the others.
    openListing(-1, true);
    m_cursor.checkDue = true;
    while (stepOrFinish()) {
        m_rowSource->cursorKeys(rowKeys.data());
        if (!serialOfKeys(rowKeys.data())) {
            m_cursor.pending = true;
            dropKeyIndex();
            return;
        }
    }
    dropKeyIndex();
    finishCursor();
    m_complete = true;
}

void RowSet::resumeAfterListed()
{
    if (m_count == 0) {
        openListing(0, true);
        m_cursor.checkDue = true;
        return;
    }
    // The rows left unread must have their keys where the data changed since
    // they were counted: the rows listed already are then told by their keys.
    if (!m_unread.empty() && m_stamp != m_unreadStamp) { readAllUnread(); }
    const qint64* last = &m_keys[static_cast<std::size_t>((m_count - 1) * m_width)];
    std::vector<qint64> keys(static_cast<std::size_t>(m_width));
    if (!m_listed && m_touched.empty() && m_rekeyed.empty()) {
        // Straight to the place of the last row listed, the rows before it
        // passed over by the store: where it still stands there, the rows
        // after it come next. Other workstations' writes asked for a moment
        // ago (a move that reaches past a row a search placed) are not asked
        // for again.
        openListing(m_count - 1, m_sinceAsked.hasExpired(kMillisecondsBetweenAsking));
        m_cursor.checkDue = true;
        // The data changed since the first rows were listed: rows listed
        // already may come again after it, and are passed over.
        if (m_stamp != m_firstStamp) { m_skipListed = true; }
        if (stepOrFinish()) {
            m_rowSource->cursorKeys(keys.data());
            asListed(keys.data());
            if (std::equal(keys.begin(), keys.end(), last)) { return; }
        }
    }
    // The rows moved, or this list wrote some: every row not listed yet comes
    // after the others, in the list's order (the rows left unread told by
    // their keys first).
    readAllUnread();
    openListing(0, true);
    m_cursor.checkDue = true;
    m_skipListed = true;
}

void RowSet::completeAtOnce()
{
    if (!cursorOpen() || !m_rowSource->readsOn()) {
        finishCursor();
        resumeCursor();
        if (m_complete) { return; }
    }
    // The keys of the rows the statement has not listed yet (the row it
    // stands on too when that is not listed), in the same order, from the
    // data as the statement reads it.
    const qint64 listed = m_cursor.passed - (m_cursor.pending ? 1 : 0);
    const auto rest = m_rowSource->readBesideCursor(keysSql(), listed, m_parts->tail.isEmpty());
    bool any = firstStepBesideCursor(*rest);
    // The statement of values is done with; the transaction stays while the rest is read.
    finishCursor();
    std::vector<qint64> keys(static_cast<std::size_t>(m_width));
    for (; any; any = rest->step()) {
        rest->keys(keys.data());
        // As the list has them since it changed a key.
        asListed(keys.data());
        if (m_skipListed && serialOfKeys(keys.data())) { continue; }
        appendKeys(keys.data());
    }
    m_complete = true;
    m_lost = false;
}

std::optional<qint64> RowSet::countBesideCursor()
{
    // The rows the statement reads are the list's rows while the list takes
    // them as the statement gives them: none written or re-keyed by this
    // list, none passed over as listed already, and the statement still in
    // the transaction it began. A list with its own LIMIT, or whose order
    // names the select list's aliases, reads its keys as before.
    if (!m_unread.empty() && !cursorOpen() && canLeaveUnread() && !m_skipListed && !m_touchedAny) {
        // A find placed a row by counting the rows before it, and the list
        // goes on from that row as the data stands now: counted likewise.
        return m_rowSource->countBy(wholeCountSql(), m_source.params);
    }
    if (!keyed() || !m_parts->tail.isEmpty() || m_keysWithList || !m_rowSource->hasReader() || !cursorOpen()
        || !m_rowSource->readsOn() || m_skipListed || m_listed || m_touchedAny || !m_touched.empty() || !m_rekeyed.empty()
        || m_rowSource->writesUnseenByReader()) {
        return std::nullopt;
    }
    const auto count = m_rowSource->readBesideCursor(wholeCountSql(), 0, true);
    if (!firstStepBesideCursor(*count)) { return std::nullopt; }
    return count->value(0).toLongLong();
}

bool RowSet::firstStepBesideCursor(RowReading& reading)
{
    try {
        return reading.step();
    } catch (const AppError&) {
        // The failure ended the statement's transaction: the list goes on from where it is.
        finishCursor();
        m_lost = true;
        throw;
    }
}

} // namespace dao::detail
