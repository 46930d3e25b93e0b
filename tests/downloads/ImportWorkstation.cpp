// One workstation's statement import, as a program of its own: the tests run
// two at once on one shop's data. It opens the store that the workstation's
// settings name (those of the test program that started it), as the program's
// start-up does: a data folder, or the shop's server. Arguments: the template,
// the statement, the history folder. Prints the batch number; exits 1 when the
// store could not be opened or the import failed, with the reason on the
// error output, and 3 when the statement went into a batch before, printing
// "before" and that batch's number.

#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "downloads/PaymentImport.h"
#include "platform/dao/Database.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VessamarConsulting"));
    QCoreApplication::setApplicationName(QStringLiteral("Quenzar"));
    // The settings of the test program that started this one.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qEnvironmentVariable("HOME") + QStringLiteral("/settings"));
    registerCurrencyMetaType();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s template statement history-folder\n", argv[0]);
        return 2;
    }
    // A store that does not open says why on the error output and ends the
    // program: as a failure, never as an import that went through.
    setEndProgramHandler([](int) { std::_Exit(1); });
    try {
        {
            const QSettings settings;
            openGlobalData(settings.value(QStringLiteral("DBType")).toString(),
                           settings.value(QStringLiteral("SystemDB")).toString());
        }
        const std::shared_ptr<dao::Database> db = gclsData ? gclsData->dbData() : nullptr;
        if (!db) {
            std::fprintf(stderr, "the settings name no store\n");
            return 1;
        }
        downloads::ImportRequest request;
        request.templateName = args[1];
        request.fileName = args[2];
        request.historyFolder = args[3];
        request.providerId = 1;
        request.providerDescription = QStringLiteral("Dish Network");
        request.enteredBy = QStringLiteral("WORKSTATION");
        const downloads::ImportResult result = downloads::PaymentImport(*db).Import(request);
        gclsData.reset();
        if (result.importedBefore > 0) {
            std::printf("before %ld\n", result.importedBefore);
            return 3;
        }
        if (!result.imported) {
            std::fprintf(stderr, "not imported: %d bad lines\n", static_cast<int>(result.badLines.size()));
            return 1;
        }
        std::printf("%ld\n", result.batchPaymentNum);
        return 0;
    } catch (const AppError& e) {
        std::fprintf(stderr, "%ld %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
