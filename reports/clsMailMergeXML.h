#pragma once
// Invoices as one XML document for mail merging: DOCUMENT holds an
// INVOICEHEADER per row of the caller's invoice headers, with an element per
// column (named as the column, in upper case; empty text for Null) and then an
// INVOICEDETAIL per order detail line of that order (tblOrderDetail, in the
// order the database gives them), each with its column elements. No XML
// declaration, attributes or indentation; UTF-8.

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
};
