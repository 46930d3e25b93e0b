// Installer and sales-rep payouts posted as checks into a GnuCash book and
// read back from it: the vendor links checked first, one check per ticked
// payout, and the payouts marked only for the checks the book accepted; the
// shop's data on a data folder and on its server.

#include "accounting/PayoutPosting.h"
#include "accounting/PostingJournal.h"
#include "payouts/PayoutKind.h"
#include "tests/accounting/AccountingFixture.h"

#include <QtCore/QJsonArray>

namespace {

class PayoutPostingTest : public OnEveryStore<AccountingFixture> {
protected:
    using CheckAccounts = accounting::CheckAccounts;
    using PayoutBatchResult = accounting::PayoutBatchResult;
    using Outcome = accounting::PayoutBatchResult::Outcome;

    void SetUp() override
    {
        AccountingFixture::SetUp();
        createCatalogueTables(*data, {QStringLiteral("tblPayoutInstaller"), QStringLiteral("tlkpInstaller"),
                                      QStringLiteral("tblPayoutSalesRep"), QStringLiteral("tlkpSalesman"),
                                      QStringLiteral("tblQBPostBatches"), QStringLiteral("tblQBPostJournal"),
                                      QStringLiteral("tblUniqueID")});
        data->Execute(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('QBBatchNum', 0)"));
    }

    // A payee of the kind, linked to the book's vendor of that name (none
    // for an empty name, a blank link for " ").
    void payee(const payouts::PayoutKind& kind, const QVariant& id, const QString& name, const QString& vendorName)
    {
        const QString link = vendorName.isEmpty() ? QString()
                           : vendorName.trimmed().isEmpty() ? vendorName
                                                            : book->vendor(vendorName);
        data->Execute(QStringLiteral("INSERT INTO [%1] (LocationNum, [%2], [%3], QBListID) VALUES (1, :id, :name, :link)")
                          .arg(kind.payeeTable, kind.payeeField, kind.payeeTableName),
                      {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
                       {QStringLiteral("link"), link.isNull() ? QVariant() : QVariant(link)}});
    }

    void payout(const payouts::PayoutKind& kind, qint32 number, const QVariant& payeeId, const QString& name,
                const QDate& period, const char* payoutAmount, const char* chargeBack, bool ticked, bool posted = false)
    {
        data->Execute(QStringLiteral("INSERT INTO [%1] (LocationNum, [%2], [%3], [%4], PeriodEndingDate, [%5], [%6], "
                                     "PostedInQB, Selected) VALUES (1, :number, :payee, :name, :period, :payout, "
                                     ":charge, :posted, :ticked)")
                          .arg(kind.payoutTable, kind.numberField, kind.payeeField, kind.payeeNameField,
                               kind.payoutField, kind.otherTotalField),
                      {{QStringLiteral("number"), number},
                       {QStringLiteral("payee"), payeeId},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("period"), period.startOfDay()},
                       {QStringLiteral("payout"), QVariant::fromValue(*Currency::parse(QString::fromLatin1(payoutAmount)))},
                       {QStringLiteral("charge"), QVariant::fromValue(*Currency::parse(QString::fromLatin1(chargeBack)))},
                       {QStringLiteral("posted"), posted ? -1 : 0},
                       {QStringLiteral("ticked"), ticked ? -1 : 0}});
    }

    // Each payout's number, posted flag, batch and tick.
    QStringList marks(const payouts::PayoutKind& kind)
    {
        return rows(QStringLiteral("SELECT [%1], PostedInQB, QBBatchNum, Selected FROM [%2] ORDER BY [%1]")
                        .arg(kind.numberField, kind.payoutTable));
    }

    CheckAccounts accounts(const char* expense)
    {
        return {book->account(QStringLiteral("Assets:Checking")), book->account(QLatin1String(expense))};
    }

    // Makes the store refuse (or no longer refuse) to delete a posting batch
    // row, as a failing disk would: a trigger of the store's own kind.
    void refuseBatchDeletes(bool refuse)
    {
        refuseWrites(store(), *data, server, QStringLiteral("tblQBPostBatches"), QStringLiteral("DELETE"), refuse);
    }

    PayoutBatchResult post(const payouts::PayoutKind& kind, const CheckAccounts& accts)
    {
        gsQuickBooksFile = book->path();
        clsQuickBooks link(data);
        accounting::PayoutPosting posting(*data, kind);
        return posting.post(link, kPeriod, QDate(2024, 4, 2), QStringLiteral("AB"), accts);
    }

    // The book's transactions: date, number, payee, and each split as
    // "account value memo", sorted.
    QStringList checks()
    {
        QStringList out;
        for (const QJsonValue& transaction : book->transactions()) {
            const QJsonObject tx = transaction.toObject();
            QStringList splits;
            for (const QJsonValue& split : tx.value(QStringLiteral("splits")).toArray()) {
                const QJsonObject s = split.toObject();
                splits.append(s.value(QStringLiteral("account")).toString() + u' '
                              + s.value(QStringLiteral("value")).toString() + u' '
                              + s.value(QStringLiteral("memo")).toString());
            }
            splits.sort();
            out.append(QStringList{tx.value(QStringLiteral("date")).toString(), tx.value(QStringLiteral("num")).toString(),
                                   tx.value(QStringLiteral("description")).toString(), splits.join(QStringLiteral("; "))}
                           .join(QStringLiteral(" | ")));
        }
        out.sort();
        return out;
    }

    static inline const QDate kPeriod = QDate(2024, 3, 31);
    std::unique_ptr<GnuCashBook> book =
        std::make_unique<GnuCashBook>(folder.file(QStringLiteral("payouts.gnucash")), BookFormat::Sqlite, shopBook());
};
INSTANTIATE_TEST_SUITE_P(, PayoutPostingTest, everyStore(), storeName);

TEST_P(PayoutPostingTest, EachTickedPayoutOfThePeriodBecomesOneCheckAndIsMarkedWithTheBatch)
{
    const payouts::PayoutKind& installers = payouts::installerPayouts();
    payee(installers, 7, QStringLiteral("Al Ace"), QStringLiteral("Ace Dish Installs"));
    payee(installers, 8, QStringLiteral("Bo Bolt"), QStringLiteral("Bolt Satellite"));
    payout(installers, 123, 7, QStringLiteral("Al Ace"), kPeriod, "250.00", "-20.50", true);
    // More than six digits are written in full.
    payout(installers, 1234567, 8, QStringLiteral("Bo Bolt"), kPeriod, "99.99", "0", true);
    // Not ticked, of another period, already posted: no check.
    payout(installers, 124, 8, QStringLiteral("Bo Bolt"), kPeriod, "10", "0", false);
    payout(installers, 125, 7, QStringLiteral("Al Ace"), QDate(2024, 3, 24), "11", "0", true);
    payout(installers, 126, 7, QStringLiteral("Al Ace"), kPeriod, "12", "0", true, true);

    const PayoutBatchResult result = post(installers, accounts("Expenses:Installer Payouts"));
    EXPECT_EQ(result.outcome, Outcome::Posted);
    EXPECT_EQ(result.batch, 1);
    EXPECT_EQ(result.posted.size(), 2);
    EXPECT_TRUE(result.refused.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());

    EXPECT_EQ(checks(),
              (QStringList{
                  QStringLiteral("2024-04-02 | To Print | Ace Dish Installs | Assets:Checking -229.5 INSTALLER PAY: "
                                 "Batch # 000123  -  for Period Ending: 03/31/2024; Expenses:Installer Payouts 229.5 "),
                  QStringLiteral("2024-04-02 | To Print | Bolt Satellite | Assets:Checking -99.99 INSTALLER PAY: "
                                 "Batch # 1234567  -  for Period Ending: 03/31/2024; Expenses:Installer Payouts 99.99 "),
              }));
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("123|true|1|false"), QStringLiteral("124|false|<null>|false"),
                                              QStringLiteral("125|false|<null>|true"), QStringLiteral("126|true|<null>|true"),
                                              QStringLiteral("1234567|true|1|false")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT QBBatchNum, BatchType, Memo, PostedBy FROM tblQBPostBatches")),
              QStringList{QStringLiteral("1|INSTALLER||AB")});
    auto batchRow = data->OpenRecordset(QStringLiteral("SELECT PeriodEndingDate, DatePaid FROM tblQBPostBatches"),
                                        dao::dbOpenSnapshot);
    ASSERT_FALSE(batchRow->EOF_());
    EXPECT_EQ(batchRow->Fields(0).Value().toDate(), kPeriod);
    EXPECT_EQ(batchRow->Fields(1).Value().toDate(), QDate(2024, 4, 2));

    // The next batch takes the next number; posted payouts are no candidates.
    accounting::PayoutPosting again(*data, installers);
    EXPECT_EQ(again.candidates(kPeriod).size(), 1);
    data->Execute(QStringLiteral("UPDATE tblPayoutInstaller SET Selected = -1 WHERE PayoutInstallerNum = 124"));
    EXPECT_EQ(post(installers, accounts("Expenses:Installer Payouts")).batch, 2);
    EXPECT_EQ(checks().size(), 3);
}

TEST_P(PayoutPostingTest, SalesRepPayoutsArePaidToTheRepsVendorAsCommission)
{
    const payouts::PayoutKind& reps = payouts::salesRepPayouts();
    payee(reps, QStringLiteral("CR"), QStringLiteral("Carla Reyes"), QStringLiteral("Carla Reps LLC"));
    payout(reps, 42, QStringLiteral("CR"), QStringLiteral("Carla"), kPeriod, "80", "5.25", true);

    const PayoutBatchResult result = post(reps, accounts("Expenses:Commissions"));
    EXPECT_EQ(result.outcome, Outcome::Posted);
    EXPECT_EQ(checks(), QStringList{QStringLiteral(
                            "2024-04-02 | To Print | Carla Reps LLC | Assets:Checking -85.25 SALESREP PAY: Batch # "
                            "000042  -  for Period Ending: 03/31/2024; Expenses:Commissions 85.25 ")});
    EXPECT_EQ(marks(reps), QStringList{QStringLiteral("42|true|1|false")});
    EXPECT_EQ(rows(QStringLiteral("SELECT BatchType FROM tblQBPostBatches")), QStringList{QStringLiteral("SALESREP")});
}

TEST_P(PayoutPostingTest, APayeeWithoutAVendorLinkStopsTheWholeBatch)
{
    const payouts::PayoutKind& installers = payouts::installerPayouts();
    struct Case {
        const char* what;
        QString link;
        bool ticked;
    };
    const Case cases[] = {
        {"no link, not ticked", QString(), false},
        {"blank link, ticked", QStringLiteral("  "), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->Execute(QStringLiteral("DELETE FROM tlkpInstaller"));
        data->Execute(QStringLiteral("DELETE FROM tblPayoutInstaller"));
        payee(installers, 7, QStringLiteral("Al Ace"), QStringLiteral("Ace Dish Installs"));
        payee(installers, 9, QStringLiteral("Cy Unlinked"), c.link);
        payout(installers, 1, 7, QStringLiteral("Al Ace"), kPeriod, "100", "0", true);
        payout(installers, 2, 9, QStringLiteral("Cy Unlinked"), kPeriod, "50", "0", c.ticked);

        const PayoutBatchResult result = post(installers, accounts("Expenses:Installer Payouts"));
        EXPECT_EQ(result.outcome, Outcome::Unlinked);
        ASSERT_EQ(result.unlinked.size(), 1);
        EXPECT_EQ(result.unlinked.first().number, 2);
        EXPECT_EQ(result.unlinked.first().name, QStringLiteral("Cy Unlinked"));
        EXPECT_EQ(result.batch, 0);
        EXPECT_TRUE(checks().isEmpty());
        EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|false|<null>|true"),
                                                  QStringLiteral("2|false|<null>|%1").arg(c.ticked ? QStringLiteral("true") : QStringLiteral("false"))}));
        EXPECT_EQ(rows(QStringLiteral("SELECT LastID FROM tblUniqueID")), QStringList{QStringLiteral("0")});
        EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM tblQBPostBatches")).isEmpty());
    }
}

TEST_P(PayoutPostingTest, ARefusedCheckLeavesItsPayoutUnpostedAndTicked)
{
    const payouts::PayoutKind& installers = payouts::installerPayouts();
    // The book refuses checks to an inactive vendor.
    payee(installers, 7, QStringLiteral("Al Ace"), QStringLiteral("Ace Dish Installs"));
    payee(installers, 8, QStringLiteral("Old Timer"), QStringLiteral("Retired Installer"));
    payout(installers, 1, 8, QStringLiteral("Old Timer"), kPeriod, "40", "0", true);
    payout(installers, 2, 7, QStringLiteral("Al Ace"), kPeriod, "60", "0", true);

    const PayoutBatchResult result = post(installers, accounts("Expenses:Installer Payouts"));
    EXPECT_EQ(result.outcome, Outcome::Posted);
    ASSERT_EQ(result.refused.size(), 1);
    EXPECT_EQ(result.refused.first().number, 1);
    EXPECT_EQ(result.messages,
              QStringList{QStringLiteral("Status: Code = 3140, Message = The payee \"Retired Installer\" is inactive "
                                         "in the book., Severity = Error\r\n")});
    EXPECT_EQ(checks().size(), 1);
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|false|<null>|true"), QStringLiteral("2|true|1|false")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT QBBatchNum FROM tblQBPostBatches")), QStringList{QStringLiteral("1")});

    // With every check refused nothing is marked and no batch row is written.
    data->Execute(QStringLiteral("UPDATE tblPayoutInstaller SET Selected = 0 WHERE PayoutInstallerNum = 2"));
    const PayoutBatchResult none = post(installers, accounts("Expenses:Installer Payouts"));
    EXPECT_EQ(none.outcome, Outcome::NoneAccepted);
    EXPECT_EQ(checks().size(), 1);
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|false|<null>|true"), QStringLiteral("2|true|1|false")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT QBBatchNum FROM tblQBPostBatches")), QStringList{QStringLiteral("1")});
}

TEST_P(PayoutPostingTest, NothingIsSentWhenNothingIsTickedOrTheBookCannotBeOpened)
{
    const payouts::PayoutKind& installers = payouts::installerPayouts();
    payee(installers, 7, QStringLiteral("Al Ace"), QStringLiteral("Ace Dish Installs"));
    EXPECT_EQ(post(installers, accounts("Expenses:Installer Payouts")).outcome, Outcome::NothingToPost);
    payout(installers, 1, 7, QStringLiteral("Al Ace"), kPeriod, "40", "0", false);
    EXPECT_EQ(post(installers, accounts("Expenses:Installer Payouts")).outcome, Outcome::NothingTicked);

    data->Execute(QStringLiteral("UPDATE tblPayoutInstaller SET Selected = -1"));
    const CheckAccounts accts = accounts("Expenses:Installer Payouts");
    gsQuickBooksFile = folder.file(QStringLiteral("missing.gnucash"));
    clsQuickBooks link(data);
    accounting::PayoutPosting posting(*data, installers);
    EXPECT_EQ(posting.post(link, kPeriod, kPeriod, QStringLiteral("AB"), accts).outcome, Outcome::NotOpened);
    EXPECT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT LastID FROM tblUniqueID")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(marks(installers), QStringList{QStringLiteral("1|false|<null>|true")});
}

TEST_P(PayoutPostingTest, TwoWorkstationsPostingOnePeriodSendEachPayoutsCheckOnce)
{
    const payouts::PayoutKind& installers = payouts::installerPayouts();
    payee(installers, 7, QStringLiteral("Al Ace"), QStringLiteral("Ace Dish Installs"));
    payee(installers, 8, QStringLiteral("Bo Bolt"), QStringLiteral("Bolt Satellite"));
    payout(installers, 1, 7, QStringLiteral("Al Ace"), kPeriod, "10", "0", true);
    payout(installers, 2, 8, QStringLiteral("Bo Bolt"), kPeriod, "20", "0", true);
    payout(installers, 3, 7, QStringLiteral("Al Ace"), kPeriod, "30", "0", true);

    // A claim is taken once.
    accounting::PayoutPosting here(*data, installers);
    const QList<accounting::PayoutCandidate> readHere = here.candidates(kPeriod);
    ASSERT_EQ(readHere.size(), 3);
    std::shared_ptr<dao::Database> other = openDatabase(dao::server::ShopDatabase::Data);
    accounting::PayoutPosting otherPosting(*other, installers);
    const std::optional<QString> key = otherPosting.claim(readHere.at(1), 9, book->path(), QStringLiteral("CD"));
    ASSERT_TRUE(key.has_value());
    EXPECT_FALSE(otherPosting.claim(readHere.at(1), 9, book->path(), QStringLiteral("CD")).has_value());
    EXPECT_FALSE(here.claim(readHere.at(1), 1, book->path(), QStringLiteral("AB")).has_value());
    // The other workstation's claim came to nothing: its payout is offered again.
    ASSERT_TRUE(accounting::PostingJournal(*other).release(*key, true));
    EXPECT_EQ(marks(installers).at(1), QStringLiteral("2|false|<null>|true"));

    // While the other workstation's posting holds the book, this one is
    // refused with the holder named, and claims nothing.
    gsQuickBooksFile = book->path();
    clsQuickBooks otherLink(other);
    ASSERT_TRUE(otherLink.OpenQuickBooks());
    EXPECT_EQ(post(installers, accounts("Expenses:Installer Payouts")).outcome, Outcome::NotOpened);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("is in use by Quenzar's accounting link (process ")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("on this computer")));
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|false|<null>|true"), QStringLiteral("2|false|<null>|true"),
                                              QStringLiteral("3|false|<null>|true")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT LastID FROM tblUniqueID")), QStringList{QStringLiteral("0")});
    messages.clear();

    // The other workstation posts payout 2 alone; this one goes on from what
    // it read before, and sends no second check for payout 2.
    otherLink.CloseQuickBooks();
    other->Execute(QStringLiteral("UPDATE tblPayoutInstaller SET Selected = 0 WHERE PayoutInstallerNum <> 2"));
    const PayoutBatchResult theirs = otherPosting.post(otherLink, kPeriod, QDate(2024, 4, 2), QStringLiteral("CD"),
                                                       accounts("Expenses:Installer Payouts"));
    ASSERT_EQ(theirs.posted.size(), 1);
    data->Execute(QStringLiteral("UPDATE tblPayoutInstaller SET Selected = -1 WHERE PayoutInstallerNum <> 2"));
    struct ReadBefore : accounting::PayoutPosting {
        ReadBefore(dao::Database& db, const payouts::PayoutKind& kind, QList<accounting::PayoutCandidate> read)
            : PayoutPosting(db, kind), m_read(std::move(read))
        {
        }
        QList<accounting::PayoutCandidate> candidates(const QDate&) const override { return m_read; }
        QList<accounting::PayoutCandidate> m_read;
    };
    clsQuickBooks link(data);
    ReadBefore racing(*data, installers, readHere);
    const PayoutBatchResult mine =
        racing.post(link, kPeriod, QDate(2024, 4, 2), QStringLiteral("AB"), accounts("Expenses:Installer Payouts"));
    EXPECT_EQ(mine.outcome, Outcome::Posted);
    ASSERT_EQ(mine.postedElsewhere.size(), 1);
    EXPECT_EQ(mine.postedElsewhere.first().number, 2);
    EXPECT_EQ(mine.posted.size(), 2);
    EXPECT_EQ(checks().size(), 3);
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|true|2|false"), QStringLiteral("2|true|1|false"),
                                              QStringLiteral("3|true|2|false")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PayoutNum, PostingState FROM tblQBPostJournal ORDER BY PayoutNum")),
              (QStringList{QStringLiteral("1|3"), QStringLiteral("2|3"), QStringLiteral("3|3")}));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
}

TEST_P(PayoutPostingTest, DeletingABatchUnpostsOnlyThePayoutsWhoseChecksLeftTheBook)
{
    const payouts::PayoutKind& installers = payouts::installerPayouts();
    const payouts::PayoutKind& reps = payouts::salesRepPayouts();
    payee(installers, 7, QStringLiteral("Al Ace"), QStringLiteral("Ace Dish Installs"));
    payout(installers, 1, 7, QStringLiteral("Al Ace"), kPeriod, "10", "0", true);
    payout(installers, 2, 7, QStringLiteral("Al Ace"), kPeriod, "20", "0", true);
    ASSERT_EQ(post(installers, accounts("Expenses:Installer Payouts")).batch, 1);
    // Payouts of the batch posted before postings were journaled: one whose
    // check (found by its memo) is in the book, one of another location
    // whose check never was.
    payout(installers, 3, 7, QStringLiteral("Al Ace"), kPeriod, "30", "0", false, true);
    data->Execute(QStringLiteral("UPDATE tblPayoutInstaller SET QBBatchNum = 1 WHERE PayoutInstallerNum = 3"));
    {
        gsQuickBooksFile = book->path();
        clsQuickBooks link(data);
        ASSERT_TRUE(link.OpenQuickBooks());
        QString status;
        ASSERT_TRUE(link.PostCheck(accounts("Expenses:Installer Payouts").bank, QDateTime(QDate(2024, 4, 2), QTime()),
                                   book->vendor(QStringLiteral("Ace Dish Installs")),
                                   accounts("Expenses:Installer Payouts").expense,
                                   accounting::PayoutPosting(*data, installers).memo(3, kPeriod),
                                   *Currency::parse(QStringLiteral("30")), status));
        link.CloseQuickBooks();
    }
    data->Execute(QStringLiteral("INSERT INTO tblPayoutInstaller (LocationNum, PayoutInstallerNum, InstallerID, "
                                 "PostedInQB, QBBatchNum, Selected) VALUES (2, 5, 7, -1, 1, 0)"));
    // A sales-rep payout that carries the same number in its own table.
    payout(reps, 4, QStringLiteral("CR"), QStringLiteral("Carla"), kPeriod, "5", "0", false, true);
    data->Execute(QStringLiteral("UPDATE tblPayoutSalesRep SET QBBatchNum = 1"));
    const QMap<int, QString> txn = [this] {
        QMap<int, QString> out;
        for (const QJsonValue& value : book->transactions()) {
            const QJsonObject tx = value.toObject();
            const QString memo = tx.value(QStringLiteral("splits")).toArray().at(0).toObject().value(QStringLiteral("memo")).toString()
                               + tx.value(QStringLiteral("splits")).toArray().at(1).toObject().value(QStringLiteral("memo")).toString();
            out.insert(memo.mid(memo.indexOf(u'#') + 2, 6).toInt(), tx.value(QStringLiteral("guid")).toString());
        }
        return out;
    }();
    ASSERT_EQ(txn.keys(), (QList<int>{1, 2, 3}));

    const auto deleteBatch = [this] {
        gsQuickBooksFile = book->path();
        clsQuickBooks link(data);
        EXPECT_TRUE(link.OpenQuickBooks());
        const accounting::BatchDeletion deleted = accounting::deleteBatch(*data, link, 1, QStringLiteral("installer"));
        link.CloseQuickBooks();
        return deleted;
    };
    const auto staying = [](const accounting::BatchDeletion& d) {
        QStringList out;
        for (const accounting::StayingCheck& s : d.staying) {
            out.append(QStringLiteral("%1/%2 %3 %4").arg(s.location).arg(s.payout).arg(s.check.payee, s.check.amount.toFixed(2)));
        }
        return out;
    };

    // The checks in the book keep their payouts posted and the batch; only
    // the payout whose check never reached the book is unposted.
    const accounting::BatchDeletion first = deleteBatch();
    EXPECT_FALSE(first.batchDeleted);
    EXPECT_EQ(staying(first), (QStringList{QStringLiteral("1/1 Ace Dish Installs 10.00"),
                                           QStringLiteral("1/2 Ace Dish Installs 20.00"),
                                           QStringLiteral("1/3 Ace Dish Installs 30.00")}));
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|true|1|false"), QStringLiteral("2|true|1|false"),
                                              QStringLiteral("3|true|1|false"), QStringLiteral("5|false|<null>|false")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT QBBatchNum FROM tblQBPostBatches")), QStringList{QStringLiteral("1")});

    // Voided in GnuCash, deleted there: those payouts are unposted.
    runBooksScript({QStringLiteral("void"), book->path(), txn.value(1)});
    runBooksScript({QStringLiteral("delete"), book->path(), txn.value(3)});
    const accounting::BatchDeletion second = deleteBatch();
    EXPECT_EQ(staying(second), QStringList{QStringLiteral("1/2 Ace Dish Installs 20.00")});
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|false|<null>|false"), QStringLiteral("2|true|1|false"),
                                              QStringLiteral("3|false|<null>|false"),
                                              QStringLiteral("5|false|<null>|false")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PayoutNum FROM tblQBPostJournal")), QStringList{QStringLiteral("2")});

    // A delete that fails part-way changes nothing.
    runBooksScript({QStringLiteral("delete"), book->path(), txn.value(2)});
    refuseBatchDeletes(true);
    EXPECT_ANY_THROW(deleteBatch());
    EXPECT_EQ(marks(installers).at(1), QStringLiteral("2|true|1|false"));
    EXPECT_EQ(rows(QStringLiteral("SELECT PayoutNum FROM tblQBPostJournal")), QStringList{QStringLiteral("2")});
    refuseBatchDeletes(false);

    const accounting::BatchDeletion last = deleteBatch();
    EXPECT_TRUE(last.batchDeleted);
    EXPECT_TRUE(last.staying.isEmpty());
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|false|<null>|false"), QStringLiteral("2|false|<null>|false"),
                                              QStringLiteral("3|false|<null>|false"),
                                              QStringLiteral("5|false|<null>|false")}));
    EXPECT_EQ(marks(reps), QStringList{QStringLiteral("4|true|1|false")});
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM tblQBPostBatches")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM tblQBPostJournal")).isEmpty());
    // The unposted payouts are candidates of their period again.
    EXPECT_EQ(accounting::PayoutPosting(*data, installers).candidates(kPeriod).size(), 3);
}

TEST_P(PayoutPostingTest, TheChecksAccountsComeFromTheLocationsDefaults)
{
    createSystemCatalogueTables(*data, {QStringLiteral("DEFAULTS")});
    data->Execute(QStringLiteral("INSERT INTO DEFAULTS (DefaultModule, BankAccount, InstallerExpenseAccount, "
                                 "SalesRepExpenseAccount) VALUES (2, 'bank2', 'inst2', 'rep2')"));
    data->Execute(QStringLiteral("INSERT INTO DEFAULTS (DefaultModule, BankAccount, InstallerExpenseAccount, "
                                 "SalesRepExpenseAccount) VALUES (3, ' bank3 ', 'inst3', 'rep3')"));
    const auto installer = accounting::checkAccounts(*data, 2, payouts::installerPayouts());
    ASSERT_TRUE(installer.has_value());
    EXPECT_EQ(installer->bank, QStringLiteral("bank2"));
    EXPECT_EQ(installer->expense, QStringLiteral("inst2"));
    const auto rep = accounting::checkAccounts(*data, 3, payouts::salesRepPayouts());
    ASSERT_TRUE(rep.has_value());
    EXPECT_EQ(rep->bank, QStringLiteral("bank3"));
    EXPECT_EQ(rep->expense, QStringLiteral("rep3"));
    EXPECT_FALSE(accounting::checkAccounts(*data, 4, payouts::installerPayouts()).has_value());
}

} // namespace
