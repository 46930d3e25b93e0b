#pragma once
// The providers' statement tables as the reconciliation reads them: which
// table holds a provider's statement rows, which column holds the amount,
// which numbers tie a statement row to an order or a receiver line, and what
// the exception report shows of a row. One source per income-in payment type
// that is paid by statement: 2 (Pegasus), 3 (DirecTV) and 5 (Dish Network).

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace dao {
class Database;
class Field;
class Recordset;
}

namespace reconciliation {

class StatementSource {
public:
    virtual ~StatementSource() = default;

    virtual int IncomeInPaymentType() const = 0;
    // The statement table.
    virtual QString Table() const = 0;
    // The statement column of the amount.
    virtual QString AmountColumn() const = 0;
    // True when a statement row pays a receiver line, false when it pays an order.
    virtual bool ReceiverLevel() const = 0;

    // The first two columns of the exception report: the statement column
    // shown, and the report column's name and caption.
    struct ReportKey {
        QString statementColumn;
        QString reportName;
        QString caption;
    };
    virtual ReportKey FirstKey() const = 0;
    virtual ReportKey SecondKey() const = 0;

    // The numbers that tie a statement row to a candidate row, as one text
    // compared without regard to case, read from the current row of the
    // recordset it was made for (its fields taken once, so that a pass over
    // many rows looks no name up per row); nothing when a number is Null,
    // which then matches no candidate.
    class RowKey {
    public:
        RowKey(dao::Recordset& rows, QString prefix, std::initializer_list<const char*> columns);
        std::optional<QString> operator()() const;

    private:
        QString m_prefix;
        std::vector<dao::Field*> m_fields;
    };
    // The key of statement rows.
    virtual RowKey StatementKey(dao::Recordset& statements) const = 0;
    // The same numbers of candidate rows (orders or receiver lines).
    virtual RowKey CandidateKey(dao::Recordset& candidates) const = 0;
    // A condition on the candidate rows (in the terms of their own tables)
    // that holds for every candidate whose numbers a statement row of the
    // payment type and period carries (":PaymentType" and ":Period" bound as
    // OpenStatements binds them), so that a reading of the candidates can
    // leave the others out. The numbers compare by the columns' own rule
    // (letters A-Z without regard to case); CandidateKey and StatementKey
    // still decide which candidate a row finds.
    virtual QString SoughtCandidates() const = 0;
    // The customer the exception report names for a statement row that found
    // no candidate.
    virtual QString UnmatchedCustomer(dao::Database& db, dao::Recordset& statement) const = 0;

    // The statement rows of a payment type and period, of every batch, as a
    // snapshot.
    std::shared_ptr<dao::Recordset> OpenStatements(dao::Database& db, const QString& paymentType,
                                                   const QVariant& periodEnding) const;
    // Makes, when missing, the indexes the statement table is read through
    // on a store with years of statements: by payment batch (a batch's
    // periods and payment types) and by period and payment type (the rows
    // a category matches, and the candidates sought by their numbers).
    // Outside a transaction: a folder or server that cannot take them is
    // only slower.
    void ensureIndexes(dao::Database& db) const;
};

// The source of an income-in payment type; nullptr for the types that are
// not paid by statement (1, 4, 9, ...).
const StatementSource* statementSourceFor(int incomeInPaymentType);

} // namespace reconciliation
