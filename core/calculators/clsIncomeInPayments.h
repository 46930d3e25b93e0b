#pragma once
// The income-in calculator: copies the income a programming provider owes for
// an order from the order's promotion into the order's receiver slots, spreads
// it over the order's receiver lines and totals it; and the income-paid check,
// which closes an order's income once every item the provider owes on it has
// been paid. Works directly on the rows of tblOrderHeader, tblOrderDetail and
// tblPromotion of the data database, never on a window. Nothing is trapped and
// nothing is wrapped in a transaction: a database error reaches the caller, and
// the rows saved before it stay saved.

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <array>
#include <memory>
#include <optional>

namespace dao {
class Database;
class Recordset;
}

class clsIncomeInPayments {
public:
    // Reads through the data database of gclsData, looked up at each call.
    clsIncomeInPayments();
    // Reads through the given data database (the upgrade step that runs while
    // the global data object opens, and tests).
    explicit clsIncomeInPayments(std::shared_ptr<dao::Database> dbData);
    ~clsIncomeInPayments();

    long Receivers() const { return m_receivers; }
    void setReceivers(long lReceivers) { m_receivers = lReceivers; }
    long LocationNum() const { return m_locationNum; }
    void setLocationNum(long lLocationNum) { m_locationNum = lLocationNum; }
    long OrderNum() const { return m_orderNum; }
    void setOrderNum(long lOrderNum) { m_orderNum = lOrderNum; }

    // Computes the order LocationNum/OrderNum: slots from the promotion by
    // Receivers, receiver line amounts, category totals and IncomeTotalPayment.
    // The caller marks the order's IncomeCommissionsCalculated itself.
    void calcIncomePayments();
    // The same for the order header and the one line `rsDetail` stands on,
    // treated as receiver position `lReceiverLineNum` whatever its own number.
    void calcIncomePaymentsSingleUnit(long lReceiverLineNum, dao::Recordset& rsDetail);

    // The income-paid check: `rsClone` is an updatable recordset over
    // tblOrderHeader standing on the order. While its IncomePaymentPaid is False
    // the row is recomputed by the provider's income-in payment type and saved;
    // True or Null leaves it alone. The row is not saved when an error ends the
    // call. The recordset is neither moved nor closed.
    void UpdateCommissionPayments(dao::Recordset& rsClone);
    // The upgrade-time variant: the order's lines are matched by customer and
    // order number alone, as they carry no location yet.
    void UpdateCommissionPaymentsOld(dao::Recordset& rsClone);

    struct OrderKey {
        qint32 location = 0;
        qint32 cust = 0;
        qint32 order = 0;
    };
    // The income-paid check over many orders at once, by the same rules as
    // UpdateCommissionPayments: the orders' headers and lines are read a group
    // at a time, each order decided in memory, and only an order whose values
    // change is written, the orders that set the same columns through one
    // bound statement. An order listed twice is checked once; a key with no
    // order is passed over. Every order is decided before the first write, so
    // an error of the rules (a paid item without an amount) writes nothing.
    // Meant to run inside the caller's transaction. Answers the number of
    // orders written.
    long UpdateCommissionPayments(const QList<OrderKey>& orders);

private:
    void SetIncomeFromPromotion(dao::Recordset& rsHeader);
    // The provider's IncomeInPaymentType as stored (Null when it has none), or
    // -1 when no provider has that number.
    QVariant GetIncomeInPaymentType(const QVariant& programmingProviderId);
    void checkIncomePaid(dao::Recordset& rsClone, bool linesByLocation);
    // The order-category flags of the promotion (installation, equipment,
    // activation); nothing when the order has no promotion or it is gone.
    std::optional<std::array<QVariant, 3>> promotionPays(const QVariant& promoId);
    std::shared_ptr<dao::Database> dbData() const;

    std::shared_ptr<dao::Database> m_dbData;
    long m_receivers = 0;
    long m_locationNum = 0;
    long m_orderNum = 0;
};
