#include "core/ShopServer.h"

#include "core/PrivateFiles.h"
#include "core/clsData.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QFile>

namespace shopServer {

namespace {

// The file each schema stands for, whose tables it must have.
constexpr const char* kFileNames[] = {"DATA.MDB", "System.MDB", "Contracts.MDB"};
constexpr dao::server::ShopDatabase kSchemas[] = {dao::server::ShopDatabase::Data, dao::server::ShopDatabase::System,
                                                  dao::server::ShopDatabase::Contracts};

} // namespace

void requireShopSchemas(const dao::server::Settings& settings,
                        const std::vector<std::shared_ptr<dao::Database>>& databases)
{
    QStringList lacking;
    for (std::size_t i = 0; i < databases.size() && i < std::size(kSchemas); ++i) {
        const QString schema = settings.schemaOf(kSchemas[i]);
        const QStringList present = databases[i]->objectNames(dao::Database::ObjectKind::Table);
        const QStringList required = requiredTables(QLatin1String(kFileNames[i]));
        QStringList missing;
        for (const QString& table : required) {
            if (!present.contains(table, Qt::CaseInsensitive)) { missing << table; }
        }
        // A schema that holds some of the shop's tables is the shop's, as a
        // folder's file is: the tables it lacks (dropped in the data manager,
        // say) are named by the schema check after the opening, which offers
        // to make them again. One with none of them holds no shop's data.
        if (present.isEmpty()) {
            lacking << QStringLiteral("\"%1\" has no tables").arg(schema);
        } else if (!required.isEmpty() && missing.size() == required.size()) {
            // A few named are enough.
            lacking << QStringLiteral("\"%1\" has none of the shop's tables (%2%3)")
                           .arg(schema, missing.mid(0, 3).join(QStringLiteral(", ")),
                                missing.size() > 3 ? QStringLiteral(", ...") : QString());
        }
    }
    if (lacking.isEmpty()) { return; }
    dao::raiseWith(dao::server::kLogonFailed,
                   QStringLiteral("The database \"%1\" on the shop's server at %2:%3 holds no shop's data: %4. Check "
                                  "the database and the names of its data, system and contracts schemas (%5, %6, %7).")
                       .arg(settings.database, settings.host, QString::number(settings.port),
                            lacking.join(QStringLiteral("; ")), settings.dataSchema, settings.systemSchema,
                            settings.contractsSchema));
}

void tryServer(const dao::server::Settings& settings)
{
    dao::server::checkLogon(settings);
    std::vector<std::shared_ptr<dao::Database>> databases;
    for (const dao::server::ShopDatabase which : kSchemas) {
        databases.push_back(dao::Database::openServer(settings, which));
    }
    requireShopSchemas(settings, databases);
    for (const auto& db : databases) { db->Close(); }
}

bool holdsNoShop(const dao::server::Settings& settings)
{
    dao::server::checkLogon(settings);
    return dao::server::PostgresConnection::shopSchemasEmpty(settings);
}

QString keepSecret(const dao::server::Settings& settings, const QString& secret)
{
    const QString path = dao::server::passFileOf(settings);
    QByteArray text;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            dao::raiseWith(75, QStringLiteral("The password file %1 cannot be read.").arg(path));
        }
        text = file.readAll();
        file.close();
    }
    // libpq reads the file only when nobody else may: the user's alone from
    // its first byte on, written whole and renamed over the old one.
    PrivateFiles::writeOwnerOnlyFile(path, dao::server::passFileWithSecret(text, settings, secret));
    return path;
}

namespace {

OwnerPasswordPrompt g_ownerPrompt;

} // namespace

void setOwnerPasswordPrompt(OwnerPasswordPrompt prompt)
{
    g_ownerPrompt = std::move(prompt);
}

std::optional<dao::server::Settings> ownerLogin(const dao::server::Settings& person, dao::Database& system)
{
    const dao::server::ShopOwner owner = dao::server::shopOwner(system);
    if (owner.isSession) { return person; }
    // Without a way to ask (no window), the password is not given.
    const std::optional<QString> password =
        g_ownerPrompt ? g_ownerPrompt(owner.role, person.database) : std::nullopt;
    // A box left empty gives no password.
    if (!password || password->isEmpty()) { return std::nullopt; }
    dao::server::Settings settings = person;
    settings.role = owner.role;
    settings.password = *password;
    // The owner's password is the one typed, never one a file keeps.
    settings.passFile.clear();
    // Tried at once: a password that is not the owner's is told as such,
    // before any work begins, rather than by the work's first connection.
    dao::server::LogonFailure failure = dao::server::LogonFailure::Other;
    try {
        dao::server::checkLogon(settings, &failure);
    } catch (const AppError&) {
        if (failure != dao::server::LogonFailure::Refused) { throw; }
        dao::raiseWith(dao::server::kLogonFailed,
                       QStringLiteral("The password typed is not the password of the shop's owner, the role \"%1\" on "
                                      "the shop's server %2. Nothing was done: try again, and type the owner's "
                                      "password (the one the server's role was made with).")
                           .arg(owner.role, QStringLiteral("%1:%2").arg(person.host).arg(person.port)));
    }
    return settings;
}

} // namespace shopServer
