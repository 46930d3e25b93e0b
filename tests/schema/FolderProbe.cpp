// A program's first run on a data folder, and nothing else, for tests and the
// random-kill script: "open FOLDER" makes the folder as the start-up does when
// it holds no system database, then opens it through the global data object,
// which upgrades it; "dump FOLDER" prints what the folder holds
// (tests/schema/FolderDump.h); "open-server HOST PORT DATABASE ROLE DATA
// SYSTEM CONTRACTS" opens a shop's server (without TLS, the secret from the
// password file) as another workstation's start-up does, printing "step N"
// for each upgrade step it commits. Messages go to standard error and are
// answered with their default button. Exit code 0: opened; 2: the open ended
// the program (a message says why); 3: an error.

#include "core/FileFunctions.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "schema/DataFolder.h"
#include "schema/Catalogue.h"
#include "schema/SchemaTools.h"
#include "tests/schema/FolderDump.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>
#include <cstdio>

namespace {

int openFolder(const QString& folder)
{
    if (!funcFile::FileExists(folder + QStringLiteral("system.mdb"))) { schema::createNewDataFolder(folder); }
    schema::installSchemaCheck();
    setEndProgramHandler([](int code) { throw ProgramEnded(code); });
    try {
        gclsData = std::make_shared<clsData>();
        gclsData->setDBPath(folder);
        gclsData->setDBType(QStringLiteral("ACCESS"));
        gclsData->dbOpenAccess();
    } catch (const ProgramEnded&) {
        return 2;
    }
    gclsData.reset();
    return 0;
}

int openServer(const QStringList& args)
{
    dao::server::Settings server;
    server.host = args[2];
    server.port = args[3].toInt();
    server.database = args[4];
    server.role = args[5];
    server.sslMode = QStringLiteral("disable");
    server.dataSchema = args[6];
    server.systemSchema = args[7];
    server.contractsSchema = args[8];
    schema::installSchemaCheck();
    schema::setStepCommitHook([](int step, schema::Db which) {
        if (which != schema::Db::System) { return; }
        std::printf("step %d\n", step);
        std::fflush(stdout);
    });
    setEndProgramHandler([](int code) { throw ProgramEnded(code); });
    try {
        gclsData = std::make_shared<clsData>();
        gclsData->useServer(server);
        gclsData->dbOpenODBC();
    } catch (const ProgramEnded&) {
        return 2;
    }
    gclsData.reset();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VessamarConsulting"));
    QCoreApplication::setApplicationName(QStringLiteral("Quenzar"));
    registerCurrencyMetaType();
    const QStringList args = QCoreApplication::arguments();
    try {
        if (args.size() == 9 && args[1] == QLatin1String("open-server")) { return openServer(args); }
    } catch (const AppError& error) {
        std::fprintf(stderr, "error %ld: %s\n", error.number(), qPrintable(error.description()));
        return 3;
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s open|dump FOLDER/ | open-server HOST PORT DATABASE ROLE DATA SYSTEM CONTRACTS\n",
                     qPrintable(args.value(0)));
        return 3;
    }
    QString folder = args[2];
    if (!folder.endsWith(QLatin1Char('/'))) { folder += QLatin1Char('/'); }
    try {
        if (args[1] == QLatin1String("open")) { return openFolder(folder); }
        if (args[1] == QLatin1String("dump")) {
            QTextStream(stdout) << schematest::folderDump(folder) << '\n';
            return 0;
        }
    } catch (const AppError& error) {
        std::fprintf(stderr, "error %ld: %s\n", error.number(), qPrintable(error.description()));
        return 3;
    }
    std::fprintf(stderr, "unknown command %s\n", qPrintable(args[1]));
    return 3;
}
