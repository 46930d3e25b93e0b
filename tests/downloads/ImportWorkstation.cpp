// One workstation's statement import, as a program of its own: the tests run
// two at once on one data folder. Arguments: the DATA.MDB file, the template,
// the statement, the history folder. Prints the batch number; exits 1 when the
// import failed, with the reason on the error output, and 3 when the statement
// went into a batch before, printing "before" and that batch's number.

#include "downloads/PaymentImport.h"
#include "platform/dao/Database.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerCurrencyMetaType();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: %s DATA.MDB template statement history-folder\n", argv[0]);
        return 2;
    }
    try {
        auto db = dao::Database::open(args[1]);
        downloads::ImportRequest request;
        request.templateName = args[2];
        request.fileName = args[3];
        request.historyFolder = args[4];
        request.providerId = 1;
        request.providerDescription = QStringLiteral("Dish Network");
        request.enteredBy = QStringLiteral("WORKSTATION");
        const downloads::ImportResult result = downloads::PaymentImport(*db).Import(request);
        db->Close();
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
    }
}
