#include "payouts/PayoutStore.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/KeyList.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/VbValue.h"
#include "core/calculators/clsIncomeInPayments.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>
#include <utility>

namespace payouts {

static size_t qHash(const OrderKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.location, key.cust, key.order);
}

namespace {

QString bracket(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

bool flagOf(const QVariant& value) { return !value.isNull() && value.isValid() && vb::CBool(value); }

QString typeList(const QList<int>& types)
{
    QStringList out;
    for (int t : types) { out.append(QString::number(t)); }
    return out.join(QLatin1Char(','));
}

// The candidate rule as a condition on tblOrderHeader: the payout's location
// and payee, no payout's stamp, and complete by the day after the period's
// end (a stored time of day on the last day still counts).
QString candidateWhere(const PayoutKind& kind)
{
    const QString num = QStringLiteral("tblOrderHeader.") + kind.numberField;
    return QStringLiteral(" WHERE tblOrderHeader.LocationNum = :location AND (%1 < 1 OR %1 IS NULL)"
                          " AND tblOrderHeader.%2 = :payee"
                          " AND ((tblOrderHeader.ActivationCompleted = TRUE AND tblOrderHeader.ActivationDate < :dayAfter"
                          " AND tblOrderHeader.PromotionTypeID IN (%3))"
                          " OR (tblOrderHeader.InstallationCompleted = TRUE AND tblOrderHeader.InstallationDate < :dayAfter"
                          " AND tblOrderHeader.PromotionTypeID IN (%4)))")
        .arg(num, kind.payeeField, typeList(kind.activationTypes), typeList(kind.installationTypes));
}

const QString kOrderBy = QStringLiteral(" ORDER BY tblOrderHeader.InstallationDate, tblOrderHeader.OrderNum");

QVariantMap keyParams(const OrderKey& key)
{
    return {{QStringLiteral("location"), key.location},
            {QStringLiteral("cust"), key.cust},
            {QStringLiteral("order"), key.order}};
}

// The condition that an order of [tblOrderHeader] is one of the orders
// bound as :orders (orderList): one statement for any number of orders, each
// found through the orders' key.
const QString kListedOrders = QStringLiteral("([LocationNum], [CustNum], [OrderNum]) IN (:orders)");

QVariant orderList(const QList<OrderKey>& keys)
{
    dao::KeyList list(3);
    list.reserve(keys.size());
    for (const OrderKey& key : keys) { list.append({key.location, key.cust, key.order}); }
    return QVariant::fromValue(list);
}

// The orders of these keys: the columns of each order found, in the order
// of `columns`, by its key (with `options`, dbLockRows inside a transaction
// that writes by what it read).
QHash<OrderKey, QVariantList> readOrders(dao::Database& db, const QStringList& columns, const QList<OrderKey>& keys,
                                         int options)
{
    QHash<OrderKey, QVariantList> rows;
    if (keys.isEmpty()) { return rows; }
    rows.reserve(keys.size());
    QString select = QStringLiteral("SELECT [LocationNum], [CustNum], [OrderNum]");
    for (const QString& column : columns) { select += QStringLiteral(", ") + bracket(column); }
    select += QStringLiteral(" FROM [tblOrderHeader] WHERE ") + kListedOrders;
    const auto rs = db.OpenRecordset(select, dao::dbOpenSnapshot, options, {{QStringLiteral("orders"), orderList(keys)}});
    for (; !rs->EOF_(); rs->MoveNext()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c) { row.append(rs->Fields(3 + c).Value()); }
        rows.insert({vb::CLng(rs->Fields(0).Value()), vb::CLng(rs->Fields(1).Value()), vb::CLng(rs->Fields(2).Value())},
                    row);
    }
    return rows;
}

// Stamps these orders with the payout's number in one statement, each only
// while no other payout holds it (an order this payout holds already keeps
// its stamp); answers the orders another payout holds, which were not
// stamped.
QList<OrderKey> stampOrders(dao::Database& db, const PayoutKind& kind, qint32 number, const QList<OrderKey>& keys)
{
    QList<OrderKey> heldElsewhere;
    if (keys.isEmpty()) { return heldElsewhere; }
    const QString stamp = QStringLiteral("UPDATE [tblOrderHeader] SET %1 = :number WHERE (%1 IS NULL OR %1 < 1 OR %1 = :number)"
                                         " AND ")
                              .arg(bracket(kind.numberField));
    const long stamped = db.Execute(stamp + kListedOrders,
                                    {{QStringLiteral("number"), number}, {QStringLiteral("orders"), orderList(keys)}});
    if (stamped == keys.size()) { return heldElsewhere; }
    // Which of them another payout holds: read inside the same transaction.
    const QHash<OrderKey, QVariantList> stored = readOrders(db, {kind.numberField}, keys, 0);
    for (const OrderKey& key : keys) {
        const QVariantList row = stored.value(key);
        if (row.isEmpty() || row.front().isNull() || vb::CLng(row.front()) != number) { heldElsewhere.append(key); }
    }
    return heldElsewhere;
}

// Releases these orders where this payout holds them (stamp 0).
void releaseOrders(dao::Database& db, const PayoutKind& kind, qint32 number, const QList<OrderKey>& keys)
{
    if (keys.isEmpty()) { return; }
    db.Execute(QStringLiteral("UPDATE [tblOrderHeader] SET %1 = 0 WHERE %1 = :number AND ").arg(bracket(kind.numberField))
                   + kListedOrders,
               {{QStringLiteral("number"), number}, {QStringLiteral("orders"), orderList(keys)}});
}

// The columns of a recordset over the orders that the payout rules read,
// looked up by name once for all its rows.
class OrderColumns {
public:
    OrderColumns(dao::Recordset& rs, const PayoutKind& kind)
        : m_location(rs.Fields(QStringLiteral("LocationNum"))), m_cust(rs.Fields(QStringLiteral("CustNum"))),
          m_order(rs.Fields(QStringLiteral("OrderNum"))), m_adjustment(rs.Fields(kind.adjustmentField)),
          m_total(rs.Fields(kind.totalField))
    {
        for (const QString& f : kind.slotFields) { m_slots.append(&rs.Fields(f)); }
        for (const QString& f : kind.extraFields) { m_extras.append(&rs.Fields(f)); }
    }
    OrderKey key() const { return {vb::CLng(m_location.Value()), vb::CLng(m_cust.Value()), vb::CLng(m_order.Value())}; }
    PayoutAmounts amounts() const
    {
        PayoutAmounts a;
        for (const dao::Field* f : m_slots) { a.slots.append(moneyOf(f->Value())); }
        for (const dao::Field* f : m_extras) { a.extras.append(moneyOf(f->Value())); }
        a.adjustment = moneyOf(m_adjustment.Value());
        a.total = moneyOf(m_total.Value());
        return a;
    }

private:
    const dao::Field& m_location;
    const dao::Field& m_cust;
    const dao::Field& m_order;
    const dao::Field& m_adjustment;
    const dao::Field& m_total;
    QList<const dao::Field*> m_slots;
    QList<const dao::Field*> m_extras;
};

// The orders' slots and totals to write (with their adjustments, and marked
// worked out, where asked). Orders given the same amounts (the same rates and
// receivers, as most of a period's are) are written by one statement naming
// them all; an order with amounts of its own goes through one statement run
// for each such order. A run of a statement (its values bound, its cursors
// opened) cost more than the order's write itself.
class AmountWrites {
public:
    AmountWrites(const PayoutKind& kind, bool adjustment, bool calculated = false)
        : m_kind(kind), m_adjustment(adjustment), m_calculated(calculated)
    {
    }
    void add(const OrderKey& key, const PayoutAmounts& a)
    {
        QList<Money> amounts = a.slots;
        if (m_adjustment) { amounts.append(a.adjustment); }
        amounts.append(a.total);
        // Orders of the same amounts go together: told apart by each
        // amount's units (equal amounts, equal units), Null as "-".
        QString same;
        QVariantList values;
        values.reserve(amounts.size());
        for (const Money& amount : std::as_const(amounts)) {
            values.append(variantOf(amount));
            same += amount ? QString::number(amount->raw()) : QStringLiteral("-");
            same += u';';
        }
        auto group = m_groups.find(same);
        if (group == m_groups.end()) {
            group = m_groups.insert(same, {std::move(values), {}});
            m_order.append(same);
        }
        group->orders.append(key);
    }
    void write(dao::Database& db)
    {
        if (m_groups.isEmpty()) { return; }
        QStringList sets;
        const auto set = [&sets](const QString& field) {
            sets.append(bracket(field) + QStringLiteral(" = :v%1").arg(sets.size()));
        };
        for (const QString& field : m_kind.slotFields) { set(field); }
        if (m_adjustment) { set(m_kind.adjustmentField); }
        set(m_kind.totalField);
        if (m_calculated) { sets.append(bracket(m_kind.calculatedField) + QStringLiteral(" = -1")); }
        const QString update = QStringLiteral("UPDATE [tblOrderHeader] SET ") + sets.join(QStringLiteral(", "));
        QList<QVariantList> alone;
        for (const QString& same : std::as_const(m_order)) {
            const Group& group = m_groups[same];
            if (group.orders.size() == 1) {
                const OrderKey& key = group.orders.front();
                alone.append(group.values + QVariantList{key.location, key.cust, key.order});
                continue;
            }
            QVariantMap values{{QStringLiteral("orders"), orderList(group.orders)}};
            for (qsizetype i = 0; i < group.values.size(); ++i) { values.insert(QStringLiteral("v%1").arg(i), group.values[i]); }
            db.Execute(update + QStringLiteral(" WHERE ") + kListedOrders, values);
        }
        if (!alone.isEmpty()) {
            db.ExecuteEachByPosition(update + QStringLiteral(" WHERE [LocationNum] = :location AND [CustNum] = :cust"
                                                             " AND [OrderNum] = :order"),
                                     alone);
        }
        m_groups.clear();
        m_order.clear();
    }

private:
    struct Group {
        QVariantList values;
        QList<OrderKey> orders;
    };
    const PayoutKind& m_kind;
    bool m_adjustment;
    bool m_calculated;
    QHash<QString, Group> m_groups;
    QStringList m_order;
};

// The installer's slots from the offered rates, once per order: the
// amounts as they are afterwards (written through `writes`).
class OfferedRates {
public:
    OfferedRates(dao::Recordset& rs, const PayoutKind& kind)
        : m_calculated(rs.Fields(kind.calculatedField)), m_receivers(rs.Fields(QStringLiteral("Receivers")))
    {
        for (const QString& f : kind.possibleFields) { m_possible.append(&rs.Fields(f)); }
    }
    PayoutAmounts fill(const OrderColumns& order, AmountWrites& writes) const
    {
        PayoutAmounts a = order.amounts();
        if (flagOf(m_calculated.Value())) { return a; }
        FiveAmounts possible;
        FiveAmounts current;
        for (int i = 0; i < 5; ++i) {
            possible[i] = moneyOf(m_possible[i]->Value());
            current[i] = a.slots[i];
        }
        const FiveAmounts slots = filledSlots(m_receivers.Value(), possible, current);
        a.slots = QList<Money>(slots.begin(), slots.end());
        a.total = a.computedTotal();
        writes.add(order.key(), a);
        return a;
    }

private:
    const dao::Field& m_calculated;
    const dao::Field& m_receivers;
    QList<const dao::Field*> m_possible;
};

// A sales rep's commission on an order that has none yet: the promotion's
// override for the rep (its inside-sale amount for an inside sale), else
// the promotion's own.
Money promotionCommission(dao::Database& db, dao::Recordset& order, const PayoutKind& kind)
{
    const QVariant promo = order.Fields(QStringLiteral("PromoID")).Value();
    if (promo.isNull()) { return std::nullopt; }
    auto sale = db.OpenRecordset(QStringLiteral("SELECT SaleType FROM [tlkpAdTracker] WHERE [AdTrackerID] = :ad"),
                                 dao::dbOpenSnapshot, 0,
                                 {{QStringLiteral("ad"), order.Fields(QStringLiteral("AdTrackerID")).Value()}});
    const bool inside = !sale->EOF_() && !sale->Fields(0).Value().isNull() && vb::CLng(sale->Fields(0).Value()) == 2;
    auto rep = db.OpenRecordset(QStringLiteral("SELECT Commission, Commission2 FROM [tblPromotionSalesReps]"
                                               " WHERE [LocationNum] = :location AND [PromoID] = :promo"
                                               " AND [SalesmanCode] = :payee"),
                                dao::dbOpenSnapshot, 0,
                                {{QStringLiteral("location"), order.Fields(QStringLiteral("LocationNum")).Value()},
                                 {QStringLiteral("promo"), promo},
                                 {QStringLiteral("payee"), order.Fields(kind.payeeField).Value()}});
    if (!rep->EOF_()) { return moneyOf(rep->Fields(inside ? 1 : 0).Value()); }
    auto own = db.OpenRecordset(QStringLiteral("SELECT PayoutSalesRepCommission FROM [tblPromotion] WHERE [PromoID] = :promo"),
                                dao::dbOpenSnapshot, 0, {{QStringLiteral("promo"), promo}});
    return own->EOF_() ? std::nullopt : moneyOf(own->Fields(0).Value());
}

PayoutAmounts fillFromPromotion(dao::Database& db, dao::Recordset& rs, const OrderColumns& order, const PayoutKind& kind,
                                AmountWrites& writes)
{
    PayoutAmounts a = order.amounts();
    if (a.slots.first()) { return a; }
    const Money commission = promotionCommission(db, rs, kind);
    if (!commission) { return a; }
    a.slots.first() = commission;
    a.total = a.computedTotal();
    writes.add(order.key(), a);
    return a;
}

} // namespace

PayeeTerms readPayeeTerms(dao::Database& db, const PayoutKind& kind, qint32 location, const QVariant& payee)
{
    PayeeTerms t;
    t.payee = payee;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE [LocationNum] = :location AND %2 = :payee")
                                   .arg(bracket(kind.payeeTable), bracket(kind.payeeField)),
                               dao::dbOpenSnapshot, 0,
                               {{QStringLiteral("location"), location}, {QStringLiteral("payee"), payee}});
    if (rs->EOF_()) { return t; }
    t.name = rs->Fields(kind.payeeTableName).Value().toString();
    t.rate = moneyOf(rs->Fields(QStringLiteral("CommissionRate")).Value());
    t.overridePromotion = flagOf(rs->Fields(QStringLiteral("OverridePromotion")).Value());
    t.useScale = flagOf(rs->Fields(QStringLiteral("UseCommissionScale")).Value());
    t.scaleId = rs->Fields(QStringLiteral("CommissionScaleID")).Value();
    return t;
}

QString activePayeesSql(const PayoutKind& kind)
{
    return QStringLiteral("SELECT %1, %2, CommissionRate, OverridePromotion, CommissionScaleID, UseCommissionScale,"
                          " LocationNum FROM %3 WHERE [ACTIVE] = TRUE AND [LocationNum] = :location ORDER BY %2")
        .arg(bracket(kind.payeeField), bracket(kind.payeeTableName), bracket(kind.payeeTable));
}

QString orderColumnsSql(const PayoutKind& kind)
{
    QStringList columns{QStringLiteral("CustNum"), QStringLiteral("OrderNum"), QStringLiteral("LastName"),
                        QStringLiteral("FirstName"), QStringLiteral("InstallationDate"), QStringLiteral("ActivationDate"),
                        kind.numberField, kind.tickField};
    columns += kind.slotFields;
    columns += kind.extraFields;
    columns << kind.adjustmentField << kind.totalField << QStringLiteral("PromoName");
    QStringList out;
    for (const QString& c : columns) { out.append(QStringLiteral("tblOrderHeader.") + c); }
    out << QStringLiteral("tlkpProgrammingProviders.ProgrammingProviderDescription")
        << QStringLiteral("tblOrderHeader.Receivers") << QStringLiteral("tblOrderHeader.PromotionTypeID")
        << QStringLiteral("tblOrderHeader.IncomePaymentPaid") << QStringLiteral("tblOrderHeader.LocationNum");
    return QStringLiteral("SELECT ") + out.join(QStringLiteral(", "))
        + QStringLiteral(" FROM [tblOrderHeader] LEFT JOIN tlkpProgrammingProviders"
                         " ON tblOrderHeader.ProgrammingProviderID = tlkpProgrammingProviders.ProgrammingProviderID");
}

QString candidatesSql(const PayoutKind& kind) { return orderColumnsSql(kind) + candidateWhere(kind) + kOrderBy; }

QVariantMap candidateParams(qint32 location, const QVariant& payee, const QDate& periodEnding)
{
    return {{QStringLiteral("location"), location},
            {QStringLiteral("payee"), payee},
            {QStringLiteral("dayAfter"), periodEnding.addDays(1)}};
}

QString payoutOrdersSql(const PayoutKind& kind)
{
    return orderColumnsSql(kind)
        + QStringLiteral(" WHERE tblOrderHeader.LocationNum = :location AND tblOrderHeader.%1 = :number").arg(kind.numberField)
        + kOrderBy;
}

QString placeholderSql(const PayoutKind& kind)
{
    // No condition an order could meet (a stamp of -1 is an unpaid order's).
    return orderColumnsSql(kind) + QStringLiteral(" WHERE tblOrderHeader.LocationNum = :location AND 1 = 0");
}

QList<OrderKey> orderKeys(dao::Recordset& rows)
{
    QList<OrderKey> keys;
    if (rows.BOF() && rows.EOF_()) { return keys; }
    // The rows' values by position: the grid's row stays where it is and no
    // name is looked up for every row.
    const int location = rows.Fields(QStringLiteral("LocationNum")).OrdinalPosition();
    const int cust = rows.Fields(QStringLiteral("CustNum")).OrdinalPosition();
    const int order = rows.Fields(QStringLiteral("OrderNum")).OrdinalPosition();
    const long count = rows.countRows();
    keys.reserve(count);
    for (long row = 0; row < count; ++row) {
        keys.append({vb::CLng(rows.rowValue(row, location)), vb::CLng(rows.rowValue(row, cust)),
                     vb::CLng(rows.rowValue(row, order))});
    }
    return keys;
}

Selection rowsSelection(dao::Recordset& rows, const PayoutKind& kind)
{
    Selection s;
    if (rows.BOF() && rows.EOF_()) { return s; }
    const int tick = rows.Fields(kind.tickField).OrdinalPosition();
    const int total = rows.Fields(kind.totalField).OrdinalPosition();
    const long count = rows.countRows();
    for (long row = 0; row < count; ++row) { s.add(flagOf(rows.rowValue(row, tick)), moneyOf(rows.rowValue(row, total))); }
    return s;
}

long prepareCandidates(dao::Database& db, const PayoutKind& kind, const PayeeTerms& terms, qint32 location,
                       const QDate& periodEnding)
{
    dao::Transaction load(db);
    // The candidates are held for this transaction's writes of their amounts;
    // what is read of each is what working its amounts out needs.
    QStringList columns{QStringLiteral("LocationNum"), QStringLiteral("CustNum"), QStringLiteral("OrderNum"),
                        QStringLiteral("Receivers"), QStringLiteral("IncomePaymentPaid"), QStringLiteral("PromoID"),
                        QStringLiteral("AdTrackerID"), kind.payeeField, kind.adjustmentField, kind.totalField};
    columns += kind.slotFields;
    columns += kind.extraFields;
    columns += kind.possibleFields;
    if (!kind.calculatedField.isEmpty()) { columns.append(kind.calculatedField); }
    columns.removeDuplicates();
    for (QString& column : columns) { column = QStringLiteral("tblOrderHeader.") + bracket(column); }
    const auto rs = db.OpenRecordset(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                         QStringLiteral(" FROM [tblOrderHeader]") + candidateWhere(kind) + kOrderBy,
                                     dao::dbOpenSnapshot, dao::dbLockRows,
                                     candidateParams(location, terms.payee, periodEnding));
    struct Candidate {
        OrderKey key;
        PayoutAmounts amounts;
        bool incomeOpen;
    };
    QList<Candidate> candidates;
    AmountWrites filled(kind, false, kind.fillsFromOfferedRates());
    const OrderColumns order(*rs, kind);
    std::optional<OfferedRates> offered;
    if (kind.fillsFromOfferedRates()) { offered.emplace(*rs, kind); }
    const dao::Field& incomePaidField = rs->Fields(QStringLiteral("IncomePaymentPaid"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QVariant incomePaid = incomePaidField.Value();
        candidates.append({order.key(),
                           offered ? offered->fill(order, filled) : fillFromPromotion(db, *rs, order, kind, filled),
                           !incomePaid.isNull() && !vb::CBool(incomePaid)});
    }
    filled.write(db);
    // The calculator changes only orders whose income is still open; it
    // reads and decides them a group at a time, each by its whole key (an
    // order of another location with the same numbers is never touched).
    QList<clsIncomeInPayments::OrderKey> incomeOpen;
    for (const Candidate& c : candidates) {
        if (c.incomeOpen) { incomeOpen.append({c.key.location, c.key.cust, c.key.order}); }
    }
    if (!incomeOpen.isEmpty()) { clsIncomeInPayments(rs->database()).UpdateCommissionPayments(incomeOpen); }
    if (terms.overridePromotion) {
        AmountWrites flat(kind, false);
        for (Candidate& c : candidates) {
            applyFlatRate(c.amounts, terms.rate);
            flat.add(c.key, c.amounts);
        }
        flat.write(db);
    }
    load.commit();
    return candidates.size();
}

Selection selectedOrders(dao::Database& db, const PayoutKind& kind, const QList<OrderKey>& orders)
{
    Selection s;
    const QHash<OrderKey, QVariantList> rows =
        readOrders(db, {kind.tickField, kind.totalField}, orders, 0);
    for (const OrderKey& key : orders) {
        const auto row = rows.constFind(key);
        if (row == rows.constEnd()) { continue; }
        s.add(flagOf(row->at(0)), moneyOf(row->at(1)));
    }
    return s;
}

void setTicks(dao::Database& db, const PayoutKind& kind, const QList<OrderKey>& orders, bool ticked)
{
    dao::Transaction ticks(db);
    QList<QVariantList> runs;
    runs.reserve(orders.size());
    for (const OrderKey& key : orders) { runs.append({ticked ? -1 : 0, key.location, key.cust, key.order}); }
    db.ExecuteEachByPosition(QStringLiteral("UPDATE [tblOrderHeader] SET %1 = :tick WHERE [LocationNum] = :location"
                                            " AND [CustNum] = :cust AND [OrderNum] = :order")
                                 .arg(bracket(kind.tickField)),
                             runs);
    ticks.commit();
}

void toggleTick(dao::Database& db, const PayoutKind& kind, const OrderKey& order)
{
    dao::Transaction tick(db);
    db.Execute(QStringLiteral("UPDATE [tblOrderHeader] SET %1 = IIf(%1 <> 0, 0, -1) WHERE [LocationNum] = :location"
                                " AND [CustNum] = :cust AND [OrderNum] = :order")
                     .arg(bracket(kind.tickField)),
                 keyParams(order));
    tick.commit();
}

QList<ScaleTier> scaleTiers(dao::Database& db, const QVariant& scaleId)
{
    QList<ScaleTier> tiers;
    const auto rs = db.OpenRecordset(
        QStringLiteral("SELECT ScaleNum, ScaleStartRange, ScaleEndRange, ProRatePriorRange, Amount, CommissionType"
                       " FROM tlkpCommissionScale WHERE ScaleID = :scale ORDER BY ScaleNum"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("scale"), scaleId}});
    const auto whole = [](const QVariant& v) { return v.isNull() ? 0 : vb::CLng(v); };
    for (; !rs->EOF_(); rs->MoveNext()) {
        ScaleTier t;
        t.scaleNum = whole(rs->Fields(0).Value());
        t.start = whole(rs->Fields(1).Value());
        t.end = whole(rs->Fields(2).Value());
        t.proRatePriorRange = flagOf(rs->Fields(3).Value());
        t.amount = moneyOf(rs->Fields(4).Value());
        t.commissionType = whole(rs->Fields(5).Value());
        tiers.append(t);
    }
    return tiers;
}

Settlement settlePayout(dao::Database& db, const PayoutKind& kind, const PayeeTerms& terms, qint32 location,
                        qint32 number, const QList<OrderKey>& orders, bool firstPay)
{
    Settlement out;
    const bool scaled = firstPay && terms.useScale;
    // The orders as stored now, inside the save's transaction, held for its
    // writes: their ticks decide the scale's tier and their stamps what is
    // paid; their totals (and, for the scale, their amounts) are what the
    // payout's sums are made of, so nothing of them is read a second time.
    struct Listed {
        OrderKey key;
        bool ticked;
        QVariant stamp;
        QVariant promotionType;
        Money total;
    };
    QList<Listed> listed;
    qint32 ticked = 0;
    QStringList columns{kind.tickField, kind.numberField, QStringLiteral("PromotionTypeID"), kind.totalField};
    constexpr int kAmounts = 4;
    if (scaled) {
        columns += kind.slotFields;
        columns += kind.extraFields;
        columns.append(kind.adjustmentField);
    }
    const QHash<OrderKey, QVariantList> stored = readOrders(db, columns, orders, dao::dbLockRows);
    for (const OrderKey& key : orders) {
        const auto row = stored.constFind(key);
        if (row == stored.constEnd()) { continue; }
        Listed l{key, flagOf(row->at(0)), row->at(1), row->at(2), moneyOf(row->at(3))};
        if (l.ticked) { ++ticked; }
        listed.append(l);
    }
    if (ticked == 0) {
        out.nothingTicked = true;
        return out;
    }

    // The scale counts and changes the orders being paid, nothing else.
    std::optional<ScaleTier> tier;
    if (scaled) { tier = tierFor(scaleTiers(db, terms.scaleId), ticked); }
    if (tier) {
        AmountWrites tiered(kind, true);
        qint32 position = 0;
        for (Listed& l : listed) {
            if (!l.ticked) { continue; }
            ++position;
            if (!tierChanges(*tier, position, l.promotionType)) { continue; }
            const QVariantList row = stored.value(l.key);
            PayoutAmounts a;
            qsizetype at = kAmounts;
            for (qsizetype i = 0; i < kind.slotFields.size(); ++i) { a.slots.append(moneyOf(row.at(at++))); }
            for (qsizetype i = 0; i < kind.extraFields.size(); ++i) { a.extras.append(moneyOf(row.at(at++))); }
            a.adjustment = moneyOf(row.at(at));
            a.total = l.total;
            applyTierAmount(a, tier->amount);
            l.total = a.total;
            tiered.add(l.key, a);
        }
        tiered.write(db);
    }

    // Stamps: an order is stamped only while no other payout holds it.
    QList<OrderKey> toStamp;
    QList<OrderKey> toRelease;
    for (const Listed& l : listed) {
        switch (stampChange(l.ticked, l.stamp, number)) {
        case StampChange::Stamp: toStamp.append(l.key); break;
        case StampChange::Release: toRelease.append(l.key); break;
        case StampChange::Keep: break;
        }
    }
    out.paidElsewhere = stampOrders(db, kind, number, toStamp);
    releaseOrders(db, kind, number, toRelease);
    if (!out.paidElsewhere.isEmpty()) { return out; }

    for (const Listed& l : listed) { out.selection.add(l.ticked, l.total); }
    db.Execute(QStringLiteral("UPDATE %1 SET %2 = :count, %3 = :payout, %4 = :other"
                                " WHERE [LocationNum] = :location AND %5 = :number")
                     .arg(bracket(kind.payoutTable), bracket(kind.countField), bracket(kind.payoutField),
                          bracket(kind.otherTotalField), bracket(kind.numberField)),
                 {{QStringLiteral("count"), out.selection.count},
                  {QStringLiteral("payout"), QVariant::fromValue(out.selection.sum)},
                  {QStringLiteral("other"), QVariant::fromValue(otherLinesTotal(db, kind, location, number))},
                  {QStringLiteral("location"), location},
                  {QStringLiteral("number"), number}});
    return out;
}

Currency otherLinesTotal(dao::Database& db, const PayoutKind& kind, qint32 location, qint32 number)
{
    const auto rs = db.OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE [LocationNum] = :location AND %3 = :number")
                                         .arg(bracket(kind.otherAmountField), bracket(kind.otherTable),
                                              bracket(kind.numberField)),
                                     dao::dbOpenSnapshot, 0,
                                     {{QStringLiteral("location"), location}, {QStringLiteral("number"), number}});
    Currency sum;
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (const Money m = moneyOf(rs->Fields(0).Value())) { sum += *m; }
    }
    return sum;
}

PayoutDeletion deletePayout(dao::Database& db, const PayoutKind& kind, qint32 location, qint32 number)
{
    dao::Transaction remove(db);
    const QVariantMap key{{QStringLiteral("location"), location}, {QStringLiteral("number"), number}};
    // Held until the orders are released: a posting meanwhile would find the payout gone.
    const auto header = db.OpenRecordset(QStringLiteral("SELECT PostedInQB, QBBatchNum FROM %1 WHERE [LocationNum] = "
                                                        ":location AND %2 = :number")
                                             .arg(bracket(kind.payoutTable), bracket(kind.numberField)),
                                         dao::dbOpenSnapshot, dao::dbLockRows, key);
    if (header->EOF_()) { return PayoutDeletion::Missing; }
    // A batch's number without the posted mark: a posting holds the payout,
    // and its check may be in the book already.
    if (flagOf(header->Fields(0).Value()) || header->Fields(1).Value().toLongLong() != 0) { return PayoutDeletion::Posted; }
    db.Execute(QStringLiteral("UPDATE tblOrderHeader SET %1 = 0 WHERE LocationNum = :location AND %1 = :number")
                     .arg(bracket(kind.numberField)),
                 key);
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE [LocationNum] = :location AND %2 = :number")
                     .arg(bracket(kind.payoutTable), bracket(kind.numberField)),
                 key);
    remove.commit();
    return PayoutDeletion::Deleted;
}

QString payoutSelection(const PayoutKind& kind, qint32 location, qint32 number)
{
    return QStringLiteral("{%1.LocationNum} = %2 AND {%1.%3} = %4")
        .arg(kind.payoutTable)
        .arg(location)
        .arg(kind.numberField)
        .arg(number);
}

} // namespace payouts
