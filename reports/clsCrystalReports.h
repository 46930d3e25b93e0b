#pragma once
// Prints a report whose rows the caller has already selected: the report
// file gets the caller's recordset as the data of its first table and is
// previewed or printed. It keeps no state; each call makes and releases its
// own engine objects, and its failures reach the caller.

#include <QtCore/QString>
#include <memory>

namespace dao {
class Recordset;
}

class clsCrystalReports {
public:
    // `sReportName` is the report file's full path; the recordset is read
    // from its first row and neither moved nor closed. `bPrintToDisplay` -1
    // previews in a window titled `sReportDescription`; any other value prints.
    void PrintCDOReport(const QString& sReportName, std::shared_ptr<dao::Recordset> rsReportData,
                        const QString& sReportDescription, int bPrintToDisplay);
    // Writes the field-definition file of the recordset's columns, replacing
    // a file of that name.
    void CreateTTXFile(const QString& sFileName, dao::Recordset& rsReportData);
};
