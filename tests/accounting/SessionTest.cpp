// Opening and closing the accounting session on a GnuCash book: the book the
// settings name, the one GnuCash opened last, and the books that cannot be
// opened, each with the error box of the open.

#include "tests/accounting/AccountingFixture.h"

#include "platform/accounting/SdkError.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

class SessionTest : public AccountingFixture {};

TEST_F(SessionTest, TheNamedBookStaysNamedAndEveryRequestSetIsMadeWithoutAWarning)
{
    for (const BookFormat format : {BookFormat::Sqlite, BookFormat::Xml}) {
        const GnuCashBook book(folder.file(format == BookFormat::Sqlite ? QStringLiteral("a.gnucash")
                                                                         : QStringLiteral("b.gnucash")),
                               format, shopBook());
        gsQuickBooksFile = book.path();
        clsQuickBooks link(data);
        ASSERT_TRUE(link.OpenQuickBooks());
        EXPECT_EQ(gsQuickBooksFile, book.path());
        EXPECT_FALSE(link.CheckforClassUsage());
        EXPECT_TRUE(link.CloseQuickBooks());
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}

TEST_F(SessionTest, ABlankBookNameOpensTheBookGnuCashOpenedLast)
{
    const GnuCashBook book(folder.file(QStringLiteral("last.gnucash")), BookFormat::Sqlite, shopBook());
    // GnuCash keeps its recently opened books in its settings.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/glib-2.0/settings");
    QDir().mkpath(config);
    writeBytes(config + QStringLiteral("/keyfile"),
               "[org/gnucash/GnuCash/history]\nfile0='" + book.path().toUtf8() + "'\n");
    qputenv("GSETTINGS_BACKEND", "keyfile");

    gsQuickBooksFile = QStringLiteral("   ");
    clsQuickBooks link(data);
    const bool opened = link.OpenQuickBooks();
    const QString filled = gsQuickBooksFile;
    link.CloseQuickBooks();

    QFile::remove(config + QStringLiteral("/keyfile"));
    gsQuickBooksFile.clear();
    clsQuickBooks none(data);
    const bool openedWithoutHistory = none.OpenQuickBooks();
    none.CloseQuickBooks();
    qunsetenv("GSETTINGS_BACKEND");

    EXPECT_TRUE(opened);
    EXPECT_EQ(filled, book.path());
    EXPECT_FALSE(openedWithoutHistory);
    ASSERT_EQ(messages.shown().size(), 1);
    // Said plainly, with what to do: no error box.
    EXPECT_EQ(messages.last().title, QStringLiteral("No GnuCash Book Chosen:"));
    EXPECT_TRUE(messages.last().text.startsWith(QLatin1String("No GnuCash book is named")));
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("with Browse on the first page of the Accounting System "
                                                            "Integration Wizard")));
    EXPECT_FALSE(messages.last().text.contains(QLatin1String("Error Number")));
    EXPECT_EQ(gsQuickBooksFile, QString());
}

TEST_F(SessionTest, ABookThatCannotBeOpenedShowsTheOpenErrorBoxOnce)
{
    const GnuCashBook newer(folder.file(QStringLiteral("newer.gnucash")), BookFormat::Sqlite, shopBook());
    newer.markWrittenByNewerVersion();
    const GnuCashBook held(folder.file(QStringLiteral("held.xml")), BookFormat::Xml, shopBook());
    auto holder = openOn(held);

    struct Case {
        const char* what;
        QString file;
        long number;
        const char* says;
    };
    const Case cases[] = {
        {"missing book", folder.file(QStringLiteral("gone.gnucash")), accounting::SdkError::BookNotFound,
         "was not found"},
        {"book in use", held.path(), accounting::SdkError::BookInUse, "is in use"},
        {"newer book", newer.path(), accounting::SdkError::BookVersion, "newer version of GnuCash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        gsQuickBooksFile = c.file;
        clsQuickBooks link(data);
        EXPECT_FALSE(link.OpenQuickBooks());
        // Every caller closes after a failed open as well: no second box.
        EXPECT_TRUE(link.CloseQuickBooks());
        ASSERT_EQ(messages.shown().size(), 1);
        const QString box = messages.last().text;
        EXPECT_TRUE(box.startsWith(QStringLiteral("Error Occurred in Procedure:  clsQuickBooks.OpenQuickBooks\r"
                                                  "Error Number:  %1\rError Source:  GnuCash\rError Description:  ")
                                       .arg(c.number)))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QLatin1String(c.says))) << box.toStdString();
        EXPECT_EQ(gsQuickBooksFile, c.file);
    }

    // Closing the holder's session lets the book go.
    EXPECT_TRUE(holder->CloseQuickBooks());
    auto next = openOn(held);
    EXPECT_TRUE(next->CloseQuickBooks());
}

TEST_F(SessionTest, WithoutGnuCashTheOpenFailsWithItsBox)
{
    const accounting::BridgeCommand installed = accounting::defaultBridgeCommand();
    // Python without its site packages: GnuCash's bindings are not there.
    accounting::setBridgeCommand(
        accounting::BridgeCommand{installed.program, {QStringLiteral("-I"), QStringLiteral("-S"), installed.arguments.last()}});
    gsQuickBooksFile = shop().path();
    clsQuickBooks link(data);
    EXPECT_FALSE(link.OpenQuickBooks());
    EXPECT_TRUE(link.CloseQuickBooks());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Error Number:  %1").arg(accounting::SdkError::NotInstalled)));
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("Install the packages gnucash and python3-gnucash")));
}

} // namespace
