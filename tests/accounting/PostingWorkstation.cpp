// One workstation's posting of a period's installer payouts, as a program of
// its own: the fault tests kill it at a chosen point of the posting, or run
// two at once on one data folder and one book.
//
// Arguments: the DATA.MDB file (or a settings file, "*.ini", whose group
// "Server" names the shop's server that holds the data), the book, the period ending (YYYY-MM-DD), the
// date paid, the bank account's and the expense account's list identifiers,
// and where the program ends itself: "none", or "claimed", "sent" or
// "answered" followed by ":n" for the n-th payout to reach that point.
// Instead of ending itself it may let another program read the book:
// "reader:n" once the n-th payout was answered, a program that holds a read
// of the book for two seconds; "poll", a program that reads the book every
// 20 ms for as long as the posting runs.
// Prints what the posting came to as one JSON object; the texts of the
// message boxes the posting showed and of the checks the book refused go to
// the error output.

#include "accounting/PayoutPosting.h"
#include "accounting/clsQuickBooks.h"
#include "core/Globals.h"
#include "payouts/PayoutKind.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <csignal>
#include <memory>
#include <cstdio>
#include <unistd.h>

namespace {

// Another program reading a SQLite book, as a report or a backup does:
// `holdSeconds` in one read, or reads every 20 ms, each over at once, while
// its input stays open (two minutes at most).
const char* const kReader = R"(
import sqlite3, sys, time, threading
path, hold = sys.argv[1], float(sys.argv[2])
done = threading.Event()
threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
end = time.monotonic() + (hold if hold > 0 else 120)
first = True
while not done.is_set() and time.monotonic() < end:
    try:
        db = sqlite3.connect('file:%s?mode=ro' % path, uri=True, timeout=5, isolation_level=None)
        db.execute('BEGIN')
        db.execute('SELECT count(*) FROM accounts').fetchall()
        if first:
            print('reading', flush=True)
            first = False
        if hold > 0:
            time.sleep(hold)
        db.execute('COMMIT')
        db.close()
    except sqlite3.Error:
        pass
    if hold > 0:
        break
    time.sleep(0.02)
)";

std::unique_ptr<QProcess> startReader(const QString& book, double holdSeconds)
{
    auto reader = std::make_unique<QProcess>();
    reader->start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-I"), QStringLiteral("-c"), QLatin1String(kReader), book, QString::number(holdSeconds)});
    reader->waitForStarted(30000);
    // Its first read has begun.
    while (reader->state() == QProcess::Running && !reader->canReadLine()) { reader->waitForReadyRead(1000); }
    return reader;
}

class DyingPosting : public accounting::PayoutPosting {
public:
    DyingPosting(dao::Database& data, Stage stage, int at)
        : PayoutPosting(data, payouts::installerPayouts()), m_stage(stage), m_at(at)
    {
    }

    // At the point, a program that reads the book instead of the end.
    void readAt(const QString& book) { m_book = book; }

protected:
    void reached(Stage stage, const accounting::PayoutCandidate&) override
    {
        if (m_at > 0 && stage == m_stage && ++m_count == m_at) {
            if (m_book.isEmpty()) { ::kill(::getpid(), SIGKILL); }
            m_reader = startReader(m_book, 2);
        }
    }

private:
    Stage m_stage;
    int m_at;
    int m_count = 0;
    QString m_book;
    std::unique_ptr<QProcess> m_reader;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerCurrencyMetaType();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 8) {
        std::fprintf(stderr, "usage: %s DATA.MDB|server.ini book period date-paid bank expense none|poll|claimed:n|sent:n|answered:n|reader:n\n",
                     argv[0]);
        return 2;
    }
    ScopedScriptedMessages messages;
    try {
        std::shared_ptr<dao::Database> data;
        if (args[1].endsWith(QLatin1String(".ini"))) {
            QSettings file(args[1], QSettings::IniFormat);
            data = dao::Database::openServer(dao::server::Settings::fromSettings(file), dao::server::ShopDatabase::Data);
        } else {
            data = dao::Database::open(args[1], false, true);
        }
        gsQuickBooksFile = args[2];
        const QString dieAt = args[7].section(u':', 0, 0);
        const int at = args[7].section(u':', 1, 1).toInt();
        using Stage = accounting::PayoutPosting::Stage;
        const bool reads = dieAt == QLatin1String("reader");
        const Stage stage = dieAt == QLatin1String("sent")                  ? Stage::Sent
                          : dieAt == QLatin1String("answered") || reads ? Stage::Answered
                                                                          : Stage::Claimed;
        const bool ends = dieAt != QLatin1String("none") && dieAt != QLatin1String("poll");
        DyingPosting posting(*data, stage, ends ? at : 0);
        if (reads) { posting.readAt(args[2]); }
        const std::unique_ptr<QProcess> poller = dieAt == QLatin1String("poll") ? startReader(args[2], 0) : nullptr;
        clsQuickBooks link(data);
        const accounting::PayoutBatchResult result =
            posting.post(link, QDate::fromString(args[3], Qt::ISODate), QDate::fromString(args[4], Qt::ISODate),
                         QStringLiteral("WS%1").arg(::getpid()), accounting::CheckAccounts{args[5], args[6]});
        for (const auto& m : messages.shown()) { std::fprintf(stderr, "%s\n", m.text.toUtf8().constData()); }
        for (const QString& refused : result.messages) { std::fprintf(stderr, "%s\n", refused.toUtf8().constData()); }
        const QJsonObject out{{QStringLiteral("outcome"), int(result.outcome)},
                              {QStringLiteral("posted"), int(result.posted.size())},
                              {QStringLiteral("refused"), int(result.refused.size())},
                              {QStringLiteral("unsettled"), int(result.unsettled.size())},
                              {QStringLiteral("failure"), result.failure ? result.failure->description() : QString()}};
        std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
        return 0;
    } catch (const AppError& e) {
        std::fprintf(stderr, "%ld %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    }
}
