#include "reconciliation/RexSelection.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QHash>
#include <QtCore/QMap>

#include <algorithm>

namespace rex {

namespace {

// Only True counts as set; Null is neither True nor False.
bool tickedFlag(const QVariant& v) { return v.isValid() && !v.isNull() && v.toLongLong() != 0; }
bool untickedFlag(const QVariant& v) { return v.isValid() && !v.isNull() && v.toLongLong() == 0; }
bool nullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A flag or number as the database holds it, for comparing what was read
// with what is stored now: Null, or its whole value (True -1).
QString storedState(const QVariant& v)
{
    if (nullValue(v)) { return QStringLiteral("N"); }
    return QString::number(v.toLongLong());
}

QVariant flagOf(bool set) { return QVariant::fromValue(qint16(set ? -1 : 0)); }

} // namespace

qint32 stampNumber(qint32 paymentNum) { return paymentNum > 0 ? paymentNum : 0; }

Currency netAmount(Currency chargeBack, Currency commission) { return chargeBack + commission; }

void Selection::load(dao::Database& db, const Query& query, const Category& category, const Selection* keepTicksOf)
{
    // The unsaved ticks of the rows listed before, by row.
    struct Pending {
        QString readState;
        QVariant paid;
        QVariant num;
    };
    QHash<QString, Pending> pending;
    const auto keyText = [](const RowKey& k) {
        return QStringLiteral("%1/%2/%3/%4").arg(k.order.location).arg(k.order.cust).arg(k.order.order)
            .arg(k.lineItem.isNull() ? QStringLiteral("N") : k.lineItem.toString());
    };
    if (keepTicksOf && keepTicksOf->m_category.paidField == category.paidField
        && keepTicksOf->m_category.numField == category.numField) {
        for (int i = 0; i < keepTicksOf->size(); ++i) {
            const Row& r = keepTicksOf->m_rows[i];
            const QVariant p = keepTicksOf->paid(i);
            const QVariant n = keepTicksOf->num(i);
            if (storedState(p) == storedState(r.readPaid) && storedState(n) == storedState(r.readNum)) { continue; }
            pending.insert(keyText(keepTicksOf->key(i)), {storedState(r.readPaid) + u'/' + storedState(r.readNum), p, n});
        }
    }

    const auto rs = db.OpenRecordset(query.sql, dao::dbOpenSnapshot, 0, query.params);
    QStringList fields;
    for (int i = 0; i < rs->FieldCount(); ++i) { fields.append(rs->Fields(i).Name()); }
    QList<Row> rows;
    const auto indexOf = [&fields](const QString& name) {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].compare(name, Qt::CaseInsensitive) == 0) { return i; }
        }
        return -1;
    };
    const int paid = indexOf(category.paidField);
    const int num = indexOf(category.numField);
    for (; !rs->EOF_(); rs->MoveNext()) {
        Row row;
        row.values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i) { row.values.append(rs->Fields(i).Value()); }
        if (paid >= 0) { row.readPaid = row.values[paid]; }
        if (num >= 0) { row.readNum = row.values[num]; }
        rows.append(std::move(row));
    }
    m_category = category;
    m_query = query;
    m_fields = fields;
    m_rows = std::move(rows);
    m_paidColumn = paid;
    m_numColumn = num;
    m_amountColumn = indexOf(category.amountField);
    m_loaded = true;
    if (pending.isEmpty() || paid < 0 || num < 0) { return; }
    for (int i = 0; i < size(); ++i) {
        const auto it = pending.constFind(keyText(key(i)));
        if (it == pending.cend()) { continue; }
        // Changed elsewhere since: the stored state wins and the tick is dropped.
        if (it->readState != storedState(m_rows[i].readPaid) + u'/' + storedState(m_rows[i].readNum)) { continue; }
        paidRef(i) = it->paid;
        numRef(i) = it->num;
    }
}

void Selection::clear()
{
    m_category = Category();
    m_query = placeholderQuery();
    m_rows.clear();
    m_paidColumn = m_numColumn = m_amountColumn = -1;
    m_loaded = true;
}

int Selection::fieldIndex(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) { return i; }
    }
    return -1;
}

QVariant Selection::value(int row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= m_fields.size()) { return {}; }
    return m_rows[row].values[column];
}

QVariant Selection::value(int row, const QString& field) const { return value(row, fieldIndex(field)); }

QVariant Selection::paid(int row) const { return value(row, m_paidColumn); }

QVariant Selection::num(int row) const { return value(row, m_numColumn); }

RowKey Selection::key(int row) const
{
    const auto whole = [&](const char* field) {
        const QVariant v = value(row, QString::fromLatin1(field));
        return v.isNull() ? 0 : static_cast<qint32>(vb::CLng(v));
    };
    RowKey k;
    k.order = {whole("LocationNum"), whole("CustNum"), whole("OrderNum")};
    if (m_category.level() == Level::Receiver) { k.lineItem = value(row, QStringLiteral("OrderLineItem")); }
    return k;
}

QList<OrderKey> Selection::orders() const
{
    QList<OrderKey> out;
    out.reserve(size());
    for (int i = 0; i < size(); ++i) { out.append(key(i).order); }
    return out;
}

void Selection::tick(int row, qint32 paymentNum)
{
    if (row < 0 || row >= size() || m_paidColumn < 0 || m_numColumn < 0) { return; }
    if (untickedFlag(paidRef(row))) {
        paidRef(row) = flagOf(true);
        numRef(row) = stampNumber(paymentNum);
    } else {
        paidRef(row) = flagOf(false);
        numRef(row) = 0;
    }
}

void Selection::selectAll()
{
    if (m_paidColumn < 0) { return; }
    for (int i = 0; i < size(); ++i) { paidRef(i) = flagOf(true); }
}

void Selection::clearAll()
{
    if (m_paidColumn < 0 || m_numColumn < 0) { return; }
    for (int i = 0; i < size(); ++i) {
        paidRef(i) = flagOf(false);
        numRef(i) = 0;
    }
}

Totals Selection::totals() const
{
    Totals t;
    for (int i = 0; i < size(); ++i) {
        if (!tickedFlag(paid(i))) { continue; }
        ++t.count;
        const QVariant amount = value(i, m_amountColumn);
        if (!nullValue(amount)) { t.commission += Currency::fromVariant(amount); }
    }
    return t;
}

bool Selection::hasChanges() const
{
    for (int i = 0; i < size(); ++i) {
        if (storedState(paid(i)) != storedState(m_rows[i].readPaid) || storedState(num(i)) != storedState(m_rows[i].readNum)) {
            return true;
        }
    }
    return false;
}

int Selection::findOrder(qint32 orderNum) const
{
    const int column = fieldIndex(QStringLiteral("OrderNum"));
    for (int i = 0; i < size(); ++i) {
        const QVariant v = value(i, column);
        if (!v.isNull() && v.toLongLong() == orderNum) { return i; }
    }
    return -1;
}

QList<RowKey> Selection::write(dao::Database& db, qint32 paymentNum, bool stampTicked)
{
    QList<RowKey> changedElsewhere;
    if (m_paidColumn < 0 || m_numColumn < 0) { return changedElsewhere; }
    const bool receiver = m_category.level() == Level::Receiver;
    const QString table = receiver ? QStringLiteral("[tblOrderDetail]") : QStringLiteral("[tblOrderHeader]");
    const QString paidCol = u'[' + m_category.paidField + u']';
    const QString numCol = u'[' + m_category.numField + u']';

    // The rows to write, grouped by what was read: the rows of a group are
    // written through the same statement.
    struct Change {
        int row;
        QVariant paid;
        QVariant num;
    };
    QMap<QString, QList<Change>> groups;
    for (int i = 0; i < size(); ++i) {
        QVariant newPaid = paid(i);
        QVariant newNum = num(i);
        if (stampTicked) {
            const QVariant n = newNum;
            if (tickedFlag(newPaid) && (nullValue(n) || n.toLongLong() == 0 || n.toLongLong() == paymentNum)) {
                newNum = paymentNum;
            } else if (untickedFlag(newPaid) && !nullValue(n) && n.toLongLong() > 0) {
                newNum = 0;
            }
        }
        const Row& row = m_rows[i];
        if (storedState(newPaid) == storedState(row.readPaid) && storedState(newNum) == storedState(row.readNum)) { continue; }
        const QString group = QString(QChar(nullValue(row.readPaid) ? u'N' : u'V')) + QChar(nullValue(row.readNum) ? u'N' : u'V');
        groups[group].append({i, newPaid, newNum});
    }

    // A row is written only while it still holds what was read: a row that
    // another workstation changed meanwhile is left as that one left it.
    QString where = QStringLiteral(" WHERE [LocationNum] = :location AND [CustNum] = :cust AND [OrderNum] = :order");
    if (receiver) { where += QStringLiteral(" AND [OrderLineItem] = :line"); }
    const QString writeSql = QStringLiteral("UPDATE %1 SET %2 = :paid, %3 = :num").arg(table, paidCol, numCol) + where;
    const auto unchanged = [](const QString& column, const QVariant& read, const char* param) {
        return nullValue(read) ? QStringLiteral(" AND ISNULL(%1)").arg(column)
                               : QStringLiteral(" AND %1 = :%2").arg(column, QLatin1String(param));
    };
    for (const QList<Change>& changes : std::as_const(groups)) {
        const Row& first = m_rows[changes.front().row];
        QList<QVariantMap> values;
        values.reserve(changes.size());
        for (const Change& c : changes) {
            const Row& row = m_rows[c.row];
            const RowKey k = key(c.row);
            QVariantMap params{{QStringLiteral("location"), k.order.location},
                               {QStringLiteral("cust"), k.order.cust},
                               {QStringLiteral("order"), k.order.order},
                               {QStringLiteral("paid"), nullValue(c.paid) ? QVariant() : flagOf(tickedFlag(c.paid))},
                               {QStringLiteral("num"), nullValue(c.num) ? QVariant() : QVariant(qint32(c.num.toLongLong()))}};
            if (receiver) { params.insert(QStringLiteral("line"), k.lineItem); }
            if (!nullValue(row.readPaid)) { params.insert(QStringLiteral("readPaid"), flagOf(tickedFlag(row.readPaid))); }
            if (!nullValue(row.readNum)) { params.insert(QStringLiteral("readNum"), qint32(row.readNum.toLongLong())); }
            values.append(std::move(params));
        }
        // The rows of a group were read alike, so one statement serves them all.
        const QList<long> written = db.ExecuteEach(
            writeSql + unchanged(paidCol, first.readPaid, "readPaid") + unchanged(numCol, first.readNum, "readNum"), values);
        for (qsizetype i = 0; i < changes.size(); ++i) {
            if (written[i] != 1) { changedElsewhere.append(key(changes[i].row)); }
        }
    }
    return changedElsewhere;
}

} // namespace rex
