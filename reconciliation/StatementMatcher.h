#pragma once
// Matching a provider's statement rows against the candidate orders or
// receiver lines of one income category and period: a statement row that finds
// its candidate marks the candidate's income of the category as paid (or, for
// a charge-back, fills the category's charge-back columns of the receiver
// line); rows that find none, and the charge-backs written, are listed for the
// exception report "Payment Reconciliation Exceptions".
//
// The reconciliation window's Match Payments calls StatementMatcher::MatchPayments
// with its state and its candidate recordset; the automated reconciliation of a
// payment batch calls match() with the batch rules. Each call is one
// transaction: a failure part-way leaves no row written.

#include "platform/runtime/Currency.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>
#include <memory>

namespace dao {
class Database;
class Recordset;
}

namespace reconciliation {

class StatementSource;

// The reconciliation window's state that the matching reads.
struct MatchSettings {
    // The provider's IncomeInPaymentType: 2, 3 and 5 are matched, others are not.
    int IncomeInPaymentType = 0;
    // Column names of the candidate rows for the chosen category.
    QString CategoryNumField;
    QString CategoryAmountField;
    QString CategoryPaidField;
    // The statement PaymentType read (the category's FieldCaption).
    QString CategoryFieldCaption;
    // The chosen CategoryCode: the exception report's sub-title.
    QString CategoryCode;
    // Receiver-level categories: the category's receiver position, and whether
    // a matched line is moved to it.
    qint32 CategoryReceiverCount = 0;
    bool CategoryOverRideLineNumber = false;
    // The provider's OverRidePayments: the statement amount is taken whatever
    // the candidate expected.
    bool ProviderOverRidePayments = false;
    // The payment's number (-1 for a new payment).
    qint32 IncomePaymentNum = -1;
    // The period ending date (a date; Null or invalid: nothing is matched).
    QVariant PeriodEndingDate;
};

// One row of the exception report.
struct ExceptionRow {
    QVariant firstKey;     // Account Num / Account / Serial Num
    QVariant secondKey;    // Smart Card / Access Card / Card Num
    QString customer;
    Currency amount;
    QString transType;     // "Payment" or "Charge-Back"
    QString matched;       // "YES" or "NO"

    friend bool operator==(const ExceptionRow&, const ExceptionRow&) = default;
};

struct MatchResult {
    // False when the type is not matched or the date is missing: nothing was done.
    bool ran = false;
    // False when no statement row of the category and period was found.
    bool statementsFound = false;
    // The statement rows read.
    qint32 statementRows = 0;
    // The statement rows stamped as paid, and the sum of their amounts.
    qint32 installations = 0;
    Currency commission;
    // Of them, the rows whose candidate was paid already under the same
    // payment number (an earlier run over the same statement): stamped again,
    // nothing new.
    qint32 installationsPaidBefore = 0;
    Currency commissionPaidBefore;
    // The charge-backs of the run (matched ones, and in the window unmatched ones too).
    Currency chargeBack;
    QList<ExceptionRow> exceptions;
    // The UniqueID of each statement row the matching settled (paid, or
    // written as a charge-back), and of each that found its candidate but was
    // not paid because the candidate expects another amount.
    QVariantList settledRows;
    QVariantList differingRows;

    bool listed() const { return !exceptions.isEmpty(); }
    Currency netAmount() const { return commission + chargeBack; }
};

// The two sets of rules: the window's Match Payments follows the provider's
// OverRidePayments and adds unmatched charge-backs to the charge-back total;
// the batch run stamps only equal amounts and lists unmatched charge-backs
// without adding them.
enum class MatchRules { Window, Batch };

class StatementMatcher {
public:
    explicit StatementMatcher(dao::Database& db);

    // The window's Match Payments: reads the statement rows of the category's
    // caption and the period from the provider's table (every batch) and
    // matches them against `candidates`, an updatable recordset of the
    // window's candidate rows (orders for type 2, receiver lines for 3 and 5).
    // The caller shows "No Downloaded Payments Found!" when statementsFound is
    // false, sets its boxes from the result and prints the exception report
    // (PrintExceptionReport) when the result lists rows.
    MatchResult MatchPayments(const MatchSettings& settings, dao::Recordset& candidates);

    // Matches statement rows already opened against the candidates under the
    // given rules, in one transaction. Candidates that carry the key of their
    // row (LocationNum, CustNum, OrderNum and for lines OrderLineItem) may be
    // a snapshot: they are read once and written by their keys, and
    // `lineByKey` opens the one updatable candidate line that is moved to
    // another position. Others are written through the candidate recordset.
    // With `newestBy` (a date column of the candidates) the candidates may
    // come in any order: a statement row finds, of the candidates with its
    // numbers, the one whose date is the latest, as if they had been ordered
    // by that date, latest first.
    using LineByKey = std::function<std::shared_ptr<dao::Recordset>(const QVariantMap& key)>;
    MatchResult match(const MatchSettings& settings, const StatementSource& source, dao::Recordset& statements,
                      dao::Recordset& candidates, MatchRules rules, const LineByKey& lineByKey = {},
                      const QString& newestBy = {});

private:
    dao::Database& m_db;
};

// The payment number that a matched row receives: the payment's number when
// it is a real one (above 0), else 0 (a new payment, stamped when it is saved).
qint32 stampedPaymentNum(qint32 incomePaymentNum);

// Moves the receiver line that `line` stands on (a row of order header and
// line columns) to the receiver position `receiverCount` of its order: the
// order's line at that position takes the moved line's old position, the
// primary-receiver flag and the order's primary serial and card numbers follow
// whichever line is at position 1, the lines take their positions' pays flags
// from the promotion, and the income amounts of both lines are computed for
// their new positions. Nothing changes when the line is already there.
// Answers whether the line moved.
bool RenumberReceiverLine(dao::Database& db, dao::Recordset& line, qint32 receiverCount);

} // namespace reconciliation
