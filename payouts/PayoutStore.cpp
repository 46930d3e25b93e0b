#include "payouts/PayoutStore.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/VbValue.h"
#include "core/calculators/clsIncomeInPayments.h"

#include <QtCore/QStringList>

namespace payouts {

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

// Writes an order's slots and total (with its adjustment, and marked worked
// out, where asked) by the order's key.
void writeAmounts(dao::Database& db, const PayoutKind& kind, const OrderKey& key, const PayoutAmounts& a,
                  bool adjustment, bool calculated = false)
{
    QStringList sets;
    QVariantMap values = keyParams(key);
    const auto set = [&](const QString& field, const QVariant& value) {
        const QString parameter = QStringLiteral("v%1").arg(sets.size());
        sets.append(bracket(field) + QStringLiteral(" = :") + parameter);
        values.insert(parameter, value);
    };
    for (qsizetype i = 0; i < kind.slotFields.size(); ++i) { set(kind.slotFields[i], variantOf(a.slots[i])); }
    if (adjustment) { set(kind.adjustmentField, variantOf(a.adjustment)); }
    set(kind.totalField, variantOf(a.total));
    if (calculated) { set(kind.calculatedField, -1); }
    db.Execute(QStringLiteral("UPDATE [tblOrderHeader] SET ") + sets.join(QStringLiteral(", "))
                     + QStringLiteral(" WHERE [LocationNum] = :location AND [CustNum] = :cust AND [OrderNum] = :order"),
                 values);
}

// The installer's slots from the offered rates, once per order: the
// amounts as they are afterwards.
PayoutAmounts fillFromOfferedRates(dao::Database& db, dao::Recordset& rs, const PayoutKind& kind)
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
    writeAmounts(db, kind, keyOf(rs), a, false, true);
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

PayoutAmounts fillFromPromotion(dao::Database& db, dao::Recordset& rs, const PayoutKind& kind)
{
    PayoutAmounts a = amountsOf(rs, kind);
    if (a.slots.first()) { return a; }
    const Money commission = promotionCommission(db, rs, kind);
    if (!commission) { return a; }
    a.slots.first() = commission;
    a.total = a.computedTotal();
    writeAmounts(db, kind, keyOf(rs), a, false);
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
    // The candidates are held for this transaction's writes of their amounts.
    const auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [tblOrderHeader]") + candidateWhere(kind) + kOrderBy,
                                     dao::dbOpenSnapshot, dao::dbLockRows,
                                     candidateParams(location, terms.payee, periodEnding));
    struct Candidate {
        OrderKey key;
        PayoutAmounts amounts;
        bool incomeOpen;
    };
    QList<Candidate> candidates;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QVariant incomePaid = rs->Fields(QStringLiteral("IncomePaymentPaid")).Value();
        candidates.append({keyOf(*rs),
                           kind.fillsFromOfferedRates() ? fillFromOfferedRates(db, *rs, kind)
                                                        : fillFromPromotion(db, *rs, kind),
                           !incomePaid.isNull() && !vb::CBool(incomePaid)});
    }
    // The calculator changes only orders whose income is still open.
    const std::shared_ptr<dao::Database> shared = rs->database();
    clsIncomeInPayments income(shared);
    for (const Candidate& c : candidates) {
        if (c.incomeOpen) { bringIncomeInUpToDate(shared, income, c.key); }
    }
    if (terms.overridePromotion) {
        for (Candidate& c : candidates) {
            applyFlatRate(c.amounts, terms.rate);
            writeAmounts(db, kind, c.key, c.amounts, false);
        }
    }
    load.commit();
    return candidates.size();
}

Selection selectedOrders(dao::Database& db, const PayoutKind& kind, const QList<OrderKey>& orders)
{
    Selection s;
    for (const OrderKey& key : orders) {
        const auto row = db.OpenRecordset(
            QStringLiteral("SELECT %1, %2 FROM [tblOrderHeader] WHERE [LocationNum] = :location AND [CustNum] = :cust"
                           " AND [OrderNum] = :order")
                .arg(bracket(kind.tickField), bracket(kind.totalField)),
            dao::dbOpenSnapshot, 0, keyParams(key));
        if (row->EOF_()) { continue; }
        s.add(flagOf(row->Fields(0).Value()), moneyOf(row->Fields(1).Value()));
    }
    return s;
}

void setTicks(dao::Database& db, const PayoutKind& kind, const QList<OrderKey>& orders, bool ticked)
{
    dao::Transaction ticks(db);
    const QString sql = QStringLiteral("UPDATE [tblOrderHeader] SET %1 = :tick WHERE [LocationNum] = :location"
                                       " AND [CustNum] = :cust AND [OrderNum] = :order")
                            .arg(bracket(kind.tickField));
    for (const OrderKey& key : orders) {
        QVariantMap values = keyParams(key);
        values.insert(QStringLiteral("tick"), ticked ? -1 : 0);
        db.Execute(sql, values);
    }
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
    for (const OrderKey& key : orders) {
        const auto row = db.OpenRecordset(
            QStringLiteral("SELECT %1, %2, PromotionTypeID FROM [tblOrderHeader] WHERE [LocationNum] = :location"
                           " AND [CustNum] = :cust AND [OrderNum] = :order")
                .arg(bracket(kind.tickField), bracket(kind.numberField)),
            dao::dbOpenSnapshot, dao::dbLockRows, keyParams(key));
        if (row->EOF_()) { continue; }
        Listed l{key, flagOf(row->Fields(0).Value()), row->Fields(1).Value(), row->Fields(2).Value()};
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
        writeAmounts(db, kind, l.key, a, true);
    }

    // Stamps: an order is stamped only while no other payout holds it.
    const QString stampSql =
        QStringLiteral("UPDATE [tblOrderHeader] SET %1 = :number WHERE [LocationNum] = :location AND [CustNum] = :cust"
                       " AND [OrderNum] = :order AND (%1 IS NULL OR %1 < 1 OR %1 = :number)")
            .arg(bracket(kind.numberField));
    const QString releaseSql =
        QStringLiteral("UPDATE [tblOrderHeader] SET %1 = 0 WHERE [LocationNum] = :location AND [CustNum] = :cust"
                       " AND [OrderNum] = :order AND %1 = :number")
            .arg(bracket(kind.numberField));
    for (const Listed& l : listed) {
        QVariantMap values = keyParams(l.key);
        values.insert(QStringLiteral("number"), number);
        switch (stampChange(l.ticked, l.stamp, number)) {
        case StampChange::Stamp:
            if (db.Execute(stampSql, values) == 0) { out.paidElsewhere.append(l.key); }
            break;
        case StampChange::Release: db.Execute(releaseSql, values); break;
        case StampChange::Keep: break;
        }
    }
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
