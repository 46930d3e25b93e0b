#include "reconciliation/StatementSources.h"

#include "core/entry/QueryIndex.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "reconciliation/modRexPayments.h"

namespace reconciliation {

namespace {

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
    RowKey StatementKey(dao::Recordset& statements) const override
    {
        return RowKey(statements, QStringLiteral("000"), {"SmartCard"});
    }
    RowKey CandidateKey(dao::Recordset& candidates) const override
    {
        return RowKey(candidates, QString(), {"PrimaryReceiverCardNumber"});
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
    RowKey StatementKey(dao::Recordset& statements) const override
    {
        return RowKey(statements, QString(), {"AccessCard"});
    }
    RowKey CandidateKey(dao::Recordset& candidates) const override { return RowKey(candidates, QString(), {"CardNum"}); }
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
    RowKey StatementKey(dao::Recordset& statements) const override
    {
        return RowKey(statements, QString(), {"ReceiverSerialNum", "CANum"});
    }
    RowKey CandidateKey(dao::Recordset& candidates) const override
    {
        return RowKey(candidates, QString(), {"SerialNum", "CardNum"});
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
};

} // namespace

StatementSource::RowKey::RowKey(dao::Recordset& rows, QString prefix, std::initializer_list<const char*> columns)
    : m_prefix(std::move(prefix))
{
    for (const char* column : columns) { m_fields.push_back(&rows.Fields(QLatin1String(column))); }
}

// The numbers in upper case, the prefix before them, a unit separator between them.
std::optional<QString> StatementSource::RowKey::operator()() const
{
    QString key = m_prefix;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const QVariant value = m_fields[i]->Value();
        if (value.isNull()) { return std::nullopt; }
        if (i > 0) { key += QChar(0x1f); }
        key += value.toString().toUpper();
    }
    return key;
}

std::shared_ptr<dao::Recordset> StatementSource::OpenStatements(dao::Database& db, const QString& paymentType,
                                                                const QVariant& periodEnding) const
{
    return db.OpenRecordset(QStringLiteral("SELECT * from [") + Table() +
                                QStringLiteral("] WHERE [PaymentType] = :PaymentType and [ForPeriodEnding] = :Period;"),
                            dao::dbOpenSnapshot, 0,
                            {{QStringLiteral("PaymentType"), paymentType}, {QStringLiteral("Period"), periodEnding}});
}

void StatementSource::ensureIndexes(dao::Database& db) const
{
    ensureQueryIndex(db, Table(), {QStringLiteral("BatchPaymentNum")});
    // The period first: on the shop's server an index led by a text column
    // brings the column's index for searches by the start of a value, which
    // nobody makes of a payment type.
    ensureQueryIndex(db, Table(), {QStringLiteral("ForPeriodEnding"), QStringLiteral("PaymentType")});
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
