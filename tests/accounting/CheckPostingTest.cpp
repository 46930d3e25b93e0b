// Checks posted to a GnuCash book and read back from it, and the checks the
// book refuses; the shop's data on a data folder and on its server.

#include "tests/accounting/AccountingFixture.h"

#include <QtCore/QJsonArray>

namespace {

class CheckPostingTest : public OnEveryStore<AccountingFixture> {
protected:
    struct Posted {
        bool added = false;
        QString message;
    };

    Posted post(clsQuickBooks& link, const GnuCashBook& book, const char* bank, const QString& payee,
                const char* expense, const QString& memo, Currency amount,
                const QDateTime& date = QDateTime(QDate(2024, 3, 14), QTime(17, 45)))
    {
        Posted result;
        result.added = link.PostCheck(book.account(QLatin1String(bank)), date, payee, book.account(QLatin1String(expense)),
                                      memo, amount, result.message);
        return result;
    }

    static Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

    // A transaction read back: date, number, payee and each split as
    // "account value memo".
    static QString described(const QJsonValue& transaction)
    {
        const QJsonObject tx = transaction.toObject();
        QStringList splits;
        for (const QJsonValue& split : tx.value(QStringLiteral("splits")).toArray()) {
            const QJsonObject s = split.toObject();
            splits.append(s.value(QStringLiteral("account")).toString() + u' ' + s.value(QStringLiteral("value")).toString()
                          + u' ' + s.value(QStringLiteral("memo")).toString());
        }
        splits.sort();
        return QStringList{tx.value(QStringLiteral("date")).toString(), tx.value(QStringLiteral("num")).toString(),
                           tx.value(QStringLiteral("description")).toString(), splits.join(QStringLiteral("; "))}
            .join(QStringLiteral(" | "));
    }
};
INSTANTIATE_TEST_SUITE_P(, CheckPostingTest, everyStore(), storeName);

TEST_P(CheckPostingTest, ACheckIsATransactionFromTheBankToTheExpenseAccountToBePrinted)
{
    for (const BookFormat format : {BookFormat::Sqlite, BookFormat::Xml}) {
        SCOPED_TRACE(format == BookFormat::Sqlite ? "SQLite book" : "XML book");
        const GnuCashBook book(folder.file(format == BookFormat::Sqlite ? QStringLiteral("post.gnucash")
                                                                         : QStringLiteral("post.xml")),
                               format, shopBook());
        auto link = openOn(book);
        const QString ace = book.vendor(QStringLiteral("Ace Dish Installs"));
        const QString carla = book.vendor(QStringLiteral("Carla Reps LLC"));
        const Posted first = post(*link, book, "Assets:Checking", ace, "Expenses:Installer Payouts",
                                  QStringLiteral("Installs ending 03/10/2024"), money("1234.5"));
        // Amounts are kept to the cent of the account's currency.
        const Posted second = post(*link, book, "Assets:Savings", carla, "Expenses:Commissions",
                                   QStringLiteral("Commission"), money("75.4951"),
                                   QDateTime(QDate(2024, 3, 15), QTime(0, 0, 1)));
        // A check of nothing is written as asked.
        const Posted third = post(*link, book, "Assets:Checking", carla, "Expenses:Commissions", QString(), Currency());
        EXPECT_TRUE(link->CloseQuickBooks());

        EXPECT_TRUE(first.added);
        EXPECT_TRUE(second.added);
        EXPECT_TRUE(third.added);
        EXPECT_EQ(first.message, QStringLiteral("Receive Check Add Request Succeeded\r\n"
                                                "Status: Code = 0, Message = Status OK, Severity = Info\r\n"));
        EXPECT_TRUE(messages.shown().isEmpty());

        const QJsonArray transactions = book.transactions();
        ASSERT_EQ(transactions.size(), 3);
        EXPECT_EQ(described(transactions.at(0)),
                  QStringLiteral("2024-03-14 | To Print | Ace Dish Installs | Assets:Checking -1234.5 Installs ending "
                                 "03/10/2024; Expenses:Installer Payouts 1234.5 "));
        EXPECT_EQ(described(transactions.at(1)),
                  QStringLiteral("2024-03-14 | To Print | Carla Reps LLC | Assets:Checking 0 ; "
                                 "Expenses:Commissions 0 "));
        EXPECT_EQ(described(transactions.at(2)),
                  QStringLiteral("2024-03-15 | To Print | Carla Reps LLC | Assets:Savings -75.5 Commission; "
                                 "Expenses:Commissions 75.5 "));
        for (const QJsonValue& tx : transactions) {
            EXPECT_TRUE(tx.toObject().value(QStringLiteral("balanced")).toBool());
            EXPECT_EQ(tx.toObject().value(QStringLiteral("currency")).toString(), QStringLiteral("USD"));
        }
    }
}

TEST_P(CheckPostingTest, ARefusedCheckAnswersTheBooksStatusAndWritesNothing)
{
    const GnuCashBook book(folder.file(QStringLiteral("refuse.gnucash")), BookFormat::Sqlite, shopBook());
    auto link = openOn(book);
    const QString ace = book.vendor(QStringLiteral("Ace Dish Installs"));
    struct Case {
        const char* what;
        const char* bank;
        QString payee;
        const char* expense;
        Currency amount;
        const char* message;
    };
    const Case cases[] = {
        {"drawn on an expense account", "Expenses:Commissions", ace, "Expenses:Installer Payouts", money("10"),
         "Status: Code = 3140, Message = The account \"Expenses:Commissions\" is not a bank account; checks are "
         "drawn on bank accounts., Severity = Error\r\n"},
        {"unknown bank account", "Assets:Nowhere", ace, "Expenses:Installer Payouts", money("10"),
         "Status: Code = 3140, Message = There is an invalid reference to the bank account \"\": the book has no "
         "such account., Severity = Error\r\n"},
        {"payee not in the book", "Assets:Checking", QStringLiteral("0123456789abcdef0123456789abcdef"),
         "Expenses:Installer Payouts", money("10"),
         "Status: Code = 3140, Message = There is an invalid reference to the payee "
         "\"0123456789abcdef0123456789abcdef\": the book has no such vendor, employee or customer., "
         "Severity = Error\r\n"},
        {"inactive payee", "Assets:Checking", book.vendor(QStringLiteral("Retired Installer")),
         "Expenses:Installer Payouts", money("10"),
         "Status: Code = 3140, Message = The payee \"Retired Installer\" is inactive in the book., "
         "Severity = Error\r\n"},
        {"placeholder expense account", "Assets:Checking", ace, "Expenses", money("10"),
         "Status: Code = 3140, Message = The expense account \"Expenses\" is hidden or a placeholder and cannot "
         "take transactions., Severity = Error\r\n"},
        {"hidden expense account", "Assets:Checking", ace, "Expenses:Old Costs", money("10"),
         "Status: Code = 3140, Message = The expense account \"Expenses:Old Costs\" is hidden or a placeholder and "
         "cannot take transactions., Severity = Error\r\n"},
        {"expense account in another currency", "Assets:Checking", ace, "Expenses:Euro Costs", money("10"),
         "Status: Code = 3140, Message = The account \"Expenses:Euro Costs\" is not kept in the currency of the "
         "bank account., Severity = Error\r\n"},
        {"amount below zero", "Assets:Checking", ace, "Expenses:Installer Payouts", money("-0.01"),
         "Status: Code = 3020, Message = The check's amount is below zero., Severity = Error\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Posted refused = post(*link, book, c.bank, c.payee, c.expense, QStringLiteral("memo"), c.amount);
        EXPECT_FALSE(refused.added);
        EXPECT_EQ(refused.message, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(link->CloseQuickBooks());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(book.transactions().isEmpty());
}

TEST_P(CheckPostingTest, ACheckWithoutASessionShowsItsErrorBoxAndKeepsTheMessage)
{
    const GnuCashBook book(folder.file(QStringLiteral("closed.gnucash")), BookFormat::Sqlite, shopBook());
    auto link = openOn(book);
    EXPECT_TRUE(link->CloseQuickBooks());
    QString message = QStringLiteral("before");
    EXPECT_FALSE(link->PostCheck(book.account(QStringLiteral("Assets:Checking")), QDateTime::currentDateTime(),
                                 book.vendor(QStringLiteral("Ace Dish Installs")),
                                 book.account(QStringLiteral("Expenses:Installer Payouts")), QString(), money("1"),
                                 message));
    EXPECT_EQ(message, QStringLiteral("before"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QLatin1String("Error Occurred in Procedure:  clsQuickBooks.PostCheck\r")));
    EXPECT_TRUE(book.transactions().isEmpty());
}

} // namespace
