#include "tests/replication/ReplicationStores.h"

#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "core/Globals.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/Database.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "shell/PasswordHash.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

namespace {

const QString kStorePassword = QStringLiteral("Store-Wg-7781");

const QString& storeTemplate()
{
    static const QString path = sharedBuiltFolder(QStringLiteral("replica-store"), [](const QString& folder) {
        QSettings().setValue(QStringLiteral("Database/DBPassword"), kStorePassword);
        schema::createNewDataFolder(folder, kStorePassword);
        schema::installSchemaCheck();
        ScopedScriptedMessages messages;
        ScopedEndProgramThrows ends;
        try {
            auto data = std::make_shared<clsData>();
            gclsData = data;
            data->setDBPath(folder);
            data->setDBType(QStringLiteral("ACCESS"));
            data->dbOpenAccess();
        } catch (const ProgramEnded&) {
            ADD_FAILURE() << "the new folder did not open";
        }
        gclsData.reset();
    });
    return path;
}

// A new shop made as the program makes one, once per build: the database each
// store on the server is a copy of.
const QString kServerShop = addTemplateShop(QStringLiteral("replicashop"), kStorePassword);

// The template shop, with the workgroup password that opens it set.
QString serverTemplate()
{
    QSettings().setValue(QStringLiteral("Database/DBPassword"), kStorePassword);
    schema::installSchemaCheck();
    return templateShop(kServerShop);
}

} // namespace

ReplicaStore::ReplicaStore(Store store) : m_store(store)
{
    if (store == Store::Server) {
        // A shop of its own, its people and rights roles of its own name.
        copyTemplateShop(serverTemplate(), m_server);
        return;
    }
    const QString from = storeTemplate();
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        EXPECT_TRUE(QFile::copy(from + name, path() + name)) << name.toStdString();
    }
}

bool ReplicaStore::passwordIs(const QString& userId, const QString& password)
{
    if (m_store == Store::Server) {
        try {
            dao::server::checkLogon(dao::server::personalSettings(m_server, userId, password));
            return true;
        } catch (const AppError&) {
            return false;
        }
    }
    auto rs = system()->OpenRecordset(QStringLiteral("SELECT Password FROM Users WHERE LocationNum = 1 AND UserID = :u"),
                                      dao::dbOpenSnapshot, 0, {{QStringLiteral("u"), userId}});
    const QString hash = rs->EOF_() ? QString() : rs->Fields(0).Value().toString();
    rs->Close();
    return passwordHash::verify(hash, password);
}

ReplicaStore::~ReplicaStore()
{
    if (m_serverInSettings) { QSettings().remove(QStringLiteral("Server")); }
}

std::shared_ptr<dao::Database> ReplicaStore::data()
{
    if (!m_data) { m_data = openShopDatabase(m_store, path(), m_server, dao::server::ShopDatabase::Data); }
    return m_data;
}

std::shared_ptr<dao::Database> ReplicaStore::system()
{
    if (!m_system) { m_system = openShopDatabase(m_store, path(), m_server, dao::server::ShopDatabase::System); }
    return m_system;
}

std::shared_ptr<dao::Database> ReplicaStore::anotherData()
{
    return openShopDatabase(m_store, path(), m_server, dao::server::ShopDatabase::Data);
}

void ReplicaStore::refuseCustomerNamed(const QString& lastName)
{
    QString name = lastName;
    name.replace(u'\'', QStringLiteral("''"));
    if (m_store == Store::File) {
        execute(QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT ON tblCustomers WHEN NEW.LastName = '%1' "
                               "BEGIN SELECT RAISE(ABORT, 'this store refuses the row'); END")
                    .arg(name));
        return;
    }
    const QString schema = m_server.dataSchema;
    EXPECT_EQ(PgCluster::instance()->runAsOwner(
                  m_server.database,
                  QStringLiteral("CREATE FUNCTION %1.refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "IF NEW.lastname = '%2' THEN RAISE EXCEPTION 'this store refuses the row'; END IF; "
                                 "RETURN NEW; END $$; CREATE TRIGGER refuse_row BEFORE INSERT ON %1.tblcustomers "
                                 "FOR EACH ROW EXECUTE FUNCTION %1.refuse_row()")
                      .arg(schema, name)),
              QString());
}

void ReplicaStore::allowEveryCustomer()
{
    if (m_store == Store::File) {
        execute(QStringLiteral("DROP TRIGGER refuse_row"));
        return;
    }
    EXPECT_EQ(PgCluster::instance()->runAsOwner(m_server.database,
                                                QStringLiteral("DROP FUNCTION %1.refuse_row() CASCADE").arg(m_server.dataSchema)),
              QString());
}

void ReplicaStore::closeAll()
{
    if (m_data) { m_data->Close(); }
    if (m_system) { m_system->Close(); }
    m_data.reset();
    m_system.reset();
}

void ReplicaStore::execute(const QString& sql, const QVariantMap& values)
{
    data()->Execute(sql, values);
}

QVariant ReplicaStore::scalar(const QString& sql, const QVariantMap& values)
{
    auto rs = data()->OpenRecordset(sql, 4, 0, values);
    const QVariant v = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    return v;
}

void ReplicaStore::executeUnmarked(const QString& sql, const QVariantMap& values)
{
    dao::Transaction transaction(*data());
    dao::UnmarkedWrites unmarked(*data());
    data()->Execute(sql, values);
    unmarked.end();
    transaction.commit();
}

void ReplicaStore::addCustomer(int location, int custNum, const QString& lastName, const QString& guid,
                               const QDateTime& changed, bool inMaster)
{
    const QString sql = QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID, DateLastChanged, "
                                       "InMaster) VALUES (:l, :c, :n, :g, :d, :m)");
    const QVariantMap values{{QStringLiteral("l"), location},
                             {QStringLiteral("c"), custNum},
                             {QStringLiteral("n"), lastName},
                             {QStringLiteral("g"), guid},
                             {QStringLiteral("d"), DateText::toCanonical(changed)},
                             {QStringLiteral("m"), inMaster ? -1 : 0}};
    if (inMaster) {
        executeUnmarked(sql, values);
    } else {
        execute(sql, values);
    }
}

void ReplicaStore::openGlobal()
{
    closeAll();
    QSettings().setValue(QStringLiteral("Database/DBPassword"), kStorePassword);
    schema::installSchemaCheck();
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    try {
        auto data = std::make_shared<clsData>();
        gclsData = data;
        if (m_store == Store::Server) {
            // As the start-up opens it: the server as the settings name it,
            // where a reopening of the data object finds it again.
            QSettings settings;
            m_server.save(settings);
            settings.sync();
            m_serverInSettings = true;
            data->setDBType(QStringLiteral("ODBC"));
            data->dbOpenODBC();
            return;
        }
        data->setDBPath(path());
        data->setDBType(QStringLiteral("ACCESS"));
        data->dbOpenAccess();
    } catch (const AppError& error) {
        ADD_FAILURE() << "the store did not open: " << error.description().toStdString();
    } catch (const ProgramEnded&) {
        ADD_FAILURE() << "the store did not open: "
                      << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
    }
}
