// The link to the master on the test program's own PostgreSQL server: the
// master's tables made from the catalogue, statements with bound values, the
// store's role and its rights, TLS, and the XML rowset of a store's query.

#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/postgres/PostgresValues.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "replication/MasterLink.h"
#include "replication/MasterSchema.h"
#include "replication/ReplicationSet.h"
#include "replication/clsReplication.h"
#include "tests/replication/ReplicationStores.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QSettings>
#include <QtCore/QXmlStreamReader>
#include <gtest/gtest.h>

using namespace replication;

namespace {

// The error number of a call that raised, or 0.
template <typename F>
long errorOf(F&& f, QString* description = nullptr)
{
    try {
        f();
    } catch (const AppError& e) {
        if (description) { *description = e.description(); }
        return e.number();
    }
    return 0;
}

} // namespace

TEST(MasterLink, SchemaFromTheCatalogueAndBoundStatements)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink link(pg->ownerSettings(db));

    // Every carried table of both databases is on the master, with its
    // columns and the master's version of each row.
    for (schema::Db which : {schema::Db::Data, schema::Db::System}) {
        const QString source = which == schema::Db::Data ? QStringLiteral("dbData") : QStringLiteral("dbSystem");
        for (const CarriedTable& t : carriedTables(which)) {
            const auto found = link.QueryMaster(
                source,
                QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema = :s AND table_name = :t "
                               "AND column_name <> 'masterversion'"),
                {{QStringLiteral("s"), masterSchemaOf(source)}, {QStringLiteral("t"), t.name.toLower()}});
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->rows[0][0].toInt(), t.fields.size()) << t.name.toStdString();
        }
    }
    EXPECT_FALSE(carriedTables(schema::Db::Data).isEmpty());
    EXPECT_FALSE(carriedTables(schema::Db::System).isEmpty());
    // Making the schema again changes nothing and fails nothing.
    EXPECT_EQ(errorOf([&] { createMasterSchema(link); }), 0);
    // The users' password hashes an older master took go when it is made again.
    link.executeNative(QStringLiteral("dbSystem"), QStringLiteral("ALTER TABLE users ADD COLUMN IF NOT EXISTS password varchar(128)"));
    EXPECT_EQ(errorOf([&] { createMasterSchema(link); }), 0);
    EXPECT_FALSE(link.QueryMaster(QStringLiteral("dbSystem"),
                                  QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = 'quenzar_system' "
                                                 "AND table_name = 'users' AND column_name = 'password'")));

    // Values are bound: quotes and statement text in a value arrive as written.
    const QStringList names{QStringLiteral("O'Brien"), QStringLiteral("x'); DROP TABLE tblCustomers; --"),
                            QStringLiteral("\"Quoted\" \\ back"), QStringLiteral("Émile :name ?")};
    int custNum = 0;
    for (const QString& name : names) {
        ++custNum;
        EXPECT_EQ(link.ExecuteOnMaster(QStringLiteral("dbData"),
                                       QStringLiteral("INSERT INTO [tblCustomers] (LocationNum, CustNum, LastName, UniqueGUID, "
                                                      "DateLastChanged, InMaster) VALUES (1, :c, :n, :g, #08/01/2003 13:05:09#, True)"),
                                       {{QStringLiteral("c"), custNum}, {QStringLiteral("n"), name},
                                        {QStringLiteral("g"), QStringLiteral("{G%1}").arg(custNum)}}),
                  1);
    }
    const auto rows = link.QueryMaster(QStringLiteral("dbData"),
                                       QStringLiteral("SELECT CustNum, LastName, DateLastChanged, InMaster FROM tblCustomers "
                                                      "WHERE DateLastChanged > #08/01/2003 13:05:08# ORDER BY CustNum"));
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(rows->value(i, QStringLiteral("LastName")).toString(), names[i]);
        EXPECT_EQ(rows->value(i, QStringLiteral("DateLastChanged")).toDateTime(),
                  DateText::makeDateTime(QDate(2003, 8, 1), QTime(13, 5, 9)));
        EXPECT_EQ(rows->value(i, QStringLiteral("InMaster")).toInt(), -1);
    }
    // No row is no answer; an unknown source reaches nothing.
    EXPECT_FALSE(link.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT * FROM tblCustomers WHERE CustNum = 99")));
    EXPECT_FALSE(link.QueryMaster(QStringLiteral("dbOther"), QStringLiteral("SELECT * FROM tblCustomers")));
    EXPECT_EQ(link.ExecuteOnMaster(QStringLiteral("dbOther"), QStringLiteral("DELETE FROM tblCustomers")), 0);
    EXPECT_EQ(link.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT count(*) FROM tblCustomers"))->rows[0][0].toInt(),
              names.size());
    // A statement the master refuses raises, and a missing value is named.
    EXPECT_EQ(errorOf([&] { link.ExecuteOnMaster(QStringLiteral("dbData"), QStringLiteral("UPDATE tblNoSuchTable SET a = 1")); }),
              kMasterCallFailed);
    EXPECT_NE(errorOf([&] { link.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT :missing")); }), 0);
}

TEST(MasterLink, StoreRoleHasOnlyReplicationRightsOverTls)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    const QString secret = QStringLiteral("s3cr'et\\pass");
    grantReplicationRole(owner, QStringLiteral("store_one"), secret, 1);

    MasterLink store(pg->roleSettings(db, QStringLiteral("store_one"), secret));
    const QString add = QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID) VALUES (1, 1, 'A', '{1}')");
    EXPECT_EQ(errorOf([&] { store.ExecuteOnMaster(QStringLiteral("dbData"), add); }), 0);
    EXPECT_EQ(errorOf([&] { store.ExecuteOnMaster(QStringLiteral("dbData"), QStringLiteral("UPDATE tblCustomers SET LastName = 'B'")); }), 0);
    EXPECT_TRUE(store.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT * FROM tblCustomers")).has_value());
    EXPECT_TRUE(store.usesTls(QStringLiteral("dbData"))) << "the server offers TLS and the link prefers it";
    // What replication does not need is refused.
    const char* refused[] = {"DELETE FROM tblCustomers", "DROP TABLE tblCustomers", "CREATE TABLE tblMine (a integer)",
                             "TRUNCATE tblConflicts", "CREATE TABLE public.tblMine (a integer)", "ALTER TABLE tblCustomers ADD x integer",
                             "SELECT * FROM tblConflicts", "INSERT INTO qz_stores (rolename, locationnum) VALUES ('store_one', 2)",
                             "UPDATE qz_stores SET locationnum = 2"};
    for (const char* sql : refused) {
        EXPECT_EQ(errorOf([&] { store.ExecuteOnMaster(QStringLiteral("dbData"), QString::fromUtf8(sql)); }), kMasterCallFailed) << sql;
    }
    EXPECT_EQ(owner.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT count(*) FROM tblCustomers"))->rows[0][0].toInt(), 1);

    // A wrong secret is refused, and the message does not show the secret.
    const QString wrong = QStringLiteral("Wrong-Secret-991");
    MasterLink intruder(pg->roleSettings(db, QStringLiteral("store_one"), wrong));
    QString message;
    EXPECT_EQ(errorOf([&] { intruder.connect(QStringLiteral("dbData")); }, &message), kMasterCallFailed);
    EXPECT_FALSE(message.contains(wrong)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("store_one@127.0.0.1"))) << message.toStdString();
}

TEST(MasterLink, SettingsComeFromTheProgramsSettings)
{
    QSettings settings;
    MasterSettings s;
    s.host = QStringLiteral("10.0.0.5");
    s.port = 6543;
    s.database = QStringLiteral("shop");
    s.role = QStringLiteral("store_two");
    s.password = QStringLiteral("pw");
    s.sslMode = QStringLiteral("require");
    s.save(settings);
    const MasterSettings read = MasterSettings::fromSettings(settings);
    EXPECT_EQ(read.host, s.host);
    EXPECT_EQ(read.port, 6543);
    EXPECT_EQ(read.database, s.database);
    EXPECT_EQ(read.role, s.role);
    EXPECT_EQ(read.sslMode, QStringLiteral("require"));
    EXPECT_FALSE(read.describe().contains(QStringLiteral("pw")));
    // A "%" and a digit in a typed name stay as typed.
    MasterSettings typed = s;
    typed.role = QStringLiteral("store %1");
    typed.database = QStringLiteral("shop %3");
    EXPECT_EQ(typed.describe(), QStringLiteral("store %1@10.0.0.5:6543/shop %3"));
    // The password went to the user's password file, not to the settings.
    EXPECT_TRUE(read.password.isEmpty());
    EXPECT_FALSE(settings.contains(QStringLiteral("Replication/MasterPassword")));
    QFile passFile(QDir::homePath() + QStringLiteral("/.pgpass"));
    ASSERT_TRUE(passFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(passFile.readAll().contains("10.0.0.5:6543:shop:store_two:pw\n"));
    EXPECT_EQ(passFile.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    settings.remove(QStringLiteral("Replication"));
    // Nothing set: no address is built in, and the link says so.
    const MasterSettings empty = MasterSettings::fromSettings(settings);
    EXPECT_FALSE(empty.isComplete());
    EXPECT_EQ(empty.sslMode, QStringLiteral("prefer"));
    // A root certificate given without a mode: the link checks who answers.
    settings.setValue(QStringLiteral("Replication/MasterSSLRootCert"), QStringLiteral("/etc/ssl/master-root.crt"));
    EXPECT_EQ(MasterSettings::fromSettings(settings).sslMode, QStringLiteral("verify-full"));
    settings.setValue(QStringLiteral("Replication/MasterSSLMode"), QStringLiteral("verify-ca"));
    EXPECT_EQ(MasterSettings::fromSettings(settings).sslMode, QStringLiteral("verify-ca"));
    settings.remove(QStringLiteral("Replication"));
    MasterLink link(empty);
    EXPECT_EQ(errorOf([&] { link.connect(QStringLiteral("dbData")); }), kMasterCallFailed);
}

// A store's role is named as the person types it: quotes, a "%1", spaces,
// letters outside ASCII, backslashes, and tries to end a quote or the
// statement's body and add a statement, on a master that takes a backslash
// in a text for an escape (standard_conforming_strings off) or not. The name
// reaches the server as one name, the role reaches its own location's rows,
// and it takes a new password.
TEST(MasterLink, AStoreRoleNamedWithQuotesPercentAndAccentsIsMadeAsTyped)
{
    REQUIRE_PG_SERVER();
    const struct {
        QString role;
        bool backslashEscapes;
    } cases[] = {
        {QStringLiteral("store \"%1\" o'Brien \u00e9t\u00e9 %2"), false},
        {QStringLiteral("store \"%1\" o'Brien \u00e9t\u00e9 %2"), true},
        {QStringLiteral("back\\slash o'Brien\\"), true},
        {QStringLiteral("\U0001D516tore x\\'); DROP TABLE tblCustomers; --"), true},
        {QStringLiteral("store $qz$; DROP TABLE tblCustomers; --"), false},
    };
    int location = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role.toStdString() + (c.backslashEscapes ? " with backslash escapes" : ""));
        const QString db = pg->createMasterDatabase();
        if (c.backslashEscapes) {
            MasterLink(pg->ownerSettings(db))
                .executeNative(QStringLiteral("dbData"),
                               QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(db));
        }
        MasterLink owner(pg->ownerSettings(db));
        const QString secret = QStringLiteral("typed-pw");
        ++location;
        QString refused;
        EXPECT_EQ(errorOf([&] { grantReplicationRole(owner, c.role, secret, location); }, &refused), 0)
            << refused.toStdString();
        const auto kept = owner.QueryMaster(
            QStringLiteral("dbData"),
            QStringLiteral("SELECT rolename, locationnum FROM quenzar_data.qz_stores WHERE rolename = :r"),
            {{QStringLiteral("r"), c.role}});
        EXPECT_TRUE(kept.has_value());
        if (!kept) { continue; }
        EXPECT_EQ(kept->value(0, QStringLiteral("locationnum")).toInt(), location);
        MasterLink store(pg->roleSettings(db, c.role, secret));
        EXPECT_EQ(errorOf([&] {
                      store.ExecuteOnMaster(
                          QStringLiteral("dbData"),
                          QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID) "
                                         "VALUES (:l, 1, 'A', '{1}')"),
                          {{QStringLiteral("l"), location}});
                  }),
                  0);
        EXPECT_EQ(owner.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT count(*) FROM tblCustomers"))
                      ->rows[0][0]
                      .toInt(),
                  1);
        // Added again with another password: the role takes the new one only.
        const QString changed = QStringLiteral("changed-pw");
        EXPECT_EQ(errorOf([&] { grantReplicationRole(owner, c.role, changed, location); }), 0);
        EXPECT_EQ(errorOf([&] { MasterLink(pg->roleSettings(db, c.role, changed)).connect(QStringLiteral("dbData")); }), 0);
        EXPECT_EQ(errorOf([&] { MasterLink(pg->roleSettings(db, c.role, secret)).connect(QStringLiteral("dbData")); }),
                  kMasterCallFailed);
    }
}

// A store's password that an older installation kept in the settings is
// moved once to a password file of the user's alone, with a word, and the
// link still reaches the master with it.
TEST(MasterLink, APasswordFoundInTheSettingsIsMovedToThePasswordFile)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    const QString secret = QStringLiteral("m0ved:out\\pw");
    grantReplicationRole(owner, QStringLiteral("store_moved"), secret, 1);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("master.pgpass"));
    MasterSettings kept = pg->roleSettings(db, QStringLiteral("store_moved"), QString());
    kept.passFile = file;
    {
        QSettings settings;
        kept.save(settings);
        settings.setValue(QStringLiteral("Replication/MasterPassword"), secret);
    }
    ScopedScriptedMessages messages;
    const MasterSettings read = MasterSettings::fromSettings();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(file)) << messages.last().text.toStdString();
    EXPECT_FALSE(messages.last().text.contains(secret));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("Replication/MasterPassword")));
    EXPECT_TRUE(read.password.isEmpty());
    QFile moved(file);
    ASSERT_TRUE(moved.exists());
    EXPECT_EQ(moved.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);

    MasterLink store(read);
    EXPECT_EQ(errorOf([&] { store.connect(QStringLiteral("dbData")); }), 0);
    // Once moved, it is not moved or told again.
    MasterSettings::fromSettings();
    EXPECT_EQ(messages.shown().size(), 1);
    QSettings().remove(QStringLiteral("Replication"));
}

// A store's data in its folder or on the shop's server.
class MasterLinkOnAStore : public ::testing::TestWithParam<Store> {};

INSTANTIATE_TEST_SUITE_P(Stores, MasterLinkOnAStore, everyStore(), storeName);

TEST_P(MasterLinkOnAStore, XmlRowsetOfAStoreQuery)
{
    ReplicaStore store(GetParam());
    store.addCustomer(1, 7, QStringLiteral("O'Brien & <Sons>"), QStringLiteral("{X1}"), QDateTime(QDate(2003, 8, 1), QTime(9, 0)));
    store.addCustomer(1, 8, QStringLiteral("x"), QStringLiteral("{X2}"), QDateTime(QDate(2003, 8, 2), QTime(9, 0)));
    store.execute(QStringLiteral("UPDATE tblCustomers SET LastName = Null WHERE CustNum = 8"));
    clsReplication r(MasterSettings{});
    r.useRemote(store.data(), store.system());
    TempFolder out;
    const QString file = out.file(QStringLiteral("rows.xml"));
    r.CreateXMLFile(QStringLiteral("dbData"),
                    QStringLiteral("SELECT CustNum, LastName, UniqueGUID FROM tblCustomers ORDER BY CustNum"), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QStringList columns;
    QList<QXmlStreamAttributes> rows;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) { continue; }
        if (xml.name() == QLatin1String("AttributeType")) { columns.append(xml.attributes().value(QStringLiteral("name")).toString()); }
        if (xml.name() == QLatin1String("row") && xml.namespaceUri() == QLatin1String("#RowsetSchema")) { rows.append(xml.attributes()); }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("CustNum"), QStringLiteral("LastName"), QStringLiteral("UniqueGUID")}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("LastName")).toString(), QStringLiteral("O'Brien & <Sons>"));
    EXPECT_EQ(rows[0].value(QStringLiteral("CustNum")).toString(), QStringLiteral("7"));
    EXPECT_FALSE(rows[1].hasAttribute(QStringLiteral("LastName"))); // a Null is left out
}

// Each store's role reaches its own location's rows only, in both schemas:
// the others' rows are neither seen nor changed, no row goes to another
// location, and the rows every store shares stay readable.
TEST(MasterLink, EachStoreRoleReachesItsOwnLocationOnly)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    grantReplicationRole(owner, QStringLiteral("store_east"), QStringLiteral("east-pw"), 1);
    grantReplicationRole(owner, QStringLiteral("store_west"), QStringLiteral("west-pw"), 2);
    const QString data = QStringLiteral("dbData"), system = QStringLiteral("dbSystem");
    for (int loc : {1, 2}) {
        owner.ExecuteOnMaster(data,
                              QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, SocialSecurityNumber, "
                                             "UniqueGUID) VALUES (:l, :c, :n, '078-05-1120', :g)"),
                              {{QStringLiteral("l"), loc}, {QStringLiteral("c"), loc * 10},
                               {QStringLiteral("n"), QStringLiteral("Of %1").arg(loc)}, {QStringLiteral("g"), QStringLiteral("{L%1}").arg(loc)}});
        owner.ExecuteOnMaster(system, QStringLiteral("INSERT INTO Users (LocationNum, UserID) VALUES (:l, :u)"),
                              {{QStringLiteral("l"), loc}, {QStringLiteral("u"), QStringLiteral("clerk%1").arg(loc)}});
        owner.ExecuteOnMaster(system, QStringLiteral("INSERT INTO Company_Info (RecordNum, CompanyName) VALUES (:l, :n)"),
                              {{QStringLiteral("l"), loc}, {QStringLiteral("n"), QStringLiteral("Shop %1").arg(loc)}});
    }
    owner.ExecuteOnMaster(data, QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (1, 'Radio')"));
    owner.ExecuteOnMaster(system, QStringLiteral("INSERT INTO Reports (RptName) VALUES ('Invoice.rpt')"));

    struct Store {
        const char* role;
        const char* password;
        int own, other;
    } stores[] = {{"store_east", "east-pw", 1, 2}, {"store_west", "west-pw", 2, 1}};
    for (const Store& s : stores) {
        const std::string who = s.role;
        MasterLink link(pg->roleSettings(db, QString::fromLatin1(s.role), QString::fromLatin1(s.password)));
        auto column = [&](const QString& source, const QString& sql) {
            QStringList out;
            const auto rows = link.QueryMaster(source, sql);
            for (int i = 0; rows && i < rows->count(); ++i) { out.append(rows->rows[i][0].toString()); }
            return out;
        };
        EXPECT_EQ(column(data, QStringLiteral("SELECT CustNum FROM tblCustomers")), QStringList{QString::number(s.own * 10)}) << who;
        EXPECT_EQ(column(system, QStringLiteral("SELECT UserID FROM Users")), QStringList{QStringLiteral("clerk%1").arg(s.own)}) << who;
        EXPECT_EQ(column(system, QStringLiteral("SELECT CompanyName FROM Company_Info")), QStringList{QStringLiteral("Shop %1").arg(s.own)})
            << who;
        EXPECT_EQ(column(data, QStringLiteral("SELECT AdTrackerDescription FROM tlkpAdTracker")), QStringList{QStringLiteral("Radio")})
            << who << ": the shared rows stay readable";
        EXPECT_EQ(column(system, QStringLiteral("SELECT RptName FROM Reports")), QStringList{QStringLiteral("Invoice.rpt")}) << who;
        // The other location's rows are not changed; its own are.
        const QString rename = QStringLiteral("UPDATE tblCustomers SET LastName = 'Changed' WHERE CustNum = :c");
        EXPECT_EQ(link.ExecuteOnMaster(data, rename, {{QStringLiteral("c"), s.other * 10}}), 0) << who;
        EXPECT_EQ(link.ExecuteOnMaster(data, rename, {{QStringLiteral("c"), s.own * 10}}), 1) << who;
        EXPECT_EQ(link.ExecuteOnMaster(system, QStringLiteral("UPDATE Users SET FirstName = 'X'")), 1) << who;
        // No row is added for the other location, nor moved to it.
        const QString add = QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID) VALUES (:l, :c, 'New', :g)");
        EXPECT_EQ(errorOf([&] {
                      link.ExecuteOnMaster(data, add, {{QStringLiteral("l"), s.other}, {QStringLiteral("c"), 99},
                                                       {QStringLiteral("g"), QStringLiteral("{X%1}").arg(s.own)}});
                  }),
                  kMasterCallFailed)
            << who;
        EXPECT_EQ(errorOf([&] {
                      link.ExecuteOnMaster(system, QStringLiteral("INSERT INTO Users (LocationNum, UserID) VALUES (:l, 'spy')"),
                                           {{QStringLiteral("l"), s.other}});
                  }),
                  kMasterCallFailed)
            << who;
        EXPECT_EQ(errorOf([&] {
                      link.ExecuteOnMaster(data, QStringLiteral("UPDATE tblCustomers SET LocationNum = :l WHERE CustNum = :c"),
                                           {{QStringLiteral("l"), s.other}, {QStringLiteral("c"), s.own * 10}});
                  }),
                  kMasterCallFailed)
            << who;
        EXPECT_EQ(errorOf([&] {
                      link.ExecuteOnMaster(data, add, {{QStringLiteral("l"), s.own}, {QStringLiteral("c"), 99},
                                                       {QStringLiteral("g"), QStringLiteral("{N%1}").arg(s.own)}});
                  }),
                  0)
            << who;
    }
    // The owner sees every store's rows, each changed by its own store only.
    const auto all = owner.QueryMaster(data, QStringLiteral("SELECT LocationNum, CustNum, LastName FROM tblCustomers ORDER BY LocationNum, CustNum"));
    ASSERT_TRUE(all.has_value());
    QStringList rows;
    for (const QVariantList& r : all->rows) { rows.append(r[0].toString() + u'/' + r[1].toString() + u'/' + r[2].toString()); }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1/10/Changed"), QStringLiteral("1/99/New"), QStringLiteral("2/20/Changed"),
                                 QStringLiteral("2/99/New")}));
}

// Money read back from the master is money: a Currency with its four
// decimals, never text and never through a double, on its way into a store.
TEST_P(MasterLinkOnAStore, MoneyComesBackFromTheMasterAsCurrency)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    grantReplicationRole(owner, QStringLiteral("store_money"), QStringLiteral("money-pw"), 1);
    const Currency amounts[] = {Currency::fromRaw(12345678), Currency::fromRaw(-5), Currency::fromRaw(999999999999999LL),
                                Currency::fromRaw(1)};
    int order = 0;
    for (const Currency& amount : amounts) {
        owner.ExecuteOnMaster(QStringLiteral("dbData"),
                              QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, PromoCost, UniqueGUID) "
                                             "VALUES (1, 1, :o, :p, :g)"),
                              {{QStringLiteral("o"), ++order}, {QStringLiteral("p"), QVariant::fromValue(amount)},
                               {QStringLiteral("g"), QStringLiteral("{M%1}").arg(order)}});
    }
    const auto rows = owner.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT PromoCost FROM tblOrderHeader ORDER BY OrderNum"));
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->count(), 4);
    for (int i = 0; i < 4; ++i) {
        const QVariant v = rows->rows[i][0];
        ASSERT_EQ(v.metaType(), QMetaType::fromType<Currency>()) << i << " " << v.typeName();
        EXPECT_EQ(v.value<Currency>().raw(), amounts[i].raw()) << i;
    }
    // Pulled into a store, the amounts stand in its Currency field as they were.
    ReplicaStore store(GetParam());
    clsReplication r(pg->roleSettings(db, QStringLiteral("store_money"), QStringLiteral("money-pw")));
    r.useRemote(store.data(), store.system());
    r.OpenConnectionToMaster();
    r.setReplicationDate(DateText::now());
    const ReplicationResult pulled =
        r.ReplicateChangesFromMaster(QStringLiteral("dbData"), QStringLiteral("tblOrderHeader"), true, 1, QDateTime());
    ASSERT_TRUE(pulled.ok) << pulled.error.toStdString();
    EXPECT_EQ(pulled.inserted, 4);
    auto rs = store.data()->OpenRecordset(QStringLiteral("SELECT PromoCost FROM tblOrderHeader ORDER BY OrderNum"), dao::dbOpenSnapshot);
    for (int i = 0; i < 4; ++i, rs->MoveNext()) {
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Fields(0).Value().value<Currency>().raw(), amounts[i].raw()) << i;
    }
    // The one column type of each engine type, as the master's tables use it.
    struct Case {
        int type, size;
        const char* postgres;
    } cases[] = {{dao::dbBoolean, 0, "smallint"},          {dao::dbLong, 0, "integer"},
                 {dao::dbCurrency, 0, "numeric(19,4)"},    {dao::dbDate, 0, "timestamp(0)"},
                 {dao::dbText, 30, "varchar(30)"},         {dao::dbMemo, 0, "text"},
                 {dao::dbDouble, 0, "double precision"},   {dao::dbLongBinary, 0, "bytea"}};
    for (const Case& c : cases) { EXPECT_EQ(dao::postgres::columnType(c.type, c.size), QString::fromLatin1(c.postgres)); }
}
