#include "core/calculators/clsIncomeInPayments.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <array>
#include <optional>
#include <initializer_list>

using dao::Recordset;

namespace {

// The categories paid per receiver slot, in the order the calculator treats them.
const char* const kSlotWords[] = {"Installation", "EquipmentReinbursement", "ActivationCommission"};
const char* const kSlotSuffixes[] = {"Primary", "Secondary", "Third", "Fourth"};

QString headerSlotColumn(const char* word, int slot)
{
    return QStringLiteral("Income") + QLatin1String(word) + QLatin1String(kSlotSuffixes[slot - 1]);
}

QString headerColumn(const char* word, const char* suffix)
{
    return QStringLiteral("Income") + QLatin1String(word) + QLatin1String(suffix);
}

QString lineColumn(const char* word, const char* suffix)
{
    return QStringLiteral("dIncome") + QLatin1String(word) + QLatin1String(suffix);
}

// The receiver slot (1..4) of a line number; 0 when the line has none.
int slotOf(const QVariant& receiverLineNumber)
{
    if (receiverLineNumber.isNull()) { return 0; }
    const int n = receiverLineNumber.toInt();
    return n >= 1 && n <= 4 ? n : 0;
}

// A flag counts as set only when it holds True; Null is not set.
bool holdsTrue(const QVariant& flag)
{
    return !flag.isNull() && flag.toBool();
}

QVariant money(Currency amount)
{
    return QVariant::fromValue(amount);
}

// A sum of amounts that is Null as soon as one addend is Null: an amount that
// is not known is never read as 0.
QVariant sumOrNull(std::initializer_list<QVariant> amounts)
{
    Currency total;
    for (const QVariant& amount : amounts) {
        if (amount.isNull()) { return vb::Null(); }
        total += Currency::fromVariant(amount);
    }
    return money(total);
}

// A paid amount that is added into a running total must be known.
Currency paidAmount(const QVariant& amount)
{
    if (amount.isNull()) { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
    return Currency::fromVariant(amount);
}

// Each assignment of the calculator is saved at once, so that the values read
// next are the ones just written.
void saveValue(Recordset& rs, const QString& column, const QVariant& value)
{
    rs.Edit();
    rs.Fields(column).setValue(value);
    rs.Update();
}

// Receiver line 1 carries the order-level amounts and brings the totals up to date.
void computeLineOne(Recordset& header, Recordset& line)
{
    for (const char* word : kSlotWords) {
        saveValue(line, lineColumn(word, "Amount"), header.Fields(headerSlotColumn(word, 1)).Value());
        saveValue(header, headerColumn(word, "Total"),
                  sumOrNull({header.Fields(headerSlotColumn(word, 1)).Value(),
                             header.Fields(headerSlotColumn(word, 2)).Value(),
                             header.Fields(headerSlotColumn(word, 3)).Value(),
                             header.Fields(headerSlotColumn(word, 4)).Value()}));
    }
    saveValue(line, QStringLiteral("dIncomeQuadLBReinbursementAmount"),
              header.Fields(QStringLiteral("IncomeQuadLBReinbursement")).Value());
    saveValue(line, QStringLiteral("dIncomeBestFlexAmount"), header.Fields(QStringLiteral("IncomeBestFlex")).Value());
    saveValue(header, QStringLiteral("IncomeTotalPayment"),
              sumOrNull({header.Fields(QStringLiteral("IncomeInstallationTotal")).Value(),
                         header.Fields(QStringLiteral("IncomeEquipmentReinbursementTotal")).Value(),
                         header.Fields(QStringLiteral("IncomeActivationCommissionTotal")).Value(),
                         header.Fields(QStringLiteral("IncomeQuadLBReinbursement")).Value(),
                         header.Fields(QStringLiteral("IncomeBestFlex")).Value()}));
}

// One receiver line at a receiver position: 1 the line-1 computation, 2 to 4
// the amounts of its own slot, any other position nothing.
void computeLine(Recordset& header, Recordset& line, long position)
{
    if (position == 1) {
        computeLineOne(header, line);
    } else if (position >= 2 && position <= 4) {
        for (const char* word : kSlotWords) {
            saveValue(line, lineColumn(word, "Amount"),
                      header.Fields(headerSlotColumn(word, static_cast<int>(position))).Value());
        }
    }
}

// What the income-paid check adds up while it walks an order.
struct PaidTotals {
    bool allPaid = true;
    Currency order;
    Currency installation;
    Currency equipment;
    Currency activation;
    Currency quadLB;
    Currency bestFlex;
};

enum class HeaderCopy { Slot, BestFlexFromLineOne, QuadLBFromLineThreeOrFour };

// One income item of a receiver line, as the receiver-level check counts it.
struct LineItem {
    const char* pays;
    const char* word;
    Currency PaidTotals::*total;
    HeaderCopy copy;
};

enum { kInstallationItem, kEquipmentItem, kActivationItem, kBestFlexItem, kQuadLBItem, kLineItemCount };

const LineItem kLineItems[kLineItemCount] = {
    {"PaysInstallation", "Installation", &PaidTotals::installation, HeaderCopy::Slot},
    {"PaysEquipmentReinbursement", "EquipmentReinbursement", &PaidTotals::equipment, HeaderCopy::Slot},
    {"PaysActivation", "ActivationCommission", &PaidTotals::activation, HeaderCopy::Slot},
    {"PaysBestFlex", "BestFlex", &PaidTotals::bestFlex, HeaderCopy::BestFlexFromLineOne},
    {"PaysQuadLandB", "QuadLBReinbursement", &PaidTotals::quadLB, HeaderCopy::QuadLBFromLineThreeOrFour},
};

// What the check reads of a receiver line: its number and, per item, whether
// it pays, whether it is paid and its amount.
struct PaidLine {
    QVariant lineNumber;
    QVariant pays[kLineItemCount];
    QVariant paid[kLineItemCount];
    QVariant amount[kLineItemCount];
};

// The items a receiver-level payment type counts, in the order counted.
std::initializer_list<int> itemsOfType(long type)
{
    static const std::initializer_list<int> activation{kActivationItem};
    static const std::initializer_list<int> every{kInstallationItem, kEquipmentItem, kActivationItem, kBestFlexItem,
                                                  kQuadLBItem};
    return type == 3 ? activation : every;
}

// The line the recordset stands on, as far as the given items go.
PaidLine paidLineFrom(Recordset& lines, std::initializer_list<int> items)
{
    PaidLine line;
    line.lineNumber = lines.Fields(QStringLiteral("ReceiverLineNumber")).Value();
    for (const int i : items) {
        line.pays[i] = lines.Fields(QLatin1String(kLineItems[i].pays)).Value();
        line.paid[i] = lines.Fields(lineColumn(kLineItems[i].word, "Paid")).Value();
        line.amount[i] = lines.Fields(lineColumn(kLineItems[i].word, "Amount")).Value();
    }
    return line;
}

// The order header as the check reads and sets it: the row a recordset stands
// on (the one-order form), or a row read into memory (the many-orders form).
class CheckedHeader {
public:
    virtual ~CheckedHeader() = default;
    virtual QVariant get(const QString& column) const = 0;
    virtual void set(const QString& column, const QVariant& value) = 0;
};

class RecordsetHeader final : public CheckedHeader {
public:
    explicit RecordsetHeader(Recordset& rs) : m_rs(rs) {}
    QVariant get(const QString& column) const override { return m_rs.Fields(column).Value(); }
    void set(const QString& column, const QVariant& value) override { m_rs.Fields(column).setValue(value); }

private:
    Recordset& m_rs;
};

// Walks the order's lines over the given items: a paid item is copied into the
// header as its row says and added up; an unpaid one leaves the order open.
void walkLines(CheckedHeader& header, const QList<PaidLine>& lines, std::initializer_list<int> items, PaidTotals& totals)
{
    for (const PaidLine& line : lines) {
        const QVariant& lineNumber = line.lineNumber;
        for (const int index : items) {
            const LineItem& item = kLineItems[index];
            if (!holdsTrue(line.pays[index])) { continue; }
            if (!holdsTrue(line.paid[index])) {
                totals.allPaid = false;
                continue;
            }
            const QVariant& amount = line.amount[index];
            switch (item.copy) {
            case HeaderCopy::Slot:
                if (const int slot = slotOf(lineNumber)) { header.set(headerSlotColumn(item.word, slot), amount); }
                break;
            case HeaderCopy::BestFlexFromLineOne:
                if (slotOf(lineNumber) == 1) { header.set(QStringLiteral("IncomeBestFlex"), amount); }
                break;
            case HeaderCopy::QuadLBFromLineThreeOrFour: {
                const int slot = slotOf(lineNumber);
                if ((slot == 3 || slot == 4) && !amount.isNull() && Currency::fromVariant(amount) > Currency()) {
                    header.set(QStringLiteral("IncomeQuadLBReinbursement"), amount);
                }
                break;
            }
            }
            const Currency paid = paidAmount(amount);
            totals.*item.total += paid;
            totals.order += paid;
        }
    }
}

void setPaid(CheckedHeader& header, const QString& column)
{
    header.set(column, QVariant(true));
}

// The order-category flags of a promotion: installation, equipment, activation.
using PromotionPays = std::array<QVariant, 3>;

const struct {
    const char* pays;
    const char* word;
    Currency PaidTotals::*total;
} kOrderCategories[] = {{"PaysInstallation", "Installation", &PaidTotals::installation},
                        {"PaysEquipmentReinbursement", "EquipmentReinbursement", &PaidTotals::equipment},
                        {"PaysActivation", "ActivationCommission", &PaidTotals::activation}};

// The rules of the income-paid check for an order whose IncomePaymentPaid is
// False, by its provider's income-in payment type: `promotion` is the order's
// promotion (order category; nothing when it has none or it is gone), `lines`
// its receiver lines by ReceiverLineNumber (receiver levels).
void decideIncomePaid(CheckedHeader& header, long type, const std::optional<PromotionPays>& promotion,
                      const QList<PaidLine>& lines)
{
    PaidTotals totals;
    if (type == 2) {
        // Order category: the categories the promotion pays must be paid on the order header.
        if (!promotion) { return; }
        for (std::size_t i = 0; i < std::size(kOrderCategories); ++i) {
            const auto& category = kOrderCategories[i];
            if (!holdsTrue((*promotion)[i])) { continue; }
            if (holdsTrue(header.get(headerColumn(category.word, "Paid")))) {
                const Currency paid = paidAmount(header.get(headerColumn(category.word, "Total")));
                totals.*category.total += paid;
                totals.order += paid;
            } else {
                totals.allPaid = false;
            }
        }
        if (totals.allPaid) {
            header.set(QStringLiteral("IncomeTotalPayment"), money(totals.order));
            setPaid(header, QStringLiteral("IncomePaymentPaid"));
            header.set(QStringLiteral("IncomeInstallationTotal"), money(totals.installation));
            setPaid(header, QStringLiteral("IncomeInstallationPaid"));
            header.set(QStringLiteral("IncomeEquipmentReinbursementTotal"), money(totals.equipment));
            setPaid(header, QStringLiteral("IncomeEquipmentReinbursementPaid"));
            header.set(QStringLiteral("IncomeActivationCommissionTotal"), money(totals.activation));
            setPaid(header, QStringLiteral("IncomeActivationCommissionPaid"));
        }
    } else if (type == 3 || type == 5) {
        if (lines.isEmpty()) {
            totals.allPaid = false;
        } else {
            walkLines(header, lines, itemsOfType(type), totals);
        }
        if (totals.allPaid) {
            header.set(QStringLiteral("IncomeTotalPayment"), money(totals.order));
            setPaid(header, QStringLiteral("IncomePaymentPaid"));
            if (type == 5) {
                header.set(QStringLiteral("IncomeInstallationTotal"), money(totals.installation));
                setPaid(header, QStringLiteral("IncomeInstallationPaid"));
                header.set(QStringLiteral("IncomeEquipmentReinbursementTotal"), money(totals.equipment));
                setPaid(header, QStringLiteral("IncomeEquipmentReinbursementPaid"));
            }
            header.set(QStringLiteral("IncomeActivationCommissionTotal"), money(totals.activation));
            setPaid(header, QStringLiteral("IncomeActivationCommissionPaid"));
            if (type == 5) {
                header.set(QStringLiteral("IncomeQuadLBReinbursement"), money(totals.quadLB));
                setPaid(header, QStringLiteral("IncomeQuadLBReinbursementPaid"));
                header.set(QStringLiteral("IncomeBestFlex"), money(totals.bestFlex));
                setPaid(header, QStringLiteral("IncomeBestFlexPaid"));
            }
        }
    }
}

// An order header read into memory; what the check sets is kept apart, in
// the order set, for writing.
class MemoryHeader final : public CheckedHeader {
public:
    MemoryHeader(const QHash<QString, int>& columns, const QVariantList& values) : m_columns(columns), m_values(values) {}
    QVariant get(const QString& column) const override
    {
        for (const auto& [name, value] : m_set) {
            if (name.compare(column, Qt::CaseInsensitive) == 0) { return value; }
        }
        return m_values.value(m_columns.value(column.toLower(), -1));
    }
    void set(const QString& column, const QVariant& value) override
    {
        for (auto& [name, stored] : m_set) {
            if (name.compare(column, Qt::CaseInsensitive) == 0) {
                stored = value;
                return;
            }
        }
        m_set.append({column, value});
    }
    // What was set, unless every value set is the one read.
    QList<std::pair<QString, QVariant>> changes() const
    {
        for (const auto& [name, value] : m_set) {
            if (!sameStored(value, m_values.value(m_columns.value(name.toLower(), -1)))) { return m_set; }
        }
        return {};
    }

private:
    // Whether two values are stored alike: Null, a number (a flag as -1/0), or text.
    static bool sameStored(const QVariant& a, const QVariant& b)
    {
        const bool nullA = !a.isValid() || a.isNull();
        const bool nullB = !b.isValid() || b.isNull();
        if (nullA || nullB) { return nullA == nullB; }
        const auto number = [](const QVariant& v) -> std::optional<Currency> {
            if (v.metaType() == QMetaType::fromType<bool>()) { return Currency::fromInteger(v.toBool() ? -1 : 0); }
            if (v.metaType() == QMetaType::fromType<Currency>()) { return v.value<Currency>().rounded(4); }
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok || v.metaType() == QMetaType::fromType<QString>()) { return std::nullopt; }
            return Currency::fromDouble(d).rounded(4);
        };
        const auto x = number(a);
        const auto y = number(b);
        if (x && y) { return *x == *y; }
        return !x && !y && a.toString() == b.toString();
    }

    const QHash<QString, int>& m_columns;
    QVariantList m_values;
    QList<std::pair<QString, QVariant>> m_set;
};

// The orders checked together: their keys in one condition, each key its own
// bound values. A short last group repeats its last order, so that every group
// reads through the same statement text.
constexpr int kOrdersAtOnce = 100;

QString orderGroupCondition()
{
    QStringList terms;
    for (int i = 0; i < kOrdersAtOnce; ++i) {
        terms << QStringLiteral("([LocationNum] = :l%1 AND [CustNum] = :c%1 AND [OrderNum] = :o%1)").arg(i);
    }
    return terms.join(QStringLiteral(" OR "));
}

QString orderKeyText(const QVariant& location, const QVariant& cust, const QVariant& order)
{
    const auto part = [](const QVariant& v) { return v.isNull() ? QStringLiteral("N") : QString::number(v.toLongLong()); };
    return part(location) + u'/' + part(cust) + u'/' + part(order);
}

} // namespace

clsIncomeInPayments::clsIncomeInPayments() = default;

clsIncomeInPayments::clsIncomeInPayments(std::shared_ptr<dao::Database> dbData) : m_dbData(std::move(dbData)) {}

clsIncomeInPayments::~clsIncomeInPayments() = default;

std::shared_ptr<dao::Database> clsIncomeInPayments::dbData() const
{
    if (m_dbData) { return m_dbData; }
    std::shared_ptr<dao::Database> db = gclsData ? gclsData->dbData() : nullptr;
    if (!db) { raiseRuntimeError(91); }
    return db;
}

void clsIncomeInPayments::calcIncomePayments()
{
    const std::shared_ptr<dao::Database> db = dbData();
    const QVariantMap key{{QStringLiteral("locationNum"), QVariant::fromValue(qlonglong(m_locationNum))},
                          {QStringLiteral("orderNum"), QVariant::fromValue(qlonglong(m_orderNum))}};
    const auto header = db->OpenRecordset(
        QStringLiteral("SELECT * FROM [tblOrderHeader] WHERE [LocationNum] = :locationNum AND [ORDERNUM] = :orderNum"),
        dao::dbOpenDynaset, 0, key);
    if (header->EOF_()) { return; }
    SetIncomeFromPromotion(*header);

    const auto lines = db->OpenRecordset(
        QStringLiteral("SELECT * FROM [tblOrderDetail] WHERE [LocationNum] = :locationNum AND [OrderNum] = :orderNum"
                       " AND [PRODUCTTYPECODE] = 'REC' ORDER BY [ReceiverLineNumber]"),
        dao::dbOpenDynaset, 0, key);
    for (; !lines->EOF_(); lines->MoveNext()) {
        const QVariant lineNumber = lines->Fields(QStringLiteral("ReceiverLineNumber")).Value();
        if (lineNumber.isNull()) { continue; }
        computeLine(*header, *lines, lineNumber.toLongLong());
    }
}

void clsIncomeInPayments::SetIncomeFromPromotion(Recordset& rsHeader)
{
    // An order without a promotion has nothing to copy, like one whose promotion is gone.
    const QVariant promoId = rsHeader.Fields(QStringLiteral("PromoID")).Value();
    if (promoId.isNull()) { return; }
    const auto promotion = dbData()->OpenRecordset(QStringLiteral("SELECT * FROM tblPromotion WHERE [PromoID] = :promoId"),
                                                   dao::dbOpenSnapshot, 0, {{QStringLiteral("promoId"), promoId}});
    if (promotion->EOF_()) { return; }

    const bool knownCount = m_receivers >= 1 && m_receivers <= 4;
    rsHeader.Edit();
    for (const char* word : kSlotWords) {
        for (int slot = 1; slot <= 4; ++slot) {
            const QString column = headerSlotColumn(word, slot);
            rsHeader.Fields(column).setValue(knownCount && slot <= m_receivers ? promotion->Fields(column).Value()
                                                                                : money(Currency()));
        }
    }
    // The once-per-order amounts follow the promotion only on a one-receiver
    // order; orders of two to four receivers keep what they hold.
    for (const QString& column : {QStringLiteral("IncomeQuadLBReinbursement"), QStringLiteral("IncomeBestFlex")}) {
        if (m_receivers == 1) {
            rsHeader.Fields(column).setValue(promotion->Fields(column).Value());
        } else if (!knownCount) {
            rsHeader.Fields(column).setValue(money(Currency()));
        }
    }
    rsHeader.Update();
}

void clsIncomeInPayments::calcIncomePaymentsSingleUnit(long lReceiverLineNum, Recordset& rsDetail)
{
    const auto header = dbData()->OpenRecordset(
        QStringLiteral("SELECT * FROM [tblOrderHeader] WHERE [LocationNum] = :locationNum AND [ORDERNUM] = :orderNum"),
        dao::dbOpenDynaset, 0,
        {{QStringLiteral("locationNum"), QVariant::fromValue(qlonglong(m_locationNum))},
         {QStringLiteral("orderNum"), QVariant::fromValue(qlonglong(m_orderNum))}});
    if (header->EOF_()) { return; }
    SetIncomeFromPromotion(*header);
    computeLine(*header, rsDetail, lReceiverLineNum);
}

void clsIncomeInPayments::UpdateCommissionPayments(Recordset& rsClone)
{
    checkIncomePaid(rsClone, true);
}

void clsIncomeInPayments::UpdateCommissionPaymentsOld(Recordset& rsClone)
{
    checkIncomePaid(rsClone, false);
}

void clsIncomeInPayments::checkIncomePaid(Recordset& rsClone, bool linesByLocation)
{
    const QVariant incomePaid = rsClone.Fields(QStringLiteral("IncomePaymentPaid")).Value();
    if (incomePaid.isNull() || incomePaid.toBool()) { return; }

    rsClone.Edit();
    try {
        const QVariant paymentType = GetIncomeInPaymentType(rsClone.Fields(QStringLiteral("ProgrammingProviderID")).Value());
        const long type = paymentType.isNull() ? 0 : paymentType.toLongLong();
        std::optional<PromotionPays> promotion;
        QList<PaidLine> lines;
        if (type == 2) {
            promotion = promotionPays(rsClone.Fields(QStringLiteral("PromoID")).Value());
        } else if (type == 3 || type == 5) {
            QString sql = QStringLiteral("SELECT * FROM [tblOrderDetail] WHERE ");
            QVariantMap key{{QStringLiteral("custNum"), rsClone.Fields(QStringLiteral("CustNum")).Value()},
                            {QStringLiteral("orderNum"), rsClone.Fields(QStringLiteral("OrderNum")).Value()}};
            if (linesByLocation) {
                sql += QStringLiteral("[LocationNum] = :locationNum AND ");
                key.insert(QStringLiteral("locationNum"), rsClone.Fields(QStringLiteral("LocationNum")).Value());
            }
            sql += QStringLiteral("[CustNum] = :custNum AND [OrderNum] = :orderNum ORDER BY [ReceiverLineNumber]");
            const auto rs = dbData()->OpenRecordset(sql, dao::dbOpenSnapshot, 0, key);
            for (; !rs->EOF_(); rs->MoveNext()) { lines.append(paidLineFrom(*rs, itemsOfType(type))); }
        }
        RecordsetHeader header(rsClone);
        decideIncomePaid(header, type, promotion, lines);
        rsClone.Update();
    } catch (...) {
        // Nothing of a failed check is stored: the edit is given up before the
        // error goes on to the caller.
        try {
            if (rsClone.EditMode() != dao::dbEditNone) { rsClone.CancelUpdate(); }
        } catch (...) {
            // The first error is the one that goes on.
        }
        throw;
    }
}

std::optional<std::array<QVariant, 3>> clsIncomeInPayments::promotionPays(const QVariant& promoId)
{
    if (promoId.isNull()) { return std::nullopt; }
    const auto promotion = dbData()->OpenRecordset(QStringLiteral("SELECT * FROM [tblPromotion] WHERE PromoID = :promoId"),
                                                   dao::dbOpenSnapshot, 0, {{QStringLiteral("promoId"), promoId}});
    if (promotion->EOF_()) { return std::nullopt; }
    PromotionPays pays;
    for (std::size_t i = 0; i < std::size(kOrderCategories); ++i) {
        pays[i] = promotion->Fields(QLatin1String(kOrderCategories[i].pays)).Value();
    }
    return pays;
}

long clsIncomeInPayments::UpdateCommissionPayments(const QList<OrderKey>& orders)
{
    const std::shared_ptr<dao::Database> db = dbData();
    // Each order once, in the order first given.
    QList<OrderKey> distinct;
    {
        QSet<QString> seen;
        for (const OrderKey& k : orders) {
            const QString id = orderKeyText(k.location, k.cust, k.order);
            if (seen.contains(id)) { continue; }
            seen.insert(id);
            distinct.append(k);
        }
    }
    const QString condition = orderGroupCondition();
    const QString headerSql = QStringLiteral("SELECT * FROM [tblOrderHeader] WHERE ") + condition;
    QString lineSql = QStringLiteral("SELECT [LocationNum], [CustNum], [OrderNum], [ReceiverLineNumber]");
    for (const LineItem& item : kLineItems) {
        lineSql += QStringLiteral(", [%1], [%2], [%3]")
                       .arg(QLatin1String(item.pays), lineColumn(item.word, "Paid"), lineColumn(item.word, "Amount"));
    }
    lineSql += QStringLiteral(" FROM [tblOrderDetail] WHERE (") + condition
        + QStringLiteral(") ORDER BY [LocationNum], [CustNum], [OrderNum], [ReceiverLineNumber]");

    // Looked up once per provider and per promotion.
    QHash<QString, long> types;
    QHash<QString, std::optional<PromotionPays>> promotions;
    const auto textOf = [](const QVariant& v) { return v.isNull() ? QStringLiteral("N") : v.toString(); };

    // The orders to write, by the columns they set.
    QMap<QString, QList<QVariantMap>> writes;
    for (qsizetype from = 0; from < distinct.size(); from += kOrdersAtOnce) {
        QVariantMap keys;
        for (int i = 0; i < kOrdersAtOnce; ++i) {
            const OrderKey& k = distinct[std::min<qsizetype>(from + i, distinct.size() - 1)];
            keys.insert(QStringLiteral("l%1").arg(i), k.location);
            keys.insert(QStringLiteral("c%1").arg(i), k.cust);
            keys.insert(QStringLiteral("o%1").arg(i), k.order);
        }

        // The headers still open, with their providers' payment types.
        const auto rs = db->OpenRecordset(headerSql, dao::dbOpenSnapshot, 0, keys);
        QHash<QString, int> columns;
        for (int i = 0; i < rs->FieldCount(); ++i) { columns.insert(rs->Fields(i).Name().toLower(), i); }
        struct Open {
            QString key;
            QVariantList values;
            long type;
        };
        QList<Open> open;
        bool needLines = false;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QVariant incomePaid = rs->Fields(QStringLiteral("IncomePaymentPaid")).Value();
            if (incomePaid.isNull() || incomePaid.toBool()) { continue; }
            Open o;
            o.key = orderKeyText(rs->Fields(QStringLiteral("LocationNum")).Value(), rs->Fields(QStringLiteral("CustNum")).Value(),
                                 rs->Fields(QStringLiteral("OrderNum")).Value());
            for (int i = 0; i < rs->FieldCount(); ++i) { o.values.append(rs->Fields(i).Value()); }
            const QVariant provider = rs->Fields(QStringLiteral("ProgrammingProviderID")).Value();
            const QString providerText = textOf(provider);
            auto type = types.constFind(providerText);
            if (type == types.cend()) {
                const QVariant paymentType = GetIncomeInPaymentType(provider);
                type = types.insert(providerText, paymentType.isNull() ? 0 : paymentType.toLongLong());
            }
            o.type = *type;
            needLines = needLines || o.type == 3 || o.type == 5;
            open.append(std::move(o));
        }
        if (open.isEmpty()) { continue; }

        QHash<QString, QList<PaidLine>> linesOf;
        if (needLines) {
            const auto lines = db->OpenRecordset(lineSql, dao::dbOpenSnapshot, 0, keys);
            for (; !lines->EOF_(); lines->MoveNext()) {
                PaidLine line;
                line.lineNumber = lines->Fields(3).Value();
                for (int i = 0; i < kLineItemCount; ++i) {
                    line.pays[i] = lines->Fields(4 + 3 * i).Value();
                    line.paid[i] = lines->Fields(5 + 3 * i).Value();
                    line.amount[i] = lines->Fields(6 + 3 * i).Value();
                }
                linesOf[orderKeyText(lines->Fields(0).Value(), lines->Fields(1).Value(), lines->Fields(2).Value())]
                    .append(line);
            }
        }

        for (const Open& o : open) {
            MemoryHeader header(columns, o.values);
            std::optional<PromotionPays> promotion;
            if (o.type == 2) {
                const QVariant promoId = header.get(QStringLiteral("PromoID"));
                const QString promoText = textOf(promoId);
                auto found = promotions.constFind(promoText);
                if (found == promotions.cend()) { found = promotions.insert(promoText, promotionPays(promoId)); }
                promotion = *found;
            }
            decideIncomePaid(header, o.type, promotion, linesOf.value(o.key));
            const auto changes = header.changes();
            if (changes.isEmpty()) { continue; }
            QStringList sets;
            QVariantMap values{{QStringLiteral("location"), header.get(QStringLiteral("LocationNum"))},
                               {QStringLiteral("cust"), header.get(QStringLiteral("CustNum"))},
                               {QStringLiteral("order"), header.get(QStringLiteral("OrderNum"))}};
            for (qsizetype i = 0; i < changes.size(); ++i) {
                sets << QStringLiteral("[%1] = :v%2").arg(changes[i].first).arg(i);
                values.insert(QStringLiteral("v%1").arg(i), changes[i].second);
            }
            writes[sets.join(QStringLiteral(", "))].append(values);
        }
    }

    // The orders that set the same columns are written through one statement.
    long written = 0;
    for (auto it = writes.cbegin(); it != writes.cend(); ++it) {
        db->ExecuteEach(QStringLiteral("UPDATE [tblOrderHeader] SET ") + it.key()
                            + QStringLiteral(" WHERE [LocationNum] = :location AND [CustNum] = :cust AND [OrderNum] = :order"),
                        it.value());
        written += static_cast<long>(it.value().size());
    }
    return written;
}

QVariant clsIncomeInPayments::GetIncomeInPaymentType(const QVariant& programmingProviderId)
{
    // An order without a provider is treated as one whose provider is not found.
    if (programmingProviderId.isNull()) { return QVariant(-1); }
    const auto provider = dbData()->OpenRecordset(
        QStringLiteral("SELECT IncomeInPaymentType FROM tlkpProgrammingProviders WHERE [ProgrammingProviderID] = :providerId"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("providerId"), programmingProviderId}});
    if (provider->EOF_()) { return QVariant(-1); }
    return provider->Fields(QStringLiteral("IncomeInPaymentType")).Value();
}
