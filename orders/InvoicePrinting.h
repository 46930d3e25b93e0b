#pragma once
// The order's papers from the order window's Print: the customer's invoice
// and, where the location asks for it, the installer's worksheet, printed
// through the report engine from the report files "Invoice.rpt" and
// "Invwork.rpt" of the database folder for the order as stored; or, where the
// order's programming provider uses a Word invoice, a Word mail merge, which
// this program does not drive.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace orders {

inline const QString kInvoiceReport = QStringLiteral("Invoice.rpt");
inline const QString kWorksheetReport = QStringLiteral("Invwork.rpt");

// What Print reads of the order window: the texts of its location and order
// number boxes and the provider list's bound value.
struct OrderPapers {
    QString locationNum;
    QString orderNum;
    QVariant programmingProviderID;
};

// The selection formula of the order's papers; raises 13 when a number box
// does not hold a whole number.
QString orderSelection(const QString& locationNum, const QString& orderNum);

// Prints or previews the papers as the location's invoice output mode says:
// 0 or 1 preview, 2 or 3 print without a print dialog, anything else
// nothing. Raises what fails: a missing provider, a report file that cannot
// be opened, a Word invoice.
void printOrderPapers(const OrderPapers& papers);

} // namespace orders
