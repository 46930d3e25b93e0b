#include "tests/platform/accounting/GnuCashBooks.h"

#include "platform/accounting/BridgeProcess.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <gtest/gtest.h>

QJsonObject runBooksScript(const QStringList& arguments, const QByteArray& input)
{
    QProcess python;
    python.start(accounting::defaultBridgeCommand().program,
                 QStringList{QStringLiteral("-I"), inSources(BOOKS_SCRIPT)} + arguments);
    python.write(input);
    python.closeWriteChannel();
    const bool finished = python.waitForFinished(120000);
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_TRUE(finished && python.exitCode() == 0)
        << arguments.join(u' ').toStdString() << "\n" << python.readAllStandardError().right(3000).toStdString();
    return QJsonDocument::fromJson(out).object();
}

GnuCashBook::GnuCashBook(const QString& path, BookFormat format, const QJsonObject& contents) : m_path(path)
{
    m_made = runBooksScript({QStringLiteral("make"), path,
                             format == BookFormat::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("xml")},
                            QJsonDocument(contents).toJson(QJsonDocument::Compact));
}

QString GnuCashBook::account(const QString& fullName) const
{
    return m_made.value(QStringLiteral("accounts")).toObject().value(fullName).toString();
}

QString GnuCashBook::vendor(const QString& name) const
{
    return m_made.value(QStringLiteral("vendors")).toObject().value(name).toString();
}

QString GnuCashBook::customer(const QString& name) const
{
    return m_made.value(QStringLiteral("customers")).toObject().value(name).toString();
}

QString GnuCashBook::employee(const QString& username) const
{
    return m_made.value(QStringLiteral("employees")).toObject().value(username).toString();
}

QJsonArray GnuCashBook::transactions() const
{
    return runBooksScript({QStringLiteral("read"), m_path}).value(QStringLiteral("transactions")).toArray();
}

QStringList GnuCashBook::payments(const QString& account) const
{
    QStringList out;
    for (const QJsonValue& transaction : transactions()) {
        const QJsonObject tx = transaction.toObject();
        QString amount;
        for (const QJsonValue& split : tx.value(QStringLiteral("splits")).toArray()) {
            const QJsonObject s = split.toObject();
            if (s.value(QStringLiteral("account")).toString() == account) { amount = s.value(QStringLiteral("value")).toString(); }
        }
        QString line = tx.value(QStringLiteral("description")).toString() + u' ' + amount;
        if (!tx.value(QStringLiteral("balanced")).toBool()) { line += QStringLiteral(" unbalanced"); }
        out.append(line);
    }
    out.sort();
    return out;
}

void GnuCashBook::markWrittenByNewerVersion() const { runBooksScript({QStringLiteral("newer"), m_path}); }

QJsonObject shopBook()
{
    // "Old Costs" is hidden, GnuCash's way of retiring an account; the
    // headings are placeholders, which take no transactions.
    static const char* const book = R"({
      "accounts": [
        {"name": "Assets", "type": "ASSET", "placeholder": true, "children": [
          {"name": "Checking", "type": "BANK"}, {"name": "Savings", "type": "BANK"},
          {"name": "Petty Cash", "type": "CASH"}, {"name": "Receivables", "type": "RECEIVABLE"}]},
        {"name": "Liabilities", "type": "LIABILITY", "placeholder": true, "children": [
          {"name": "Visa", "type": "CREDIT"}]},
        {"name": "Income", "type": "INCOME", "placeholder": true, "children": [
          {"name": "Sales", "type": "INCOME"}]},
        {"name": "Expenses", "type": "EXPENSE", "placeholder": true, "children": [
          {"name": "Installer Payouts", "type": "EXPENSE"}, {"name": "Commissions", "type": "EXPENSE"},
          {"name": "Old Costs", "type": "EXPENSE", "hidden": true},
          {"name": "Euro Costs", "type": "EXPENSE", "currency": "EUR"}]},
        {"name": "Equity", "type": "EQUITY"}
      ],
      "vendors": [
        {"id": "I-100", "name": "Ace Dish Installs", "notes": "INSTALLER\nPaid weekly",
         "address": {"name": "Al Ace", "addr1": "12 Elm St", "addr2": "Suite 4", "addr3": "Rear door",
                     "addr4": "Springfield, IL 62701", "phone": "217-555-0100"}},
        {"id": "I-101", "name": "Bolt Satellite", "notes": "installer",
         "address": {"addr1": "9 Oak Ave", "addr4": "Shelbyville"}},
        {"id": "I-102", "name": "Retired Installer", "notes": "INSTALLER", "active": false},
        {"id": "R-200", "name": "Carla Reps LLC", "notes": "SALESREP",
         "address": {"name": "Carla", "addr1": "1 Market Sq", "addr4": "Capital City, IL 62702"}},
        {"id": "S-300", "name": "Dish Supply Co"}
      ],
      "customers": [
        {"id": "C-1", "name": "Evans Household",
         "address": {"name": "Eve Evans", "addr1": "Line A", "addr2": "Line B", "addr3": "Line C",
                     "addr4": "Ogdenville, IL 62703", "phone": "555-0101", "email": "eve@example.com"},
         "ship": {"addr1": "Ship A", "addr4": "North Haverbrook, IL 62704"}},
        {"id": "C-2", "name": "Frank's Bar", "address": {"addr1": "2 Main"}},
        {"id": "C-3", "name": "Gone Customer", "active": false}
      ],
      "employees": [
        {"username": "HK", "name": "Hank Kern"}, {"username": "IJ", "name": "Ida Joss", "active": false},
        {"username": "JL"}
      ],
      "terms": [
        {"name": "Net 30", "due": 30},
        {"name": "2% 10 Net 30", "due": 30, "discountDays": 10, "discount": "2"},
        {"name": "1.5% 15 Net 45", "due": 45, "discountDays": 15, "discount": "1.5"},
        {"name": "Proximo 10th", "type": "proximo", "due": 10}
      ]
    })";
    return QJsonDocument::fromJson(QByteArray(book)).object();
}
