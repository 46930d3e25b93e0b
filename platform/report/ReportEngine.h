#pragma once
// The report engine as the program drives it: an application object opens
// report files; a report object takes a selection formula, formula texts,
// the caller's rows for a table, a printer and an orientation, and previews
// or prints itself through platform/print. Collections count from 1, as the
// callers use them. Every failure is an AppError with the engine's number
// (ReportError.h).

#include "platform/report/ReportData.h"
#include "platform/report/ReportModel.h"

#include <QtCore/QString>
#include <memory>

namespace print {
class PrintOutput;
class PrintPreviewWindow;
class TextMetrics;
struct PageFormat;
struct PrintDocument;
} // namespace print

namespace report {

class Report;
struct ReportRows;
struct RunInputs;

// One table of a report (Database().Tables().Item(n)).
class ReportTable {
public:
    QString Name() const;     // the alias formulas name it by
    QString Location() const; // the table or stored query it reads
    void setLocation(const QString& source);
    QString DllName() const; // the driver named in the file
    QString LogOnServerName() const;
    QString LogOnDatabaseName() const;
    QString LogOnUserID() const;
    // Logon details are kept for the run and written with the file, all but
    // the password, which the program's databases do not need and the file
    // never holds.
    void SetLogOnInfo(const QString& server, const QString& database = QString(), const QString& user = QString(),
                      const QString& password = QString());
    void SetSessionInfo(const QString& user, const QString& password);
    // Hands the caller's rows to the table: data kind 3, an open recordset,
    // which the report reads from its first row without moving or closing it.
    // Other kinds raise 380.
    void SetPrivateData(int dataKind, std::shared_ptr<dao::Recordset> rows);

private:
    friend class ReportTables;
    ReportTable(Report* report, int index) : m_report(report), m_index(index) {}
    DataTable& table() const;
    Report* m_report;
    int m_index;
};

class ReportTables {
public:
    int Count() const;
    // From 1; raises 9 outside the tables.
    ReportTable Item(int index) const;

private:
    friend class ReportDatabase;
    explicit ReportTables(Report* report) : m_report(report) {}
    Report* m_report;
};

class ReportDatabase {
public:
    ReportTables Tables() const { return ReportTables(m_report); }
    // Checks that every table, field and join the report names is in its
    // database (20534 otherwise), and every formula reads (20515).
    void Verify();
    // Kept like SetLogOnInfo for every table of that server.
    void LogOnServer(const QString& dllName, const QString& server, const QString& database = QString(),
                     const QString& user = QString(), const QString& password = QString());

private:
    friend class Report;
    explicit ReportDatabase(Report* report) : m_report(report) {}
    Report* m_report;
};

class FormulaFieldItem {
public:
    QString Name() const;
    QString Text() const;
    void setText(const QString& text);

private:
    friend class FormulaFieldList;
    FormulaFieldItem(Report* report, int index) : m_report(report), m_index(index) {}
    Report* m_report;
    int m_index;
};

class FormulaFieldList {
public:
    int Count() const;
    FormulaFieldItem Item(int index) const; // from 1; raises 9 outside the list

private:
    friend class Report;
    explicit FormulaFieldList(Report* report) : m_report(report) {}
    Report* m_report;
};

class Report : public std::enable_shared_from_this<Report> {
public:
    ~Report();

    // The file the report was opened from (empty for a new report).
    QString FileName() const;
    // The report as its file holds it, to read or edit.
    ReportDefinition& definition() { return *m_def; }
    const ReportDefinition& definition() const { return *m_def; }

    QString ReportTitle() const;
    void setReportTitle(const QString& title);
    QString RecordSelectionFormula() const;
    void setRecordSelectionFormula(const QString& formula);
    FormulaFieldList FormulaFields() { return FormulaFieldList(this); }
    ReportDatabase Database() { return ReportDatabase(this); }

    // Prints on the named printer when it is installed (driver and port are
    // not needed to find it); otherwise on the program's printer.
    void SelectPrinter(const QString& driver, const QString& name, const QString& port);
    QString selectedPrinter() const { return m_printerName; }
    // 1 portrait, 2 landscape; 380 for other values.
    int PaperOrientation() const;
    void setPaperOrientation(int orientation);
    // A report file keeps no rows: there is never saved data to discard.
    bool HasSavedData() const { return false; }
    void DiscardSavedData() {}

    // Where the report prints: the selected printer, else the program's printer.
    std::shared_ptr<print::PrintOutput> output() const;
    // The pages for the output it prints on (in the report's orientation).
    print::PrintDocument render() const;
    print::PrintDocument render(const print::PageFormat& format, const print::TextMetrics& metrics) const;
    // The program's print preview of the report, maximised, titled `title`
    // (the report's title when empty); its Print goes to the report's output.
    print::PrintPreviewWindow* Preview(const QString& title = QString());
    // Prints the report: with `promptUser` the print dialog comes first.
    // False when the person cancelled.
    bool PrintOut(bool promptUser = false, int copies = 1, bool collate = true);
    // Writes the report's pages to a PDF file, on the paper of its output.
    void ExportToPdf(const QString& path);
    // The rows the report prints, as a table of its detail fields (ReportRender.h).
    ReportRows ExportRows() const;

    // The report of a subreport item by the item's name (any case); raises 9
    // when there is none. It shares this report's file: SaveAs of the report
    // writes the changes made through it.
    std::shared_ptr<Report> OpenSubreport(const QString& name);
    // Writes the report file; the only file format is 2048 (380 for others).
    void SaveAs(const QString& path, int fileFormat = 2048);

private:
    friend class Application;
    friend class ReportTable;
    friend class ReportTables;
    friend class ReportDatabase;
    friend class FormulaFieldItem;
    friend class FormulaFieldList;
    struct Shared;
    Report(std::shared_ptr<Shared> shared, ReportDefinition* def);
    RunInputs inputs() const;

    std::shared_ptr<Shared> m_shared;
    ReportDefinition* m_def;
    std::vector<std::pair<int, std::shared_ptr<dao::Recordset>>> m_callerRows;
    QString m_printerName;
};

class Application {
public:
    // Reports read the program's databases (setDatabaseResolver).
    Application();
    explicit Application(DatabaseResolver resolver);

    // Opens a report file; 53 when it is missing, 20599 naming the line when
    // it is not a report this engine reads. `openMode` is accepted and not needed.
    std::shared_ptr<Report> OpenReport(const QString& path, int openMode = 0);
    // A report with nothing in it yet, to be designed and saved.
    std::shared_ptr<Report> NewReport();

private:
    DatabaseResolver m_resolver;
};

} // namespace report
