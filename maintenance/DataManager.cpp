#include "maintenance/DataManager.h"

#include "core/Globals.h"
#include "core/ShopServer.h"
#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "maintenance/EngineCatalogue.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/StatementGuard.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "schema/ShopGrants.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

namespace maintenance {

namespace {
constexpr long kNoSuchMember = 438;
constexpr long kCannotExecuteSelect = 3065;
constexpr long kTextAfterStatement = 3142;

[[noreturn]] void refuseAsNotOneSelect(const QString& why)
{
    throw AppError(kTextAfterStatement, QStringLiteral("DAO.Database"),
                   QStringLiteral("The query was not run: %1; a query here is one SELECT statement, which only reads.")
                       .arg(why));
}

// Why a statement that begins with SELECT is not one that only reads: what
// it changes, as its plan tells, else the statements after the first.
QString whyNotOneReading(dao::Database& db, const QString& sql)
{
    dao::StatementActions plan;
    try {
        plan = dao::planStatements(db, sql);
    } catch (const AppError&) {
        // Not to be weighed: what its words show is said below.
    }
    if (!plan.refused.isEmpty()) { return plan.refused; }
    if (!plan.schemaChanges.isEmpty()) {
        return QStringLiteral("it changes the schema (%1)").arg(plan.schemaChanges.join(QStringLiteral(", ")));
    }
    if (!plan.changedTables.isEmpty()) {
        return QStringLiteral("it changes rows of %1").arg(plan.changedTables.join(QStringLiteral(", ")));
    }
    try {
        const std::vector<dao::dialect::Token> tokens = dao::dialect::tokenize(sql);
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
            const dao::dialect::Token& next = tokens[i + 1];
            if (!tokens[i].isSymbol(";") || next.isSymbol(";")) { continue; }
            if (next.kind == dao::dialect::Token::End) { break; }
            return QStringLiteral("it holds more than one statement: %1 follows the first")
                .arg(dao::sqltext::statementKind(sql.mid(tokens[i].end)));
        }
    } catch (const AppError&) {
        // A text that does not end where it should: said as below.
    }
    return QStringLiteral("it is not one statement that only reads");
}

// Refuses a statement that is more than one statement, or one that writes,
// as the engine runs it. A statement the engine cannot prepare is left to the
// run, which reports the engine's own error for it.
void requireOneReadingStatement(dao::Database& db, const QString& sql)
{
    const std::optional<bool> oneReading = db.isOneReadingStatement(sql);
    if (oneReading && !*oneReading) { refuseAsNotOneSelect(whyNotOneReading(db, sql)); }
}

[[noreturn]] void refuse(const QString& what)
{
    throw AppError(dao::Err::NoPermission, QStringLiteral("DAO.Database"),
                   QStringLiteral("The statement was not run: %1.").arg(what));
}

// Runs `work` while the engine lets through only `kinds` (and never what
// reaches beyond the database); an action it refuses is told in words.
template <typename Work>
auto underGuard(dao::Database& db, unsigned kinds, Work work)
{
    dao::StatementGuard guard(db, kinds);
    try {
        return work();
    } catch (const AppError&) {
        if (!guard.refused().isEmpty()) { refuse(guard.refused()); }
        throw;
    }
}

void refuseWhatIsNeverRun(const dao::StatementActions& plan)
{
    if (!plan.refused.isEmpty()) { refuse(plan.refused); }
    if ((plan.kinds & dao::Transactions) != 0) {
        refuse(QStringLiteral("it begins or ends a transaction, and each statement here runs as a transaction of its own"));
    }
}

void refuseWhatTheRightsDoNotCover(const dao::StatementActions& plan, const StatementRights& rights,
                                   bool systemDatabase)
{
    if (systemDatabase && !rights.changeTables) {
        refuse(QStringLiteral("it changes the system database, which holds the users and their rights; "
                              "that needs the System Access right"));
    }
    if (!plan.changedTables.isEmpty() && !rights.changeRows) {
        refuse(QStringLiteral("it changes rows of %1; changing rows needs the Delete Authority right")
                   .arg(plan.changedTables.join(QStringLiteral(", "))));
    }
    if ((plan.kinds & dao::ChangeTables) != 0 && !rights.changeTables) {
        const QString what = plan.schemaChanges.isEmpty() ? QStringLiteral("it changes the schema")
                                                          : plan.schemaChanges.join(QStringLiteral(", "));
        refuse(QStringLiteral("%1; changing tables needs the System Access right").arg(what));
    }
}

QString rowsText(long rows, const char* tense)
{
    return QStringLiteral("%1 %2 %3").arg(rows).arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
                                           QLatin1String(tense));
}

QString sentence(QString text)
{
    if (!text.isEmpty()) { text[0] = text[0].toUpper(); }
    return text + QLatin1Char('.');
}

// "3 rows will be changed.", "Table tblX will be dropped.", each on a line.
QString changesText(const dao::StatementActions& plan, long rows, bool done)
{
    QStringList lines;
    // (A dropped table's rows go with it: no change of rows of their own.)
    if (!plan.changedTables.isEmpty()) { lines << sentence(rowsText(rows, done ? "changed" : "will be changed")); }
    for (const QString& change : plan.schemaChanges) {
        QString line = change;
        if (done) { line.replace(QStringLiteral(" will be "), QStringLiteral(" was ")); }
        lines << sentence(line);
    }
    // Nobody is asked to go on without being told what changes.
    if (lines.isEmpty()) {
        lines << (done ? QStringLiteral("The schema of the database was changed.")
                       : QStringLiteral("The schema of the database will be changed."));
    }
    return lines.join(QLatin1Char('\n'));
}

const QString kTitle = QStringLiteral("Database Maintenance");

// A connection of the shop's owner to the schema a person's statement is for.
struct OwnersConnection {
    dao::server::Settings owner;
    dao::server::ShopDatabase which;
    std::shared_ptr<dao::Database> db;
};

// On the shop's server the definitions of tables, indexes and views are the
// shop's owner's; the people's logins read and write rows. A statement of a
// person that changes definitions runs on a connection of the owner's, whose
// password is asked as a backup asks it, and is refused, saying who may make
// it, when the password is not given. None where the person's own login may
// make it (the owner's session), or on a data folder.
std::optional<OwnersConnection> ownersConnection(dao::Database& db, const dao::StatementActions& plan)
{
    dao::server::PostgresConnection* conn = dao::server::serverOf(db);
    if (!conn || (plan.kinds & dao::ChangeTables) == 0) { return std::nullopt; }
    const dao::server::Settings person = conn->settings();
    const std::optional<dao::server::Settings> owner = shopServer::ownerLogin(person, db);
    if (!owner) {
        const QString what = plan.schemaChanges.isEmpty()
            ? QStringLiteral("it changes the schema")
            : QStringLiteral("it changes the schema (%1)").arg(plan.schemaChanges.join(QStringLiteral(", ")));
        refuse(QStringLiteral("%1; on the shop's server only the shop's owner (the role %2) makes, changes and drops "
                              "tables, indexes and views, and the owner's password was not given")
                   .arg(what, dao::server::shopOwner(db).role));
    }
    if (owner->role == person.role) { return std::nullopt; }
    for (const auto which :
         {dao::server::ShopDatabase::Data, dao::server::ShopDatabase::System, dao::server::ShopDatabase::Contracts}) {
        if (person.schemaOf(which).compare(conn->schema(), Qt::CaseInsensitive) == 0) {
            return OwnersConnection{*owner, which, dao::Database::openServer(*owner, which)};
        }
    }
    dao::raise(dao::Err::InvalidOperation);
}

} // namespace

StatementRights StatementRights::ofUser()
{
    return {gUserRights.deleteAuthority, gUserRights.systemAccess};
}

std::shared_ptr<dao::Database> databaseNamed(const clsData& data, const QString& name)
{
    const QString property = QStringLiteral("db") + name;
    if (property.compare(QLatin1String("dbData"), Qt::CaseInsensitive) == 0) { return data.dbData(); }
    if (property.compare(QLatin1String("dbSystem"), Qt::CaseInsensitive) == 0) { return data.dbSystem(); }
    if (property.compare(QLatin1String("dbContracts"), Qt::CaseInsensitive) == 0) { return data.dbContracts(); }
    throw AppError(kNoSuchMember, QStringLiteral("Quenzar"),
                   QStringLiteral("Object doesn't support this property or method"));
}

QString databaseListSql(const QString& fieldName)
{
    return QStringLiteral("SELECT ") + fieldName + QStringLiteral(" from [Databases] WHERE [") + fieldName
        + QStringLiteral("] <> 'system' ORDER BY ") + fieldName;
}

QString objectsSql()
{
    return QStringLiteral("SELECT MSysObjects.Type, MSysObjects.Name, MSysObjects.DateCreate, MSysObjects.DateUpdate, "
                          "MSysObjects.Connect, MSysObjects.Database")
        + QStringLiteral(" From MSysObjects")
        + QStringLiteral(" WHERE (((MSysObjects.Type) In (1,5)) AND ((MSysObjects.Flags) = 0))")
        + QStringLiteral(" or ((MSysObjects.Type) = 4)")
        + QStringLiteral(" ORDER BY MSysObjects.Type, MSysObjects.Name;");
}

QString queryFieldsSql(const QString& queryName)
{
    // The name is a value: quoted as one, it names a query or nothing.
    return QStringLiteral("SELECT MSysObjects.Name, MSysQueries.Expression, MSysQueries.Name1, MSysQueries.Name2")
        + QStringLiteral(" FROM MSysObjects INNER JOIN MSysQueries ON MSysObjects.Id = MSysQueries.ObjectId")
        + QStringLiteral(" WHERE (((MSysQueries.Attribute) In (6,7))) AND MSysObjects.Name = ") + SQLText(queryName)
        + QStringLiteral(";");
}

bool isSelectStatement(const QString& sql)
{
    return sql.left(6).toUpper() == QLatin1String("SELECT");
}

std::shared_ptr<dao::Recordset> runStatement(dao::Database& db, const QString& sql, bool deleteAccess,
                                             const StatementRights& rights, bool systemDatabase)
{
    // What its words show is never run is refused before anything is made,
    // prepared or asked of the store for it.
    if (const QString refused = dao::refusedByWords(db, sql); !refused.isEmpty()) { refuse(refused); }
    // The catalogue is there for statements of the box too.
    ensureEngineCatalogue(db);
    const dao::StatementActions plan = dao::planStatements(db, sql);
    refuseWhatIsNeverRun(plan);
    const unsigned changes = plan.kinds & (dao::ChangeRows | dao::ChangeTables);
    if (changes == 0) {
        if (isSelectStatement(sql)) {
            return underGuard(db, dao::ReadRows, [&] {
                return db.OpenRecordset(sql, deleteAccess ? dao::dbOpenDynaset : dao::dbOpenSnapshot);
            });
        }
        if (dao::sqltext::leadingKeyword(sql).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0) {
            throw AppError(kCannotExecuteSelect, QStringLiteral("DAO.Database"),
                           QStringLiteral("Cannot execute a select query."));
        }
        underGuard(db, dao::ReadRows, [&] { db.Execute(sql, dao::dbSeeChanges); });
        return nullptr;
    }

    refuseWhatTheRightsDoNotCover(plan, rights, systemDatabase);
    const std::optional<OwnersConnection> owners = ownersConnection(db, plan);
    dao::Database& target = owners ? *owners->db : db;
    long rows = 0;
    if (!plan.changedTables.isEmpty()) {
        // The rows it would change, counted by a run that is taken back.
        underGuard(target, plan.kinds, [&] {
            dao::Transaction trial(target);
            target.Execute(sql, dao::dbSeeChanges);
            rows = target.RecordsAffected();
            trial.rollback();
        });
    }
    if (MsgBox(changesText(plan, rows, false) + QStringLiteral("\n\nDo you want to go on?"),
               MsgButtons::YesNo | MsgButtons::Question | MsgButtons::DefaultButton2, kTitle)
        != MsgAnswer::Yes) {
        return nullptr;
    }
    const QStringList tablesBefore = owners ? target.objectNames(dao::Database::ObjectKind::Table) : QStringList();
    underGuard(target, plan.kinds, [&] {
        dao::Transaction change(target);
        target.Execute(sql, dao::dbSeeChanges);
        rows = target.RecordsAffected();
        // A view made here (a stored query) reads the shop's data alone,
        // however its statement names what it reads.
        dao::server::PostgresConnection* server = dao::server::serverOf(target);
        if (server && (plan.kinds & dao::ChangeTables) != 0) {
            if (const QStringList outside = server->viewsReadingOutside(); !outside.isEmpty()) {
                refuse(QStringLiteral("it makes %1, outside the shop's data").arg(outside.join(QStringLiteral("; "))));
            }
        }
        change.commit();
    });
    if (owners) {
        // The shop's people read the tables the owner made, as a new shop's.
        QStringList made;
        for (const QString& table : target.objectNames(dao::Database::ObjectKind::Table)) {
            if (!tablesBefore.contains(table, Qt::CaseInsensitive)) { made << table; }
        }
        owners->db->Close();
        schema::grantTablesMadeByHand(owners->owner, owners->which, made);
    }
    MsgBox(changesText(plan, rows, true), MsgButtons::Information, kTitle);
    return nullptr;
}

std::shared_ptr<dao::Recordset> runSelectOnly(dao::Database& db, const QString& sql, bool deleteAccess)
{
    ensureEngineCatalogue(db);
    if (!isSelectStatement(sql)) {
        refuseAsNotOneSelect(QStringLiteral("it is %1").arg(dao::sqltext::statementKind(sql)));
    }
    requireOneReadingStatement(db, sql);
    return underGuard(db, dao::ReadRows,
                      [&] { return db.OpenRecordset(sql, deleteAccess ? dao::dbOpenDynaset : dao::dbOpenSnapshot); });
}

} // namespace maintenance
