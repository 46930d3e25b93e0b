#pragma once
// The payment category a reconciliation works on: which income-in columns of
// the order header (order level) or of the receiver line (receiver level) its
// rows are ticked, stamped and totalled in, and which pays flag marks the
// lines that owe it. The names come from a provider's category code row, or
// are fixed for a provider paid by the order total. Column names stored as
// data are checked against the income-in columns the system knows before any
// of them is put into a statement.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace rex {

// The provider's income-in payment type (tlkpProgrammingProviders.IncomeInPaymentType).
enum PaymentType : int {
    OrderTotal = 1,
    OrderCategory = 2,
    ReceiverActivation = 3,
    ReceiverCategory = 5,
};

enum class Level { Order, Receiver };

struct Category {
    int paymentType = 0;
    QString numField;
    QString amountField;
    QString fieldCaption;
    QString paidField;
    QString paysField;          // receiver level only
    bool primaryFilter = false; // receiver level: kept, read by nothing here
    qint32 receiverCount = 0;
    bool overRideLineNumber = false;
    int receiverCountLevel = 0;
    QString receiverFilter;     // " and [ReceiverLineNumber] = n" or empty

    // Receiver level for types 3 and 5, order level otherwise.
    Level level() const;
    // The types whose candidates are listed: 1, 2, 3 and 5.
    bool hasCandidates() const;
};

Level levelOf(int paymentType);

// Type 1: the order's total, its payment number and paid flag.
Category orderTotalCategory();

// The category of a code row (columns NUMField, AmountField, FieldCaption,
// PaidField, PrimaryFilter, ReceiverCount, OverRideReceiverLineNumber,
// ReceiverCountLevel, PaysField, looked up without regard to case) for a
// provider of `paymentType`. Raises an error naming the column when a stored
// column name is not an income-in column of the category's level.
Category categoryFromCodes(int paymentType, const QVariantMap& codeRow);

// The stored names of a category that are not income-in columns of its level
// (empty when all are known): its number, paid and amount columns, and at
// receiver level its pays flag.
QStringList unknownColumns(const Category& category);

// One choice of the category window's pays field: the pays flag and the
// number, paid and amount columns that go with it.
struct PaysFieldChoice {
    QString paysField;
    QString numField;
    QString paidField;
    QString amountField;
};
// The choices for a payment type (2, 3 and 5; none for the others).
QList<PaysFieldChoice> paysFieldChoices(int paymentType);

} // namespace rex
