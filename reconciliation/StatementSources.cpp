#include "reconciliation/StatementSources.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "reconciliation/modRexPayments.h"

namespace reconciliation {

namespace {

// A number of a row as the key compares it; nothing for Null.
std::optional<QString> statementKeyPart(dao::Recordset& rs, const QString& column)
{
    const QVariant value = rs.Fields(column).Value();
    if (value.isNull()) { return std::nullopt; }
    return value.toString().toUpper();
}

// The candidates whose column holds one of the statement column's values
// (or the expression's) of the payment type and period.
QString soughtBy(const QString& candidateColumn, const QString& statementValue, const QString& table)
{
    return candidateColumn + QStringLiteral(" IN (SELECT ") + statementValue + QStringLiteral(" FROM [") + table +
           QStringLiteral("] WHERE [PaymentType] = :PaymentType AND [ForPeriodEnding] = :Period)");
}

QString statementText(dao::Recordset& rs, const QString& column)
{
    const QVariant value = rs.Fields(column).Value();
    return value.isNull() ? QString() : value.toString();
}

// Pegasus: the order whose primary receiver card number is "000" followed by
// the statement's smart card.
class PegasusSource final : public StatementSource {
public:
    int IncomeInPaymentType() const override { return 2; }
    QString Table() const override { return QStringLiteral("tblPaymentsPegasus"); }
    QString AmountColumn() const override { return QStringLiteral("CommissionAmount"); }
    bool ReceiverLevel() const override { return false; }
    ReportKey FirstKey() const override
    {
        return {QStringLiteral("AccountNumber"), QStringLiteral("AccountNumber"), QStringLiteral("Account Num")};
    }
    ReportKey SecondKey() const override
    {
        return {QStringLiteral("SmartCard"), QStringLiteral("SmartCard"), QStringLiteral("Smart Card")};
    }
    std::optional<QString> StatementKey(dao::Recordset& statement) const override
    {
        const auto card = statementKeyPart(statement, QStringLiteral("SmartCard"));
        if (!card) { return std::nullopt; }
        return QStringLiteral("000") + *card;
    }
    std::optional<QString> CandidateKey(dao::Recordset& candidate) const override
    {
        return statementKeyPart(candidate, QStringLiteral("PrimaryReceiverCardNumber"));
    }
    QString SoughtCandidates() const override
    {
        return soughtBy(QStringLiteral("tblOrderHeader.PrimaryReceiverCardNumber"), QStringLiteral("'000' & [SmartCard]"),
                        Table());
    }
    QString UnmatchedCustomer(dao::Database&, dao::Recordset& statement) const override
    {
        return statementText(statement, QStringLiteral("SubscriberName"));
    }
};

// DirecTV: the receiver line whose card number is the statement's access card.
class DirecTVSource final : public StatementSource {
public:
    int IncomeInPaymentType() const override { return 3; }
    QString Table() const override { return QStringLiteral("tblPaymentsDirectTV"); }
    QString AmountColumn() const override { return QStringLiteral("Amount"); }
    bool ReceiverLevel() const override { return true; }
    ReportKey FirstKey() const override
    {
        return {QStringLiteral("Account"), QStringLiteral("Account"), QStringLiteral("Account")};
    }
    ReportKey SecondKey() const override
    {
        return {QStringLiteral("AccessCard"), QStringLiteral("AccessCard"), QStringLiteral("Access Card")};
    }
    std::optional<QString> StatementKey(dao::Recordset& statement) const override
    {
        return statementKeyPart(statement, QStringLiteral("AccessCard"));
    }
    std::optional<QString> CandidateKey(dao::Recordset& candidate) const override
    {
        return statementKeyPart(candidate, QStringLiteral("CardNum"));
    }
    QString SoughtCandidates() const override
    {
        return soughtBy(QStringLiteral("tblOrderDetail.CardNumber"), QStringLiteral("[AccessCard]"), Table());
    }
    QString UnmatchedCustomer(dao::Database&, dao::Recordset& statement) const override
    {
        return statementText(statement, QStringLiteral("Subscriber"));
    }
};

// Dish Network: the receiver line whose serial and card numbers are the
// statement's receiver serial number and CA number.
class DishNetworkSource final : public StatementSource {
public:
    int IncomeInPaymentType() const override { return 5; }
    QString Table() const override { return QStringLiteral("tblPaymentsDishNetwork"); }
    QString AmountColumn() const override { return QStringLiteral("TotalPaid"); }
    bool ReceiverLevel() const override { return true; }
    ReportKey FirstKey() const override
    {
        return {QStringLiteral("ReceiverSerialNum"), QStringLiteral("SerialNum"), QStringLiteral("Serial Num")};
    }
    ReportKey SecondKey() const override
    {
        return {QStringLiteral("CANum"), QStringLiteral("CardNum"), QStringLiteral("Card Num")};
    }
    std::optional<QString> StatementKey(dao::Recordset& statement) const override
    {
        return pair(statementKeyPart(statement, QStringLiteral("ReceiverSerialNum")),
                    statementKeyPart(statement, QStringLiteral("CANum")));
    }
    std::optional<QString> CandidateKey(dao::Recordset& candidate) const override
    {
        return pair(statementKeyPart(candidate, QStringLiteral("SerialNum")),
                    statementKeyPart(candidate, QStringLiteral("CardNum")));
    }
    QString SoughtCandidates() const override
    {
        return soughtBy(QStringLiteral("tblOrderDetail.SerialNumber"), QStringLiteral("[ReceiverSerialNum]"), Table()) +
               QStringLiteral(" AND ") +
               soughtBy(QStringLiteral("tblOrderDetail.CardNumber"), QStringLiteral("[CANum]"), Table());
    }
    QString UnmatchedCustomer(dao::Database& db, dao::Recordset& statement) const override
    {
        return modRexPayments::FindCustomerBySerialCard(db, statement.Fields(QStringLiteral("ReceiverSerialNum")).Value(),
                                                        statement.Fields(QStringLiteral("CANum")).Value());
    }

private:
    static std::optional<QString> pair(const std::optional<QString>& serial, const std::optional<QString>& card)
    {
        if (!serial || !card) { return std::nullopt; }
        return *serial + QChar(0x1f) + *card;
    }
};

} // namespace

std::shared_ptr<dao::Recordset> StatementSource::OpenStatements(dao::Database& db, const QString& paymentType,
                                                                const QVariant& periodEnding) const
{
    return db.OpenRecordset(QStringLiteral("SELECT * from [") + Table() +
                                QStringLiteral("] WHERE [PaymentType] = :PaymentType and [ForPeriodEnding] = :Period;"),
                            dao::dbOpenSnapshot, 0,
                            {{QStringLiteral("PaymentType"), paymentType}, {QStringLiteral("Period"), periodEnding}});
}

const StatementSource* statementSourceFor(int incomeInPaymentType)
{
    static const PegasusSource pegasus;
    static const DirecTVSource directv;
    static const DishNetworkSource dish;
    switch (incomeInPaymentType) {
    case 2: return &pegasus;
    case 3: return &directv;
    case 5: return &dish;
    default: return nullptr;
    }
}

} // namespace reconciliation
