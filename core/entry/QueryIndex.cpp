#include "core/entry/QueryIndex.h"

#include "core/entry/RowWriter.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Store.h"

namespace {
const QLatin1String kQueryIndexPrefix("qz_listing_");
}

bool isQueryIndexName(const QString& indexName) { return indexName.startsWith(kQueryIndexPrefix, Qt::CaseInsensitive); }

void ensureQueryIndex(dao::Database& db, const QString& table, const QStringList& columns)
{
    // On the shop's server the owner makes them with the shop: a person's
    // login makes no definitions there, and each refusal would be logged.
    if (db.hasFeature(dao::store::Feature::Server)) { return; }
    makeQueryIndex(db, table, columns);
}

void makeQueryIndex(dao::Database& db, const QString& table, const QStringList& columns)
{
    if (table.isEmpty() || columns.isEmpty()) { return; }
    QStringList quoted;
    for (const QString& column : columns) { quoted.append(RowWriter::sqlName(column)); }
    // Named as folders already hold them (the listings made the first ones).
    const QString name = kQueryIndexPrefix + table + u'_' + columns.join(u'_');
    try {
        db.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + RowWriter::sqlName(name) + QStringLiteral(" ON ")
                       + RowWriter::sqlName(table) + QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) + u')',
                   dao::dbFailOnError);
    } catch (const std::exception&) {
        // Without it the window is only slower to open.
    }
}
