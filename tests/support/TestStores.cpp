#include "tests/support/TestStores.h"

#include "core/NewFolderRows.h"
#include "core/ProgramEnd.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"
#include "schema/NewShop.h"
#include "schema/ShopGrants.h"
#include "tests/support/PgCluster.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

std::string storeName(const ::testing::TestParamInfo<Store>& info)
{
    return info.param == Store::File ? "File" : "Server";
}

const QString& shopDatabase()
{
    static const QString name = [] {
        PgCluster* pg = PgCluster::instance();
        if (!pg) { return QString(); }
        return pg->createShopDatabase(QStringLiteral("shop"));
    }();
    return name;
}

namespace {

// The schemas of shopDatabase() that cases of this program made, by the case
// that made them. Those of a case that has ended go when the next case makes
// its own: every reading of the catalogue walks the database's tables, and a
// shard's cases would otherwise leave hundreds of them there, each case
// slower than the one before. One that something still holds stays (the
// wait for it is bounded).
std::vector<std::pair<std::string, QStringList>>& madeSchemas()
{
    static std::vector<std::pair<std::string, QStringList>> made;
    return made;
}

std::string currentCase()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + '.' + info->name() : std::string();
}

void dropEndedCasesSchemas(const std::string& current)
{
    QStringList names;
    auto& made = madeSchemas();
    for (auto it = made.begin(); it != made.end();) {
        if (it->first == current) {
            ++it;
            continue;
        }
        for (const QString& schema : it->second) {
            names << QStringLiteral("\"%1\", \"%1_masked\"").arg(schema);
        }
        it = made.erase(it);
    }
    if (names.isEmpty()) { return; }
    PgCluster::instance()->runAsOwner(
        shopDatabase(),
        QStringLiteral("SET lock_timeout = '5s'; DROP SCHEMA IF EXISTS %1 CASCADE").arg(names.join(QStringLiteral(", "))));
}

} // namespace

void makeOwnServerSchemas(dao::server::Settings& settings)
{
    ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
    ASSERT_FALSE(shopDatabase().isEmpty());
    const std::string current = currentCase();
    dropEndedCasesSchemas(current);
    settings = PgCluster::instance()->ownerSettings(shopDatabase(), QStringLiteral(""));
    madeSchemas().emplace_back(current, QStringList{settings.dataSchema.toLower(), settings.systemSchema.toLower(),
                                                    settings.contractsSchema.toLower()});
    dao::server::PostgresConnection::prepareShopDatabase(settings);
}

QString addTemplateShop(const QString& name, const QString& password)
{
    PgCluster::addBuiltDatabase(
        {name,
         // What the shop made depends on besides the build: its password, the
         // workgroup account's name and the rows registered for new folders.
         [password] {
             return QStringLiteral("password %1\nuser %2\nrows %3")
                 .arg(password, schema::workgroupUserId(), newFolderRowsNames().join(u' '));
         },
         [password](const dao::server::Settings& settings) { makeTemplateShop(settings, password); }});
    return name;
}

void makeTemplateShop(const dao::server::Settings& settings, const QString& password)
{
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    try {
        shopServer::makeNewShop(settings, password);
    } catch (const AppError& error) {
        throw std::runtime_error(error.description().toStdString());
    } catch (const ProgramEnded&) {
        throw std::runtime_error(messages.shown().isEmpty() ? "the program ended" : messages.last().text.toStdString());
    }
}

QString templateShop(const QString& name)
{
    PgCluster* pg = PgCluster::instance();
    if (!pg) {
        ADD_FAILURE() << PgCluster::failure().toStdString();
        return {};
    }
    QString why;
    if (!pg->holdsBuiltDatabase(name, &why)) {
        ADD_FAILURE() << "no template shop " << name.toStdString() << ": " << why.toStdString();
        return {};
    }
    return name;
}

void copyTemplateShop(const QString& name, dao::server::Settings& settings)
{
    const QString shop = templateShop(name);
    ASSERT_FALSE(shop.isEmpty());
    const QString database = PgCluster::instance()->createDatabase(name, QStringLiteral("TEMPLATE ") + shop);
    ASSERT_FALSE(database.isEmpty()) << "the shop's database was not copied";
    settings = PgCluster::instance()->ownerSettings(database);
    // The server's roles are the whole server's, not the database's: the
    // copy's people and rights are roles of its own name.
    try {
        schema::establishShopRoles(settings);
    } catch (const AppError& error) {
        FAIL() << "the shop's roles were not made: " << error.description().toStdString();
    }
}

QString shopFileName(dao::server::ShopDatabase which)
{
    switch (which) {
    case dao::server::ShopDatabase::System: return QStringLiteral("System.MDB");
    case dao::server::ShopDatabase::Contracts: return QStringLiteral("Contracts.MDB");
    case dao::server::ShopDatabase::Data: break;
    }
    return QStringLiteral("DATA.MDB");
}

std::shared_ptr<dao::Database> openShopDatabase(Store store, const QString& folder, const dao::server::Settings& settings,
                                                dao::server::ShopDatabase which)
{
    if (store == Store::Server) { return dao::Database::openServer(settings, which); }
    return dao::Database::open(folder + shopFileName(which), false, true);
}

QString fieldText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) { return QStringLiteral("-"); }
    if (v.metaType().id() == QMetaType::Bool) { return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"); }
    if (v.metaType().id() == QMetaType::QDateTime) { return DateText::toCanonical(v.toDateTime()); }
    if (v.metaType() == QMetaType::fromType<Currency>()) { return v.value<Currency>().toString(); }
    return v.toString();
}

QString rowsAs(dao::Database& db, const QString& sql, const QString& pattern)
{
    QStringList rows;
    for (auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot); !rs->EOF_(); rs->MoveNext()) {
        QString row = pattern;
        for (int i = rs->FieldCount() - 1; i >= 0; --i) {
            row.replace(QStringLiteral("%") + QString::number(i + 1), fieldText(rs->Fields(i).Value()));
        }
        rows.append(row);
    }
    return rows.join(u' ');
}

void refuseWrites(Store store, dao::Database& db, const dao::server::Settings& settings, const QString& table,
                  const QString& event, bool refuse, dao::server::ShopDatabase which)
{
    const QString trigger = QStringLiteral("refuse_%1_%2").arg(table, event).toLower();
    if (store == Store::File) {
        db.Execute(refuse ? QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                  .arg(trigger, event, table)
                            : QStringLiteral("DROP TRIGGER %1").arg(trigger),
                     dao::dbFailOnError);
        return;
    }
    ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
    const QString schema = settings.schemaOf(which).toLower();
    const QString sql =
        refuse ? QStringLiteral("CREATE FUNCTION %1.%2() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                                "'refused'; END $$; CREATE TRIGGER %2 BEFORE %3 ON %1.%4 FOR EACH ROW EXECUTE FUNCTION %1.%2()")
                     .arg(schema, trigger, event, table.toLower())
               : QStringLiteral("DROP TRIGGER %2 ON %1.%3; DROP FUNCTION %1.%2()").arg(schema, trigger, table.toLower());
    ASSERT_EQ(PgCluster::instance()->runAsOwner(settings.database, sql), QString());
}
