// The rows a report prints: a selection formula selects the same rows whether
// SQL tests it (its values bound) or the engine tests it row by row, text a
// person typed never changes the statement, and tables or fields the database
// lacks are the database-location error.

#include "platform/dao/Recordset.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/TextMetrics.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportXml.h"
#include "platform/runtime/DateText.h"
#include "tests/platform/report/ReportTestSupport.h"

using namespace report;

namespace {

class ReportRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct Order {
            int number;
            const char* customer;
            QDateTime date;
            QVariant installed;
            const char* region;
        };
        const auto day = [](int d, int h = 0) { return DateText::makeDateTime(QDate(2004, 3, d), QTime(h, 0)); };
        const Order rows[] = {
            {1, "Smith", day(6), true, "North"},     {2, "jones", day(6, 10), false, "South"},
            {3, "O'Brien", day(1), true, nullptr},   {4, "JONES", day(15), QVariant(), "North"},
            {5, nullptr, day(16), false, "East"},    {6, "x' OR '1'='1", day(20), true, "South"},
        };
        for (const Order& o : rows) {
            orders.add(QStringLiteral("tblOrders"),
                       {{QStringLiteral("OrderNum"), o.number},
                        {QStringLiteral("Customer"), o.customer ? QVariant(QString::fromUtf8(o.customer)) : QVariant()},
                        {QStringLiteral("OrderDate"), o.date},
                        {QStringLiteral("Installed"), o.installed},
                        {QStringLiteral("Region"), o.region ? QVariant(QString::fromUtf8(o.region)) : QVariant()}});
        }
    }

    // The order numbers a report with this selection prints, reading the
    // table itself or the rows handed over by a caller.
    QStringList selected(const QString& selection, bool fromCaller)
    {
        const QString table = fromCaller ? QStringLiteral(R"(<table alias="tblOrders" feed="caller"/>)")
                                         : QStringLiteral(R"(<table alias="tblOrders"/>)");
        ReportDefinition def = readReportXml((QStringLiteral(R"(<report>%1
              <sort field="{tblOrders.OrderNum}"/>
              <section kind="details" height="240">
                <field source="{tblOrders.OrderNum}" x="0" y="0" width="2000" height="240"/>
              </section></report>)").arg(table)).toUtf8(), QStringLiteral("rows"));
        def.selection = selection;
        RunInputs inputs;
        inputs.resolver = orders.resolver();
        if (fromCaller) {
            inputs.callerRows = {{0, orders.db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrders"), dao::dbOpenSnapshot)}};
        }
        const print::FixedTextMetrics metrics;
        const print::PrintDocument document = renderReport(def, inputs, print::PdfOutput::defaultFormat(), metrics);
        QStringList numbers;
        for (const print::Page& page : document.pages) {
            for (const print::PageOp& op : page.ops) {
                if (const auto* text = std::get_if<print::TextOp>(&op)) { numbers.append(text->text); }
            }
        }
        return numbers;
    }

    reporttest::OrdersDatabase orders;
};

TEST_F(ReportRows, SQLAndTheEngineSelectTheSameRows)
{
    struct Case {
        const char* selection;
        QStringList orders;
        const char* where; // what the statement's WHERE holds; empty: no WHERE
    };
    const Case cases[] = {
        {"", {"1", "2", "3", "4", "5", "6"}, ""},
        {"{tblOrders.OrderNum} = 3", {"3"}, "WHERE [tblOrders].[OrderNum] = :sel1"},
        {"5 < {tblOrders.OrderNum}", {"6"}, "WHERE [tblOrders].[OrderNum] > :sel1"},
        // A date selects the rows of that day at midnight, not those with a time of day.
        {"{tblOrders.OrderDate} = Date(2004, 03, 06)", {"1"}, "WHERE [tblOrders].[OrderDate] = :sel1"},
        {"{tblOrders.OrderDate} in Date(2004, 03, 01) to Date(2004, 03, 15)", {"1", "2", "3", "4"},
         "WHERE [tblOrders].[OrderDate] BETWEEN :sel1 AND :sel2"},
        // Text compares without regard to case; a quote in it is just a character.
        {"{tblOrders.Customer} = \"JONES\"", {"2", "4"}, "WHERE [tblOrders].[Customer] = :sel1"},
        {"{tblOrders.Customer} = \"O'Brien\"", {"3"}, "WHERE [tblOrders].[Customer] = :sel1"},
        {"{tblOrders.Customer} = \"x' OR '1'='1\"", {"6"}, "WHERE [tblOrders].[Customer] = :sel1"},
        {"{tblOrders.Customer} = 'nobody'' OR 1=1 --'", {}, "WHERE [tblOrders].[Customer] = :sel1"},
        // Flags are -1 and 0; an unknown flag is neither.
        {"{tblOrders.Installed} = true", {"1", "3", "6"}, "WHERE [tblOrders].[Installed] <> 0"},
        {"{tblOrders.Installed} = false", {"2", "5"}, "WHERE [tblOrders].[Installed] = 0"},
        {"{tblOrders.Installed} <> true", {"2", "5"}, "WHERE [tblOrders].[Installed] = 0"},
        // Null is neither equal nor unequal.
        {"not ({tblOrders.Region} = \"North\")", {"2", "5", "6"}, "WHERE NOT ([tblOrders].[Region] = :sel1)"},
        {"{tblOrders.Region} in [\"North\", \"east\"]", {"1", "4", "5"}, "WHERE [tblOrders].[Region] In (:sel1, :sel2)"},
        {"{tblOrders.OrderNum} = 1 or {tblOrders.OrderNum} = 4", {"1", "4"},
         "WHERE ([tblOrders].[OrderNum] = :sel1 OR [tblOrders].[OrderNum] = :sel2)"},
        // What SQL cannot test as the formula does is tested row by row; the rest still goes to SQL.
        {"{tblOrders.OrderNum} > 1 and UpperCase({tblOrders.Customer}) = \"JONES\"", {"2", "4"},
         "WHERE [tblOrders].[OrderNum] > :sel1"},
        {"Length({tblOrders.Customer}) > 5", {"3", "6"}, ""},
        {"{tblOrders.OrderNum} = {tblOrders.OrderNum}", {"1", "2", "3", "4", "5", "6"},
         "WHERE [tblOrders].[OrderNum] = [tblOrders].[OrderNum]"},
        // The clauses the print window joins to a saved formula, without parentheses.
        {"{tblOrders.Region} = \"North\" and {tblOrders.OrderDate} in Date(2004, 03, 01) to Date(2004, 03, 15) and "
         "{tblOrders.Customer} = \"smith\"",
         {"1"},
         "WHERE [tblOrders].[Region] = :sel1 AND [tblOrders].[OrderDate] BETWEEN :sel2 AND :sel3 AND "
         "[tblOrders].[Customer] = :sel4"},
        {"{tblOrders.Region} = \"South\" or {tblOrders.Region} = \"East\" and {tblOrders.OrderNum} = 5", {"2", "5", "6"},
         "WHERE ([tblOrders].[Region] = :sel1 OR ([tblOrders].[Region] = :sel2 AND [tblOrders].[OrderNum] = :sel3))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        const QString selection = QString::fromUtf8(c.selection);
        EXPECT_EQ(selected(selection, false), c.orders);
        const QString sql = lastReportSql();
        const QString where = QString::fromUtf8(c.where);
        if (where.isEmpty()) {
            EXPECT_FALSE(sql.contains(QLatin1String("WHERE"))) << sql.toStdString();
        } else {
            EXPECT_TRUE(sql.endsWith(where)) << sql.toStdString();
        }
        // Nothing of a text value is in the statement.
        EXPECT_FALSE(sql.contains(QLatin1Char('\''))) << sql.toStdString();
        EXPECT_FALSE(sql.contains(QLatin1Char('"'))) << sql.toStdString();
        EXPECT_EQ(selected(selection, true), c.orders);
    }
}

TEST_F(ReportRows, ASelectionComparingAFieldWithAValueOfAnotherKindIsAFormulaError)
{
    for (bool fromCaller : {false, true}) {
        SCOPED_TRACE(fromCaller);
        try {
            selected(QStringLiteral("{tblOrders.OrderNum} = \"3\""), fromCaller);
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ReportError::FormulaError);
            EXPECT_TRUE(error.description().contains(QLatin1String("cannot be compared: a number and text")));
        }
    }
    try {
        selected(QStringLiteral("{tblOrders.OrderNum}"), false);
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), ReportError::FormulaError);
        EXPECT_TRUE(error.description().contains(QLatin1String("The selection formula gives a number, not a Boolean")));
    }
}

TEST_F(ReportRows, TablesAndFieldsTheDatabaseLacksAreTheDatabaseLocationError)
{
    struct Case {
        const char* tables;
        const char* field;
        const char* says;
    };
    const Case cases[] = {
        {R"(<table alias="tblOrders" source="tblOrderz"/>)", "{tblOrders.OrderNum}",
         "The table tblOrderz of the report cannot be read from the Data database"},
        {R"(<table alias="tblOrders"/>)", "{tblOrders.Installer}", "The table tblOrders has no field Installer."},
        {R"(<table alias="tblOrders" database="Contracts"/>)", "{tblOrders.OrderNum}",
         "The report reads the table tblOrders from the Contracts database, which is not open."},
        {R"(<table alias="tblOrders"/><table alias="tblLines"/>)", "{tblLines.Item}",
         "The table tblLines is not joined to the report's other tables."},
        {R"(<table alias="tblOrders" feed="caller"/>)", "{tblOrders.OrderNum}",
         "The table tblOrders of the report takes the caller's rows, and none were handed over."},
        {R"(<table alias="tbl]Orders"/>)", "{tbl]Orders.OrderNum}", "\"tbl]Orders\" is not a name a report table can have."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tables);
        const ReportDefinition def = readReportXml(QStringLiteral(R"(<report>%1
            <section kind="details" height="240"><field source="%2" x="0" y="0" width="2000" height="240"/></section>
            </report>)").arg(QLatin1String(c.tables), QLatin1String(c.field)).toUtf8(), QStringLiteral("bad"));
        RunInputs inputs;
        inputs.resolver = orders.resolver();
        const print::FixedTextMetrics metrics;
        try {
            renderReport(def, inputs, print::PdfOutput::defaultFormat(), metrics);
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ReportError::DatabaseLocation);
            EXPECT_TRUE(error.description().startsWith(QString::fromUtf8(c.says))) << error.description().toStdString();
        }
        if (QByteArray(c.tables).contains("caller")) { continue; }
        // Verify finds the same without reading rows.
        try {
            verifyReport(def, orders.resolver());
            ADD_FAILURE() << "verified";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ReportError::DatabaseLocation);
        }
    }
}

} // namespace
