#pragma once
// Invoices as one XML document for mail merging: DOCUMENT holds an
// INVOICEHEADER per row of the caller's invoice headers, with an element per
// column (named as the column, in upper case; empty text for Null) and then an
// INVOICEDETAIL per order detail line of that order (tblOrderDetail, in the
// order the database gives them), each with its column elements. No XML
// declaration, attributes or indentation; UTF-8.
//
// A column name that is no XML name (the invoice query's "301 System") is
// made one in a single way: every character an XML name cannot hold becomes
// "_", and a name that cannot begin as it does is preceded by "_"
// ("_301_SYSTEM"). A value XML cannot hold (a control character) fails the
// whole document instead of writing one no reader takes.

#include <QtCore/QString>

namespace dao {
class Recordset;
}

class clsMailMergeXML {
public:
    // `rsInvoice` must have LocationNum, CustNum and OrderNum; it is read from
    // its first row and left after its last. The file is replaced only once
    // the whole document is written. True when written; a failure (an empty
    // selection among them: no current record) raises to the caller and
    // leaves any earlier file as it was.
    bool GenerateXMLInvoice(dao::Recordset& rsInvoice, const QString& sXMLFile);

    // The element a column is written as.
    static QString elementName(const QString& column);
};
