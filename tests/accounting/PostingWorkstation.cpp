// One workstation's posting of a period's installer payouts, as a program of
// its own: the fault tests kill it at a chosen point of the posting, or run
// two at once on one data folder and one book.
//
// Arguments: the DATA.MDB file (or a settings file, "*.ini", whose group
// "Server" names the shop's server that holds the data), the book, the period ending (YYYY-MM-DD), the
// date paid, the bank account's and the expense account's list identifiers,
// and where the program ends itself: "none", or "claimed", "sent" or
// "answered" followed by ":n" for the n-th payout to reach that point.
// Prints what the posting came to as one JSON object; the texts of the
// message boxes the posting showed go to the error output.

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
#include <QtCore/QSettings>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

class DyingPosting : public accounting::PayoutPosting {
public:
    DyingPosting(dao::Database& data, Stage stage, int at)
        : PayoutPosting(data, payouts::installerPayouts()), m_stage(stage), m_at(at)
    {
    }

protected:
    void reached(Stage stage, const accounting::PayoutCandidate&) override
    {
        if (m_at > 0 && stage == m_stage && ++m_count == m_at) { ::kill(::getpid(), SIGKILL); }
    }

private:
    Stage m_stage;
    int m_at;
    int m_count = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerCurrencyMetaType();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 8) {
        std::fprintf(stderr, "usage: %s DATA.MDB|server.ini book period date-paid bank expense none|claimed:n|sent:n|answered:n\n",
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
        const Stage stage = dieAt == QLatin1String("sent")       ? Stage::Sent
                          : dieAt == QLatin1String("answered") ? Stage::Answered
                                                               : Stage::Claimed;
        DyingPosting posting(*data, stage, dieAt == QLatin1String("none") ? 0 : at);
        clsQuickBooks link(data);
        const accounting::PayoutBatchResult result =
            posting.post(link, QDate::fromString(args[3], Qt::ISODate), QDate::fromString(args[4], Qt::ISODate),
                         QStringLiteral("WS%1").arg(::getpid()), accounting::CheckAccounts{args[5], args[6]});
        for (const auto& m : messages.shown()) { std::fprintf(stderr, "%s\n", m.text.toUtf8().constData()); }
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
