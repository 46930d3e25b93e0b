#pragma once
// The inventory list report: the units that failed a check (serial number,
// card number and why they are listed), printed as a three-column list report
// straight on the program's printer, one print document per copy.

#include "reports/KeyedCollection.h"
#include "reports/clsPrintComm.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <array>
#include <memory>
#include <vector>

// One printed line.
class clsPrintInvMatched {
public:
    QString SerialNum() const { return m_serialNum; }
    void setSerialNum(const QString& value) { m_serialNum = value; }
    QString CardNum() const { return m_cardNum; }
    void setCardNum(const QString& value) { m_cardNum = value; }
    QString Assignment() const { return m_assignment; }
    void setAssignment(const QString& value) { m_assignment = value; }

private:
    QString m_serialNum;
    QString m_cardNum;
    QString m_assignment;
};

class colcPrintInvMatched {
public:
    colcPrintInvMatched();
    ~colcPrintInvMatched();

    // Prints the report NumCopies times (nothing below 1). Failures show their
    // error box; nothing is raised.
    void PrintBatch(const QString& txtDate, const QString& txtTitle, int NumCopies, int iPrintOther,
                    const QString& sPaymentBatchNum, const QString& sEndingPeriodDate);
    // Stores a line under its serial and card numbers and returns it. When a
    // line of the same two numbers is stored, the error number is shown in a
    // message box and nothing is stored or returned.
    std::shared_ptr<clsPrintInvMatched> Add(const QString& sSerialNum, const QString& sCardNum,
                                            const QString& sAssignment);
    int Count() const { return m_lines.count(); }
    void Clear() { m_lines.clear(); }
    // The first line whose serial number followed by its card number reads as
    // the key's text; 5 when there is none.
    std::shared_ptr<clsPrintInvMatched> Item(const QVariant& key) const { return m_lines.itemOf(key); }
    std::vector<std::shared_ptr<clsPrintInvMatched>> NewEnum() const { return m_lines.items(); }
    bool KeyExists(const QVariant& vKey) const { return m_lines.keyExists(vKey); }
    void Delete(const QVariant& key) { m_lines.removeKey(key); }
    QString ReportTitle() const { return m_reportTitle; }
    void setReportTitle(const QString& title) { m_reportTitle = title; }

private:
    void PrintMainHeader(print::PrinterObject& printer, const QString& txtDate, const QString& txtTitle,
                         int iPrintOther, const QString& sPaymentBatchNum, const QString& sEndingPeriodDate);
    void PrintRecords(print::PrinterObject& printer);
    std::array<PrintColumnLayout, 3> columns() const;

    reports::KeyedCollection<clsPrintInvMatched> m_lines;
    QString m_reportTitle;
    clsPrintComm m_page;
};
