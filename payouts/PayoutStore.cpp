#include "payouts/PayoutStore.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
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

// The orders of these keys, a chunk of keys to a statement: the columns of
// each order found, in the order of `columns`, by its key (with `options`,
// dbLockRows inside a transaction that writes by what it read).
QHash<OrderKey, QVariantList> readOrders(dao::Database& db, const QStringList& columns, const QList<OrderKey>& keys,
                                         int options)
{
    constexpr qsizetype kChunk = 64;
    QHash<OrderKey, QVariantList> rows;
    rows.reserve(keys.size());
    QString select = QStringLiteral("SELECT [LocationNum], [CustNum], [OrderNum]");
    for (const QString& column : columns) { select += QStringLiteral(", ") + bracket(column); }
    select += QStringLiteral(" FROM [tblOrderHeader] WHERE ");
    for (qsizetype first = 0; first < keys.size(); first += kChunk) {
        const qsizetype count = std::min(kChunk, keys.size() - first);
        QString sql = select;
        QVariantMap values;
        for (qsizetype i = 0; i < count; ++i) {
            const OrderKey& key = keys[first + i];
            sql += QStringLiteral("%1([LocationNum] = :l%2 AND [CustNum] = :c%2 AND [OrderNum] = :o%2)")
                       .arg(i ? QStringLiteral(" OR ") : QString())
                       .arg(i);
            values.insert(QStringLiteral("l%1").arg(i), key.location);
            values.insert(QStringLiteral("c%1").arg(i), key.cust);
            values.insert(QStringLiteral("o%1").arg(i), key.order);
        }
        const auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, options, values);
        for (; !rs->EOF_(); rs->MoveNext()) {
            QVariantList row;
            row.reserve(columns.size());
            for (int c = 0; c < columns.size(); ++c) { row.append(rs->Fields(3 + c).Value()); }
            rows.insert({vb::CLng(rs->Fields(0).Value()), vb::CLng(rs->Fields(1).Value()), vb::CLng(rs->Fields(2).Value())},
                        row);
        }
    }
    return rows;
}

const QString kOrderRow = QStringLiteral(
    "SELECT * FROM [tblOrderHeader] WHERE [LocationNum] = :location AND [CustNum] = :cust AND [OrderNum] = :order");

PayoutAmounts amountsOf(dao::Recordset& rs, const PayoutKind& kind)
{
    PayoutAmounts a;
    for (const QString& f : kind.slotFields) { a.slots.append(moneyOf(rs.Fields(f).Value())); }
    for (const QString& f : kind.extraFields) { a.extras.append(moneyOf(rs.Fields(f).Value())); }
    a.adjustment = moneyOf(rs.Fields(kind.adjustmentField).Value());
    a.total = moneyOf(rs.Fields(kind.totalField).Value());
    return a;
}

OrderKey keyOf(dao::Recordset& rs)
{
    return {vb::CLng(rs.Fields(QStringLiteral("LocationNum")).Value()),
            vb::CLng(rs.Fields(QStringLiteral("CustNum")).Value()),
            vb::CLng(rs.Fields(QStringLiteral("OrderNum")).Value())};
}

// The orders' slots and totals to write (with their adjustments, and marked
// worked out, where asked), written by the orders' keys through one statement
// run for each order.
class AmountWrites {
public:
    AmountWrites(const PayoutKind& kind, bool adjustment, bool calculated = false)
        : m_kind(kind), m_adjustment(adjustment), m_calculated(calculated)
    {
    }
    void add(const OrderKey& key, const PayoutAmounts& a)
    {
        QVariantList run;
        for (const Money& slot : a.slots) { run.append(variantOf(slot)); }
        if (m_adjustment) { run.append(variantOf(a.adjustment)); }
        run.append(variantOf(a.total));
        run << key.location << key.cust << key.order;
        m_runs.append(std::move(run));
    }
    void write(dao::Database& db)
    {
        if (m_runs.isEmpty()) { return; }
        QStringList sets;
        const auto set = [&sets](const QString& field) {
            sets.append(bracket(field) + QStringLiteral(" = :v%1").arg(sets.size()));
        };
        for (const QString& field : m_kind.slotFields) { set(field); }
        if (m_adjustment) { set(m_kind.adjustmentField); }
        set(m_kind.totalField);
        if (m_calculated) { sets.append(bracket(m_kind.calculatedField) + QStringLiteral(" = -1")); }
        db.ExecuteEachByPosition(QStringLiteral("UPDATE [tblOrderHeader] SET ") + sets.join(QStringLiteral(", ")) +
                                     QStringLiteral(" WHERE [LocationNum] = :location AND [CustNum] = :cust"
                                                    " AND [OrderNum] = :order"),
                                 std::exchange(m_runs, {}));
    }

private:
    const PayoutKind& m_kind;
    bool m_adjustment;
    bool m_calculated;
    QList<QVariantList> m_runs;
};

// The installer's slots from the offered rates, once per order: the
// amounts as they are afterwards (written through `writes`).
PayoutAmounts fillFromOfferedRates(dao::Recordset& rs, const PayoutKind& kind, AmountWrites& writes)
{
    PayoutAmounts a = amountsOf(rs, kind);
    if (flagOf(rs.Fields(kind.calculatedField).Value())) { return a; }
    FiveAmounts possible;
    FiveAmounts current;
    for (int i = 0; i < 5; ++i) {
        possible[i] = moneyOf(rs.Fields(kind.possibleFields[i]).Value());
        current[i] = a.slots[i];
    }
    const FiveAmounts slots = filledSlots(rs.Fields(QStringLiteral("Receivers")).Value(), possible, current);
    a.slots = QList<Money>(slots.begin(), slots.end());
    a.total = a.computedTotal();
    writes.add(keyOf(rs), a);
    return a;
}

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

PayoutAmounts fillFromPromotion(dao::Database& db, dao::Recordset& rs, const PayoutKind& kind, AmountWrites& writes)
{
    PayoutAmounts a = amountsOf(rs, kind);
    if (a.slots.first()) { return a; }
    const Money commission = promotionCommission(db, rs, kind);
    if (!commission) { return a; }
    a.slots.first() = commission;
    a.total = a.computedTotal();
    writes.add(keyOf(rs), a);
    return a;
}

void bringIncomeInUpToDate(std::shared_ptr<dao::Database> db, clsIncomeInPayments& income, const OrderKey& key)
{
    // The order's own row, by its whole key: an order of another location
    // with the same numbers is never touched.
    auto row = db->OpenRecordset(kOrderRow, dao::dbOpenDynaset, 0, keyParams(key));
    if (!row->EOF_()) { income.UpdateCommissionPayments(*row); }
}

std::shared_ptr<dao::Recordset> openOrderRow(dao::Database& db, const OrderKey& key)
{
    return db.OpenRecordset(kOrderRow, dao::dbOpenSnapshot, 0, keyParams(key));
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
    const auto walk = rows.Clone();
    for (walk->MoveFirst(); !walk->EOF_(); walk->MoveNext()) { keys.append(keyOf(*walk)); }
    return keys;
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
    const dao::Field& incomePaidField = rs->Fields(QStringLiteral("IncomePaymentPaid"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QVariant incomePaid = incomePaidField.Value();
        candidates.append({keyOf(*rs),
                           kind.fillsFromOfferedRates() ? fillFromOfferedRates(*rs, kind, filled)
                                                        : fillFromPromotion(db, *rs, kind, filled),
                           !incomePaid.isNull() && !vb::CBool(incomePaid)});
    }
    filled.write(db);
    // The calculator changes only orders whose income is still open.
    const std::shared_ptr<dao::Database> shared = rs->database();
    clsIncomeInPayments income(shared);
    for (const Candidate& c : candidates) {
        if (c.incomeOpen) { bringIncomeInUpToDate(shared, income, c.key); }
    }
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
    // The orders as stored now, inside the save's transaction, held for its
    // writes: their ticks decide the scale's tier and their stamps what is paid.
    struct Listed {
        OrderKey key;
        bool ticked;
        QVariant stamp;
        QVariant promotionType;
    };
    QList<Listed> listed;
    qint32 ticked = 0;
    const QHash<OrderKey, QVariantList> stored = readOrders(
        db, {kind.tickField, kind.numberField, QStringLiteral("PromotionTypeID")}, orders, dao::dbLockRows);
    for (const OrderKey& key : orders) {
        const auto row = stored.constFind(key);
        if (row == stored.constEnd()) { continue; }
        Listed l{key, flagOf(row->at(0)), row->at(1), row->at(2)};
        if (l.ticked) { ++ticked; }
        listed.append(l);
    }

    // The scale counts and changes the orders being paid, nothing else.
    std::optional<ScaleTier> tier;
    if (firstPay && terms.useScale) { tier = tierFor(scaleTiers(db, terms.scaleId), ticked); }
    qint32 position = 0;
    for (const Listed& l : listed) {
        if (!l.ticked) { continue; }
        ++position;
        if (!tier || !tierChanges(*tier, position, l.promotionType)) { continue; }
        const auto row = openOrderRow(db, l.key);
        PayoutAmounts a = amountsOf(*row, kind);
        applyTierAmount(a, tier->amount);
        AmountWrites scaled(kind, true);
        scaled.add(l.key, a);
        scaled.write(db);
    }

    // Stamps: an order is stamped only while no other payout holds it.
    QList<QVariantList> stamps;
    QList<OrderKey> stamped;
    QList<QVariantList> releases;
    for (const Listed& l : listed) {
        switch (stampChange(l.ticked, l.stamp, number)) {
        case StampChange::Stamp:
            stamps.append({number, l.key.location, l.key.cust, l.key.order});
            stamped.append(l.key);
            break;
        case StampChange::Release: releases.append({l.key.location, l.key.cust, l.key.order, number}); break;
        case StampChange::Keep: break;
        }
    }
    const QList<long> stampedRows = db.ExecuteEachByPosition(
        QStringLiteral("UPDATE [tblOrderHeader] SET %1 = :number WHERE [LocationNum] = :location AND [CustNum] = :cust"
                       " AND [OrderNum] = :order AND (%1 IS NULL OR %1 < 1 OR %1 = :number)")
            .arg(bracket(kind.numberField)),
        stamps);
    for (qsizetype i = 0; i < stampedRows.size(); ++i) {
        if (stampedRows[i] == 0) { out.paidElsewhere.append(stamped[i]); }
    }
    db.ExecuteEachByPosition(
        QStringLiteral("UPDATE [tblOrderHeader] SET %1 = 0 WHERE [LocationNum] = :location AND [CustNum] = :cust"
                       " AND [OrderNum] = :order AND %1 = :number")
            .arg(bracket(kind.numberField)),
        releases);
    if (!out.paidElsewhere.isEmpty()) { return out; }

    out.selection = selectedOrders(db, kind, orders);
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
    const auto header = db.OpenRecordset(QStringLiteral("SELECT PostedInQB FROM %1 WHERE [LocationNum] = :location AND %2 = :number")
                                             .arg(bracket(kind.payoutTable), bracket(kind.numberField)),
                                         dao::dbOpenSnapshot, dao::dbLockRows, key);
    if (header->EOF_()) { return PayoutDeletion::Missing; }
    if (flagOf(header->Fields(0).Value())) { return PayoutDeletion::Posted; }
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
