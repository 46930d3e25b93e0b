// The import's type vocabulary and the catalogue lines of each kind of source file.

#include "import/ImportSource.h"
#include "import/modFieldMapper.h"
#include "platform/runtime/AppError.h"
#include "tests/import/ImportTestFiles.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDate>
#include <gtest/gtest.h>

using namespace qximport;

TEST(ImportTypeVocabulary, TypeNamesSizesAndPadding)
{
    const QList<std::pair<int, QString>> names = {
        {1, "Yes/No"}, {2, "Byte"}, {3, "Integer"}, {4, "Long Integer"}, {5, "Not Recognized"},
        {6, "Single"}, {7, "Double"}, {8, "Date/Time"}, {10, "Text"}, {11, "OLE Object"}, {12, "Memo"},
        {15, "Replication ID"}, {18, "Text"}, {20, "Not Recognized"}, {0, "Not Recognized"}};
    for (const auto& [code, name] : names) { EXPECT_EQ(FieldTypeName(code), name) << code; }

    EXPECT_EQ(FieldSizeText(255), "255");
    EXPECT_EQ(FieldSizeText(256), "N/A");
    EXPECT_EQ(FieldSizeText(4), "4");
    EXPECT_EQ(PadField("abc", 5), "abc  ");
    EXPECT_EQ(PadField("abcdef", 3), "abc");

    // A 27-character name is cut to 21, the type column to 8 characters.
    EXPECT_EQ(fieldLine("CustomerSecondaryAddress1", 4, 4), "CustomerSecondaryAddr Long Int 4  ");
    EXPECT_EQ(fieldLine("Notes", 12, 0), "Notes                 Memo     0  ");
    EXPECT_EQ(fieldLine("Balance", 5, 8).mid(22, 8), "Not Reco");
    EXPECT_EQ(lineTypeName(fieldLine("Placed", 8, 8)), "Date/Time");
    EXPECT_EQ(lineTypeName(fieldLine("Balance", 5, 8)), "Not Recognized");
    EXPECT_EQ(lineSizeText(fieldLine("Name", 10, 40)), "40");
}

TEST(ImportTypeVocabulary, CompatibilityAndTextSize)
{
    struct Case {
        const char* source;
        const char* target;
        int expected;
    };
    const Case cases[] = {
        {"Integer", "Long Integer", Compatible}, {"Long Integer", "Integer", PossibleLoss},
        {"Integer", "Byte", Refused},           {"Byte", "Integer", Refused},
        {"Memo", "Text", PossibleLoss},         {"Integer", "Yes/No", PossibleLoss},
        {"Single", "Yes/No", Refused},          {"Double", "Yes/No", PossibleLoss},
        {"Date/Time", "Date/Time", Compatible}, {"Date/Time", "Text", Compatible},
        {"Replication ID", "Replication ID", Compatible},
        {"Not Recognized", "Not Recognized", Refused}, {"Not Recognized", "Text", Refused},
        {"Text", "Memo", Compatible},           {"Yes/No", "Long Integer", Compatible},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldTypesCompatible(c.source, c.target), c.expected) << c.source << " -> " << c.target;
    }
    EXPECT_FALSE(TextSizeFits("Text", "Text", "50", "40"));
    EXPECT_TRUE(TextSizeFits("Text", "Text", "40", "255"));
    EXPECT_TRUE(TextSizeFits("Text", "Memo", "50", "0"));
    EXPECT_TRUE(TextSizeFits("Memo", "Text", "N/A", "40"));
    EXPECT_FALSE(TextSizeFits("Text", "Text", "1", "N/A"));
}

TEST(ImportTypeVocabulary, CallingApplications)
{
    ASSERT_NE(callingApplication("Quenzar"), nullptr);
    EXPECT_EQ(callingApplication("Quenzar")->targetTables, QStringList({"tblCustomers", "tblInventory"}));
    EXPECT_EQ(callingApplication("Quenzar")->databaseMember, "dbData");
    EXPECT_EQ(callingApplication("Brevane")->targetTables, QStringList({"tmpMembers"}));
    EXPECT_TRUE(callingApplication("Plendar")->targetTables.isEmpty());
    EXPECT_EQ(callingApplication("quenzar"), nullptr);
}

TEST(ImportSourceCatalogue, SqliteFileTablesAndFieldLines)
{
    TempFolder folder;
    const QString file = folder.file("old.mdb");
    writeSqliteFile(file, {
        "CREATE TABLE Customers (CustomerSecondaryAddress1 INTEGER, Name TEXT(40), Notes LONGTEXT, "
        "Balance CURRENCY, Placed DATETIME, Active BOOLEAN, Rate DOUBLE, Wide TEXT(300))",
        "CREATE TABLE MSysObjects (Id INTEGER)", "CREATE TABLE SysParts (Id INTEGER)",
        "CREATE TABLE system (Id INTEGER)", "CREATE TABLE MySystem (Id INTEGER)",
        "INSERT INTO Customers (Name) VALUES ('Ada')"});

    EXPECT_EQ(sourceTableNames(FormatAccess, file), QStringList({"Customers", "MySystem"}));
    const FieldList fields = sourceFieldList(FormatAccess, file, "Customers");
    EXPECT_EQ(fields.lines, QStringList({
        "CustomerSecondaryAddr Long Int 4  ",
        "Name                  Text     40 ",
        "Notes                 Memo     0  ",
        "Balance               Not Reco 8  ",
        "Placed                Date/Tim 8  ",
        "Active                Yes/No   1  ",
        "Rate                  Double   8  ",
        "Wide                  Text     N/A",
    }));
    EXPECT_EQ(fields.names.first(), "CustomerSecondaryAddress1");
}

TEST(ImportSourceCatalogue, WorkbookSheetsAndInferredColumns)
{
    TempFolder folder;
    const QString file = folder.file("customers.xls");
    writeWorkbook(file, {
        {"Customers", {{"FirstName", "Balance", "Since", "Mixed", QVariant(), "Blank"},
                       {"Ada", 12.5, QDate(2020, 1, 31), "A1", "x", QVariant()},
                       {"Brendan", 3, QDate(2021, 6, 1), 17, QVariant(), QVariant()}}},
        {"SysNotes", {{"Note"}, {"kept out"}}},
        {"Stock", {{"Item"}}},
    });

    for (const QString& format : {FormatExcel97, FormatExcel5}) {
        EXPECT_EQ(sourceTableNames(format, file), QStringList({"Customers", "Stock"})) << format.toStdString();
    }
    const FieldList fields = sourceFieldList(FormatExcel97, file, "Customers");
    EXPECT_EQ(fields.lines, QStringList({
        "FirstName             Text     255",
        "Balance               Double   8  ",
        "Since                 Date/Tim 8  ",
        "Mixed                 Text     255",
        "F5                    Text     255",
        "Blank                 Text     255",
    }));

    const SourceTable table = openSourceFile(FormatExcel97, file)->readTable("Customers");
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows[0][0].toString(), "Ada");
    EXPECT_DOUBLE_EQ(table.rows[0][1].toDouble(), 12.5);
    EXPECT_EQ(table.rows[1][2].toDateTime().date(), QDate(2021, 6, 1));
    EXPECT_EQ(table.rows[1][3].toString(), "17");
    EXPECT_TRUE(table.rows[1][4].isNull());
    // A sheet with only its header row is a table without rows.
    EXPECT_TRUE(openSourceFile(FormatExcel97, file)->readTable("Stock").rows.isEmpty());
}

TEST(ImportSourceCatalogue, FilesThatCannotBeRead)
{
    TempFolder folder;
    const QString text = folder.file("notes.mdb");
    writeBytes(text, QByteArray("this is not a database of any kind, only a few words of text\n").repeated(40));
    struct Case {
        QString format;
        QString path;
        long number;
    };
    const QList<Case> cases = {
        {FormatAccess, text, 3343}, {FormatExcel97, text, 3343}, {FormatExcel5, text, 3343},
        {FormatAccess, folder.file("missing.mdb"), 3024}, {FormatExcel97, QString(), 3024},
    };
    for (const Case& c : cases) {
        try {
            sourceTableNames(c.format, c.path);
            ADD_FAILURE() << "no error for " << c.format.toStdString() << " " << c.path.toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), c.number) << c.format.toStdString() << " " << c.path.toStdString();
        }
    }
    TempFolder other;
    const QString book = other.file("b.xls");
    writeWorkbook(book, {{"Sheet1", {{"A"}, {1}}}});
    try {
        openSourceFile(FormatExcel97, book)->readTable("Sheet2");
        ADD_FAILURE() << "no error for a missing sheet";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), 3078);
    }
}
