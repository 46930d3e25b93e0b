#include "core/calculators/clsIncomeInPayments.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QStringList>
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

const LineItem kInstallationItem{"PaysInstallation", "Installation", &PaidTotals::installation, HeaderCopy::Slot};
const LineItem kEquipmentItem{"PaysEquipmentReinbursement", "EquipmentReinbursement", &PaidTotals::equipment,
                              HeaderCopy::Slot};
const LineItem kActivationItem{"PaysActivation", "ActivationCommission", &PaidTotals::activation, HeaderCopy::Slot};
const LineItem kBestFlexItem{"PaysBestFlex", "BestFlex", &PaidTotals::bestFlex, HeaderCopy::BestFlexFromLineOne};
const LineItem kQuadLBItem{"PaysQuadLandB", "QuadLBReinbursement", &PaidTotals::quadLB,
                           HeaderCopy::QuadLBFromLineThreeOrFour};

// Walks the order's lines over the given items: a paid item is copied into the
// header as its row says and added up; an unpaid one leaves the order open.
void walkLines(Recordset& header, Recordset& lines, std::initializer_list<LineItem> items, PaidTotals& totals)
{
    for (; !lines.EOF_(); lines.MoveNext()) {
        const QVariant lineNumber = lines.Fields(QStringLiteral("ReceiverLineNumber")).Value();
        for (const LineItem& item : items) {
            if (!holdsTrue(lines.Fields(QLatin1String(item.pays)).Value())) { continue; }
            if (!holdsTrue(lines.Fields(lineColumn(item.word, "Paid")).Value())) {
                totals.allPaid = false;
                continue;
            }
            const QVariant amount = lines.Fields(lineColumn(item.word, "Amount")).Value();
            switch (item.copy) {
            case HeaderCopy::Slot:
                if (const int slot = slotOf(lineNumber)) {
                    header.Fields(headerSlotColumn(item.word, slot)).setValue(amount);
                }
                break;
            case HeaderCopy::BestFlexFromLineOne:
                if (slotOf(lineNumber) == 1) { header.Fields(QStringLiteral("IncomeBestFlex")).setValue(amount); }
                break;
            case HeaderCopy::QuadLBFromLineThreeOrFour: {
                const int slot = slotOf(lineNumber);
                if ((slot == 3 || slot == 4) && !amount.isNull() && Currency::fromVariant(amount) > Currency()) {
                    header.Fields(QStringLiteral("IncomeQuadLBReinbursement")).setValue(amount);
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

void setPaid(Recordset& header, const QString& column)
{
    header.Fields(column).setValue(QVariant(true));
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
        PaidTotals totals;

        if (type == 2) {
            // Order category: the categories the promotion pays must be paid on the order header.
            const QVariant promoId = rsClone.Fields(QStringLiteral("PromoID")).Value();
            const auto promotion =
                promoId.isNull() ? nullptr
                                 : dbData()->OpenRecordset(QStringLiteral("SELECT * FROM [tblPromotion] WHERE PromoID = :promoId"),
                                                           dao::dbOpenSnapshot, 0, {{QStringLiteral("promoId"), promoId}});
            if (promotion && !promotion->EOF_()) {
                const struct {
                    const char* pays;
                    const char* word;
                    Currency PaidTotals::*total;
                } categories[] = {{"PaysInstallation", "Installation", &PaidTotals::installation},
                                  {"PaysEquipmentReinbursement", "EquipmentReinbursement", &PaidTotals::equipment},
                                  {"PaysActivation", "ActivationCommission", &PaidTotals::activation}};
                for (const auto& category : categories) {
                    if (!holdsTrue(promotion->Fields(QLatin1String(category.pays)).Value())) { continue; }
                    if (holdsTrue(rsClone.Fields(headerColumn(category.word, "Paid")).Value())) {
                        const Currency paid = paidAmount(rsClone.Fields(headerColumn(category.word, "Total")).Value());
                        totals.*category.total += paid;
                        totals.order += paid;
                    } else {
                        totals.allPaid = false;
                    }
                }
                if (totals.allPaid) {
                    rsClone.Fields(QStringLiteral("IncomeTotalPayment")).setValue(money(totals.order));
                    setPaid(rsClone, QStringLiteral("IncomePaymentPaid"));
                    rsClone.Fields(QStringLiteral("IncomeInstallationTotal")).setValue(money(totals.installation));
                    setPaid(rsClone, QStringLiteral("IncomeInstallationPaid"));
                    rsClone.Fields(QStringLiteral("IncomeEquipmentReinbursementTotal")).setValue(money(totals.equipment));
                    setPaid(rsClone, QStringLiteral("IncomeEquipmentReinbursementPaid"));
                    rsClone.Fields(QStringLiteral("IncomeActivationCommissionTotal")).setValue(money(totals.activation));
                    setPaid(rsClone, QStringLiteral("IncomeActivationCommissionPaid"));
                }
            }
        } else if (type == 3 || type == 5) {
            QString sql = QStringLiteral("SELECT * FROM [tblOrderDetail] WHERE ");
            QVariantMap key{{QStringLiteral("custNum"), rsClone.Fields(QStringLiteral("CustNum")).Value()},
                            {QStringLiteral("orderNum"), rsClone.Fields(QStringLiteral("OrderNum")).Value()}};
            if (linesByLocation) {
                sql += QStringLiteral("[LocationNum] = :locationNum AND ");
                key.insert(QStringLiteral("locationNum"), rsClone.Fields(QStringLiteral("LocationNum")).Value());
            }
            sql += QStringLiteral("[CustNum] = :custNum AND [OrderNum] = :orderNum ORDER BY [ReceiverLineNumber]");
            const auto lines = dbData()->OpenRecordset(sql, dao::dbOpenSnapshot, 0, key);
            if (lines->EOF_()) {
                totals.allPaid = false;
            } else if (type == 3) {
                walkLines(rsClone, *lines, {kActivationItem}, totals);
            } else {
                walkLines(rsClone, *lines, {kInstallationItem, kEquipmentItem, kActivationItem, kBestFlexItem, kQuadLBItem},
                          totals);
            }
            if (totals.allPaid) {
                rsClone.Fields(QStringLiteral("IncomeTotalPayment")).setValue(money(totals.order));
                setPaid(rsClone, QStringLiteral("IncomePaymentPaid"));
                if (type == 5) {
                    rsClone.Fields(QStringLiteral("IncomeInstallationTotal")).setValue(money(totals.installation));
                    setPaid(rsClone, QStringLiteral("IncomeInstallationPaid"));
                    rsClone.Fields(QStringLiteral("IncomeEquipmentReinbursementTotal")).setValue(money(totals.equipment));
                    setPaid(rsClone, QStringLiteral("IncomeEquipmentReinbursementPaid"));
                }
                rsClone.Fields(QStringLiteral("IncomeActivationCommissionTotal")).setValue(money(totals.activation));
                setPaid(rsClone, QStringLiteral("IncomeActivationCommissionPaid"));
                if (type == 5) {
                    rsClone.Fields(QStringLiteral("IncomeQuadLBReinbursement")).setValue(money(totals.quadLB));
                    setPaid(rsClone, QStringLiteral("IncomeQuadLBReinbursementPaid"));
                    rsClone.Fields(QStringLiteral("IncomeBestFlex")).setValue(money(totals.bestFlex));
                    setPaid(rsClone, QStringLiteral("IncomeBestFlexPaid"));
                }
            }
        }
        rsClone.Update();
    } catch (...) {
        // Nothing of a failed check is stored: the edit is given up before the
        // error goes on to the caller.
        try {
            if (rsClone.EditMode() != dao::dbEditNone) { rsClone.CancelUpdate(); }
        } catch (...) {
        }
        throw;
    }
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
