// The session manager and its request sets over real GnuCash books: what a
// session refuses to open, and how request sets are performed.

#include "platform/accounting/BridgeProcess.h"
#include "platform/accounting/SdkError.h"
#include "platform/accounting/SessionManager.h"
#include "tests/platform/accounting/GnuCashBooks.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <gtest/gtest.h>

using namespace accounting;

namespace {

class SessionManagerTest : public ::testing::Test {
protected:
    void TearDown() override { setBridgeCommand(std::nullopt); }

    // Opens a session and answers the error it raised, or 0.
    static long openError(SessionManager& qb, const QString& file, QString* description = nullptr)
    {
        try {
            qb.OpenConnection(QStringLiteral("id"), QStringLiteral("test"));
            qb.BeginSession(file, OpenMode::DoNotCare);
        } catch (const AppError& error) {
            EXPECT_EQ(error.source(), QStringLiteral("GnuCash"));
            if (description) { *description = error.description(); }
            return error.number();
        }
        return 0;
    }

    static ResponseSet perform(SessionManager& qb, const RequestSet& set) { return qb.DoRequests(set); }

    TempFolder folder;
};

TEST_F(SessionManagerTest, SessionOpensBooksOfBothFormatsAndNamesThem)
{
    for (const BookFormat format : {BookFormat::Sqlite, BookFormat::Xml}) {
        const GnuCashBook book(folder.file(format == BookFormat::Sqlite ? QStringLiteral("shop.gnucash")
                                                                         : QStringLiteral("shop.xml")),
                               format, shopBook());
        SessionManager qb;
        EXPECT_EQ(openError(qb, book.path()), 0);
        EXPECT_EQ(qb.GetCurrentCompanyFileName(), book.path());
        qb.EndSession();
        qb.CloseConnection();
        EXPECT_FALSE(qb.connectionOpen());
    }
}

TEST_F(SessionManagerTest, BooksThatCannotBeOpenedAreRefusedWithTheirReason)
{
    const GnuCashBook newer(folder.file(QStringLiteral("newer.gnucash")), BookFormat::Sqlite, {});
    newer.markWrittenByNewerVersion();
    writeBytes(folder.file(QStringLiteral("notes.txt")), "not a book\n");
    const GnuCashBook locked(folder.file(QStringLiteral("locked.gnucash")), BookFormat::Sqlite, {});
    SessionManager holder;
    ASSERT_EQ(openError(holder, locked.path()), 0);

    struct Case {
        const char* what;
        QString file;
        long number;
        const char* says;
    };
    const Case cases[] = {
        {"missing", folder.file(QStringLiteral("absent.gnucash")), SdkError::BookNotFound, "was not found"},
        {"held by another session", locked.path(), SdkError::BookInUse, "is in use"},
        {"written by a newer GnuCash", newer.path(), SdkError::BookVersion, "newer version of GnuCash"},
        {"not a book", folder.file(QStringLiteral("notes.txt")), SdkError::BookNotOpened, "is not a GnuCash book"},
        {"database server", QStringLiteral("postgres://shop:secret@db.example/books"), SdkError::BookNotOpened,
         "db.example/books is not a GnuCash book in a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionManager qb;
        QString description;
        EXPECT_EQ(openError(qb, c.file, &description), c.number);
        EXPECT_TRUE(description.contains(QLatin1String(c.says))) << description.toStdString();
        EXPECT_FALSE(description.contains(QLatin1String("secret")));
        EXPECT_FALSE(qb.sessionOpen());
        // The connection stays usable for another book.
        const GnuCashBook other(folder.file(QStringLiteral("other.gnucash")), BookFormat::Sqlite, {});
        EXPECT_NO_THROW(qb.BeginSession(other.path(), OpenMode::DoNotCare));
        qb.EndSession();
        qb.CloseConnection();
    }
}

TEST_F(SessionManagerTest, MissingGnuCashIsReportedWhenTheConnectionOpens)
{
    const BridgeCommand installed = defaultBridgeCommand();
    struct Case {
        const char* what;
        BridgeCommand command;
        const char* says;
    };
    const Case cases[] = {
        // Python without its site packages cannot see GnuCash's bindings.
        {"bindings not installed", {installed.program, {QStringLiteral("-I"), QStringLiteral("-S"),
                                                        installed.arguments.last()}},
         "python3-gnucash"},
        {"no interpreter", {folder.file(QStringLiteral("no-python")), installed.arguments}, "could not be started"},
        {"no bridge program", {installed.program, {QStringLiteral("-I"), QString()}}, "was not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBridgeCommand(c.command);
        SessionManager qb;
        QString description;
        EXPECT_EQ(openError(qb, QStringLiteral("/nowhere.gnucash"), &description), SdkError::NotInstalled);
        EXPECT_TRUE(description.contains(QLatin1String(c.says))) << description.toStdString();
        EXPECT_FALSE(qb.connectionOpen());
        EXPECT_NO_THROW(qb.EndSession());
        EXPECT_NO_THROW(qb.CloseConnection());
    }
}

TEST_F(SessionManagerTest, ABridgeThatStopsOrAnswersNonsenseFailsTheCall)
{
    const QString python = defaultBridgeCommand().program;
    struct Case {
        const char* what;
        const char* program;
        const char* says;
    };
    const Case cases[] = {
        {"stops after the greeting",
         "import sys\nsys.stdin.readline()\nprint('{\"ok\": true}', flush=True)\nsys.stdin.readline()\n"
         "sys.stderr.write('Segmentation fault in the engine\\n')\n",
         "The accounting bridge stopped. Segmentation fault in the engine"},
        {"answers what is not JSON",
         "import sys\nsys.stdin.readline()\nprint('{\"ok\": true}', flush=True)\nsys.stdin.readline()\n"
         "print('Traceback', flush=True)\nsys.stdin.readline()\n",
         "The accounting bridge answered in a way it should not."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBridgeCommand(BridgeCommand{python, {QStringLiteral("-c"), QString::fromUtf8(c.program)}});
        SessionManager qb;
        QString description;
        EXPECT_EQ(openError(qb, QStringLiteral("/books/shop.gnucash"), &description), SdkError::BridgeFailed);
        EXPECT_TRUE(description.startsWith(QLatin1String(c.says))) << description.toStdString();
        EXPECT_NO_THROW(qb.CloseConnection());
    }
}

TEST_F(SessionManagerTest, RequestSetsAreAnsweredRequestByRequest)
{
    const GnuCashBook book(folder.file(QStringLiteral("shop.gnucash")), BookFormat::Sqlite, shopBook());
    SessionManager qb;
    ASSERT_EQ(openError(qb, book.path()), 0);

    RequestSet host = qb.CreateMsgSetRequest(QString(), 1, 0);
    host.append(RequestKind::HostQuery);
    const ResponseSet hostAnswer = qb.DoRequests(host);
    ASSERT_EQ(hostAnswer.count(), 1);
    EXPECT_EQ(hostAnswer.at(0).statusCode(), 0);
    EXPECT_EQ(hostAnswer.at(0).detailRecord().texts(QStringLiteral("SupportedVersions")),
              (QStringList{QStringLiteral("1.0"), QStringLiteral("1.1"), QStringLiteral("2.0"), QStringLiteral("3.0")}));
    EXPECT_TRUE(hostAnswer.at(0).detailRecord().text(QStringLiteral("ProductName")).startsWith(QLatin1String("GnuCash ")));

    // A refused request (an invoice for no customer) stops the set unless the set says to go on.
    for (const int onError : {OnError::Stop, OnError::Continue}) {
        RequestSet set = qb.CreateMsgSetRequest(QString(), 3, 0);
        set.setOnError(onError);
        set.append(RequestKind::InvoiceAdd);
        set.append(RequestKind::ClassQuery).setActiveStatus(ActiveStatus::ActiveOnly);
        const ResponseSet answer = qb.DoRequests(set);
        ASSERT_EQ(answer.count(), onError == OnError::Stop ? 1 : 2);
        EXPECT_EQ(answer.at(0).statusCode(), 3000);
        EXPECT_EQ(answer.at(0).statusSeverity(), QStringLiteral("Error"));
        EXPECT_FALSE(answer.at(0).hasDetail());
        if (onError == OnError::Continue) {
            EXPECT_EQ(answer.at(1).statusCode(), 0);
            EXPECT_TRUE(answer.at(1).detailIsList());
            EXPECT_TRUE(answer.at(1).detailList().isEmpty());
        }
        EXPECT_THROW(answer.at(answer.count()), AppError);
    }

    RequestSet unknownVersion = qb.CreateMsgSetRequest(QString(), 4, 0);
    unknownVersion.append(RequestKind::AccountQuery);
    try {
        qb.DoRequests(unknownVersion);
        ADD_FAILURE() << "a request set of version 4.0 was performed";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), SdkError::VersionNotSupported);
    }

    qb.EndSession();
    try {
        qb.DoRequests(host);
        ADD_FAILURE() << "requests were performed without a session";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), SdkError::NotConnected);
    }
    qb.CloseConnection();
}

TEST_F(SessionManagerTest, AConnectionThatGoesWithoutEndingReleasesAndWritesTheBook)
{
    const GnuCashBook book(folder.file(QStringLiteral("shop.xml")), BookFormat::Xml, shopBook());
    {
        SessionManager qb;
        ASSERT_EQ(openError(qb, book.path()), 0);
        RequestSet set = qb.CreateMsgSetRequest(QString(), 3, 0);
        Record& check = set.append(RequestKind::CheckAdd).fields;
        check.setRecord(QStringLiteral("AccountRef"), Record::reference(book.account(QStringLiteral("Assets:Checking"))));
        check.setRecord(QStringLiteral("PayeeEntityRef"), Record::reference(book.vendor(QStringLiteral("Dish Supply Co"))));
        check.setText(QStringLiteral("TxnDate"), QStringLiteral("2024-05-31"));
        Record line;
        line.setRecord(QStringLiteral("AccountRef"),
                       Record::reference(book.account(QStringLiteral("Expenses:Installer Payouts"))));
        line.setText(QStringLiteral("Amount"), QStringLiteral("10"));
        check.appendToList(QStringLiteral("ExpenseLineAdd"), line);
        ASSERT_EQ(qb.DoRequests(set).at(0).statusCode(), 0);
        // Neither EndSession nor CloseConnection: the program let go of the link.
    }
    SessionManager again;
    EXPECT_EQ(openError(again, book.path()), 0);
    again.CloseConnection();
    EXPECT_EQ(book.transactions().size(), 1);
}

// Sets the bridge's test hook for the bridges started while it lives.
class ScopedBridgeFault {
public:
    explicit ScopedBridgeFault(const char* fault, const char* busySeconds = nullptr)
    {
        qputenv("QUENZAR_TEST_BRIDGE_FAULT", fault);
        if (busySeconds) { qputenv("QUENZAR_TEST_BRIDGE_BUSY_SECONDS", busySeconds); }
    }
    ~ScopedBridgeFault()
    {
        qunsetenv("QUENZAR_TEST_BRIDGE_FAULT");
        qunsetenv("QUENZAR_TEST_BRIDGE_BUSY_SECONDS");
    }
};

// The messages of the category the link's notes go to.
class ScopedLinkLog {
public:
    ScopedLinkLog() { s_lines.clear(), s_previous = qInstallMessageHandler(&ScopedLinkLog::handle); }
    ~ScopedLinkLog() { qInstallMessageHandler(s_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (QLatin1String(context.category) == QLatin1String("quenzar.accounting")) {
            s_lines.append(text);
            return;
        }
        if (s_previous) { s_previous(type, context, text); }
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// A check request with a posting key.
RequestSet keyedCheck(SessionManager& qb, const GnuCashBook& book, const QString& key)
{
    RequestSet set = qb.CreateMsgSetRequest(QString(), 3, 0);
    Record& check = set.append(RequestKind::CheckAdd).fields;
    check.setRecord(QStringLiteral("AccountRef"), Record::reference(book.account(QStringLiteral("Assets:Checking"))));
    check.setRecord(QStringLiteral("PayeeEntityRef"), Record::reference(book.vendor(QStringLiteral("Dish Supply Co"))));
    check.setText(QStringLiteral("TxnDate"), QStringLiteral("2024-05-31"));
    check.setText(QStringLiteral("ExternalGUID"), key);
    Record line;
    line.setRecord(QStringLiteral("AccountRef"), Record::reference(book.account(QStringLiteral("Expenses:Installer Payouts"))));
    line.setText(QStringLiteral("Amount"), QStringLiteral("10"));
    check.appendToList(QStringLiteral("ExpenseLineAdd"), line);
    return set;
}

// The posting keys of the checks the book's file holds, in order.
QStringList keysInBook(const GnuCashBook& book)
{
    QStringList keys;
    for (const QJsonValue& tx : book.transactions()) {
        keys.append(tx.toObject().value(QStringLiteral("notes")).toString().remove(QStringLiteral("Quenzar posting ")));
    }
    keys.sort();
    return keys;
}

TEST_F(SessionManagerTest, ALockIsClearedOnlyWhenItsHolderHasEndedOnThisComputer)
{
    for (const BookFormat format : {BookFormat::Sqlite, BookFormat::Xml}) {
        SCOPED_TRACE(format == BookFormat::Sqlite ? "SQLite book" : "XML book");
        const GnuCashBook book(folder.file(format == BookFormat::Sqlite ? QStringLiteral("locks.gnucash")
                                                                         : QStringLiteral("locks.xml")),
                               format, shopBook());

        // A bridge killed with the book open leaves GnuCash's lock behind.
        {
            const ScopedBridgeFault fault("die-before-check@1");
            SessionManager dying;
            ASSERT_EQ(openError(dying, book.path()), 0);
            EXPECT_THROW(dying.DoRequests(keyedCheck(dying, book, QStringLiteral("k1"))), AppError);
        }
        // The next session clears it, with a note in the program's log.
        ScopedLinkLog log;
        SessionManager next;
        ASSERT_EQ(openError(next, book.path()), 0);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Cleared the lock on the GnuCash book %1 left by process ")
                                                       .arg(book.path())))
            << log.lines().first().toStdString();
        EXPECT_TRUE(log.lines().first().endsWith(QLatin1String("of this computer, which has ended.")));

        // A live holder of this computer refuses, named; so does one of another computer.
        SessionManager refused;
        QString description;
        EXPECT_EQ(openError(refused, book.path(), &description), SdkError::BookInUse);
        EXPECT_TRUE(description.contains(QLatin1String("is in use by Quenzar's accounting link (process ")))
            << description.toStdString();
        EXPECT_TRUE(description.contains(QLatin1String(") on this computer. Close it there and try again.")));
        next.EndSession();
        next.CloseConnection();

        runBooksScript({QStringLiteral("lockas"), book.path(), QStringLiteral("backoffice-pc"), QStringLiteral("4242")});
        SessionManager elsewhere;
        EXPECT_EQ(openError(elsewhere, book.path(), &description), SdkError::BookInUse);
        EXPECT_TRUE(description.contains(QLatin1String("is in use by a program on the computer backoffice-pc (process 4242)")))
            << description.toStdString();
        EXPECT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(keysInBook(book).isEmpty());
    }
}

TEST_F(SessionManagerTest, ACheckIsAnsweredAddedOnlyOnceTheFileHoldsItWhileAnotherProgramReadsTheBook)
{
    const GnuCashBook book(folder.file(QStringLiteral("busy.gnucash")), BookFormat::Sqlite, shopBook());
    struct Case {
        const char* what;
        const char* fault;
        const char* busySeconds;
        int status;
        const char* says;
        QStringList inBook;
    };
    const Case cases[] = {
        // Another program reads the book for two seconds from just before
        // GnuCash commits the check: the write is tried again once it is free.
        {"read for 2 s", "reader-before-commit@1:2", nullptr, 0, "Status OK", {QStringLiteral("k1"), QStringLiteral("k2")}},
        // Busy past the bound: refused as not written, and not in the file.
        {"read past the bound", "reader-before-commit@1:2", "1", 3190, "was kept busy by another program for more than 1 seconds",
         {QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k4")}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedBridgeFault fault(c.fault, c.busySeconds);
        SessionManager qb;
        ASSERT_EQ(openError(qb, book.path()), 0);
        const Response first = qb.DoRequests(keyedCheck(qb, book, QStringLiteral("k%1").arg(++n))).at(0);
        EXPECT_EQ(first.statusCode(), c.status);
        EXPECT_TRUE(first.statusMessage().contains(QLatin1String(c.says))) << first.statusMessage().toStdString();
        EXPECT_EQ(first.statusCode() == 0, first.hasDetail() && first.detailRecord().flag(QStringLiteral("InFile")));
        // The session goes on writing to the file.
        const Response next = qb.DoRequests(keyedCheck(qb, book, QStringLiteral("k%1").arg(++n))).at(0);
        EXPECT_EQ(next.statusCode(), 0);
        qb.EndSession();
        qb.CloseConnection();
        EXPECT_EQ(keysInBook(book), c.inBook);
    }
}

// A program that reads the book in short transactions, many times a second,
// while checks are posted: each check answered added is in the book's file
// whole, once, and nothing else is there (no part of a check GnuCash wrote
// only in part, no check whose answer was lost). When GnuCash cannot let go
// of the file the link ends, answering nothing more.
TEST_F(SessionManagerTest, AProgramReadingTheBookAllTheTimeNeverLeavesHalfACheckOrOneAnsweredWrongly)
{
    const GnuCashBook book(folder.file(QStringLiteral("readers.gnucash")), BookFormat::Sqlite, shopBook());
    SessionManager qb;
    ASSERT_EQ(openError(qb, book.path()), 0);
    QProcess reader;
    reader.start(defaultBridgeCommand().program,
                 {QStringLiteral("-I"), QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys, time\n"
                                 "db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=0.05)\n"
                                 "while True:\n"
                                 "    try:\n"
                                 "        db.execute('BEGIN'); db.execute('SELECT count(*) FROM splits').fetchall()\n"
                                 "        time.sleep(0.004); db.execute('COMMIT')\n"
                                 "    except sqlite3.OperationalError:\n"
                                 "        db.execute('ROLLBACK') if db.in_transaction else None\n"
                                 "    time.sleep(0.015)\n"),
                  book.path()});
    ASSERT_TRUE(reader.waitForStarted());
    QStringList added;
    for (int n = 1; n <= 30; ++n) {
        const QString key = QStringLiteral("k%1").arg(n, 2, 10, QLatin1Char('0'));
        try {
            const Response answer = qb.DoRequests(keyedCheck(qb, book, key)).at(0);
            if (answer.statusCode() == 0) { added.append(key); }
        } catch (const AppError&) {
            // The link ended: whatever it did not answer is not counted.
            break;
        }
    }
    reader.kill();
    reader.waitForFinished();
    qb.CloseConnection();
    added.sort();
    EXPECT_EQ(keysInBook(book), added);
    for (const QJsonValue& tx : book.transactions()) {
        EXPECT_EQ(tx.toObject().value(QStringLiteral("splits")).toArray().size(), 2);
        EXPECT_TRUE(tx.toObject().value(QStringLiteral("balanced")).toBool());
    }
}

} // namespace
