// A new data folder's tables made on the shop's server by the same code that
// makes them in the folder's files, and read back through the engine layer
// the same, definition for definition.

#include "platform/dao/Database.h"
#include "platform/dao/PostgresStore.h"
#include "platform/dao/Properties.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Schema.h"
#include "platform/dao/TableDef.h"
#include "schema/Catalogue.h"
#include "schema/DataFolder.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace schema;

namespace {

QString shownValue(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

// The user-defined properties of an object, as "name=value" in order.
QString userProperties(const dao::Properties& properties)
{
    QStringList out;
    for (const dao::Property& p : properties) {
        if (!p.isBuiltIn()) { out << p.Name() + u'=' + shownValue(p.Value()); }
    }
    return out.join(u',');
}

// Every definition of a database as lines of text, in a stable order.
QStringList definitions(dao::Database& db)
{
    QStringList lines;
    for (const dao::TableDef& t : db.TableDefs()) {
        lines << QStringLiteral("table %1 attributes=%2 %3")
                     .arg(t.Name())
                     .arg(t.Attributes())
                     .arg(userProperties(t.Properties()));
        for (const dao::FieldDef& f : t.Fields()) {
            lines << QStringLiteral("  field %1 #%2 type=%3 size=%4 required=%5 zero=%6 attributes=%7 default=%8 %9")
                         .arg(f.Name())
                         .arg(f.OrdinalPosition())
                         .arg(f.Type())
                         .arg(f.Size())
                         .arg(f.Required())
                         .arg(f.AllowZeroLength())
                         .arg(f.Attributes())
                         .arg(f.DefaultValue(), userProperties(f.Properties()));
        }
        for (const dao::Index& i : t.Indexes()) {
            lines << QStringLiteral("  index %1 %2 primary=%3 unique=%4 required=%5 nulls=%6 foreign=%7")
                         .arg(i.Name(), i.FieldsText())
                         .arg(i.Primary())
                         .arg(i.Unique())
                         .arg(i.Required())
                         .arg(i.IgnoreNulls())
                         .arg(i.Foreign());
        }
    }
    for (const dao::QueryDef& q : db.QueryDefs()) {
        lines << QStringLiteral("query %1 type=%2 %3").arg(q.Name()).arg(q.Type()).arg(q.SQL());
    }
    for (const dao::Relation& r : db.Relations()) {
        lines << QStringLiteral("relation %1 %2 %3 %4").arg(r.Name(), r.Table(), r.ForeignTable()).arg(r.Attributes());
    }
    return lines;
}

dao::server::ShopDatabase shopDatabaseOf(Db which)
{
    switch (which) {
    case Db::Data: return dao::server::ShopDatabase::Data;
    case Db::System: return dao::server::ShopDatabase::System;
    case Db::Contracts: return dao::server::ShopDatabase::Contracts;
    }
    return dao::server::ShopDatabase::Data;
}

TEST(ServerCatalogueTest, NewFolderTablesReadBackOnTheServerAsInAFile)
{
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    const dao::server::Settings settings = pg->ownerSettings(pg->createShopDatabase(QStringLiteral("shop")));
    ASSERT_FALSE(settings.database.isEmpty());
    dao::server::PostgresConnection::prepareShopDatabase(settings);

    TempFolder folder;
    for (Db which : {Db::Data, Db::System, Db::Contracts}) {
        SCOPED_TRACE(databaseFileName(which).toStdString());
        auto file = dao::Database::open(folder.file(databaseFileName(which)), false, true);
        createBaseSchema(*file, which);
        auto server = dao::Database::openServer(settings, shopDatabaseOf(which));
        createBaseSchema(*server, which);

        const QStringList expected = definitions(*file);
        ASSERT_FALSE(expected.isEmpty());
        // Read on another connection, as another workstation of the shop reads them.
        auto other = dao::Database::openServer(settings, shopDatabaseOf(which));
        const QStringList onServer = definitions(*other);
        EXPECT_EQ(onServer.size(), expected.size());
        for (qsizetype i = 0; i < std::min(expected.size(), onServer.size()); ++i) {
            EXPECT_EQ(onServer[i].toStdString(), expected[i].toStdString());
        }
        // The stored queries became views on neither: the upgrade makes them so.
        for (const dao::QueryDef& q : other->QueryDefs()) { EXPECT_FALSE(q.hasView()) << q.Name().toStdString(); }
    }
}

} // namespace
