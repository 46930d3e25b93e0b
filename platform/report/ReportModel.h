#pragma once
// A report as its file holds it: the page, the tables it reads (from the
// program's databases or handed over by the caller) and how they join, the
// saved selection formula, the formula fields, groups and sort order, and
// the sections with their items. Lengths are twips (1/1440 inch); item
// positions are relative to the top left corner of their section, sections to
// the report's left margin. A plain value: a designer edits it and writes it
// back (ReportXml.h).

#include <QtCore/QString>
#include <QtGui/QColor>
#include <vector>

namespace report {

struct ReportDefinition;

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Details, GroupFooter, PageFooter, ReportFooter };
enum class ItemKind { Text, Field, Special, Line, Box, Summary, BarCode, Subreport };
enum class Align { Left, Center, Right };
enum class SpecialField { PageNumber, TotalPages, PageNofM, PrintDate, PrintTime, RecordNumber, RecordCount,
                          GroupNumber, ReportTitle };
enum class SummaryOperation { Sum, Count, Average, Minimum, Maximum };
enum class JoinType { Inner, Left, Right };

struct FontStyle {
    QString family = QStringLiteral("Arial");
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontStyle&) const = default;
};

// Links a subreport's rows to the row of the report that prints it: the
// subreport keeps the rows whose `subField` equals the `mainField` of the row.
struct SubreportLink {
    QString mainField; // "{table.field}" of the report
    QString subField;  // "{table.field}" of the subreport
    bool operator==(const SubreportLink&) const = default;
};

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    QString name;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    FontStyle font;
    Align align = Align::Left;
    QColor color = Qt::black;
    // The text wraps within the width and the section grows to hold it.
    bool canGrow = false;

    QString text;    // Text: the words printed
    QString source;  // Field, Summary, BarCode: a formula ("{table.field}", "{@name}", ...)
    QString format;  // Field, Summary, Special: a picture of the runtime's Format ("mm/dd/yyyy", "#,##0.00")
    SpecialField special = SpecialField::PageNumber;
    SummaryOperation operation = SummaryOperation::Sum;
    int summaryGroup = 0; // Summary: the group summed (from 1), 0 for the whole report
    double penWidth = 0;  // Line, Box: 0 is the thinnest line the device draws
    bool filled = false;  // Box
    QString symbology = QStringLiteral("code128"); // BarCode: code128, code39, ean13, upca, qr, ...
    bool showText = true;                         // BarCode: the text printed under the bars
    std::vector<SubreportLink> links;             // Subreport
    // Subreport: the embedded report (exactly one for a subreport item).
    std::vector<ReportDefinition> subreport;

    ReportDefinition* subreportDefinition() { return subreport.empty() ? nullptr : subreport.data(); }
    const ReportDefinition* subreportDefinition() const { return subreport.empty() ? nullptr : subreport.data(); }
    bool operator==(const ReportItem&) const;
};

struct ReportSection {
    SectionKind kind = SectionKind::Details;
    int group = 0; // GroupHeader, GroupFooter: the group, from 1
    double height = 0;
    bool suppress = false;
    bool newPageBefore = false;
    bool newPageAfter = false;
    // Details printed side by side (label sheets): this many across, each
    // `columnPitch` to the right of the last, filling a row before the next.
    int columns = 1;
    double columnPitch = 0;
    std::vector<ReportItem> items;
    bool operator==(const ReportSection&) const = default;
};

struct TableField {
    QString name;
    int type = 10; // the database engine's field type
    bool operator==(const TableField&) const = default;
};

// A table the report reads. `database` names the program's database ("Data",
// "System", "Contracts") and `source` the table or stored query in it; a
// table the caller feeds gets its rows handed over at print time instead.
// Server, driver, logon database and user say how the report logs on: they
// are kept and shown, never a password.
struct DataTable {
    QString alias;
    QString database = QStringLiteral("Data");
    QString source;
    bool callerFed = false;
    std::vector<TableField> fields; // the caller's columns, when declared
    QString server = QStringLiteral("Quenzar");
    QString driver;
    QString logonDatabase;
    QString logonUser;
    bool operator==(const DataTable&) const = default;
};

struct TableJoin {
    JoinType type = JoinType::Inner;
    QString left;  // alias
    QString right; // alias
    std::vector<std::pair<QString, QString>> on; // left field, right field
    bool operator==(const TableJoin&) const = default;
};

struct SortField {
    QString field; // a formula, usually "{table.field}"
    bool descending = false;
    bool operator==(const SortField&) const = default;
};

struct FormulaField {
    QString name;
    QString text;
    bool operator==(const FormulaField&) const = default;
};

struct PageSetup {
    QString paper = QStringLiteral("Letter"); // the paper laid out for; printing uses the printer's
    int orientation = 1;                      // 1 portrait, 2 landscape
    double left = 720;
    double top = 720;
    double right = 720;
    double bottom = 720;
    // The report is laid out on a stock of that paper (a sheet of labels): it
    // prints on that paper whatever paper the printer is set to.
    bool stock = false;
    bool operator==(const PageSetup&) const = default;
};

struct ReportDefinition {
    static constexpr int CurrentFormat = 1;

    int format = CurrentFormat;
    QString title;
    PageSetup page;
    QString printer; // the printer the report prints on unless one is selected; empty: the program's
    std::vector<DataTable> tables;
    std::vector<TableJoin> joins;
    QString selection;
    std::vector<FormulaField> formulas;
    std::vector<SortField> groups; // group 1 first
    std::vector<SortField> sorts;
    std::vector<ReportSection> sections;

    // The first section of a kind (of a group), nullptr when there is none.
    const ReportSection* section(SectionKind kind, int group = 0) const;
    ReportSection* section(SectionKind kind, int group = 0);
    const DataTable* table(const QString& alias) const;
    const FormulaField* formula(const QString& name) const;
    // The subreport items of every section, in order.
    std::vector<const ReportItem*> subreportItems() const;
    std::vector<ReportItem*> subreportItems();

    bool operator==(const ReportDefinition&) const = default;
};

} // namespace report
