#pragma once
// The order's papers from the order window's Print: the customer's invoice
// and, where the location asks for it, the installer's worksheet, printed
// through the report engine from the report files "Invoice.rpt" and
// "Invwork.rpt" of the database folder for the order as stored; or, where the
// order's programming provider uses a Word invoice, a mail merge in the
// desktop's word processor (platform/word) of its merge document (the
// provider's invoice document for promotion type 1, its service document for
// type 2) over the merge data file written from the order's row of
// qryReport_WordInvoice1.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace orders {

inline const QString kInvoiceReport = QStringLiteral("Invoice.rpt");
inline const QString kWorksheetReport = QStringLiteral("Invwork.rpt");

// What Print reads of the order window: the texts of its location and order
// number boxes and the provider list's bound value; for a Word invoice also
// the customer number's text and the promotion type's.
struct OrderPapers {
    QString locationNum;
    QString orderNum;
    QVariant programmingProviderID;
    QString custNum = {};
    QString promotionTypeID = {};
};

// The selection formula of the order's papers; raises 13 when a number box
// does not hold a whole number.
QString orderSelection(const QString& locationNum, const QString& orderNum);

// Prints or previews the papers as the location's invoice output mode says:
// 0 or 1 preview, 2 or 3 print without a print dialog, anything else
// nothing. A Word invoice: the data file always; then for 0 a new document
// based on the merge document shown, for 1 the merge shown as a new
// document, for 2 the merge printed on the printer of Printer Setup (with
// "Save as PDF", saved where the person says), the word processor not shown.
// An order the merge query finds no row of shows "Error Creating Word Merge
// File". Raises what fails: a missing provider, a report file that cannot be
// opened, a merge document that is missing, a merge field the data file
// lacks, a word processor that is not installed or does not answer.
void printOrderPapers(const OrderPapers& papers);

} // namespace orders
