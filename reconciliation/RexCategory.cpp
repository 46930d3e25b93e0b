#include "reconciliation/RexCategory.h"

#include "reconciliation/modRexPayments.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QSet>

namespace rex {

namespace {

// The five category words, as the income-in column names spell them.
const QStringList& categoryWords()
{
    static const QStringList words{QStringLiteral("Installation"), QStringLiteral("EquipmentReinbursement"),
                                   QStringLiteral("ActivationCommission"), QStringLiteral("QuadLBReinbursement"),
                                   QStringLiteral("BestFlex")};
    return words;
}

bool perSlotWord(const QString& word)
{
    return word == QLatin1String("Installation") || word == QLatin1String("EquipmentReinbursement")
        || word == QLatin1String("ActivationCommission");
}

const QSet<QString>& paysFlags()
{
    static const QSet<QString> flags{QStringLiteral("paysinstallation"), QStringLiteral("paysequipmentreinbursement"),
                                     QStringLiteral("paysactivation"), QStringLiteral("paysquadlandb"),
                                     QStringLiteral("paysbestflex")};
    return flags;
}

// Lower-case names: the database compares column names without regard to case.
struct KnownColumns {
    QSet<QString> nums;
    QSet<QString> paids;
    QSet<QString> amounts;
};

KnownColumns headerColumns()
{
    KnownColumns k;
    for (const QString& word : categoryWords()) {
        k.nums.insert((QStringLiteral("Income") + word + QStringLiteral("Num")).toLower());
        k.paids.insert((QStringLiteral("Income") + word + QStringLiteral("Paid")).toLower());
        // Per-slot categories are totalled; the two order-level amounts are their own totals.
        k.amounts.insert((QStringLiteral("Income") + word + (perSlotWord(word) ? QStringLiteral("Total") : QString()))
                             .toLower());
    }
    k.nums.insert(QStringLiteral("incomepaymentnum"));
    k.paids.insert(QStringLiteral("incomepaymentpaid"));
    k.amounts.insert(QStringLiteral("incometotalpayment"));
    return k;
}

KnownColumns lineColumns()
{
    KnownColumns k;
    for (const QString& word : categoryWords()) {
        k.nums.insert((QStringLiteral("dIncome") + word + QStringLiteral("Num")).toLower());
        k.paids.insert((QStringLiteral("dIncome") + word + QStringLiteral("Paid")).toLower());
        k.amounts.insert((QStringLiteral("dIncome") + word + QStringLiteral("Amount")).toLower());
    }
    return k;
}

QVariant codeColumn(const QVariantMap& row, const char* name)
{
    const QString wanted = QString::fromLatin1(name);
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(wanted, Qt::CaseInsensitive) == 0) { return it.value(); }
    }
    return {};
}

// A flag as the code row gives it: True, -1, or their text ("True", "-1").
bool codeFlagSet(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) { return false; }
    if (v.metaType().id() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || vb::Val(text) != 0;
    }
    return v.metaType().id() == QMetaType::Bool ? v.toBool() : v.toLongLong() != 0;
}

} // namespace

Level levelOf(int paymentType)
{
    return paymentType == ReceiverActivation || paymentType == ReceiverCategory ? Level::Receiver : Level::Order;
}

Level Category::level() const { return levelOf(paymentType); }

bool Category::hasCandidates() const
{
    return paymentType == OrderTotal || paymentType == OrderCategory || paymentType == ReceiverActivation
        || paymentType == ReceiverCategory;
}

Category orderTotalCategory()
{
    Category c;
    c.paymentType = OrderTotal;
    c.paidField = QStringLiteral("IncomePaymentPaid");
    c.numField = QStringLiteral("IncomePaymentNum");
    c.amountField = QStringLiteral("IncomeTotalPayment");
    c.fieldCaption = QStringLiteral("Income Total Payment");
    return c;
}

Category categoryFromCodes(int paymentType, const QVariantMap& codeRow)
{
    if (paymentType == OrderTotal) { return orderTotalCategory(); }
    Category c;
    c.paymentType = paymentType;
    c.numField = codeColumn(codeRow, "NUMField").toString().trimmed();
    c.amountField = codeColumn(codeRow, "AmountField").toString().trimmed();
    c.fieldCaption = codeColumn(codeRow, "FieldCaption").toString();
    c.paidField = codeColumn(codeRow, "PaidField").toString().trimmed();
    if (c.level() == Level::Receiver) {
        c.primaryFilter = codeFlagSet(codeColumn(codeRow, "PrimaryFilter"));
        const QVariant count = codeColumn(codeRow, "ReceiverCount");
        c.receiverCount = count.isNull() ? 0 : static_cast<qint32>(vb::CLng(count));
        c.overRideLineNumber = codeFlagSet(codeColumn(codeRow, "OverRideReceiverLineNumber"));
        const QVariant level = codeColumn(codeRow, "ReceiverCountLevel");
        c.receiverCountLevel = level.isNull() ? 0 : static_cast<int>(vb::CLng(level));
        c.receiverFilter = modRexPayments::ReceiverLineFilter(c.receiverCount, c.receiverCountLevel);
        c.paysField = codeColumn(codeRow, "PaysField").toString().trimmed();
    }
    const QStringList unknown = unknownColumns(c);
    if (!unknown.isEmpty()) {
        // The error the database gives for a column it does not have.
        throw AppError(3265, QStringLiteral("DAO.Fields"),
                       QStringLiteral("Item not found in this collection. The payment category names columns that"
                                      " are not income-in columns: %1")
                           .arg(unknown.join(QStringLiteral(", "))));
    }
    return c;
}

QStringList unknownColumns(const Category& category)
{
    const KnownColumns known = category.level() == Level::Receiver ? lineColumns() : headerColumns();
    QStringList unknown;
    const auto check = [&unknown](const QSet<QString>& set, const QString& name) {
        if (!set.contains(name.toLower())) { unknown.append(name.isEmpty() ? QStringLiteral("(none)") : name); }
    };
    check(known.nums, category.numField);
    check(known.paids, category.paidField);
    check(known.amounts, category.amountField);
    if (category.level() == Level::Receiver) { check(paysFlags(), category.paysField); }
    return unknown;
}

QList<PaysFieldChoice> paysFieldChoices(int paymentType)
{
    const auto row = [](const char* pays, const QString& stem, const QString& amount) {
        return PaysFieldChoice{QString::fromLatin1(pays), stem + QStringLiteral("Num"), stem + QStringLiteral("Paid"),
                               amount};
    };
    switch (paymentType) {
    case OrderCategory:
        // Best Flex and Quad LNB are totalled in their own amount columns:
        // the order header has no "...Total" column for them.
        return {row("PaysActivation", QStringLiteral("IncomeActivationCommission"),
                    QStringLiteral("IncomeActivationCommissionTotal")),
                row("PaysInstallation", QStringLiteral("IncomeInstallation"), QStringLiteral("IncomeInstallationTotal")),
                row("PaysEquipmentReinbursement", QStringLiteral("IncomeEquipmentReinbursement"),
                    QStringLiteral("IncomeEquipmentReinbursementTotal")),
                row("PaysBestFlex", QStringLiteral("IncomeBestFlex"), QStringLiteral("IncomeBestFlex")),
                row("PaysQuadLandB", QStringLiteral("IncomeQuadLBReinbursement"),
                    QStringLiteral("IncomeQuadLBReinbursement"))};
    case ReceiverActivation:
        return {row("PaysActivation", QStringLiteral("dIncomeActivationCommission"),
                    QStringLiteral("dIncomeActivationCommissionAmount"))};
    case ReceiverCategory:
        return {row("PaysActivation", QStringLiteral("dIncomeActivationCommission"),
                    QStringLiteral("dIncomeActivationCommissionAmount")),
                row("PaysInstallation", QStringLiteral("dIncomeInstallation"),
                    QStringLiteral("dIncomeInstallationAmount")),
                row("PaysEquipmentReinbursement", QStringLiteral("dIncomeEquipmentReinbursement"),
                    QStringLiteral("dIncomeEquipmentReinbursementAmount")),
                row("PaysBestFlex", QStringLiteral("dIncomeBestFlex"), QStringLiteral("dIncomeBestFlexAmount")),
                row("PaysQuadLandB", QStringLiteral("dIncomeQuadLBReinbursement"),
                    QStringLiteral("dIncomeQuadLBReinbursementAmount"))};
    default:
        return {};
    }
}

} // namespace rex
