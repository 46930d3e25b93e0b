#pragma once
// The printed reconciliation: "Payment Reconciliation (IncomeIn)" straight on
// the program's printer, in landscape, one print document per copy: the
// provider and payment type, the print date, the period ending date, the
// date paid and the reconciliation's totals, then one framed row for every
// row of the reconciliation's grid in nine columns (the grid's columns 1 to
// 9; column 0, the tick, is not printed). Failures show the error box named
// "clsPrintComm." and the step.

#include "platform/runtime/Currency.h"
#include "reports/clsPrintComm.h"

#include <QtCore/QString>
#include <array>

class QAbstractItemModel;

class clsPrintPaymentRex {
public:
    // The grid's rows: a table whose columns 1 to 9 are last name, first
    // name, serial, card, amount, activation date, installation date,
    // customer and order number; each cell is printed as the grid shows it,
    // the amount as "#,##0.00" of its value.
    void setgridTable(const QAbstractItemModel* oGridTable) { m_grid = oGridTable; }
    void setProgrammingProvider(const QString& s) { m_provider = s; }
    void setPaymentType(const QString& s) { m_paymentType = s; }
    void setPeriodEndingDate(const QString& s) { m_periodEnding = s; }
    void setDatePaid(const QString& s) { m_datePaid = s; }
    void setNumberofInstallations(qint32 n) { m_installs = n; }
    void setCommission(Currency c) { m_commission = c; }
    void setChargeBack(Currency c) { m_chargeBack = c; }
    void setNetAmount(Currency c) { m_netAmount = c; }

    // Prints NumCopies copies (nothing below 1); txtDate is printed after "Date: ".
    void PrintBatch(const QString& txtDate, int NumCopies);

private:
    void PrintMainHeader(print::PrinterObject& printer, const QString& txtDate);
    void PrintRecords(print::PrinterObject& printer);
    std::array<PrintColumnLayout, 9> columns() const;

    const QAbstractItemModel* m_grid = nullptr;
    QString m_provider;
    QString m_paymentType;
    QString m_periodEnding;
    QString m_datePaid;
    qint32 m_installs = 0;
    Currency m_commission;
    Currency m_chargeBack;
    Currency m_netAmount;
    clsPrintComm m_page;
};
