// Names and texts quoted for the PostgreSQL server: what libpq makes of them
// on a live connection, and what the server reads back, whatever the names
// hold and whether or not the server takes backslashes for escapes.

#include "platform/dao/DaoError.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerQuoting.h"
#include "platform/runtime/AppError.h"
#include "tests/support/PgCluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace {

struct PgConnClose {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
using Connection = std::unique_ptr<PGconn, PgConnClose>;

// Names a person may type: quotes of both kinds, a Qt placeholder, spaces,
// letters outside ASCII (one outside the basic plane), backslashes, and
// attempts to close a quote, or a function's body, and add a statement.
const QString kNames[] = {
    QStringLiteral("O'Brien"),
    QStringLiteral("\"Quoted\" name"),
    QStringLiteral("%1 and %2"),
    QStringLiteral("  two   words "),
    QStringLiteral("\u00c9t\u00e9 M\u00fcller \u0416\u0443\u043a"),
    QStringLiteral("\U0001D516hop"),
    QStringLiteral("back\\slash"),
    QStringLiteral("ends in a backslash\\"),
    QStringLiteral("x\\'); DROP TABLE t; --"),
    QStringLiteral("x'); DROP TABLE t; --"),
    QStringLiteral("x\"; DROP TABLE t; --"),
    QStringLiteral("$qz$; DROP TABLE t; $qz$"),
};

QByteArray libpqQuoted(PGconn* conn, const QString& text, bool identifier)
{
    const QByteArray utf8 = text.toUtf8();
    char* quoted = identifier ? PQescapeIdentifier(conn, utf8.constData(), std::size_t(utf8.size()))
                              : PQescapeLiteral(conn, utf8.constData(), std::size_t(utf8.size()));
    const QByteArray out = quoted ? QByteArray(quoted) : QByteArray("<refused>");
    PQfreemem(quoted);
    return out;
}

// The value and the column's name of a one-row answer, or the server's message.
std::pair<QString, QString> answer(PGconn* conn, const QByteArray& sql)
{
    PGresult* result = PQexec(conn, sql.constData());
    std::pair<QString, QString> out;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
        out = {QString::fromUtf8(PQgetvalue(result, 0, 0)), QString::fromUtf8(PQfname(result, 0))};
    } else {
        out.first = QStringLiteral("<failed: %1>").arg(QString::fromUtf8(PQresultErrorMessage(result)));
    }
    PQclear(result);
    return out;
}

class ServerQuoting : public ::testing::Test {
protected:
    void SetUp() override
    {
        PgCluster* pg = PgCluster::instance();
        if (!pg) { GTEST_SKIP() << "no PostgreSQL server could be started"; }
        static const QString database = pg->createShopDatabase(QStringLiteral("quoting"));
        ASSERT_FALSE(database.isEmpty());
        QString why;
        conn.reset(dao::server::connectLibpq(pg->ownerSettings(database), QByteArray(), &why));
        ASSERT_TRUE(conn) << why.toStdString();
    }
    Connection conn;
};

TEST_F(ServerQuoting, NamesAndTextsAreQuotedAsLibpqQuotesThemAndReadBackAsTyped)
{
    for (const char* strings : {"on", "off"}) {
        ASSERT_EQ(answer(conn.get(), QByteArray("SELECT set_config('standard_conforming_strings', '") + strings
                                         + "', false)")
                      .first,
                  QLatin1String(strings));
        for (const QString& name : kNames) {
            SCOPED_TRACE(name.toStdString() + " with standard_conforming_strings " + strings);
            const QByteArray identifier = dao::server::quotedIdentifier(name);
            const QByteArray literal = dao::server::quotedLiteral(name);
            EXPECT_EQ(identifier, libpqQuoted(conn.get(), name, true));
            EXPECT_EQ(literal, libpqQuoted(conn.get(), name, false));
            const auto [value, column] = answer(conn.get(), "SELECT " + literal + " AS " + identifier);
            EXPECT_EQ(value, name);
            EXPECT_EQ(column, name);
            // Inside a body between dollar quotes the text is the body's, to the end.
            const QByteArray body = "BEGIN RAISE EXCEPTION '%', " + literal + "; END";
            PGresult* result = PQexec(conn.get(), ("DO " + dao::server::dollarQuoted(body)).constData());
            EXPECT_EQ(QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)), name);
            PQclear(result);
        }
    }
}

TEST_F(ServerQuoting, ABodyBetweenDollarQuotesIsReadBackWholeWhateverItEndsIn)
{
    const QByteArray bodies[] = {"", "plain", "$qz$", "holds $qz$ and $q_z$ both", "ends in $qz", "ends in $q_z$",
                                 "$", "$qz$$"};
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_EQ(answer(conn.get(), "SELECT " + dao::server::dollarQuoted(body)).first, QString::fromUtf8(body));
    }
}

TEST(ServerQuotingWithoutServer, ANameHoldingANulIsRefusedNotCut)
{
    const QString name = QStringLiteral("store") + QChar(0) + QStringLiteral("; DROP TABLE t");
    EXPECT_THROW(dao::server::quotedIdentifier(name), AppError);
    EXPECT_THROW(dao::server::quotedLiteral(name), AppError);
}

} // namespace
