// Installer and sales-rep payouts posted as checks into a GnuCash book and
// read back from it: the vendor links checked first, one check per ticked
// payout, and the payouts marked only for the checks the book accepted.

#include "accounting/PayoutPosting.h"
#include "payouts/PayoutKind.h"
#include "tests/accounting/AccountingFixture.h"

#include <QtCore/QJsonArray>

namespace {

class PayoutPostingTest : public AccountingFixture {
protected:
    using CheckAccounts = accounting::CheckAccounts;
    using PayoutBatchResult = accounting::PayoutBatchResult;
    using Outcome = accounting::PayoutBatchResult::Outcome;

    void SetUp() override
    {
        AccountingFixture::SetUp();
        createCatalogueTables(*data, {QStringLiteral("tblPayoutInstaller"), QStringLiteral("tlkpInstaller"),
                                      QStringLiteral("tblPayoutSalesRep"), QStringLiteral("tlkpSalesman"),
                                      QStringLiteral("tblQBPostBatches"), QStringLiteral("tblUniqueID")});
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

TEST_F(PayoutPostingTest, EachTickedPayoutOfThePeriodBecomesOneCheckAndIsMarkedWithTheBatch)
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

TEST_F(PayoutPostingTest, SalesRepPayoutsArePaidToTheRepsVendorAsCommission)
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

TEST_F(PayoutPostingTest, APayeeWithoutAVendorLinkStopsTheWholeBatch)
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

TEST_F(PayoutPostingTest, ARefusedCheckLeavesItsPayoutUnpostedAndTicked)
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

TEST_F(PayoutPostingTest, NothingIsSentWhenNothingIsTickedOrTheBookCannotBeOpened)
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

TEST_F(PayoutPostingTest, TwoWorkstationsPostingOnePeriodSendEachPayoutsCheckOnce)
{
    const payouts::PayoutKind& installers = payouts::installerPayouts();
    payee(installers, 7, QStringLiteral("Al Ace"), QStringLiteral("Ace Dish Installs"));
    payee(installers, 8, QStringLiteral("Bo Bolt"), QStringLiteral("Bolt Satellite"));
    payout(installers, 1, 7, QStringLiteral("Al Ace"), kPeriod, "10", "0", true);
    payout(installers, 2, 8, QStringLiteral("Bo Bolt"), kPeriod, "20", "0", true);
    payout(installers, 3, 7, QStringLiteral("Al Ace"), kPeriod, "30", "0", true);

    // This workstation read the period's payouts when its person pressed
    // Post; then the other workstation, on its own connection to the folder,
    // claimed payout 2 for its batch 9 and is sending that check.
    accounting::PayoutPosting here(*data, installers);
    const QList<accounting::PayoutCandidate> readHere = here.candidates(kPeriod);
    std::shared_ptr<dao::Database> other = dao::Database::open(folder.file(QStringLiteral("DATA.MDB")), false, true);
    accounting::PayoutPosting otherPosting(*other, installers);
    const QList<accounting::PayoutCandidate> seen = otherPosting.candidates(kPeriod);
    ASSERT_EQ(seen.size(), 3);
    ASSERT_TRUE(otherPosting.claim(seen.at(1), 9));
    // A claim is taken once.
    EXPECT_FALSE(otherPosting.claim(seen.at(1), 9));
    EXPECT_FALSE(here.claim(readHere.at(1), 1));

    // The posting goes on from what it read.
    struct ReadBefore : accounting::PayoutPosting {
        ReadBefore(dao::Database& db, const payouts::PayoutKind& kind, QList<accounting::PayoutCandidate> read)
            : PayoutPosting(db, kind), m_read(std::move(read))
        {
        }
        QList<accounting::PayoutCandidate> candidates(const QDate&) const override { return m_read; }
        QList<accounting::PayoutCandidate> m_read;
    };
    gsQuickBooksFile = book->path();
    clsQuickBooks link(data);
    ReadBefore racing(*data, installers, readHere);
    const PayoutBatchResult first =
        racing.post(link, kPeriod, QDate(2024, 4, 2), QStringLiteral("AB"), accounts("Expenses:Installer Payouts"));
    EXPECT_EQ(first.outcome, Outcome::Posted);
    ASSERT_EQ(first.postedElsewhere.size(), 1);
    EXPECT_EQ(first.postedElsewhere.first().number, 2);
    EXPECT_EQ(first.posted.size(), 2);
    EXPECT_EQ(checks().size(), 2);
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|true|1|false"), QStringLiteral("2|true|9|false"),
                                              QStringLiteral("3|true|1|false")}));

    // The book refused the other workstation's check: its claim is given back,
    // and the payout is offered again, ticked, and paid once by the next batch.
    otherPosting.release(seen.at(1), 9);
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|true|1|false"), QStringLiteral("2|false|<null>|true"),
                                              QStringLiteral("3|true|1|false")}));
    // A release gives back only the batch's own claim.
    otherPosting.release(seen.at(0), 9);
    EXPECT_EQ(marks(installers).first(), QStringLiteral("1|true|1|false"));

    const PayoutBatchResult second = post(installers, accounts("Expenses:Installer Payouts"));
    EXPECT_EQ(second.outcome, Outcome::Posted);
    EXPECT_EQ(second.batch, 2);
    EXPECT_EQ(checks().size(), 3);

    // A workstation that still shows the period posts nothing more.
    gsQuickBooksFile = book->path();
    clsQuickBooks otherLink(other);
    EXPECT_EQ(otherPosting.post(otherLink, kPeriod, kPeriod, QStringLiteral("CD"), accounts("Expenses:Installer Payouts"))
                  .outcome,
              Outcome::NothingToPost);
    EXPECT_EQ(checks().size(), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT QBBatchNum FROM tblQBPostBatches ORDER BY QBBatchNum")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(PayoutPostingTest, DeletingABatchUnpostsExactlyItsPayoutsAndLeavesTheChecksInTheBook)
{
    const payouts::PayoutKind& installers = payouts::installerPayouts();
    const payouts::PayoutKind& reps = payouts::salesRepPayouts();
    payee(installers, 7, QStringLiteral("Al Ace"), QStringLiteral("Ace Dish Installs"));
    payout(installers, 1, 7, QStringLiteral("Al Ace"), kPeriod, "10", "0", true);
    payout(installers, 2, 7, QStringLiteral("Al Ace"), kPeriod, "20", "0", true);
    ASSERT_EQ(post(installers, accounts("Expenses:Installer Payouts")).batch, 1);
    // Another location's payout of the same batch, and a sales-rep payout
    // that carries the same number in its own table.
    data->Execute(QStringLiteral("INSERT INTO tblPayoutInstaller (LocationNum, PayoutInstallerNum, InstallerID, "
                                 "PostedInQB, QBBatchNum, Selected) VALUES (2, 5, 7, -1, 1, 0)"));
    payout(reps, 4, QStringLiteral("CR"), QStringLiteral("Carla"), kPeriod, "5", "0", false, true);
    data->Execute(QStringLiteral("UPDATE tblPayoutSalesRep SET QBBatchNum = 1"));

    // A delete that fails part-way changes nothing.
    data->Execute(QStringLiteral("CREATE TRIGGER keepBatches BEFORE DELETE ON tblQBPostBatches BEGIN "
                                 "SELECT RAISE(ABORT, 'kept'); END"));
    EXPECT_ANY_THROW(accounting::unpostBatch(*data, 1, QStringLiteral("INSTALLER")));
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|true|1|false"), QStringLiteral("2|true|1|false"),
                                              QStringLiteral("5|true|1|false")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT QBBatchNum FROM tblQBPostBatches")), QStringList{QStringLiteral("1")});
    data->Execute(QStringLiteral("DROP TRIGGER keepBatches"));

    accounting::unpostBatch(*data, 1, QStringLiteral("installer"));
    EXPECT_EQ(marks(installers), (QStringList{QStringLiteral("1|false|<null>|false"),
                                              QStringLiteral("2|false|<null>|false"),
                                              QStringLiteral("5|false|<null>|false")}));
    EXPECT_EQ(marks(reps), QStringList{QStringLiteral("4|true|1|false")});
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM tblQBPostBatches")).isEmpty());
    EXPECT_EQ(checks().size(), 2);
    // The unposted payouts are candidates of their period again.
    EXPECT_EQ(accounting::PayoutPosting(*data, installers).candidates(kPeriod).size(), 2);
}

TEST_F(PayoutPostingTest, TheChecksAccountsComeFromTheLocationsDefaults)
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
