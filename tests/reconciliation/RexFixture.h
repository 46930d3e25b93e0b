#pragma once
// A data database with the order, promotion, provider, category code and
// income payment tables of the current schema, and a few orders of two
// providers to reconcile: helpers that add orders and receiver lines and read
// back their income-in columns.

#include <gtest/gtest.h>

#include <QtCore/QDate>

#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Currency.h"
#include "tests/reconciliation/ReconTables.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowFixture.h"

namespace rex_test {

// The period every test reconciles.
inline const QDate PeriodEnd(2004, 6, 30);

struct Order {
    int location = 1;
    int cust = 0;
    int order = 0;
    int provider = 7;
    QVariant activated = QDate(2004, 6, 15);
    bool paying = true;
    bool activationCompleted = true;
    QVariant paymentNum;       // IncomePaymentNum
    QVariant installationNum;  // IncomeInstallationNum
    QVariant total = 0;        // IncomeTotalPayment
    QVariant calculated = -1;  // IncomeCommissionsCalculated
};
inline void addOrder(dao::Database& db, const Order& o)
{
    db.Execute(QStringLiteral(
                   "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, ProgrammingProviderID, LastName,"
                   " FirstName, ActivationDate, InstallationDate, CommissionPayingOrder, ActivationCompleted,"
                   " InstallationCompleted, IncomePaymentNum, IncomePaymentPaid, IncomeInstallationNum,"
                   " IncomeInstallationPaid, IncomeTotalPayment, IncomeInstallationTotal, IncomeCommissionsCalculated,"
                   " Receivers, PromoID, PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber)"
                   " VALUES (:l, :c, :o, :p, :last, 'Ann', :act, :act, :paying, :done, -1, :num, 0, :inum, 0, :total,"
                   " :total, :calc, 1, 1, :serial, :card)"),
               {{QStringLiteral("l"), o.location},
                {QStringLiteral("c"), o.cust},
                {QStringLiteral("o"), o.order},
                {QStringLiteral("p"), o.provider},
                {QStringLiteral("last"), QStringLiteral("Cust%1").arg(o.order)},
                {QStringLiteral("act"), o.activated},
                {QStringLiteral("paying"), o.paying ? -1 : 0},
                {QStringLiteral("done"), o.activationCompleted ? -1 : 0},
                {QStringLiteral("num"), o.paymentNum},
                {QStringLiteral("inum"), o.installationNum},
                {QStringLiteral("total"), o.total},
                {QStringLiteral("calc"), o.calculated},
                {QStringLiteral("serial"), QStringLiteral("S%1").arg(o.order)},
                {QStringLiteral("card"), QStringLiteral("C%1").arg(o.order)}});
}
// A line of an order; `pays` is its PaysActivation, `num` its
// dIncomeActivationCommissionNum.
inline void addLine(dao::Database& db, int location, int cust, int order, int item, int receiverLine, const char* type,
                    bool pays, const QVariant& num = {}, const QVariant& amount = 10)
{
    db.Execute(
        QStringLiteral(
            "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber,"
            " ProductTypeCode, SerialNumber, CardNumber, Activated, PaysActivation,"
            " dIncomeActivationCommissionNum, dIncomeActivationCommissionPaid, dIncomeActivationCommissionAmount)"
            " VALUES (:l, :c, :o, :i, :n, :type, :serial, :card, -1, :pays, :num, 0, :amount)"),
        {{QStringLiteral("l"), location},
         {QStringLiteral("c"), cust},
         {QStringLiteral("o"), order},
         {QStringLiteral("i"), item},
         {QStringLiteral("n"), receiverLine},
         {QStringLiteral("type"), QString::fromLatin1(type)},
         {QStringLiteral("serial"), QStringLiteral("S%1-%2").arg(order).arg(item)},
         {QStringLiteral("card"), QStringLiteral("C%1-%2").arg(order).arg(item)},
         {QStringLiteral("pays"), pays ? -1 : 0},
         {QStringLiteral("num"), num},
         {QStringLiteral("amount"), amount}});
}

}  // namespace rex_test

// The small store of the reconciliation's tests, on the fixture's store (a
// suite runs on both through OnEveryStore<RexFixture>).
class RexFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        for (const char* table :
             {"tblOrderHeader", "tblOrderDetail", "tblPromotion", "tblPromotionDetail", "tlkpProgrammingProviders",
              "tlkpIncomeInCategoryCodes", "tlkpIncomeInPaymentType", "tblIncomePayments", "tblUniqueID"}) {
            recon_tables::createCatalogueTable(*db, QLatin1String(table));
        }
        exec("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('IncomePaymentNum', 20)");
    }

    void exec(const QString& sql, const QVariantMap& values = {}) { db->Execute(sql, values); }
    void exec(const char* sql) { exec(QString::fromUtf8(sql)); }

    void addOrder(const rex_test::Order& o) { rex_test::addOrder(*db, o); }
    void addLine(int location, int cust, int order, int item, int receiverLine, const char* type, bool pays,
                 const QVariant& num = {}, const QVariant& amount = 10)
    {
        rex_test::addLine(*db, location, cust, order, item, receiverLine, type, pays, num, amount);
    }
    using Order = rex_test::Order;
};
