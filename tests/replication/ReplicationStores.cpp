#include "tests/replication/ReplicationStores.h"

#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "core/Globals.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/Database.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"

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

} // namespace

ReplicaStore::ReplicaStore()
{
    const QString from = storeTemplate();
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        EXPECT_TRUE(QFile::copy(from + name, path() + name)) << name.toStdString();
    }
}

std::shared_ptr<dao::Database> ReplicaStore::data()
{
    if (!m_data) { m_data = dao::Database::open(path() + QStringLiteral("DATA.MDB")); }
    return m_data;
}

std::shared_ptr<dao::Database> ReplicaStore::system()
{
    if (!m_system) { m_system = dao::Database::open(path() + QStringLiteral("System.MDB")); }
    return m_system;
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
        data->setDBPath(path());
        data->setDBType(QStringLiteral("ACCESS"));
        data->dbOpenAccess();
    } catch (const ProgramEnded&) {
        ADD_FAILURE() << "the store did not open: "
                      << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
    }
}
