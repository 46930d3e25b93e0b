// The mail-merge document listing over a folder made as the program makes it:
// only mail-merge rows of a known module; Add, Copy and Modify hand the report
// entry window its mode and the row's settings; Delete asks for the entry and
// then for the document file; Edit writes the merge data file from the sample
// row and opens the document in the desktop's word processor.

#include "core/Globals.h"
#include "core/MailMergeFile.h"
#include "core/WindowHelpers.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/MessageService.h"
#include "reports/MMrgLst.h"
#include "tests/reports/ReportStoreFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;

class MailMergeDocuments : public ReportStoreFixture {
protected:
    void SetUp() override
    {
        ReportStoreFixture::SetUp();
        previousFolder = gsMailMergeFolder;
        documents = mailMergeDocuments();
        QSettings().setValue(QStringLiteral("Documents/MailMergeDataFile"), folder.path() + QStringLiteral("SlsDocs.txt"));
        // A document whose module the catalogue does not know is not listed.
        system("INSERT INTO Reports (RptName, Report_Description, Database, ReportType, ReportUsage, Module) "
               "VALUES ('Orphan.odt', 'No module', 'Data', 'MailMerge', 'User', 'Nowhere')");
        windowOpeners().registerOpener(QStringLiteral("RptAdd"), [] { return new QDialog; });
        windowOpeners().setModalRunner([this](QWidget& w) {
            handed.append(QVariantMap{});
            for (const QByteArray& name : w.dynamicPropertyNames()) {
                handed.last().insert(QString::fromLatin1(name), w.property(name.constData()));
            }
            return 0;
        });
        listing = static_cast<MMrgLst*>(windowOpeners().show(QStringLiteral("MMrgLst")));
        ASSERT_NE(listing, nullptr);
    }
    void TearDown() override
    {
        gsMailMergeFolder = previousFolder;
        QSettings().remove(QStringLiteral("Documents"));
        ReportStoreFixture::TearDown();
    }

    // The column shown first, the document's name: where the statement's
    // "*" puts the field is the table's business.
    int nameColumn() const { return listing->gridTable()->horizontalHeader()->logicalIndex(0); }
    QStringList listed()
    {
        QStringList names;
        for (int row = 0; row < listing->model()->rowCount(); ++row) {
            names.append(listing->model()->index(row, nameColumn()).data().toString());
        }
        return names;
    }
    void choose(const QString& name)
    {
        const QStringList names = listed();
        listing->gridTable()->setCurrentIndex(
            listing->model()->index(static_cast<int>(names.indexOf(name)), nameColumn()));
    }
    int entries(const QString& name)
    {
        return gclsData->dbSystem()
            ->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Reports WHERE RptName = '") + name + u'\'')
            ->Fields(0)
            .Value()
            .toInt();
    }

    QString documents;
    QString previousFolder;
    QList<QVariantMap> handed;
    MMrgLst* listing = nullptr;
};

} // namespace

TEST_P(MailMergeDocuments, TheListHoldsTheKnownModulesDocumentsAndTheEntryWindowGetsItsMode)
{
    EXPECT_EQ(listing->windowTitle(), QStringLiteral("Mail Merge Document Listing"));
    QStringList names = listed();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("DirectInv.dot"), QStringLiteral("DishInv.dot"), QStringLiteral("Service.dot")}));

    choose(QStringLiteral("Service.dot"));
    listing->cmdAdd()->click();
    listing->cmdCopy->click();
    listing->cmdEdit()->click();
    ASSERT_EQ(handed.size(), 3);
    const QVariantMap add = handed[0];
    EXPECT_EQ(add.value(QStringLiteral("PushedButton")).toString(), QStringLiteral("AddCopy"));
    EXPECT_EQ(add.value(QStringLiteral("CallingForm")).toString(), QStringLiteral("MMRGLST"));
    EXPECT_EQ(add.value(QStringLiteral("RptName")).toString(), QStringLiteral("Service.dot"));
    EXPECT_EQ(add.value(QStringLiteral("Database")).toString(), QStringLiteral("Data"));
    EXPECT_EQ(add.value(QStringLiteral("Module")).toString(), QStringLiteral("Invoicing"));
    EXPECT_EQ(add.value(QStringLiteral("ReportType")).toString(), QStringLiteral("MailMerge"));
    EXPECT_EQ(add.value(QStringLiteral("ReportUsage")).toString(), QStringLiteral("User"));
    EXPECT_EQ(handed[1].value(QStringLiteral("PushedButton")).toString(), QStringLiteral("Copy"));
    EXPECT_EQ(handed[1].value(QStringLiteral("Module")).toString(), QStringLiteral("Invoicing"));
    EXPECT_EQ(handed[2].value(QStringLiteral("PushedButton")).toString(), QStringLiteral("Modify"));
    EXPECT_EQ(handed[2].value(QStringLiteral("RptName")).toString(), QStringLiteral("Service.dot"));
    EXPECT_FALSE(handed[2].contains(QStringLiteral("Module")));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// The databases closed and opened again while the listing stands open, as
// Set Preferences' OK and a restore do: the listing reads its documents again
// from the system database open then, and Modify still hands on the row.
TEST_P(MailMergeDocuments, TheListingIsReadAgainWhenTheDatabasesAreOpenedAgain)
{
    QStringList before = listed();
    before.sort();
    // Where the data is opened again from: the settings, as the start-up left them.
    shop->nameServerInSettings();
    StoreFolder::openDataAgain();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    QStringList after = listed();
    after.sort();
    EXPECT_EQ(after, before);
    choose(QStringLiteral("Service.dot"));
    listing->cmdEdit()->click();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].value(QStringLiteral("RptName")).toString(), QStringLiteral("Service.dot"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(MailMergeDocuments, DeleteAsksForTheEntryAndThenForTheDocumentFile)
{
    for (const char* name : {"DishInv.dot", "Service.dot"}) {
        QFile file(documents + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile pattern(documents + QStringLiteral("Service2.dot"));
    ASSERT_TRUE(pattern.open(QIODevice::WriteOnly));

    choose(QStringLiteral("DishInv.dot"));
    messages.queueAnswer(kNo);
    listing->cmdDelete()->click();
    EXPECT_EQ(entries(QStringLiteral("DishInv.dot")), 1);
    EXPECT_EQ(messages.shown().last().text,
              QStringLiteral("All information will be Lost for this Mail Merge Document.\nChoose Yes to Delete this Document."));
    EXPECT_EQ(messages.shown().last().title, QStringLiteral("Record Delete:"));

    // Yes, then No: the entry goes, the file stays.
    messages.queueAnswer(kYes);
    messages.queueAnswer(kNo);
    listing->cmdDelete()->click();
    EXPECT_EQ(entries(QStringLiteral("DishInv.dot")), 0);
    EXPECT_TRUE(QFile::exists(documents + QStringLiteral("DishInv.dot")));
    EXPECT_EQ(messages.shown().last().title, QStringLiteral("Word Document Delete:"));

    // Yes twice: the file of that name only; the module stays.
    choose(QStringLiteral("Service.dot"));
    messages.queueAnswer(kYes);
    messages.queueAnswer(kYes);
    listing->cmdDelete()->click();
    EXPECT_EQ(entries(QStringLiteral("Service.dot")), 0);
    EXPECT_FALSE(QFile::exists(documents + QStringLiteral("Service.dot")));
    EXPECT_TRUE(QFile::exists(documents + QStringLiteral("Service2.dot")));
    EXPECT_FALSE(listed().contains(QStringLiteral("Service.dot")));
    EXPECT_EQ(gclsData->dbSystem()->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Modules WHERE Modules = 'Invoicing'"))
                  ->Fields(0).Value().toInt(), 1);

    // Yes twice with the file already gone: the entry goes without a word.
    choose(QStringLiteral("DirectInv.dot"));
    const auto shown = messages.shown().size();
    messages.queueAnswer(kYes);
    messages.queueAnswer(kYes);
    listing->cmdDelete()->click();
    EXPECT_EQ(entries(QStringLiteral("DirectInv.dot")), 0);
    EXPECT_EQ(messages.shown().size(), shown + 2);
}

TEST_P(MailMergeDocuments, EditWritesTheDataFileAndOpensTheDocumentInTheWordProcessor)
{
    ScriptedShellService shell;
    const QString dataFile = mailMergeDataFile();
    // No order yet: no sample row, no data file, nothing opened.
    choose(QStringLiteral("Service.dot"));
    listing->cmdEditDocument->click();
    EXPECT_EQ(messages.shown().last().text, QStringLiteral("Error Creating Word Merge File"));
    EXPECT_EQ(messages.shown().last().title, QStringLiteral("Contact Support:"));
    EXPECT_TRUE(shell.opened.isEmpty());

    data("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription) VALUES (77, 'Skyward')");
    data("INSERT INTO tblPromotion (PromoID, ProgrammingProviderID) VALUES (5, 77)");
    data("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, PromoID, FirstName, LastName) "
         "VALUES (1, 7, 500, 5, 'Pat', 'O''Brien')");
    // The document is not in the folder: the error box, after the data file was written.
    listing->cmdEditDocument->click();
    EXPECT_TRUE(messages.shown().last().text.startsWith(QLatin1String("Error Occurred in Procedure:  fldStatusFilterCloseUpErr")))
        << messages.shown().last().text.toStdString();
    EXPECT_TRUE(QFile::exists(dataFile));
    EXPECT_TRUE(shell.opened.isEmpty());

    QFile document(documents + QStringLiteral("Service.dot"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    QFile::remove(dataFile);
    const auto shown = messages.shown().size();
    listing->cmdEditDocument->click();
    EXPECT_EQ(messages.shown().size(), shown);
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened.first().toLocalFile(), documents + QStringLiteral("Service.dot"));
    QFile written(dataFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.contains("\"End\"\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"O'Brien\"")) << bytes.constData();

    // Nothing on the desktop opens it.
    shell.succeeds = false;
    listing->cmdEditDocument->click();
    EXPECT_EQ(messages.shown().last().text, QStringLiteral("MS Office/Word 97 or Higher is Required to Mail Merge"));
    EXPECT_EQ(messages.shown().last().title, QStringLiteral("Cannot Complete Merge:"));
}

INSTANTIATE_TEST_SUITE_P(Stores, MailMergeDocuments, everyStore(), storeName);
