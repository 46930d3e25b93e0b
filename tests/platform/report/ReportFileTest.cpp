// Report files: a report with every part written and read back the same, and
// files that are not reports refused with the file and line named.

#include "platform/report/FieldDefinitionFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportXml.h"
#include "tests/platform/report/ReportTestSupport.h"

using namespace report;

namespace {

ReportItem item(ItemKind kind, double x, double y, double w, double h)
{
    ReportItem i;
    i.kind = kind;
    i.x = x;
    i.y = y;
    i.width = w;
    i.height = h;
    return i;
}

// A report with one of everything the format holds.
ReportDefinition everything()
{
    ReportDefinition r;
    r.title = QStringLiteral("Everything & more <\"quoted\">");
    r.page = PageSetup{QStringLiteral("Legal"), 2, 360, 540, 360.5, 900};
    r.printer = QStringLiteral("Front Desk Laser");
    DataTable orders;
    orders.alias = QStringLiteral("Orders");
    orders.source = QStringLiteral("tblOrderHeader");
    orders.driver = QStringLiteral("sqlite");
    orders.logonDatabase = QStringLiteral("DATA.MDB");
    orders.logonUser = QStringLiteral("QuenzarAdmin");
    DataTable fed;
    fed.alias = QStringLiteral("Rows");
    fed.source = fed.alias;
    fed.callerFed = true;
    fed.fields = {{QStringLiteral("OrderNum"), 4}, {QStringLiteral("LastName"), 10}};
    DataTable system;
    system.alias = QStringLiteral("Reports");
    system.source = system.alias;
    system.database = QStringLiteral("System");
    r.tables = {orders, fed, system};
    r.joins.push_back({JoinType::Left, QStringLiteral("Orders"), QStringLiteral("Rows"),
                       {{QStringLiteral("OrderNum"), QStringLiteral("OrderNum")}, {QStringLiteral("A"), QStringLiteral("B")}}});
    r.selection = QStringLiteral("{Orders.OrderDate} in Date(2004, 03, 01) to Date(2004, 03, 15) and {Orders.Name} <> \"a & b\"");
    r.formulas = {{QStringLiteral("ReportingDate"), QStringLiteral("\"\"")}, {QStringLiteral("Total"), QStringLiteral("{Orders.A} * 2")}};
    r.groups = {{QStringLiteral("{Orders.Region}"), false}, {QStringLiteral("{@Total}"), true}};
    r.sorts = {{QStringLiteral("{Orders.OrderNum}"), true}};

    ReportSection header;
    header.kind = SectionKind::PageHeader;
    header.height = 600;
    ReportItem text = item(ItemKind::Text, 0, 0, 4000, 300);
    text.text = QStringLiteral("Line one\nline two & <three>");
    text.font = FontStyle{QStringLiteral("Times New Roman"), 14.5, true, true, true};
    text.align = Align::Center;
    text.color = QColor(QStringLiteral("#336699"));
    text.canGrow = true;
    header.items.push_back(text);
    ReportItem special = item(ItemKind::Special, 5000, 0, 2000, 300);
    special.special = SpecialField::PageNofM;
    special.align = Align::Right;
    header.items.push_back(special);
    ReportItem line = item(ItemKind::Line, 0, 500, 10000, 0);
    line.penWidth = 20;
    header.items.push_back(line);

    ReportSection groupHeader;
    groupHeader.kind = SectionKind::GroupHeader;
    groupHeader.group = 2;
    groupHeader.height = 300;
    groupHeader.newPageBefore = true;
    ReportItem box = item(ItemKind::Box, 0, 0, 3000, 300);
    box.filled = true;
    box.color = QColor(QStringLiteral("#eeeeee"));
    groupHeader.items.push_back(box);

    ReportSection details;
    details.kind = SectionKind::Details;
    details.height = 1440;
    details.columns = 3;
    details.columnPitch = 3960;
    ReportItem field = item(ItemKind::Field, 100, 100, 3000, 300);
    field.source = QStringLiteral("{Orders.LastName} & \", \" & {Orders.FirstName}");
    field.format = QStringLiteral(">");
    details.items.push_back(field);
    ReportItem bars = item(ItemKind::BarCode, 100, 500, 3000, 800);
    bars.source = QStringLiteral("{Orders.Serial}");
    bars.symbology = QStringLiteral("code39");
    bars.showText = false;
    details.items.push_back(bars);
    ReportItem sub = item(ItemKind::Subreport, 0, 1400, 6000, 300);
    sub.name = QStringLiteral("Lines");
    sub.links = {{QStringLiteral("{Orders.OrderNum}"), QStringLiteral("{tblOrderDetail.OrderNum}")}};
    ReportDefinition inner;
    inner.title = QStringLiteral("Lines");
    DataTable lines;
    lines.alias = QStringLiteral("tblOrderDetail");
    lines.source = lines.alias;
    inner.tables = {lines};
    ReportSection innerDetails;
    innerDetails.kind = SectionKind::Details;
    innerDetails.height = 240;
    ReportItem innerField = item(ItemKind::Field, 0, 0, 2000, 240);
    innerField.source = QStringLiteral("{tblOrderDetail.ModelNumber}");
    innerDetails.items.push_back(innerField);
    inner.sections = {innerDetails};
    sub.subreport = {inner};
    details.items.push_back(sub);

    ReportSection footer;
    footer.kind = SectionKind::GroupFooter;
    footer.group = 1;
    footer.height = 300;
    footer.newPageAfter = true;
    footer.suppress = true;
    ReportItem sum = item(ItemKind::Summary, 5000, 0, 1500, 300);
    sum.source = QStringLiteral("{Orders.Amount}");
    sum.operation = SummaryOperation::Average;
    sum.summaryGroup = 1;
    sum.format = QStringLiteral("#,##0.00");
    footer.items.push_back(sum);

    r.sections = {header, groupHeader, details, footer};
    return r;
}

TEST(ReportFile, AReportIsWrittenAndReadBackAsItWas)
{
    TempFolder folder;
    const ReportDefinition written = everything();
    writeReportFile(written, folder.file(QStringLiteral("Everything.rpt")));
    const ReportDefinition read = readReportFile(folder.file(QStringLiteral("Everything.rpt")));
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.sections[2].items[2].subreportDefinition()->sections[0].items[0].source,
              QStringLiteral("{tblOrderDetail.ModelNumber}"));
    // Written again, the file is the same text.
    EXPECT_EQ(reportXml(read), reportXml(written));
    // No password reaches the file.
    EXPECT_FALSE(readBytes(folder.file(QStringLiteral("Everything.rpt"))).contains("assword"));
}

TEST(ReportFile, FilesThatAreNotReportsAreRefusedNamingTheFileAndLine)
{
    struct Case {
        const char* xml;
        const char* says;
    };
    const Case cases[] = {
        {"", "line 1: the file holds no report"},
        {"just text", "line 1: "},
        {"<report>\n<section kind=\"details\">\n<text>unclosed</section>\n</report>", "line 3: "},
        {"<layout/>", "line 1: the file is not a report: it begins with <layout>"},
        {"<report format=\"2\"/>", "line 1: the report is of format 2, newer than this program reads"},
        {"<report>\n  <section kind=\"detials\" height=\"1\"/>\n</report>",
         "line 2: kind=\"detials\" is not one of reportHeader, pageHeader, groupHeader, details"},
        {"<report>\n<group field=\"{a.b}\"/>\n<section kind=\"groupHeader\" group=\"2\"/>\n</report>",
         "line 3: the section names group 2, and the report has 1 groups before it"},
        {"<report>\n<section kind=\"details\" height=\"tall\"/>\n</report>", "line 2: height=\"tall\" is not a number"},
        {"<report>\n<section kind=\"details\">\n<picture/>\n</section>\n</report>", "line 3: <picture> has no place here"},
        {"<report>\n<join left=\"a\" right=\"b\"/>\n</report>", "line 2: the join of a and b joins no fields"},
        {"<report>\n<table/>\n</report>", "line 2: a table has no alias"},
        {"<report>\n<table alias=\"a\" feed=\"pipe\"/>\n</report>", "line 2: feed=\"pipe\" is neither caller nor database"},
        {"<report>\n<section kind=\"details\">\n<field x=\"1\"/>\n</section>\n</report>", "line 3: <field> has no source"},
        {"<report>\n<section kind=\"details\">\n<text align=\"middle\"/>\n</section>\n</report>",
         "line 3: align=\"middle\" is not one of left, center, right"},
        {"<report>\n<section kind=\"details\">\n<subreport name=\"s\"/>\n</section>\n</report>",
         "the subreport s holds no report"},
        {"<report>\n<page orientation=\"sideways\"/>\n</report>", "line 2: orientation=\"sideways\" is neither portrait nor landscape"},
        {"<report>\n<sort field=\"{a.b}\" order=\"up\"/>\n</report>", "line 2: order=\"up\" is neither ascending nor descending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        try {
            readReportXml(QByteArray(c.xml), QStringLiteral("instlst.rpt"));
            ADD_FAILURE() << "read without an error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ReportError::BadReportFile);
            EXPECT_TRUE(error.description().startsWith(QLatin1String("The report file instlst.rpt cannot be read: ")))
                << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(QLatin1String(c.says))) << error.description().toStdString();
        }
    }
}

// A file nested or grown past any report a person makes (10,000 subreports
// one inside the other, a million items) is refused as damaged; reading it
// must not exhaust the stack. Reports at the bound still read.
TEST(ReportFile, FilesNestedOrGrownPastTheBoundsAreRefusedAsDamaged)
{
    const auto nested = [](int levels) {
        QByteArray xml;
        for (int i = 0; i < levels; ++i) {
            xml += "<report><section kind=\"details\"><subreport name=\"s" + QByteArray::number(i) + "\">";
        }
        xml += "<report/>";
        for (int i = 0; i < levels; ++i) { xml += "</subreport></section></report>"; }
        return xml;
    };
    QByteArray wide = "<report><section kind=\"details\">";
    for (int i = 0; i < 1000000; ++i) { wide += "<line/>"; }
    wide += "</section></report>";
    struct Case {
        QByteArray xml;
        const char* says; // empty: read
    };
    const Case cases[] = {
        {nested(10000), "the subreports are nested more than 64 deep: the file is damaged"},
        {nested(65), "the subreports are nested more than 64 deep"},
        {nested(64), ""},
        {wide, "the report holds more than 200000 elements: the file is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.left(80).toStdString());
        try {
            const ReportDefinition read = readReportXml(c.xml, QStringLiteral("nested.rpt"));
            EXPECT_STREQ(c.says, "") << "read without an error";
            EXPECT_EQ(read.subreportItems().size(), 1u);
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ReportError::BadReportFile);
            EXPECT_NE(QString::fromUtf8(c.says), QString());
            EXPECT_TRUE(error.description().startsWith(QLatin1String("The report file nested.rpt cannot be read: line ")));
            EXPECT_TRUE(error.description().contains(QString::fromUtf8(c.says))) << error.description().toStdString();
        }
    }
}

TEST(ReportFile, AMissingFileIsFileNotFoundNamingIt)
{
    TempFolder folder;
    expectAppError([&] { readReportFile(folder.file(QStringLiteral("OutStdEq.rpt"))); }, ReportError::FileNotFound,
                   errorSource(), QStringLiteral("The report file %1 was not found.").arg(folder.file(QStringLiteral("OutStdEq.rpt"))));
}

TEST(ReportFile, AFieldDefinitionFileListsTheColumnsOfTheRows)
{
    reporttest::OrdersDatabase orders;
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("orders.ttx"));
    auto rows = orders.db->OpenRecordset(QStringLiteral("SELECT OrderNum, Customer, OrderDate, Installed FROM tblOrders"),
                                         dao::dbOpenSnapshot);
    CreateFieldDefFile(*rows, path, true);
    const std::vector<TableField> fields = readFieldDefFile(path);
    const std::vector<TableField> expected = {{QStringLiteral("OrderNum"), 4}, {QStringLiteral("Customer"), 10},
                                              {QStringLiteral("OrderDate"), 8}, {QStringLiteral("Installed"), 1}};
    EXPECT_EQ(fields, expected);
    // Replaced when asked to, refused otherwise.
    CreateFieldDefFile(*rows, path, true);
    expectAppError([&] { CreateFieldDefFile(*rows, path, false); }, 58, errorSource(),
                   QStringLiteral("File already exists: %1").arg(path));
}

} // namespace
