#pragma once
// The rows of a reconciliation as the person ticks them: the candidates (or
// the saved payment's rows) read once, every column kept by name for the
// grid, and each row's paid flag and payment number as the person has set
// them beside the values read. Ticking, Select All and Clear All change only
// these rows; nothing reaches the orders before the reconciliation is saved,
// so a reconciliation that is never saved leaves no tick behind.
//
// Saving writes, inside the save's transaction, every row whose flag or
// number now differs from what was read, stamping the ticked rows with the
// payment's number and releasing the unticked ones it held. A row that
// another workstation changed since it was read is not written: the save
// reports those rows and its caller undoes the whole transaction, so nothing
// of either workstation's work is lost.

#include "reconciliation/RexCandidates.h"
#include "reconciliation/RexCategory.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace dao {
class Database;
}

namespace rex {

// The number a tick writes for a payment: its own number once it has one
// (from 1 up), else 0.
qint32 stampNumber(qint32 paymentNum);
// Net Amount: Charge Back + Commission.
Currency netAmount(Currency chargeBack, Currency commission);

// A listed row's place in the database: its order, and at receiver level its line.
struct RowKey {
    OrderKey order;
    QVariant lineItem;  // OrderLineItem; Null at order level
};

struct Totals {
    qint32 count = 0;   // "# of Installs": ticked rows
    Currency commission;  // their amounts, a Null amount adding nothing
};

class Selection {
public:
    Selection() = default;

    // Reads the rows of `query` for `category`. With `keepTicksOf`, a row
    // that was listed there with ticks not yet saved keeps them, as long as
    // its stored flag and number are still those read then (Refresh, a switch
    // of lists). Errors go to the caller.
    void load(dao::Database& db, const Query& query, const Category& category,
              const Selection* keepTicksOf = nullptr);
    // No rows, no category (the placeholder list).
    void clear();

    bool isLoaded() const { return m_loaded; }
    const Category& category() const { return m_category; }
    const Query& query() const { return m_query; }
    int size() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QStringList& fields() const { return m_fields; }
    int fieldIndex(const QString& field) const;
    // A value of a row as the grid shows it (the flag and number as set).
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const;
    QVariant paid(int row) const;
    QVariant num(int row) const;
    RowKey key(int row) const;
    // The orders of the rows, in their order (an order once per listed line).
    QList<OrderKey> orders() const;

    // A double-click on the row: an unticked row (False) is ticked with the
    // payment's stamp; a ticked or Null one is cleared with number 0.
    void tick(int row, qint32 paymentNum);
    // Select All ticks every row (numbers unchanged); Clear All clears every
    // row and its number.
    void selectAll();
    void clearAll();
    Totals totals() const;
    // Whether a row's flag or number differs from what was read.
    bool hasChanges() const;
    // The first row of the order; -1 when none is listed.
    int findOrder(qint32 orderNum) const;

    // Inside the caller's transaction: writes the rows as set; with
    // `stampTicked` (the payment counts installs) the ticked rows without
    // another payment's number take `paymentNum` and unticked rows that hold
    // a number are released. Answers the rows another workstation changed
    // meanwhile; when there are any, nothing may be kept and the caller
    // undoes the transaction.
    QList<RowKey> write(dao::Database& db, qint32 paymentNum, bool stampTicked);

private:
    struct Row {
        QVariantList values;
        QVariant readPaid;
        QVariant readNum;
    };
    QVariant& paidRef(int row) { return m_rows[row].values[m_paidColumn]; }
    QVariant& numRef(int row) { return m_rows[row].values[m_numColumn]; }

    Category m_category;
    Query m_query;
    QStringList m_fields;
    QList<Row> m_rows;
    int m_paidColumn = -1;
    int m_numColumn = -1;
    int m_amountColumn = -1;
    bool m_loaded = false;
};

} // namespace rex
