// Every payout posted to the book exactly once, whatever stops a posting:
// one table of fault points, each run on a SQLite and on an XML book, and
// those that cut a posting's work on the shop's data short (or run two at
// once) also with the shop's data on its server. A
// workstation's posting runs as a program of its own (PostingWorkstation);
// the bridge is made to die at a point through its test hook, or the
// posting's program kills itself at a point, or another program reads the
// book, or two workstations post at once. Then the postings left half-way
// are settled and the period is posted again, as the next posting does;
// afterwards every payout of the period is posted once, its check once in
// the book carrying the payout's posting key, and nothing else is there. A
// posting whose program and bridge were not killed leaves no lock on the
// book, and no check is refused for an account or a payee the book holds.

#include "accounting/PayoutPosting.h"
#include "accounting/PostingJournal.h"
#include "payouts/PayoutKind.h"
#include "tests/accounting/AccountingFixture.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <optional>

namespace {

struct FaultRow {
    const char* name;
    const char* bridgeFault;  // the bridge's test hook, for the first posting
    const char* dieAt;        // where the posting's program ends itself
    const char* busySeconds;  // how long the bridge waits for a busy book
    bool twoWorkstations;
    std::optional<BookFormat> only;  // the fault point exists for one kind of book
    // What the first posting came to: "killed" (its program ended), "failed"
    // (it reported an error part-way), "refused" (a check refused), "posted".
    const char* first;
    // Of two workstations at once, the other finds the book in use by the
    // first (or, when it comes late, nothing left to post).
};

const FaultRow kRows[] = {
    {"BridgeKilledBeforeTheCheckIsSent", "die-before-check@2", "none", nullptr, false, std::nullopt, "failed"},
    {"BridgeKilledAfterGnuCashCommitted", "die-after-commit@2", "none", nullptr, false, std::nullopt, "failed"},
    {"BridgeKilledBeforeItsAnswer", "die-before-answer@2", "none", nullptr, false, std::nullopt, "failed"},
    {"BridgeKilledAfterTheBookWasWritten", "die-after-save@1", "none", nullptr, false, BookFormat::Xml, "failed"},
    {"ProgramKilledAfterTheClaim", nullptr, "claimed:2", nullptr, false, std::nullopt, "killed"},
    {"ProgramKilledAfterTheSend", nullptr, "answered:2", nullptr, false, std::nullopt, "killed"},
    {"AnotherProgramReadsTheBookForTwoSeconds", "reader-before-commit@2:2", "none", nullptr, false, BookFormat::Sqlite,
     "posted"},
    {"AnotherProgramKeepsTheBookBusyPastTheBound", "reader-before-commit@2:3", "none", "1", false, BookFormat::Sqlite,
     "refused"},
    {"TwoWorkstationsAtOnce", nullptr, "none", nullptr, true, std::nullopt, nullptr},
    {"AnotherProgramReadsTheBookAsThePostingEnds", nullptr, "reader:4", nullptr, false, BookFormat::Sqlite, "posted"},
    // Each check goes in or is refused because the book is busy.
    {"AnotherProgramPollsTheBookThroughoutThePosting", nullptr, "poll", nullptr, false, BookFormat::Sqlite, nullptr},
};

struct FaultCase {
    const FaultRow* row;
    BookFormat format;
    Store store = Store::File;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.row->name << (c.format == BookFormat::Sqlite ? " on a SQLite book" : " on an XML book")
         << (c.store == Store::Server ? ", the data on the server" : "");
}

std::vector<FaultCase> faultCases()
{
    std::vector<FaultCase> out;
    for (const FaultRow& row : kRows) {
        for (const BookFormat format : {BookFormat::Sqlite, BookFormat::Xml}) {
            if (!row.only || *row.only == format) { out.push_back({&row, format}); }
        }
    }
    return out;
}

constexpr int kPayouts = 4;
const QDate kPeriod(2024, 3, 31);
const QDate kPaid(2024, 4, 2);

class PostingFaults : public AccountingFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    Store store() const override { return GetParam().store; }

    void SetUp() override
    {
        AccountingFixture::SetUp();
        createCatalogueTables(*data, {QStringLiteral("tblPayoutInstaller"), QStringLiteral("tlkpInstaller"),
                                      QStringLiteral("tblQBPostBatches"), QStringLiteral("tblQBPostJournal"),
                                      QStringLiteral("tblUniqueID")});
        data->Execute(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('QBBatchNum', 0)"));
        const bool sqlite = GetParam().format == BookFormat::Sqlite;
        book.emplace(folder.file(sqlite ? QStringLiteral("shop.gnucash") : QStringLiteral("shop.xml")),
                     GetParam().format, shopBook());
        const auto installer = [this](int id, const char* name, const char* vendor) {
            data->Execute(QStringLiteral("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, QBListID) "
                                         "VALUES (1, :id, :name, :link)"),
                          {{QStringLiteral("id"), id},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("link"), book->vendor(QString::fromLatin1(vendor))}});
        };
        installer(7, "Al Ace", "Ace Dish Installs");
        installer(9, "Bo Bolt", "Bolt Satellite");
        for (int n = 1; n <= kPayouts; ++n) {
            data->Execute(QStringLiteral("INSERT INTO tblPayoutInstaller (LocationNum, PayoutInstallerNum, InstallerID, "
                                         "Installer, PeriodEndingDate, InstallationPayout, InstallationChargeBack, "
                                         "PostedInQB, Selected) VALUES (1, :n, :id, :name, :period, :amount, 0, 0, -1)"),
                          {{QStringLiteral("n"), n},
                           {QStringLiteral("id"), n % 2 ? 7 : 9},
                           {QStringLiteral("name"), n % 2 ? QStringLiteral("Al Ace") : QStringLiteral("Bo Bolt")},
                           {QStringLiteral("period"), kPeriod.startOfDay()},
                           {QStringLiteral("amount"), QVariant::fromValue(Currency::fromRaw((100 + n) * 10000))}});
        }
        accounts = {book->account(QStringLiteral("Assets:Checking")),
                    book->account(QStringLiteral("Expenses:Installer Payouts"))};
    }

    // A workstation's posting as a program of its own, started.
    std::unique_ptr<QProcess> startWorkstation(const FaultRow& row)
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (row.bridgeFault) { env.insert(QStringLiteral("QUENZAR_TEST_BRIDGE_FAULT"), QLatin1String(row.bridgeFault)); }
        if (row.busySeconds) {
            env.insert(QStringLiteral("QUENZAR_TEST_BRIDGE_BUSY_SECONDS"), QLatin1String(row.busySeconds));
        }
        program->setProcessEnvironment(env);
        QString shopData = folder.file(QStringLiteral("DATA.MDB"));
        if (store() == Store::Server) {
            shopData = folder.file(QStringLiteral("server.ini"));
            QSettings file(shopData, QSettings::IniFormat);
            server.save(file);
        }
        program->start(inBuild(POSTING_WORKSTATION),
                       {shopData, book->path(), kPeriod.toString(Qt::ISODate),
                        kPaid.toString(Qt::ISODate), accounts.bank, accounts.expense, QLatin1String(row.dieAt)});
        EXPECT_TRUE(program->waitForStarted(30000));
        return program;
    }

    // What a posting came to, as the rows name it.
    static QString cameTo(QProcess& program, QByteArray* saidOut = nullptr)
    {
        EXPECT_TRUE(program.waitForFinished(110000));
        if (program.exitStatus() == QProcess::CrashExit) { return QStringLiteral("killed"); }
        const QJsonObject out = QJsonDocument::fromJson(program.readAllStandardOutput()).object();
        const auto outcome = accounting::PayoutBatchResult::Outcome(out.value(QStringLiteral("outcome")).toInt());
        const QByteArray said = program.readAllStandardError();
        if (saidOut) { *saidOut = said; }
        if (outcome == accounting::PayoutBatchResult::Outcome::NotOpened) {
            return said.contains("is in use by Quenzar's accounting link (process ") ? QStringLiteral("in use")
                                                                                   : QString::fromUtf8(said.right(600));
        }
        if (outcome == accounting::PayoutBatchResult::Outcome::NothingToPost) { return QStringLiteral("nothing to post"); }
        if (!out.value(QStringLiteral("failure")).toString().isEmpty()) { return QStringLiteral("failed"); }
        if (out.value(QStringLiteral("refused")).toInt() > 0) { return QStringLiteral("refused"); }
        if (outcome == accounting::PayoutBatchResult::Outcome::Posted) { return QStringLiteral("posted"); }
        return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
    }

    // Waits while a process still holds the book (the bridge of a program
    // that was killed ends its session first).
    void waitUntilTheBookIsFree()
    {
        const QDeadlineTimer deadline(60000);
        while (runBooksScript({QStringLiteral("holder"), book->path()}).value(QStringLiteral("pid")).toInt() != 0) {
            ASSERT_FALSE(deadline.hasExpired()) << "the book stays held";
            QThread::msleep(100);
        }
    }

    // Each payout's number, posted flag, batch (with its row) and journal.
    QStringList payoutsAsStored()
    {
        return rows(QStringLiteral("SELECT p.PayoutInstallerNum, p.PostedInQB, (SELECT COUNT(*) FROM tblQBPostBatches b "
                                   "WHERE b.QBBatchNum = p.QBBatchNum), (SELECT COUNT(*) FROM tblQBPostJournal j WHERE "
                                   "j.PayoutNum = p.PayoutInstallerNum AND j.PostingState = 3 AND j.TxnID <> '') FROM "
                                   "tblPayoutInstaller p ORDER BY 1"));
    }

    std::optional<GnuCashBook> book;
    accounting::CheckAccounts accounts;
};

TEST_P(PostingFaults, EveryPayoutEndsPostedOnceWithItsCheckOnceInTheBook)
{
    const FaultRow& row = *GetParam().row;
    const payouts::PayoutKind& installers = payouts::installerPayouts();

    // The first posting, and the fault.
    std::unique_ptr<QProcess> first = startWorkstation(row);
    std::unique_ptr<QProcess> second = row.twoWorkstations ? startWorkstation(row) : nullptr;
    QByteArray firstSaid;
    const QString firstCameTo = cameTo(*first, &firstSaid);
    if (row.first) { EXPECT_EQ(firstCameTo, QLatin1String(row.first)) << firstSaid.right(2000).toStdString(); }
    EXPECT_FALSE(firstSaid.contains("the book has no such")) << firstSaid.right(2000).toStdString();
    const QLatin1String dieAt(row.dieAt);
    const bool killed = (row.bridgeFault && QByteArray(row.bridgeFault).startsWith("die-"))
                     || !(dieAt == QLatin1String("none") || dieAt == QLatin1String("poll") || dieAt.startsWith(QLatin1String("reader")));
    if (!killed && !second && GetParam().format == BookFormat::Sqlite) {
        EXPECT_EQ(runBooksScript({QStringLiteral("holder"), book->path()}).value(QStringLiteral("lockRows")).toInt(), 0)
            << "the posting left its lock on the book (" << firstCameTo.toStdString() << ")";
    }
    if (second) {
        QStringList both{firstCameTo, cameTo(*second)};
        both.sort();
        EXPECT_TRUE(both == (QStringList{QStringLiteral("in use"), QStringLiteral("posted")})
                    || both == (QStringList{QStringLiteral("nothing to post"), QStringLiteral("posted")}))
            << both.join(QStringLiteral(", ")).toStdString();
    }
    waitUntilTheBookIsFree();

    // Settled, then posted again, as the next posting does.
    gsQuickBooksFile = book->path();
    {
        clsQuickBooks link(data);
        ASSERT_TRUE(link.OpenQuickBooks()) << messages.last().text.toStdString();
        accounting::settlePostings(*data, link);
        link.CloseQuickBooks();
    }
    EXPECT_EQ(accounting::unsettledPostings(*data), 0);
    clsQuickBooks link(data);
    const accounting::PayoutBatchResult again =
        accounting::PayoutPosting(*data, installers).post(link, kPeriod, kPaid, QStringLiteral("AB"), accounts);
    EXPECT_FALSE(again.failure) << again.failure->description().toStdString();
    EXPECT_TRUE(again.refused.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();

    // Every payout posted once, in a batch that has its row, its journal
    // confirmed with the check's transaction.
    QStringList expected;
    for (int n = 1; n <= kPayouts; ++n) { expected.append(QStringLiteral("%1|true|1|1").arg(n)); }
    EXPECT_EQ(payoutsAsStored(), expected);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tblQBPostJournal")), QStringList{QString::number(kPayouts)});
    // No batch row without a payout.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tblQBPostBatches b WHERE NOT EXISTS (SELECT 1 FROM "
                                  "tblPayoutInstaller p WHERE p.QBBatchNum = b.QBBatchNum)")),
              QStringList{QStringLiteral("0")});

    // Each check once in the book, carrying its payout's posting key, and
    // nothing else there.
    QStringList inBook;
    for (const QJsonValue& value : book->transactions()) {
        const QJsonObject tx = value.toObject();
        QString memo;
        QString amount;
        for (const QJsonValue& split : tx.value(QStringLiteral("splits")).toArray()) {
            const QJsonObject s = split.toObject();
            if (s.value(QStringLiteral("account")).toString() == QLatin1String("Assets:Checking")) {
                memo = s.value(QStringLiteral("memo")).toString();
                amount = s.value(QStringLiteral("value")).toString();
            }
        }
        inBook.append(memo.mid(memo.indexOf(u'#') + 2, 6) + u' ' + amount + u' '
                      + tx.value(QStringLiteral("notes")).toString() + u' ' + tx.value(QStringLiteral("guid")).toString());
    }
    inBook.sort();
    QStringList journaled;
    for (int n = 1; n <= kPayouts; ++n) {
        const auto journal = accounting::PostingJournal(*data).ofPayout(QStringLiteral("INSTALLER"), 1, n);
        ASSERT_TRUE(journal.has_value()) << n;
        journaled.append(QStringLiteral("%1 -%2 Quenzar posting %3 %4")
                             .arg(n, 6, 10, QLatin1Char('0'))
                             .arg(100 + n)
                             .arg(journal->key, journal->txnId));
    }
    EXPECT_EQ(inBook, journaled);
}

INSTANTIATE_TEST_SUITE_P(FaultPoints, PostingFaults, ::testing::ValuesIn(faultCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.row->name)
                                    + (info.param.format == BookFormat::Sqlite ? "_Sqlite" : "_Xml");
                         });

// The fault points that cut a posting's work on the shop's data short, or
// run two postings at once, with the data on the shop's server and a SQLite
// book: each its own instantiation, named ".../Server" as the server's
// shards pick their cases out.
FaultCase onServer(std::string_view name)
{
    for (const FaultRow& row : kRows) {
        if (name == row.name) { return {&row, BookFormat::Sqlite, Store::Server}; }
    }
    ADD_FAILURE() << "no fault point " << name;
    return {&kRows[0], BookFormat::Sqlite, Store::Server};
}
std::string serverCaseName(const ::testing::TestParamInfo<FaultCase>&) { return "Server"; }
INSTANTIATE_TEST_SUITE_P(BridgeKilledAfterGnuCashCommitted, PostingFaults,
                         ::testing::Values(onServer("BridgeKilledAfterGnuCashCommitted")), serverCaseName);
INSTANTIATE_TEST_SUITE_P(ProgramKilledAfterTheClaim, PostingFaults, ::testing::Values(onServer("ProgramKilledAfterTheClaim")),
                         serverCaseName);
INSTANTIATE_TEST_SUITE_P(ProgramKilledAfterTheSend, PostingFaults, ::testing::Values(onServer("ProgramKilledAfterTheSend")),
                         serverCaseName);
INSTANTIATE_TEST_SUITE_P(TwoWorkstationsAtOnce, PostingFaults, ::testing::Values(onServer("TwoWorkstationsAtOnce")),
                         serverCaseName);

// A posting killed once it claimed the period's last payout: until the book
// is seen to hold its check that payout is not posted, in the data or in
// the batch's listing, and no later posting takes it for one that is; the
// next posting settles it with the book first and posts it.
class PostingKilledAtTheLastClaim : public PostingFaults {};

const FaultRow kKilledAtTheLastClaim{"ProgramKilledAfterTheLastClaim", nullptr, "claimed:4", nullptr, false,
                                     std::nullopt, "killed"};

TEST_P(PostingKilledAtTheLastClaim, TheNextPostingSettlesItAndPostsThePayout)
{
    const payouts::PayoutKind& installers = payouts::installerPayouts();
    std::unique_ptr<QProcess> killed = startWorkstation(kKilledAtTheLastClaim);
    ASSERT_EQ(cameTo(*killed), QStringLiteral("killed"));
    waitUntilTheBookIsFree();
    ASSERT_EQ(accounting::unsettledPostings(*data), 1);

    // The payout held by the cut posting: not posted, not in its batch's
    // listing, not a candidate of the period.
    EXPECT_EQ(payoutsAsStored(), (QStringList{QStringLiteral("1|true|1|1"), QStringLiteral("2|true|1|1"),
                                              QStringLiteral("3|true|1|1"), QStringLiteral("4|false|1|0")}));
    accounting::PayoutPosting posting(*data, installers);
    const QString batch = rows(QStringLiteral("SELECT QBBatchNum FROM tblPayoutInstaller WHERE PayoutInstallerNum = 4")).value(0);
    QStringList listed;
    for (auto rs = data->OpenRecordset(posting.gridSql(true), dao::dbOpenSnapshot, 0,
                                       {{QStringLiteral("batch"), batch.toInt()}});
         !rs->EOF_(); rs->MoveNext()) {
        listed.append(rs->Fields(1).Value().toString());
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_TRUE(posting.candidates(kPeriod).isEmpty());

    // The next posting, without anything settled before it.
    gsQuickBooksFile = book->path();
    clsQuickBooks link(data);
    const accounting::PayoutBatchResult again = posting.post(link, kPeriod, kPaid, QStringLiteral("AB"), accounts);
    EXPECT_EQ(again.outcome, accounting::PayoutBatchResult::Outcome::Posted);
    ASSERT_EQ(again.settled.released.size(), 1);
    EXPECT_EQ(again.settled.released.first().payout, 4);
    ASSERT_EQ(again.posted.size(), 1);
    EXPECT_EQ(again.posted.first().number, 4);
    EXPECT_FALSE(again.failure);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_EQ(accounting::unsettledPostings(*data), 0);
    QStringList expected;
    for (int n = 1; n <= kPayouts; ++n) { expected.append(QStringLiteral("%1|true|1|1").arg(n)); }
    EXPECT_EQ(payoutsAsStored(), expected);
    EXPECT_EQ(book->transactions().size(), kPayouts);
}

INSTANTIATE_TEST_SUITE_P(Stores, PostingKilledAtTheLastClaim,
                         ::testing::Values(FaultCase{&kKilledAtTheLastClaim, BookFormat::Sqlite, Store::File},
                                           FaultCase{&kKilledAtTheLastClaim, BookFormat::Sqlite, Store::Server}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.store == Store::Server ? "Server" : "File");
                         });

} // namespace
