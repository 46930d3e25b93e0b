// The link to the master on the test program's own PostgreSQL server: the
// master's tables made from the catalogue, statements with bound values, the
// store's role and its rights, TLS, and the XML rowset of a store's query.

#include "platform/runtime/AppError.h"
#include "replication/MasterLink.h"
#include "replication/MasterSchema.h"
#include "replication/clsReplication.h"
#include "tests/replication/ReplicationStores.h"

#include <QtCore/QFile>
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

    // Every replicated table of both databases is on the master, with its key.
    for (schema::Db which : {schema::Db::Data, schema::Db::System}) {
        const QString source = which == schema::Db::Data ? QStringLiteral("dbData") : QStringLiteral("dbSystem");
        for (const schema::CatalogueTable& t : replicatedTables(which)) {
            const auto found = link.QueryMaster(
                source,
                QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema = :s AND table_name = :t "
                               "AND column_name <> 'masterchanged'"),
                {{QStringLiteral("s"), masterSchemaOf(source)}, {QStringLiteral("t"), t.name.toLower()}});
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->rows[0][0].toInt(), t.fields.size()) << t.name.toStdString();
        }
    }
    EXPECT_FALSE(replicatedTables(schema::Db::Data).isEmpty());
    // Making the schema again changes nothing and fails nothing.
    EXPECT_EQ(errorOf([&] { createMasterSchema(link); }), 0);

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
        EXPECT_EQ(rows->value(i, QStringLiteral("DateLastChanged")).toString(), QStringLiteral("2003-08-01 13:05:09"));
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
    grantReplicationRole(owner, QStringLiteral("store_one"), secret);

    MasterLink store(pg->roleSettings(db, QStringLiteral("store_one"), secret));
    const QString add = QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID) VALUES (1, 1, 'A', '{1}')");
    EXPECT_EQ(errorOf([&] { store.ExecuteOnMaster(QStringLiteral("dbData"), add); }), 0);
    EXPECT_EQ(errorOf([&] { store.ExecuteOnMaster(QStringLiteral("dbData"), QStringLiteral("UPDATE tblCustomers SET LastName = 'B'")); }), 0);
    EXPECT_TRUE(store.QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT * FROM tblCustomers")).has_value());
    EXPECT_TRUE(store.usesTls(QStringLiteral("dbData"))) << "the server offers TLS and the link prefers it";
    // What replication does not need is refused.
    const char* refused[] = {"DELETE FROM tblCustomers", "DROP TABLE tblCustomers", "CREATE TABLE tblMine (a integer)",
                             "TRUNCATE tblChanges", "CREATE TABLE public.tblMine (a integer)", "ALTER TABLE tblCustomers ADD x integer"};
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
    EXPECT_EQ(read.password, s.password);
    EXPECT_EQ(read.sslMode, QStringLiteral("require"));
    EXPECT_FALSE(read.describe().contains(QStringLiteral("pw")));
    settings.remove(QStringLiteral("Replication"));
    // Nothing set: no address is built in, and the link says so.
    const MasterSettings empty = MasterSettings::fromSettings(settings);
    EXPECT_FALSE(empty.isComplete());
    EXPECT_EQ(empty.sslMode, QStringLiteral("prefer"));
    MasterLink link(empty);
    EXPECT_EQ(errorOf([&] { link.connect(QStringLiteral("dbData")); }), kMasterCallFailed);
}

TEST(MasterLink, XmlRowsetOfAStoreQuery)
{
    ReplicaStore store;
    store.addCustomer(1, 7, QStringLiteral("O'Brien & <Sons>"), QStringLiteral("{X1}"), QDateTime(QDate(2003, 8, 1), QTime(9, 0)));
    store.addCustomer(1, 8, QStringLiteral("x"), QStringLiteral("{X2}"), QDateTime(QDate(2003, 8, 2), QTime(9, 0)));
    store.execute(QStringLiteral("UPDATE tblCustomers SET LastName = Null WHERE CustNum = 8"));
    clsReplication r(MasterSettings{});
    r.useRemote(store.data(), store.system());
    const QString file = store.path() + QStringLiteral("rows.xml");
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
