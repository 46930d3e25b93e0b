#include "schema/MissingTables.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "schema/Catalogue.h"
#include "schema/DataFolder.h"
#include "schema/FolderState.h"
#include "schema/UpgradeSteps.h"

namespace schema {

namespace {

bool isTheVersionTable(const QString& table)
{
    return table.compare(QLatin1String("DBVersion"), Qt::CaseInsensitive) == 0;
}

QString missingTablesQuestion(const QString& file, const QStringList& tables)
{
    const bool one = tables.size() == 1;
    const QString it = one ? QStringLiteral("it") : QStringLiteral("them");
    return QStringLiteral("%1 has no %2 %3.\n\n"
                          "The file is not damaged, but the windows that use %4 cannot work without %4. %5 can be "
                          "made again, empty: the rows %6 held are not in the file (a backup may hold them).\n\n"
                          "Make %4 again now?")
        .arg(file, one ? QStringLiteral("table") : QStringLiteral("tables"), tables.join(QStringLiteral(", ")), it,
             one ? QStringLiteral("It") : QStringLiteral("They"), one ? QStringLiteral("it") : QStringLiteral("they"));
}

} // namespace

QStringList missingTables(dao::Database& db, Db which, int version)
{
    const QStringList present = db.objectNames(dao::Database::ObjectKind::Table);
    QStringList missing;
    for (const CatalogueTable& table : schemaAtVersion(version)) {
        if (table.db != which || isTheVersionTable(table.name)) { continue; }
        if (!present.contains(table.name, Qt::CaseInsensitive) && !missing.contains(table.name)) { missing << table.name; }
    }
    return missing;
}

void makeTablesAgain(dao::Database& db, Db which, int version, const QStringList& names)
{
    dao::Transaction transaction(db);
    for (const CatalogueTable& table : schemaAtVersion(version)) {
        if (table.db == which && names.contains(table.name, Qt::CaseInsensitive)) { createCatalogueTable(db, table); }
    }
    transaction.commit();
}

void offerMissingTables(clsData& data)
{
    const struct {
        std::shared_ptr<dao::Database> db;
        Db which;
    } files[] = {{data.dbData(), Db::Data}, {data.dbSystem(), Db::System}, {data.dbContracts(), Db::Contracts}};
    for (const auto& file : files) {
        if (!file.db) { continue; }
        // A file without this program's mark is weighed by the version check alone.
        const std::optional<int> version = markedVersion(*file.db);
        if (!version || *version > kSystemDBVersion) { continue; }
        const QStringList missing = missingTables(*file.db, file.which, *version);
        if (missing.isEmpty()) { continue; }
        const QString name = databaseFileName(file.which);
        if (MsgBox(missingTablesQuestion(name, missing), MsgButtons::YesNo | MsgButtons::Question, QStringLiteral("Missing Table"))
            != MsgAnswer::Yes) {
            continue;
        }
        try {
            makeTablesAgain(*file.db, file.which, *version, missing);
        } catch (const AppError& error) {
            MsgBox(QStringLiteral("%1: the tables could not be made again (%2).\n\n%3")
                       .arg(name, QString::number(error.number()), error.description()),
                   MsgButtons::Information, QStringLiteral("Missing Table"));
        }
    }
}

} // namespace schema
